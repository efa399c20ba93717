// The request transport: every ordinary service call goes through PostRequest.
#include "CServiceClient.h"

#include "ForcedSignOut.h"
#include "HttpPost.h"

#include <Base64.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CodePage.h>
#include <NetworkState.h>
#include <UrlParts.h>

namespace {

// Replies made here when no request can be made; they are not coded.
const char kNoNetworkReply[] = R"({"msg":"网络异常,请检查当前网络！","code":-100})";
const char kAddressReply[] = R"({"msg":"网络请求中断,请重试！","code":-101})";
const char kTransferFailedReply[] = R"({"msg":"客户端数据解析异常,请联系客服！","code":-101})";

QByteArray LocalReply(const char* utf8) { return CAppUtility::CStringToGbkString(QString::fromUtf8(utf8)); }

// A header value taken from elsewhere must not be able to end its line and
// start headers of its own.
QByteArray WithoutControlCharacters(QByteArray value) {
    value.removeIf([](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    return value;
}

QList<QByteArray> RequestHeaders(const QString& accessToken, const QByteArray& sessionId) {
    QList<QByteArray> headers{
        "Accept: *,*/*",
        // Given as a plain header, never through curl's own option, so that
        // curl leaves the body as it comes.
        "Accept-Encoding:*,*",
        "Accept-Language: zh-cn",
        "Content-Type:application/x-www-form-urlencoded",
    };
    // curl drops a header written "Name:" without value; "Name;" sends it empty.
    const QString codedToken = CServiceClient::MakeUrlSafe(Base64Encode(CServiceClient::ToUtf8(accessToken)));
    headers.append(codedToken.isEmpty() ? QByteArray("accessToken;") : "accessToken:" + codedToken.toLatin1());
    if (!sessionId.isEmpty()) headers.append("cookie:sid=" + WithoutControlCharacters(sessionId));
    headers.append("Expect:");  // no "100-continue" round trip before the body
    return headers;
}

}  // namespace

QString CServiceClient::DecodeReply(QByteArray coded) {
    coded.replace('-', '/');
    coded.replace('*', '+');
    return CodePage::FromUtf8(Base64Decode(coded));
}

QList<QByteArray> CServiceClient::ServiceRequestHeaders() const {
    return RequestHeaders(g_AppConfig.AccessToken.Get(), m_strSessionId.Get());
}

QByteArray CServiceClient::PostRequest(const QString& address, const QString& body, int receiveTimeoutMs,
                                       bool decode) {
    if (!CAppUtility::IsOnline()) return LocalReply(kNoNetworkReply);
    const std::optional<UrlParts> parts = SplitUrl(address);
    if (!parts) return LocalReply(kAddressReply);
    if (parts->scheme != QLatin1String("http") && parts->scheme != QLatin1String("https")) return {};

    HttpPostRequest request;
    request.url = address.toUtf8();
    request.headers = ServiceRequestHeaders();
    request.body = CAppUtility::CStringToGbkString(body);
    request.receiveTimeoutMs = receiveTimeoutMs;
    request.bypassProxy = NetworkState::IsLoopbackUrl(address);
    const std::optional<QByteArray> replyBytes = HttpPost(request);
    if (!replyBytes) return LocalReply(kTransferFailedReply);

    const QString reply = decode ? DecodeReply(*replyBytes) : CodePage::FromUtf8(*replyBytes);
    CheckForcedSignOut(reply);
    return CAppUtility::CStringToGbkString(reply);
}
