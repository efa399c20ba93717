#include "UrlParts.h"

#include <curl/curl.h>

#include <memory>

namespace {

struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

std::optional<QString> PartOf(CURLU* handle, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(handle, part, &text, 0) != CURLUE_OK) return std::nullopt;
    const QString value = QString::fromUtf8(text);
    curl_free(text);
    return value;
}

}  // namespace

// The same parser that later sends the request judges the address, so what
// splits here is what curl will accept.
std::optional<UrlParts> SplitUrl(const QString& url) {
    const std::unique_ptr<CURLU, UrlHandleDeleter> handle(curl_url());
    if (!handle) return std::nullopt;
    if (curl_url_set(handle.get(), CURLUPART_URL, url.toUtf8().constData(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    const std::optional<QString> scheme = PartOf(handle.get(), CURLUPART_SCHEME);
    const std::optional<QString> host = PartOf(handle.get(), CURLUPART_HOST);
    if (!scheme || !host || host->isEmpty()) return std::nullopt;
    return UrlParts{scheme->toLower(), *host};
}
