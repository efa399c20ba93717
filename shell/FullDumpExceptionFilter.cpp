#include "FullDumpExceptionFilter.h"

#include "ShellGlobals.h"

#include <CAppUtility.h>
#include <FatalSignalDump.h>

#include <QFile>

namespace {

// Runs inside the signal handler: reads one lock-free value.
const char* FullDumpNotice() {
    return g_ScanBusy.load() == 1 ? "扫描仪驱动异常,已强制关闭！" : "操作受到影响,已强制关闭！";
}

}  // namespace

void InstallFullDumpExceptionFilter() {
    const QString dump = CAppUtility::GetLocalAppDataFolder() + QStringLiteral("/崩溃日志.dmp");
    FatalSignalDump::Install(QFile::encodeName(dump), &FullDumpNotice);
}
