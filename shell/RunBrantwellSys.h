#pragma once

// The whole program: the QApplication, start-up, the event loop and
// shut-down. Returns the process's exit code.
int RunBrantwellSys(int argc, char** argv);
