#pragma once

#include <sys/types.h>

#include <chrono>
#include <vector>

// The thread or process that a backend starts in sane_start to produce the
// frame (SANE's test backend does): the one thread of this process, or child
// of the starting thread, that the start added. When the frame's last byte is
// read the backend ends that reader at once; a frontend that first waits for
// the reader to end by itself never has it stopped in the middle of freeing
// what it used.
class FrameReader {
public:
    // What there is before a start: the process's threads and the calling thread's children.
    struct Tasks {
        std::vector<pid_t> threads;
        std::vector<pid_t> children;
    };
    static Tasks Current();

    // After a start on this thread: the reader, when the start added exactly one.
    void NoteStart(const Tasks& before);
    void Forget() { m_id = 0; }

    // Waits until the reader has ended, at most for the limit; false when no
    // reader is known or it was still running at the limit.
    bool AwaitEnd(std::chrono::milliseconds limit) const;

private:
    pid_t m_id = 0;
    bool m_isThread = false;
};
