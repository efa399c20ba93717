/*
 * Maps the service's picture names to local files, downloads them on worker threads and turns PDFs
 * into pictures. StartPreview applies a rule and returns the local path at once, while the worker
 * posts its result with a serial. The window compares that serial with the newest one and, for a
 * current report, gets the picture to show from PreviewPictureOf.
 */
#include "RemotePicture.h"

#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <CServiceClient.h>
#include <PostedMessage.h>

#include <QFile>
#include <QThread>

#include <algorithm>

namespace RemotePicture {

bool EndsInPdf(const QString& name) { return name.right(3).toLower() == QLatin1String("pdf"); }

QString WithExtension(const QString& path, const char* extension) {
    // Expects a three-letter extension; the dot before it stays.
    return path.left(path.size() - 3) + QLatin1String(extension);
}

Download DownloadOf(const QString& imgPath, const QString& localJpg) {
    // Tested before the pair is split, so a pair whose last part is a PDF is asked for by its
    // whole name, unlike in PreviewDownloadOf.
    if (EndsInPdf(imgPath)) return {imgPath, WithExtension(localJpg, "pdf")};
    const qsizetype ofd = imgPath.indexOf(QLatin1String(".ofd,"));
    return {ofd >= 0 ? imgPath.mid(ofd + 5) : imgPath, localJpg};
}

void RenderPdfPage(const QString& pdf, const QString& picture, int page, int& pageCount) {
    QFile::remove(picture);
    CBrantwellSysDoc::PdfPageToImage(pdf, picture, pageCount, page);
}

QString FirstPageInPlaceOf(const QString& pdf) {
    const QString picture = WithExtension(pdf, "jpg");
    int pageCount = 0;
    RenderPdfPage(pdf, picture, 1, pageCount);
    QFile::remove(pdf);
    return picture;
}

Download PreviewDownloadOf(const QString& imgPath, const QString& localJpg) {
    const qsizetype ofd = imgPath.indexOf(QLatin1String(".ofd,"));
    // The 5 is the length of ".ofd,": in "a.ofd,b.pdf" it is found at 1, so "b.pdf" from position
    // 6 is asked for.
    return {ofd >= 0 ? imgPath.mid(ofd + 5) : imgPath, EndsInPdf(imgPath) ? WithExtension(localJpg, "pdf") : localJpg};
}

QString FailedDownloadPicture() {
    return CAppUtility::GetModuleFolder(QStringLiteral("BrantwellSys.exe")) + QStringLiteral("DownLoadFailed.jpg");
}

QString PreviewPictureOf(const QString& localPath, int result) {
    if (result != 0) return FailedDownloadPicture();
    return EndsInPdf(localPath) ? FirstPageInPlaceOf(localPath) : localPath;
}

QStringList PagesInPlaceOf(const QString& pdf) {
    // Page 1 is listed before rendering, so the result has at least one path even if no page is
    // rendered.
    QStringList pictures{WithExtension(pdf, "jpg")};
    QFile::remove(pictures[0]);
    const QString stem = pdf.left(pdf.size() - 4);
    const auto pictureOf = [&pictures, &stem](int page) {
        // For "t.pdf", page 3 becomes "t_副2.jpg"; page 1 uses the entry already in the list.
        if (page > 1) pictures.append(QStringLiteral("%1_副%2.jpg").arg(stem).arg(page - 1));
        QFile::remove(pictures.last());
        return pictures.last();
    };
    int pageCount = 0;
    CBrantwellSysDoc::PdfPagesToImages(pdf, pictureOf, pageCount);
    QFile::remove(pdf);
    return pictures;
}

void DownloadAndReport(const std::stop_token& stop, QObject* window, unsigned message, quint64 serial,
                       const Download& download) {
    const int result = g_ServiceClient.DownloadImg(download.localPath, download.remoteName, true);
    // The stop request is looked at only after the download, so it drops the report but does not
    // shorten the transfer.
    if (!stop.stop_requested()) PostAppMessage(window, message, serial, result);
}

PreviewWorkers::PreviewWorkers(QObject* window, unsigned message) : m_pWindow(window), m_nMessage(message) {}

// The jthreads ask to stop and join as they go.
PreviewWorkers::~PreviewWorkers() {
    // All are asked before the first join; otherwise one worker could still post while another is
    // being waited for.
    for (Worker& worker : m_workers) worker.thread.request_stop();
}

quint64 PreviewWorkers::Start(const Download& download) {
    // Erasing a worker joins its thread, which is brief because the flag is set as the thread's
    // last step.
    std::erase_if(m_workers, [](const Worker& worker) { return worker.finished->load(); });
    const quint64 serial = ++m_nSerial;
    auto finished = std::make_shared<std::atomic_bool>(false);
    // Captures copies and the shared flag but not the object, so moving workers within the vector
    // does not disturb a running thread.
    std::jthread thread([window = m_pWindow, message = m_nMessage, serial, download, finished](std::stop_token stop) {
        DownloadAndReport(stop, window, message, serial, download);
        finished->store(true);
    });
    m_workers.push_back({std::move(finished), std::move(thread)});
    return serial;
}

std::size_t PreviewWorkers::RunningCount() const {
    return std::count_if(m_workers.cbegin(), m_workers.cend(),
                         [](const Worker& worker) { return !worker.finished->load(); });
}

QString PreviewWorkers::StartPreview(const QString& imgPath, Rule rule) {
    const Download download =
        rule(imgPath, CAppUtility::GetTempFolder() + g_AppUtility.FormatCurrentTime(12) + QStringLiteral(".jpg"));
    // An older download keeps running and may still post; its serial no longer passes IsCurrent.
    Start(download);
    QThread::msleep(30);
    return download.localPath;
}

}  // namespace RemotePicture
