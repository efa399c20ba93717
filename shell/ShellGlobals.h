#pragma once

#include <QLockFile>

#include <atomic>
#include <memory>

// Process-wide values of the application shell, defined with the other
// globals in Globals.cpp.

// Held from start-up until the main frame closes; a second start finds it
// taken and ends.
extern std::unique_ptr<QLockFile> g_InstanceMutex;
// Set by the start-up data load when the reference data could not be loaded;
// start-up then restarts the program.
extern bool g_RestartRequested;
// 1 while a scan thread is inside the scanner library's page acquisition;
// read by the crash handler of the frame's creation, hence lock-free.
extern std::atomic<int> g_ScanBusy;
static_assert(std::atomic<int>::is_always_lock_free);
