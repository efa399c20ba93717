/*
 * Builds the dump path from g_AppUtility's folder and time, then gives it to FatalSignalDump, so
 * g_CrashDumpPath is set before the handler is installed.
 */
#include "CCrashHandler.h"

#include "CAppUtility.h"
#include "Globals.h"

#include <FatalSignalDump.h>

#include <QFile>

namespace {
constexpr int kDumpTimeStyle = 9;  // yyyy-mm-dd-hh-mm-ss
}

void CCrashHandler::Install(const QString& /*name*/) {
    g_CrashDumpPath = g_AppUtility.GetLocalAppDataFolder() + '/' + g_AppUtility.FormatCurrentTime(kDumpTimeStyle) +
                      QStringLiteral("-Bug.dmp");
    FatalSignalDump::Install(QFile::encodeName(g_CrashDumpPath));
}
