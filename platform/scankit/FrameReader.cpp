/*
 * Finds the one task a call added by comparing what existed before with what exists after, and can
 * then wait for that task to end. The caller takes Current, makes its call on the same thread and
 * hands the earlier result to NoteStart; AwaitEnd works on the id kept there. An id of 0 stands
 * for no known task.
 */
#include "FrameReader.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr unsigned kPidfdThread = 0x80;  // PIDFD_THREAD: the handle follows one thread
constexpr std::chrono::microseconds kCheckInterval{200};

std::vector<pid_t> Added(const std::vector<pid_t>& before, const std::vector<pid_t>& after) {
    std::vector<pid_t> added;
    for (pid_t id : after)
        if (std::find(before.begin(), before.end(), id) == before.end()) added.push_back(id);
    return added;
}

std::vector<pid_t> ThreadsOfThisProcess() {
    std::vector<pid_t> threads;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error))
        threads.push_back(pid_t(std::stoi(entry.path().filename().string())));
    return threads;
}

std::vector<pid_t> ChildrenOfThisThread() {
    // The kernel lists children per thread, so a child started by another thread does not appear
    // here.
    std::ifstream list("/proc/self/task/" + std::to_string(gettid()) + "/children");
    std::vector<pid_t> children;
    for (pid_t child = 0; list >> child;) children.push_back(child);
    return children;
}

// Where the kernel cannot hand out a handle of one thread, its entry in
// /proc is watched until it goes.
bool AwaitThreadEntryGone(pid_t thread, std::chrono::milliseconds limit) {
    const std::string entry = "/proc/self/task/" + std::to_string(thread);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (access(entry.c_str(), F_OK) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kCheckInterval);
    }
    return true;
}

}  // namespace

FrameReader::Tasks FrameReader::Current() { return {ThreadsOfThisProcess(), ChildrenOfThisThread()}; }

void FrameReader::NoteStart(const Tasks& before) {
    const std::vector<pid_t> threads = Added(before.threads, ThreadsOfThisProcess());
    const std::vector<pid_t> children = Added(before.children, ChildrenOfThisThread());
    m_id = 0;
    // Two new tasks, or none, leave the reader unknown, because nothing here tells which of them
    // makes the frame.
    if (threads.size() + children.size() != 1) return;
    m_isThread = !threads.empty();
    m_id = m_isThread ? threads.front() : children.front();
}

bool FrameReader::AwaitEnd(std::chrono::milliseconds limit) const {
    if (m_id == 0) return false;
    const int handle = int(syscall(SYS_pidfd_open, m_id, m_isThread ? kPidfdThread : 0u));
    if (handle < 0) {
        if (errno == ESRCH) return true;  // already ended
        // A child process has no such fallback, so without a handle its wait fails at once.
        return m_isThread && AwaitThreadEntryGone(m_id, limit);
    }
    pollfd ended{handle, POLLIN, 0};
    // The handle becomes readable when the task ends; a timeout gives 0 and an error -1, and both
    // count as not ended.
    const int ready = poll(&ended, 1, int(limit.count()));
    close(handle);
    return ready == 1;
}
