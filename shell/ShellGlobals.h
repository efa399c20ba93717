#pragma once

#include <QLockFile>

#include <memory>

// Process-wide values of the application shell, defined with the other
// globals in Globals.cpp.

// Held from start-up until the main frame closes; a second start finds it
// taken and ends.
extern std::unique_ptr<QLockFile> g_InstanceMutex;
// Set by the start-up data load when the reference data could not be loaded;
// start-up then restarts the program.
extern bool g_RestartRequested;
