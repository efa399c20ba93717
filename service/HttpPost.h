#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// One HTTP POST over its own libcurl handle, shared with no other call or
// thread.
struct HttpPostRequest {
    QByteArray url;
    QList<QByteArray> headers;  // sent in this order after curl's Host and User-Agent
    QByteArray body;
    int receiveTimeoutMs = 5000;  // longest silence of the server while the reply is awaited
    bool bypassProxy = false;
};

// The reply body, whatever the HTTP status; nothing when the connection could
// not be made or the transfer broke or stalled.
std::optional<QByteArray> HttpPost(const HttpPostRequest& request);
