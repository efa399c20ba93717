#include "HttpPost.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr char kUserAgent[] = "HttpFilePOSTer";
constexpr long kConnectTimeoutMs = 2000;
constexpr milliseconds kSendTimeout{2000};
constexpr milliseconds kConnectRetryDelay{500};

struct EasyHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// Null when curl runs out of memory.
HeaderList BuildHeaderList(const QList<QByteArray>& headers) {
    curl_slist* list = nullptr;
    for (const QByteArray& header : headers) {
        curl_slist* extended = curl_slist_append(list, header.constData());
        if (extended == nullptr) {
            curl_slist_free_all(list);
            return nullptr;
        }
        list = extended;
    }
    return HeaderList(list);
}

// What one transfer has received, and when it last saw bytes move.
struct Transfer {
    CURL* handle = nullptr;
    curl_off_t bodySize = 0;
    milliseconds receiveTimeout{0};
    QByteArray reply;
    Clock::time_point lastActivity;
    curl_off_t lastSent = -1;
    curl_off_t lastReceived = -1;
};

size_t OnReplyData(char* data, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->reply.append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// curl's own low-speed limit counts whole seconds, so the send and receive
// time-outs are inactivity limits watched here. The connection phase is left
// to curl's connect time-out.
int OnProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    const Clock::time_point now = Clock::now();
    curl_off_t requestStarted = 0;
    curl_easy_getinfo(transfer.handle, CURLINFO_PRETRANSFER_TIME_T, &requestStarted);
    if (requestStarted == 0 || sent != transfer.lastSent || received != transfer.lastReceived) {
        transfer.lastActivity = now;
        transfer.lastSent = sent;
        transfer.lastReceived = received;
        return 0;
    }
    const milliseconds limit = sent < transfer.bodySize ? kSendTimeout : transfer.receiveTimeout;
    return now - transfer.lastActivity > limit ? 1 : 0;
}

CURLcode Perform(Transfer& transfer) {
    transfer.reply.clear();
    transfer.lastActivity = Clock::now();
    transfer.lastSent = transfer.lastReceived = -1;
    return curl_easy_perform(transfer.handle);
}

bool IsConnectFailure(CURLcode result) {
    // No overall time-out is set, so a time-out can only be the connect time-out.
    return result == CURLE_COULDNT_CONNECT || result == CURLE_OPERATION_TIMEDOUT;
}

}  // namespace

std::optional<QByteArray> HttpPost(const HttpPostRequest& request) {
    const std::unique_ptr<CURL, EasyHandleDeleter> handle(curl_easy_init());
    if (!handle) return std::nullopt;
    const HeaderList headers = BuildHeaderList(request.headers);
    if (!headers && !request.headers.isEmpty()) return std::nullopt;

    Transfer transfer;
    transfer.handle = handle.get();
    transfer.bodySize = request.body.size();
    transfer.receiveTimeout = milliseconds(request.receiveTimeoutMs);

    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);  // the service path goes out exactly as given
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnReplyData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (request.bypassProxy) curl_easy_setopt(curl, CURLOPT_PROXY, "");

    CURLcode result = Perform(transfer);
    if (IsConnectFailure(result)) {
        std::this_thread::sleep_for(kConnectRetryDelay);
        result = Perform(transfer);
    }
    if (result != CURLE_OK) return std::nullopt;
    return transfer.reply;
}
