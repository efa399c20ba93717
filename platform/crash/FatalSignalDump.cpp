#include "FatalSignalDump.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Everything from OnFatalSignal and OnTerminate down runs in a failing
// process, possibly on a broken heap: no allocation, no locks, no stdio, only
// calls that are safe in a signal handler.
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;
constexpr size_t kMinAlternateStackSize = 64 * 1024;

char g_dumpPath[4096];
std::atomic<FatalSignalDump::Notice> g_notice{nullptr};
std::atomic<bool> g_reporting{false};
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<FatalSignalDump::Notice>::is_always_lock_free);

const char* SignalName(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

void WriteText(int fd, const char* text) {
    size_t length = 0;
    while (text[length] != '\0') ++length;
    while (length > 0) {
        const ssize_t count = ::write(fd, text, length);
        if (count <= 0) return;
        text += count;
        length -= static_cast<size_t>(count);
    }
}

void WriteNumber(int fd, long value) {
    char digits[24];
    char* start = digits + sizeof digits;
    *--start = '\0';
    const bool negative = value < 0;
    unsigned long rest = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        *--start = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative) *--start = '-';
    WriteText(fd, start);
}

void WriteReport(const char* reason, int signal, const char* notice) {
    if (g_dumpPath[0] == '\0') return;
    const int fd = ::open(g_dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ::fchmod(fd, 0600);  // a file left from an earlier run keeps no wider mode
    WriteText(fd, "reason: ");
    WriteText(fd, reason);
    if (signal != 0) {
        WriteText(fd, " (signal ");
        WriteNumber(fd, signal);
        WriteText(fd, ")");
    }
    if (notice != nullptr) {
        WriteText(fd, "\nnotice: ");
        WriteText(fd, notice);
    }
    WriteText(fd, "\nthread: ");
    WriteNumber(fd, static_cast<long>(::gettid()));
    WriteText(fd, "\nbacktrace:\n");
    void* frames[kMaxFrames];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, kMaxFrames), fd);
    ::close(fd);
}

// Only the first failing thread reports; any other one waits for the end.
bool BeginReport() {
    if (!g_reporting.exchange(true)) return true;
    for (;;) ::pause();
}

// The notice on standard error, then the report.
void Report(const char* reason, int signal) {
    const FatalSignalDump::Notice noticeOf = g_notice.load();
    const char* notice = noticeOf != nullptr ? noticeOf() : nullptr;
    if (notice != nullptr) {
        WriteText(STDERR_FILENO, notice);
        WriteText(STDERR_FILENO, "\n");
    }
    WriteReport(reason, signal, notice);
}

void RestoreDefaultAction(int signal) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
}

void OnFatalSignal(int signal) {
    if (BeginReport()) Report(SignalName(signal), signal);
    RestoreDefaultAction(signal);
    // Blocked while the handler runs, it ends the process the default way
    // once the handler returns (a fault would also recur by itself).
    ::raise(signal);
}

[[noreturn]] void OnTerminate() {
    if (BeginReport()) Report("std::terminate", 0);
    RestoreDefaultAction(SIGABRT);
    std::abort();
}

void InstallAlternateStack() {
    stack_t current {};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
    stack_t alternate {};
    alternate.ss_size = std::max<size_t>(static_cast<size_t>(SIGSTKSZ), kMinAlternateStackSize);
    alternate.ss_sp = std::malloc(alternate.ss_size);  // kept for the rest of the run
    if (alternate.ss_sp != nullptr) ::sigaltstack(&alternate, nullptr);
}

}  // namespace

namespace FatalSignalDump {

void Install(const QByteArray& dumpPath, Notice notice) {
    g_notice = notice;
    const bool fits = static_cast<size_t>(dumpPath.size()) < sizeof g_dumpPath;
    const size_t length = fits ? static_cast<size_t>(dumpPath.size()) : 0;
    std::memcpy(g_dumpPath, dumpPath.constData(), length);
    g_dumpPath[length] = '\0';

    void* warmUp[1];
    ::backtrace(warmUp, 1);  // loads the unwinder now: its first use allocates
    InstallAlternateStack();

    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals) ::sigaction(signal, &action, nullptr);
    std::set_terminate(OnTerminate);
}

void SwitchOffCoreFiles() {
    const rlimit noCoreFile{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCoreFile);
}

}  // namespace FatalSignalDump
