/*
 * Sends one POST through HttpTransfer and joins the pieces of the reply into a single array.
 */
#include "HttpPost.h"

#include "HttpTransfer.h"

std::optional<QByteArray> HttpPost(const HttpPostRequest& request) {
    HttpTransferRequest transfer;
    transfer.url = request.url;
    transfer.headers = request.headers;
    transfer.body = request.body;
    // Only the receive limit is passed on; the connect and send limits keep the defaults of
    // HttpTransferRequest.
    transfer.receiveTimeout = std::chrono::milliseconds(request.receiveTimeoutMs);
    transfer.bypassProxy = request.bypassProxy;
    QByteArray reply;
    const HttpTransferResult result = HttpTransfer(transfer, [&reply](long, const char* data, size_t size) {
        reply.append(data, qsizetype(size));
        return true;
    });
    if (result.code != CURLE_OK) return std::nullopt;
    return reply;
}
