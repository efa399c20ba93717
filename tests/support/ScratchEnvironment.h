#pragma once

#include <QString>

// Points HOME, the XDG folders, TMPDIR and the runtime folder into one scratch
// folder per test run, so that no test touches the real home.
namespace ScratchEnvironment {

void Prepare();
QString Root();

}  // namespace ScratchEnvironment
