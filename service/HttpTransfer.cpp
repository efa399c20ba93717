/*
 * Runs one blocking HTTP request on a curl handle of its own and hands the body to the caller's
 * sink in pieces. HttpTransfer fills a Transfer record whose address goes to both curl callbacks:
 * OnReplyData passes bytes and status to the sink, and OnProgress ends a transfer in which nothing
 * moves for too long. Perform resets the activity marks before each attempt, and only connect
 * failures lead to another one.
 */
#include "HttpTransfer.h"

#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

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
        // A failed append leaves the old list as it was, so it must be freed here.
        if (extended == nullptr) {
            curl_slist_free_all(list);
            return nullptr;
        }
        list = extended;
    }
    return HeaderList(list);
}

// One transfer's progress, and when it last saw bytes move.
struct Transfer {
    CURL* handle = nullptr;
    const HttpBodySink* sink = nullptr;
    curl_off_t bodySize = 0;
    milliseconds sendTimeout{0};
    milliseconds receiveTimeout{0};
    Clock::time_point lastActivity;
    // No real count equals -1, so the first progress call of an attempt always counts as activity.
    curl_off_t lastSent = -1;
    curl_off_t lastReceived = -1;
};

size_t OnReplyData(char* data, size_t size, size_t count, void* user) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    long status = 0;
    curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
    // Returning fewer bytes than were given makes curl end the transfer with a write error; this
    // is how a sink that returns false stops it.
    return (*transfer.sink)(status, data, size * count) ? size * count : 0;
}

// curl's own low-speed limit counts whole seconds, so the send and receive
// time-outs are inactivity limits watched here. The connection phase is left
// to curl's connect time-out.
int OnProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    const Clock::time_point now = Clock::now();
    curl_off_t requestStarted = 0;
    curl_easy_getinfo(transfer.handle, CURLINFO_PRETRANSFER_TIME_T, &requestStarted);
    // The time stays 0 until the connection is ready for the request, so the inactivity clock
    // keeps restarting while curl is still connecting.
    if (requestStarted == 0 || sent != transfer.lastSent || received != transfer.lastReceived) {
        transfer.lastActivity = now;
        transfer.lastSent = sent;
        transfer.lastReceived = received;
        return 0;
    }
    // With a body of 1000 bytes the send limit holds while 400 are sent, and the receive limit
    // once all 1000 are. A request without a body has size 0 and is always under the receive
    // limit.
    const milliseconds limit = sent < transfer.bodySize ? transfer.sendTimeout : transfer.receiveTimeout;
    // A value other than 0 makes curl abort with its callback code, which IsConnectFailure does
    // not list, so a stalled transfer is not retried.
    return now - transfer.lastActivity > limit ? 1 : 0;
}

CURLcode Perform(Transfer& transfer) {
    transfer.lastActivity = Clock::now();
    transfer.lastSent = transfer.lastReceived = -1;
    return curl_easy_perform(transfer.handle);
}

// Both codes mean that the request was not sent yet, so a retry cannot deliver a POST twice.
bool IsConnectFailure(CURLcode result) {
    // No overall time-out is set, so a time-out can only be the connect time-out.
    return result == CURLE_COULDNT_CONNECT || result == CURLE_OPERATION_TIMEDOUT;
}

}  // namespace

HttpTransferResult HttpTransfer(const HttpTransferRequest& request, const HttpBodySink& sink) {
    HttpTransferResult result;
    const std::unique_ptr<CURL, EasyHandleDeleter> handle(curl_easy_init());
    if (!handle) return result;
    const HeaderList headers = BuildHeaderList(request.headers);
    // An empty header list also gives null, so null is a failure only if there were headers to
    // add.
    if (!headers && !request.headers.isEmpty()) return result;

    Transfer transfer;
    transfer.handle = handle.get();
    transfer.sink = &sink;
    transfer.bodySize = request.post ? request.body.size() : 0;
    transfer.sendTimeout = request.sendTimeout;
    transfer.receiveTimeout = request.receiveTimeout;

    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);  // the service path goes out exactly as given
    // Keeps curl from using signals for its time-outs, which do not go together with transfers on
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeout.count()));
    if (request.post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // curl keeps only the pointer, so the body must stay alive and unchanged until the last
        // attempt ends. The explicit size lets it contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnReplyData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // curl calls OnProgress only when this is 0; without it the send and receive limits would not
    // work.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (request.bufferSize > 0) curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, request.bufferSize);
    // An empty proxy text also overrides proxies set in the environment.
    if (request.bypassProxy) curl_easy_setopt(curl, CURLOPT_PROXY, "");

    result.code = Perform(transfer);
    for (int retry = 0; retry < request.connectRetries && IsConnectFailure(result.code); ++retry) {
        std::this_thread::sleep_for(kConnectRetryDelay);
        result.code = Perform(transfer);
    }
    // Read after the retries, so both values describe the last attempt.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &result.announcedLength);
    return result;
}
