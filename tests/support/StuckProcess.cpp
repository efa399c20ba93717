/*
 * Writes the reason to standard error, lets gdb attach to this very process for up to a minute,
 * and exits.
 */
#include "StuckProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

void EndStuckProcess(const char* what) {
    std::fprintf(stderr, "stuck: %s\n", what);
    const QString gdb = QStandardPaths::findExecutable("gdb");
    if (!gdb.isEmpty()) {
        QProcess dump;
        dump.setProcessChannelMode(QProcess::ForwardedChannels);
        dump.start(gdb, {"-p", QString::number(QCoreApplication::applicationPid()), "-batch", "-nx", "-ex",
                         "thread apply all bt"});
        dump.waitForFinished(60000);
    }
    // _Exit runs no destructors or exit handlers and need not flush, so buffered output is written
    // out first.
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}
