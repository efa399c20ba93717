// A process of its own for the crash dump tests. It prints the dump path once
// the handler is installed and then fails in the way its argument names:
// "segv", "overflow", "terminate", or "before" (a fault before the install).
#include <CCrashHandler.h>
#include <Globals.h>

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/resource.h>

namespace {

int Recurse(int depth) {
    if (depth < 0) return 0;  // never: the stack runs out long before
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    return Recurse(depth + 1) + frame[0];  // no tail call: every level keeps its frame
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const rlimit noCoreFile{0, 0};
    setrlimit(RLIMIT_CORE, &noCoreFile);
    QCoreApplication app(argc, argv);
    const char* mode = argv[1];
    if (std::strcmp(mode, "before") == 0) std::raise(SIGSEGV);

    CCrashHandler handler;
    handler.Install("dumpfile");
    std::printf("%s\n", g_CrashDumpPath.toUtf8().constData());
    std::fflush(stdout);

    if (std::strcmp(mode, "segv") == 0) std::raise(SIGSEGV);
    if (std::strcmp(mode, "overflow") == 0) return Recurse(argc);
    if (std::strcmp(mode, "terminate") == 0) throw std::runtime_error("not caught");
    return 3;
}
