// A process of its own for the crash report of the frame's creation: it
// installs the report, marks a scan as running when its argument is "scan",
// and fails.
#include <FullDumpExceptionFilter.h>
#include <ShellGlobals.h>

#include <QCoreApplication>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const rlimit noCoreFile{0, 0};
    setrlimit(RLIMIT_CORE, &noCoreFile);
    QCoreApplication app(argc, argv);
    InstallFullDumpExceptionFilter();
    g_ScanBusy = std::strcmp(argv[1], "scan") == 0 ? 1 : 0;
    std::raise(SIGSEGV);
    return 3;
}
