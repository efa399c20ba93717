#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

class QDeadlineTimer;

// A program the tests run beside themselves, started with fork and exec
// rather than QProcess. Qt starts a child in the parent's memory until it
// executes, which ThreadSanitizer cannot follow: the starting thread's later
// locks go unseen and every value they guard is reported as a race. The
// child's standard output comes through a pipe; its standard error is the
// tests' own unless a file is named for it. The child is killed when the
// thread that started it ends, so that a crashed test leaves no program
// behind that keeps the test's output open.
class ChildProcess {
public:
    ChildProcess(const QString& program, const QStringList& arguments, const QString& errorFile = {});
    ~ChildProcess();  // Stop()
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    // The output up to and including the next line end, or what came before
    // the time was up or the output ended.
    QByteArray ReadLine(int timeoutMs);
    // All further output until the program ends; false when it did not end
    // in time (it is then killed) or ended with anything but exit code 0.
    bool Finish(int timeoutMs, QByteArray& output);
    // Asks the program to end, kills it after 5 s, and waits for it.
    void Stop();

private:
    // Appends what the pipe holds within the time; false at its end or when
    // the time is up.
    bool ReadSome(const QDeadlineTimer& deadline);
    bool WaitForExit(const QDeadlineTimer& deadline, int& status);

    pid_t m_pid = -1;
    int m_output = -1;
    QByteArray m_buffer;
};
