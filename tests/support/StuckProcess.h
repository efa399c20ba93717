#pragma once

// For a test whose worker thread is stuck where it can be neither stopped nor
// joined: prints every thread's stack (through gdb, when the machine has it)
// and ends the process at once, so that the run reports the stuck place
// instead of waiting for the test runner's time limit.
[[noreturn]] void EndStuckProcess(const char* what);
