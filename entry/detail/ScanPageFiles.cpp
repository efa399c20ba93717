/*
 * Picks the extension for scanned page files and keeps pages whose upload failed. A page that
 * cannot be moved stays at its old path, and the log line names that path instead.
 */
#include "ScanPageFiles.h"

#include <CAppUtility.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ScanPageExtension(int imageFormat) {
    switch (imageFormat) {
    case 1: return QStringLiteral(".tif");
    case 2: return QStringLiteral(".bmp");
    default: return QStringLiteral(".jpg");
    }
}

void KeepFailedPage(const QString& path) {
    const QString folder = CAppUtility::GetLocalAppDataFolder() + QStringLiteral("/FailedScans");
    const QString kept = folder + QLatin1Char('/') + QFileInfo(path).fileName();
    // QFile::rename does not overwrite, so a page whose file name is already in the folder also
    // counts as not moved.
    const bool moved = QDir().mkpath(folder) && QFile::rename(path, kept);
    g_AppUtility.AppendLogText(CAppUtility::GetLocalAppDataFolder() + QStringLiteral("/log.txt"),
                               (moved ? QStringLiteral("扫描页上传失败,已保存到 %1\r\n").arg(kept)
                                      : QStringLiteral("扫描页上传失败,保留在 %1\r\n").arg(path)));
}
