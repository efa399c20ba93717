#include "ChildProcess.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kStopGraceMs = 5000;
constexpr int kExitPollMs = 10;

int RemainingMs(const QDeadlineTimer& deadline) { return int(std::max<qint64>(deadline.remainingTime(), 0)); }

}  // namespace

ChildProcess::ChildProcess(const QString& program, const QStringList& arguments, const QString& errorFile) {
    // Everything the child uses is made before the fork: a copy of a process
    // with threads may only call what is safe in a signal handler.
    std::vector<QByteArray> texts{program.toLocal8Bit()};
    for (const QString& argument : arguments) texts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    const int errors = errorFile.isEmpty()
                           ? -1
                           : open(errorFile.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const pid_t parent = getpid();
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        if (errors >= 0) close(errors);
        return;
    }
    m_pid = fork();
    if (m_pid == 0) {
        // The parent may have ended before the death signal was asked for.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
        dup2(pipeEnds[1], STDOUT_FILENO);
        if (errors >= 0) dup2(errors, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (errors >= 0) close(errors);
    close(pipeEnds[1]);
    if (m_pid > 0)
        m_output = pipeEnds[0];
    else
        close(pipeEnds[0]);
}

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::ReadSome(const QDeadlineTimer& deadline) {
    if (m_output < 0) return false;
    pollfd ready{m_output, POLLIN, 0};
    int result;
    while ((result = poll(&ready, 1, RemainingMs(deadline))) < 0 && errno == EINTR) {
    }
    if (result <= 0) return false;
    char chunk[4096];
    const ssize_t size = read(m_output, chunk, sizeof chunk);
    if (size <= 0) return false;
    m_buffer.append(chunk, size);
    return true;
}

QByteArray ChildProcess::ReadLine(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_buffer.contains('\n') && ReadSome(deadline)) {
    }
    const qsizetype end = m_buffer.indexOf('\n');
    const QByteArray line = end < 0 ? m_buffer : m_buffer.left(end + 1);
    m_buffer.remove(0, line.size());
    return line;
}

bool ChildProcess::Finish(int timeoutMs, QByteArray& output) {
    const QDeadlineTimer deadline(timeoutMs);
    while (ReadSome(deadline)) {
    }
    output = std::exchange(m_buffer, {});
    int status = 0;
    const bool exited = WaitForExit(deadline, status);
    Stop();
    return exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ChildProcess::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        if (!WaitForExit(QDeadlineTimer(kStopGraceMs), status) && m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }
    if (m_output >= 0) close(m_output);
    m_output = -1;
}

// True when the child was reaped within the time; a child that cannot be
// waited for is forgotten, so that it is never signalled.
bool ChildProcess::WaitForExit(const QDeadlineTimer& deadline, int& status) {
    for (;;) {
        const pid_t ended = waitpid(m_pid, &status, WNOHANG);
        if (ended > 0 || (ended < 0 && errno != EINTR)) {
            m_pid = -1;
            return ended > 0;
        }
        if (deadline.hasExpired()) return false;
        poll(nullptr, 0, kExitPollMs);
    }
}
