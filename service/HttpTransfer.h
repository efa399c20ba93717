#pragma once

#include <QByteArray>
#include <QList>

#include <curl/curl.h>

#include <chrono>
#include <functional>

// One HTTP request over its own libcurl handle, shared with no other call or
// thread.
struct HttpTransferRequest {
    QByteArray url;
    bool post = true;  // else GET, without a body
    QList<QByteArray> headers;  // sent in this order after curl's Host and User-Agent
    QByteArray body;
    const char* userAgent = "HttpFilePOSTer";
    std::chrono::milliseconds connectTimeout{2000};
    // Longest silence while the body is sent and while the reply is awaited
    // or read.
    std::chrono::milliseconds sendTimeout{2000};
    std::chrono::milliseconds receiveTimeout{5000};
    int connectRetries = 1;  // further tries, half a second apart, when no connection could be made
    long bufferSize = 0;     // the largest piece handed on at once; 0 leaves curl's own
    bool bypassProxy = false;
};

// Takes the reply body piece by piece, with the reply's status; false stops
// the transfer.
using HttpBodySink = std::function<bool(long status, const char* data, size_t size)>;

struct HttpTransferResult {
    CURLcode code = CURLE_FAILED_INIT;  // CURLE_OK when the reply was read to its end
    long status = 0;                    // 0 when no reply came
    curl_off_t announcedLength = -1;    // the reply's Content-Length, -1 when it has none
};

HttpTransferResult HttpTransfer(const HttpTransferRequest& request, const HttpBodySink& sink);

// Limits for requests that the service sets no time-outs for: a dead service
// must not hang the caller for ever, however long a healthy transfer takes.
inline constexpr std::chrono::milliseconds kStalledConnectTimeout{10000};
inline constexpr std::chrono::milliseconds kStalledTransferTimeout{60000};
