#pragma once

#include <QString>

#include <optional>

// The parts of an address that decide how a request is made. The scheme is
// lower case ("http", "https", "ftp", …); the host is as written, an IPv6
// address with its brackets.
struct UrlParts {
    QString scheme;
    QString host;
};

// Splits an absolute address of any scheme; nothing for a text that is not
// one (no scheme, no host, spaces or other characters an address cannot hold).
std::optional<UrlParts> SplitUrl(const QString& url);
