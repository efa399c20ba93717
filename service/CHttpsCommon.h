#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <utility>

// One file of a multipart upload: where its bytes are, and the file name it
// goes by on the wire.
struct UploadFile {
    QString path;
    QByteArray fileName;
};

// Field name and value as sent (code page 936 bytes of the coded value), in
// the order in which the parts follow the file part.
using UploadFields = QList<std::pair<QByteArray, QByteArray>>;

// The multipart upload: builds the form with libcurl, sends it and collects
// the reply, and makes the scrambled copies that uploaded files go through.
// Keeps no state, so uploads may run on several workers at once: every post
// fills the reply buffer its caller hands in.
class CHttpsCommon {
public:
    // Every byte of an uploaded file, and of a stored picture the service
    // sends back, is combined with this byte by exclusive or. The stand-in
    // service uses the same value.
    static constexpr uint8_t kScrambleByte = 0x5A;

    // One file as the part "file"; a list of files (even of one) as one part
    // "files" holding them, in order, as a nested multipart body. Then one part per field; the
    // header line goes with the request. The reply length after a completed
    // transfer (whatever the HTTP status), -1 when the transfer failed, 0 when
    // no transfer could be set up.
    int PostFile(const QByteArray& address, const UploadFile& file, const UploadFields& fields,
                 const QByteArray& headerLine, QByteArray& reply) const;
    int PostFiles(const QByteArray& address, const QList<UploadFile>& files, const UploadFields& fields,
                  const QByteArray& headerLine, QByteArray& reply) const;

    // Appends what curl received to the reply buffer (a QByteArray); 0 when
    // the buffer cannot grow, which makes curl abort the transfer.
    static size_t WriteCallback(char* data, size_t size, size_t count, void* record);

    // Writes the source's bytes, each combined with the scramble byte, to the
    // target; the source is read whole first, so both may be the same file.
    // 0 when written; -1 for a missing, unreadable or empty source or a target
    // that cannot be written.
    static int CopyScrambled(const QString& source, const QString& target);
    // Scrambles or unscrambles the bytes in place.
    static void Scramble(QByteArray& bytes);

private:
    int Post(const QByteArray& address, const QList<UploadFile>& files, const UploadFields& fields,
             const QByteArray& headerLine, QByteArray& reply, bool asFileList) const;
};
