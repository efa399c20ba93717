#include "PictureLookAhead.h"

#include "ExportFileRules.h"

#include <CServiceClient.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <system_error>

using namespace ExportFileRules;

namespace {

// What the export fetches a picture as: a PDF as a PDF, anything else as a
// JPEG, which the download makes of other kinds of picture.
QString FetchedSuffix(const QString& remoteName) {
    return KindOf(remoteName) == QLatin1String("pdf") ? QStringLiteral("pdf") : QStringLiteral("jpg");
}

}  // namespace

PictureLookAhead::PictureLookAhead(QString folder, QStringList remoteNames, int depth)
    : m_folder(std::move(folder)), m_names(std::move(remoteNames)), m_depth(depth) {
    StartUpTo(m_depth);
}

PictureLookAhead::~PictureLookAhead() {
    for (auto& [index, download] : m_downloads) Discard(download);
}

int PictureLookAhead::Take(int index, const QString& target) {
    auto taken = m_downloads.extract(index);
    m_next = std::max(m_next, index + 1);
    StartUpTo(index + 1 + m_depth);
    if (taken.empty()) return DownloadNow(index, target);
    Download& download = taken.mapped();
    if (QFileInfo(download.file).suffix() != QFileInfo(target).suffix()) {
        Discard(download);
        return DownloadNow(index, target);
    }
    const int result = download.result.get();
    // Where the download wrote nothing, the target stays as it was.
    if (QFile::exists(download.file) && !MoveOver(download.file, target)) {
        QFile::remove(download.file);
        return -1;
    }
    return result;
}

void PictureLookAhead::StartUpTo(int end) {
    if (m_folder.isEmpty()) return;
    for (end = std::min(end, int(m_names.size())); m_next < end; ++m_next) {
        const QString& name = m_names[m_next];
        if (name.isEmpty()) continue;
        const QString file = QDir(m_folder).filePath(QStringLiteral("%1.%2").arg(m_next).arg(FetchedSuffix(name)));
        try {
            std::future<int> result = std::async(std::launch::async, [file, fetched = FetchedName(name)] {
                return g_ServiceClient.DownloadImg(file, fetched, true);
            });
            m_downloads.emplace(m_next, Download{file, std::move(result)});
        } catch (const std::system_error&) {
            return;  // no thread to be had now: the picture is fetched when it is taken
        }
    }
}

int PictureLookAhead::DownloadNow(int index, const QString& target) const {
    return g_ServiceClient.DownloadImg(target, FetchedName(m_names.value(index)), true);
}

void PictureLookAhead::Discard(Download& download) {
    if (download.result.valid()) download.result.wait();
    QFile::remove(download.file);
}
