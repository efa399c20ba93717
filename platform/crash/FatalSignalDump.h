#pragma once

#include <QByteArray>

// What stands in for the unhandled-exception filter and its minidump: a
// handler for the fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT),
// run on an alternate stack so that a stack overflow still reports, and a
// std::terminate handler. Either writes a small report (the signal, the
// thread and the backtrace; never process memory, which holds the access
// token and the password) into the dump file, mode 0600, with
// async-signal-safe calls only, and then lets the process end as it would
// have without it.
namespace FatalSignalDump {

// The text a failing process leaves for the user: called inside the handler,
// so it may only read lock-free values and must return a static text.
using Notice = const char* (*)();

// Fixes the dump file (a path in the file system's encoding; a path that
// does not fit the handler's buffer leaves it without one, so nothing is
// written) and installs the handlers. With a notice its text goes to
// standard error and into the dump; installing again replaces both. The
// alternate stack serves the calling thread.
void Install(const QByteArray& dumpPath, Notice notice = nullptr);

// Stops the system from writing a core file of this process and of the
// processes it starts: a core file is a copy of the process memory, with the
// signed-in user's password and access token in it. The dump file of Install
// is the crash report instead.
void SwitchOffCoreFiles();

}  // namespace FatalSignalDump
