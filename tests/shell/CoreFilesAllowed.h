#pragma once

#include <sys/resource.h>

// Raises the soft core-file limit of this process, and so of the processes it
// starts, as far as the hard limit allows, for as long as it lives.
class CoreFilesAllowed {
public:
    CoreFilesAllowed() {
        getrlimit(RLIMIT_CORE, &m_saved);
        const rlimit raised{m_saved.rlim_max, m_saved.rlim_max};
        setrlimit(RLIMIT_CORE, &raised);
    }
    ~CoreFilesAllowed() { setrlimit(RLIMIT_CORE, &m_saved); }
    CoreFilesAllowed(const CoreFilesAllowed&) = delete;
    CoreFilesAllowed& operator=(const CoreFilesAllowed&) = delete;

    // The soft limit now in force: 0 where core files cannot be allowed.
    static rlim_t Current() {
        rlimit current{};
        getrlimit(RLIMIT_CORE, &current);
        return current.rlim_cur;
    }

private:
    rlimit m_saved{};
};
