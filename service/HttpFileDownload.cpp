/*
 * Feeds the body of one HttpTransfer into a file, piece by piece. The sink opens the file on the
 * first piece, unscrambles if asked, writes and counts; when it returns false, the transfer breaks
 * off. An empty body and the final flush are dealt with after the transfer.
 */
#include "HttpFileDownload.h"

#include "CHttpsCommon.h"

#include <QFile>

#include <cstring>

namespace {

constexpr long kStatusOk = 200;

bool Create(QFile& file) {
    QFile::remove(file.fileName());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

}  // namespace

FileDownloadResult DownloadToFile(const HttpTransferRequest& request, const QString& path, bool createWhenEmpty,
                                  const std::function<bool()>& stopRequested, bool unscramble) {
    FileDownloadResult result;
    QFile file(path);
    QByteArray piece;
    result.transfer = HttpTransfer(request, [&](long status, const char* data, size_t size) {
        if (status != kStatusOk) return false;
        if (!file.isOpen() && !Create(file)) return false;
        result.written = true;
        if (unscramble) {
            // The received data is const and Scramble works in place, so the piece is copied
            // first.
            piece.resize(qsizetype(size));
            std::memcpy(piece.data(), data, size);
            CHttpsCommon::Scramble(piece);
            data = piece.constData();
        }
        if (file.write(data, qint64(size)) != qint64(size)) {
            result.stopped = true;
            return false;
        }
        result.bytesWritten += qint64(size);
        if (stopRequested && stopRequested()) {
            result.stopped = true;
            return false;
        }
        return true;
    });
    if (!file.isOpen() && createWhenEmpty && result.transfer.code == CURLE_OK && result.transfer.status == kStatusOk)
        result.written = Create(file);
    // Buffered bytes can still fail to be written here, which counts as a stopped download.
    if (file.isOpen() && !file.flush()) result.stopped = true;
    return result;
}
