/*
 * Hands out paths inside one job's temporary folder, whose XXXXXX Qt replaces to make it unique. A
 * file path is cleared of any older file before it is returned, whereas a part's folder is created
 * and keeps what it already holds.
 */
#include "ExportJobFiles.h"

#include <CAppUtility.h>

#include <QDir>
#include <QFile>

namespace {

constexpr int kMillisecondTimeStyle = 12;

}  // namespace

ExportJobFiles::ExportJobFiles() : m_folder(CAppUtility::GetTempFolder() + QStringLiteral("/ExportJob_XXXXXX")) {}

QString ExportJobFiles::FreshJpg() { return Fresh(QStringLiteral("DownLoadImage.jpg")); }

QString ExportJobFiles::FreshPdf() { return Fresh(QStringLiteral("DownLoadImage.pdf")); }

QString ExportJobFiles::Fresh(const QString& name) {
    const QString path = m_folder.filePath(name);
    QFile::remove(path);
    return path;
}

QString ExportJobFiles::FreshTimed(const QString& extension) {
    return Fresh(g_AppUtility.FormatCurrentTime(kMillisecondTimeStyle) + extension);
}

QString ExportJobFiles::Folder(const QString& name) {
    if (!m_folder.isValid()) return {};
    const QString path = m_folder.filePath(name);
    // mkpath also succeeds when the folder exists.
    return QDir().mkpath(path) ? path : QString();
}
