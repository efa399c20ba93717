// A process of its own for the crash report of the frame's creation: it
// switches core files off as the program does, installs the report, marks a
// scan as running when its argument is "scan", and fails.
#include <FatalSignalDump.h>
#include <FullDumpExceptionFilter.h>
#include <ShellGlobals.h>

#include <QCoreApplication>

#include <csignal>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    FatalSignalDump::SwitchOffCoreFiles();
    QCoreApplication app(argc, argv);
    InstallFullDumpExceptionFilter();
    g_ScanBusy = std::strcmp(argv[1], "scan") == 0 ? 1 : 0;
    std::raise(SIGSEGV);
    return 3;
}
