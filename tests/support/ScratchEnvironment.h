#pragma once

#include <QString>

// Points HOME, the XDG folders, TMPDIR, the runtime folder and the session
// bus into one scratch folder per test run, so that no test touches the real
// home.
namespace ScratchEnvironment {

void Prepare();
QString Root();

}  // namespace ScratchEnvironment
