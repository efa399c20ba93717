#pragma once

#include <QString>

// Makes a failing run leave a dump file in the data folder, named by the time
// of the installation: "<yyyy-mm-dd-hh-mm-ss>-Bug.dmp". The file holds the
// signal, the thread and the backtrace (see FatalSignalDump). The main frame
// holds one and installs it once; before that, a failure writes nothing.
class CCrashHandler {
public:
    CCrashHandler() = default;
    ~CCrashHandler() = default;  // the handler stays installed

    // Fixes g_CrashDumpPath and installs the handler. The text is not used.
    void Install(const QString& name);
};
