// The client of the update service: version query, release notes and the
// installer download.
#include "CServiceClient.h"

#include "HttpFileDownload.h"

#include <Base64.h>
#include <CAppUtility.h>
#include <NetworkState.h>
#include <ServiceRoot.h>
#include <UrlParts.h>

#include <QStringView>

#include <algorithm>
#include <optional>

namespace {

using std::chrono::milliseconds;

constexpr char kClientVersion[] = "2.0.5.2";
constexpr char kQueryPath[] = "/mirel_update/servlet/qirvInvoiceSaasQuery";
constexpr char kNotesPath[] = "/mirel_update/servlet/qirvInvoiceSaasGetTxt";
constexpr char kInstallerPath[] = "/mirel_update/servlet/qirvInvoiceSaasDownISO";
constexpr char kConnectionError[] = "Http Connection error!";
constexpr long kReadChunkBytes = 102399;

// The common start of the three update calls. The loopback test needs the full address, so the
// path is joined on first. The headers suit the two form posts; DownloadSetup clears them again
// for its plain fetch.
HttpTransferRequest UpdateRequest(const char* path) {
    const QString address = GetUpdateServiceAddress() + QLatin1String(path);
    HttpTransferRequest request;
    request.url = address.toUtf8();
    request.bypassProxy = NetworkState::IsLoopbackUrl(address);
    request.headers = {"Content-Type: application/x-www-form-urlencoded", "Expect:"};
    return request;
}

bool HasAddress(const HttpTransferRequest& request) { return SplitUrl(QString::fromUtf8(request.url)).has_value(); }

bool IsSuccessStatus(long status) { return status >= 200 && status < 300; }

// Failures that come before any connection is tried.
bool IsSetUpFailure(CURLcode code) {
    // QueryUpdateVersion answers these codes with its fixed error text, while other failures give
    // it an empty result.
    return code == CURLE_FAILED_INIT || code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT ||
           code == CURLE_OUT_OF_MEMORY;
}

// The body of a 2xx reply; nothing for any other status or a broken transfer.
std::optional<QByteArray> FetchText(const HttpTransferRequest& request, CURLcode* code = nullptr) {
    QByteArray body;
    const HttpTransferResult result = HttpTransfer(request, [&body](long status, const char* data, size_t size) {
        // Refusing the first piece breaks the transfer off, so the body of an error page is never
        // collected.
        if (!IsSuccessStatus(status)) return false;
        body.append(data, qsizetype(size));
        return true;
    });
    if (code != nullptr) *code = result.code;
    // The status is tested again because a reply without a body never reaches the sink above.
    if (result.code != CURLE_OK || !IsSuccessStatus(result.status)) return std::nullopt;
    return body;
}

// The numbers of a dotted version; a part that is not all digits reads as 0.
// Kept as digit texts without leading zeros, so that no length overflows.
QStringList VersionNumbers(const QString& version) {
    QStringList numbers;
    for (const QString& part : version.split(QLatin1Char('.'))) {
        const bool digits = !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        QString number = digits ? part : QString();
        while (number.startsWith(QLatin1Char('0'))) number.remove(0, 1);
        numbers.append(number);
    }
    return numbers;
}

// Relies on the leading zeros being gone: the longer text is then the larger number, so "10" beats
// "9" by size alone. Texts of equal length order as characters just as they do as numbers, and the
// empty text, which stands for zero, comes below the rest.
int CompareNumbers(const QString& a, const QString& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

}  // namespace

QString CServiceClient::GetClientVersion() { return QString::fromLatin1(kClientVersion); }

QString CServiceClient::QueryUpdateVersion(const QString& version) {
    HttpTransferRequest request = UpdateRequest(kQueryPath);
    if (!HasAddress(request)) return {};
    request.body = CAppUtility::CStringToGbkString(QStringLiteral("version=setupV") + version +
                                                   QStringLiteral("&mome=''&format=json"));
    request.connectTimeout = request.sendTimeout = request.receiveTimeout = milliseconds(5000);
    // Two retries follow the first attempt, and only after connect failures. With the 5 second
    // limit and the half-second pauses, an unreachable host can hold the calling thread for about
    // 16 seconds.
    request.connectRetries = 2;
    CURLcode code = CURLE_OK;
    const std::optional<QByteArray> reply = FetchText(request, &code);
    // A refused connection, a status outside 2xx or a broken transfer does not count here and ends
    // as an empty text below.
    if (IsSetUpFailure(code)) return QString::fromLatin1(kConnectionError);
    return reply ? CAppUtility::GbkStringToCString(*reply) : QString();
}

QString CServiceClient::GetUpdateText() {
    HttpTransferRequest request = UpdateRequest(kNotesPath);
    request.userAgent = "BrantwellSys";
    request.connectTimeout = kStalledConnectTimeout;
    request.sendTimeout = request.receiveTimeout = kStalledTransferTimeout;
    QByteArray coded = HasAddress(request) ? FetchText(request).value_or(QByteArray()) : QByteArray();
    // The line breaks are taken out of the base64 text before it is decoded. After a failed fetch
    // the text is empty, and the header is still built.
    coded.replace("\n", "").replace("\r", "");
    const QString notes = CAppUtility::GbkStringToCString(Base64Decode(coded));

    // A second request to the service, needed only to name the offered version in the header line.
    const QString reply = QueryUpdateVersion(GetClientVersion());
    const qsizetype hash = reply.indexOf(QLatin1Char('#'));
    // The reply before "#" without the "_" and the flag.
    const QString newVersion = hash >= 2 ? reply.left(hash - 2) : QString();
    // The closing "&&&" makes FormatUpdateText end the header with a line break, so that the notes
    // start on a line of their own.
    const QString header = QStringLiteral("  版本由V%1升级到%2.&&&").arg(GetClientVersion(), newVersion);
    QString text;
    FormatUpdateText(header + notes, text);
    return text;
}

// Turns each "&&&" into a line break: "a&&&b" finds the mark at 1, goes on from 4 and gives "a",
// CR LF, "b". The result is added to what formatted already holds, so the caller passes an empty
// text for a fresh one.
void CServiceClient::FormatUpdateText(const QString& text, QString& formatted) {
    const QLatin1String separator("&&&");
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, start)) {
        formatted += QStringView(text).mid(start, at - start);
        formatted += QLatin1String("\r\n");
        start = at + separator.size();
    }
    formatted += QStringView(text).mid(start);
}

bool CServiceClient::DownloadSetup(const QString& target) {
    HttpTransferRequest request = UpdateRequest(kInstallerPath);
    if (!HasAddress(request)) return false;
    request.post = false;
    request.headers.clear();
    request.userAgent = "My     Sesssion";
    request.bufferSize = kReadChunkBytes;
    request.connectTimeout = kStalledConnectTimeout;
    request.sendTimeout = request.receiveTimeout = kStalledTransferTimeout;
    // The cancel flag is only read here, after each piece written; if it is still set from before,
    // the download stops after its first piece.
    const FileDownloadResult download =
        DownloadToFile(request, target, true, [this] { return m_bCancelDownload.load(); });
    const HttpTransferResult& transfer = download.transfer;
    // A false result can leave a partial file at the target, so callers must go by the result. The
    // length is compared only if the server announced one; a negative value means it did not.
    return transfer.code == CURLE_OK && transfer.status == 200 && !download.stopped && download.written &&
           (transfer.announcedLength < 0 || transfer.announcedLength == download.bytesWritten);
}

// The first differing part decides. Missing parts read as the empty text, hence as zero, so "2.0"
// and "2.0.0" are equal and neither is newer.
bool CServiceClient::IsNewerVersion(const QString& offered, const QString& current) {
    const QStringList a = VersionNumbers(offered), b = VersionNumbers(current);
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int order = CompareNumbers(a.value(i), b.value(i));
        if (order != 0) return order > 0;
    }
    return false;
}
