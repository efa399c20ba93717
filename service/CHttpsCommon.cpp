/*
 * Builds a multipart form with libcurl, sends it in one blocking transfer and gathers the reply;
 * it also makes the exclusive-or copies of files. Both public posts end in Post, which differs for
 * them by one flag: AddFiles puts in the file part or parts, AddFields the text parts behind them,
 * and WriteCallback appends what arrives to the caller's buffer. The handle, form and header list
 * are local to each post, so concurrent posts share nothing as long as each has its own reply
 * buffer.
 */
#include "CHttpsCommon.h"

#include <NetworkState.h>

#include <QFile>

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <new>

namespace {

// A dead service must not hang an upload worker for ever, however long a
// large file takes to go.
constexpr long kConnectTimeoutSeconds = 10;
constexpr long kLowSpeedBytesPerSecond = 1;
// Works together with the limit above: a transfer below 1 byte per second for 60 seconds is given
// up. No total time limit is set, so a slow upload that keeps moving may finish.
constexpr long kLowSpeedSeconds = 60;

struct EasyHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// curl copies the path but reads the file during the transfer, so the file must stay in place
// until Post returns. A null name leaves the part unnamed, as the nested files are: there the
// outer part carries the name.
bool AddFilePart(curl_mime* mime, const UploadFile& file, const char* name) {
    curl_mimepart* part = curl_mime_addpart(mime);
    if (part == nullptr) return false;
    if (name != nullptr && curl_mime_name(part, name) != CURLE_OK) return false;
    // The file name replaces the one curl would take from the path.
    return curl_mime_filedata(part, QFile::encodeName(file.path).constData()) == CURLE_OK &&
           curl_mime_filename(part, file.fileName.constData()) == CURLE_OK;
}

// One file as the part "file", a list of files (even of one) as the part
// "files" holding a nested multipart body of them.
bool AddFiles(CURL* curl, curl_mime* mime, const QList<UploadFile>& files, bool asFileList) {
    // Needs a non-empty list, which Post has checked; entries after the first are not sent here.
    if (!asFileList) return AddFilePart(mime, files.first(), "file");
    curl_mime* nested = curl_mime_init(curl);
    if (nested == nullptr) return false;
    for (const UploadFile& file : files) {
        if (!AddFilePart(nested, file, nullptr)) {
            curl_mime_free(nested);
            return false;
        }
    }
    curl_mimepart* part = curl_mime_addpart(mime);
    if (part == nullptr || curl_mime_name(part, "files") != CURLE_OK ||
        curl_mime_subparts(part, nested) != CURLE_OK) {  // on success the part owns the nested body
        // Attaching is the last test of the chain, so whichever test failed, the nested body still
        // belongs to this function. After a success the outer form frees it, and freeing it here
        // too would be a double free.
        curl_mime_free(nested);
        return false;
    }
    return curl_mime_type(part, "multipart/mixed") == CURLE_OK;
}

bool AddFields(curl_mime* mime, const UploadFields& fields) {
    for (const auto& [name, value] : fields) {
        curl_mimepart* part = curl_mime_addpart(mime);
        // The explicit size sends the value whole even if it contains a zero byte; curl keeps its
        // own copy.
        if (part == nullptr || curl_mime_name(part, name.constData()) != CURLE_OK ||
            curl_mime_data(part, value.constData(), size_t(value.size())) != CURLE_OK)
            return false;
    }
    return true;
}

}  // namespace

int CHttpsCommon::PostFile(const QByteArray& address, const UploadFile& file, const UploadFields& fields,
                           const QByteArray& headerLine, QByteArray& reply) const {
    return Post(address, {file}, fields, headerLine, reply, false);
}

int CHttpsCommon::PostFiles(const QByteArray& address, const QList<UploadFile>& files, const UploadFields& fields,
                            const QByteArray& headerLine, QByteArray& reply) const {
    return Post(address, files, fields, headerLine, reply, true);
}

int CHttpsCommon::Post(const QByteArray& address, const QList<UploadFile>& files, const UploadFields& fields,
                       const QByteArray& headerLine, QByteArray& reply, bool asFileList) const {
    // Emptied before any exit, so a result of 0 comes with an empty buffer. After -1 the buffer
    // may hold the part of the reply that came before the break.
    reply.clear();
    const std::unique_ptr<CURL, EasyHandleDeleter> handle(curl_easy_init());
    if (!handle || files.isEmpty()) return 0;
    CURL* curl = handle.get();
    const std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(curl));
    if (!mime || !AddFiles(curl, mime.get(), files, asFileList) || !AddFields(mime.get(), fields)) return 0;
    // curl drops a header written "Name:" without value; "Name;" sends it empty.
    const QByteArray header = headerLine.endsWith(':') ? headerLine.chopped(1) + ';' : headerLine;
    curl_slist* list = curl_slist_append(nullptr, header.constData());
    // The empty "Expect:" stops curl from announcing a large body and waiting for the server's
    // go-ahead. When this append fails, the first list is untouched and still ours, hence the
    // release below; when it succeeds, the smart pointer owns the whole list.
    const std::unique_ptr<curl_slist, HeaderListDeleter> headers(list ? curl_slist_append(list, "Expect:") : nullptr);
    if (!headers) {
        curl_slist_free_all(list);
        return 0;
    }

    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its timeouts, which would be unsound with several worker
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CHttpsCommon::WriteCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    // An empty proxy text switches off proxies for this request, including those from environment
    // variables, so a loopback address is reached directly.
    if (NetworkState::IsLoopbackUrl(QString::fromUtf8(address))) curl_easy_setopt(curl, CURLOPT_PROXY, "");

    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK) {
        std::fprintf(stderr, "curl_easy_perform() failed: %s\n", curl_easy_strerror(result));
        return -1;
    }
    return int(reply.size());
}

size_t CHttpsCommon::WriteCallback(char* data, size_t size, size_t count, void* record) {
    const size_t bytes = size * count;
    // An exception must not unwind through curl's C code. The short count returned instead ends
    // the transfer with an error, and Post gives -1.
    try {
        static_cast<QByteArray*>(record)->append(data, qsizetype(bytes));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return bytes;
}

void CHttpsCommon::Scramble(QByteArray& bytes) {
    // Applying it twice restores the bytes: 0x41 becomes 0x1B, and 0x1B becomes 0x41 again.
    for (char& byte : bytes) byte = char(uint8_t(byte) ^ kScrambleByte);
}

int CHttpsCommon::CopyScrambled(const QString& source, const QString& target) {
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) return -1;
    QByteArray bytes = input.readAll();
    input.close();
    // Tested before the target is opened, because opening truncates it: an empty or unreadable
    // source leaves an existing target as it was.
    if (bytes.isEmpty()) return -1;
    Scramble(bytes);
    QFile output(target);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) return -1;
    // The write may only fill QFile's buffer, so the flush is needed to notice a full disk.
    return output.write(bytes) == bytes.size() && output.flush() ? 0 : -1;
}
