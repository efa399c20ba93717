/*
 * Holds what the service calls share: curl's process-wide set-up, the coding of request values and
 * the reading of replies. A call codes its values with CodeValue, sets them into a body with
 * FillBody and posts it with PostCall, which parses the reply; ResultOf, CodeOf or IsSuccess then
 * judge it.
 */
#include "CServiceClient.h"

#include <Base64.h>
#include <CAppUtility.h>
#include <CJsonParser.h>
#include <CodePage.h>
#include <ServiceRoot.h>

#include <curl/curl.h>

namespace {

constexpr int kCallReceiveTimeoutMs = 5000;

}  // namespace

// The service client is a global constructed before any thread starts, which
// is where curl wants its one-time set-up. The utility object's clock asks
// the service for its time through it.
CServiceClient::CServiceClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CAppUtility::SetServiceTimeQuery([this](QString& timeText, int64_t& midClock) { return GetTime(timeText, midClock); });
}

CServiceClient::~CServiceClient() {
    // The registered query captures this object, so it is withdrawn before the object and curl go
    // away.
    CAppUtility::SetServiceTimeQuery({});
    curl_global_cleanup();
}

QByteArray CServiceClient::IntToText(int32_t value) { return QByteArray::number(value); }

QByteArray CServiceClient::ToUtf8(const QString& text) { return CodePage::ToUtf8(text); }

// In a form body a plain "+" would read as a space. The bytes FB FF give "+/8=" in base64 and
// "*-8=" here; the "=" padding stays.
QString CServiceClient::MakeUrlSafe(const QByteArray& base64) {
    QString safe = QString::fromLatin1(base64);
    safe.replace(QLatin1Char('+'), QLatin1Char('*'));
    safe.replace(QLatin1Char('/'), QLatin1Char('-'));
    return safe;
}

QString CServiceClient::CodeValue(const QString& text) { return MakeUrlSafe(Base64Encode(ToUtf8(text))); }

// The number is coded as its decimal text, not its bytes: 12 becomes "12" and then "MTI=".
QString CServiceClient::CodeValue(int32_t value) { return MakeUrlSafe(Base64Encode(IntToText(value))); }

// "a=%s&b=%s" with X and Y gives "a=X&b=Y". The search runs over the format, not the result, so a
// "%s" inside a value is not replaced. Surplus values are dropped; with too few, the remaining
// "%s" stay in the body.
QString CServiceClient::FillBody(const char* format, std::initializer_list<QString> codedValues) {
    const QString text = QString::fromLatin1(format);
    const QLatin1String placeholder("%s");
    QString body;
    qsizetype start = 0;
    for (const QString& value : codedValues) {
        const qsizetype at = text.indexOf(placeholder, start);
        if (at < 0) break;
        body += text.mid(start, at - start) + value;
        start = at + placeholder.size();
    }
    return body + text.mid(start);
}

bool CServiceClient::PostCall(const char* path, const QString& body, CJsonParser& reply) {
    const QString address = GetServiceRoot() + QLatin1String(path);
    return reply.Parse(PostRequest(address, body, kCallReceiveTimeoutMs, true));
}

bool CServiceClient::PostCall(const char* path, const QString& body, CJsonParser& reply, QString& message) {
    return NoteUnreadableReply(PostCall(path, body, reply), message);
}

// Passes the flag through so that callers can return it directly; a parsed reply leaves the
// message alone.
bool CServiceClient::NoteUnreadableReply(bool parsed, QString& message) {
    if (!parsed) message = QStringLiteral("客户端数据解析异常,请联系客服！");
    return parsed;
}

int CServiceClient::ResultOf(const CJsonParser& reply, QString& message) {
    message = reply.GetString("msg");
    return reply.GetInt("code");
}

int CServiceClient::PostForResult(const char* path, const QString& body, QString& message) {
    CJsonParser reply;
    return PostCall(path, body, reply, message) ? ResultOf(reply, message) : -1;
}

int CServiceClient::CodeOf(const CJsonParser& reply) { return reply.GetInt("code"); }

// Stricter than CodeOf: code 0 with any other message does not count as success.
bool CServiceClient::IsSuccess(const CJsonParser& reply) {
    return reply.GetInt("code") == 0 && reply.GetString("msg") == QStringLiteral("成功");
}
