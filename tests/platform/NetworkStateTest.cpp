// The address splitter and the loopback test behind the network check.
#include <NetworkState.h>
#include <PathIsUrl.h>
#include <QtPrinters.h>
#include <UrlParts.h>

#include <gtest/gtest.h>

TEST(UrlParts, SplitsAbsoluteAddressesOfAnySchemeOnly) {
    struct Case {
        const char* url;
        bool splits;
        const char* scheme;
        const char* host;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080//users/login", true, "http", "127.0.0.1"},
        {"HTTPS://service.example.com/", true, "https", "service.example.com"},
        {"ftp://127.0.0.1/files", true, "ftp", "127.0.0.1"},
        {"http://[::1]:80/", true, "http", "[::1]"},
        {"not a url", false, "", ""},
        {"127.0.0.1/users/login", false, "", ""},
        {"http://", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        const std::optional<UrlParts> parts = SplitUrl(c.url);
        ASSERT_EQ(parts.has_value(), c.splits) << c.url;
        // A refused address has no parts to compare, so the empty strings in its row are not
        // looked at.
        if (!parts) continue;
        EXPECT_EQ(parts->scheme, c.scheme) << c.url;
        EXPECT_EQ(parts->host, c.host) << c.url;
    }
}

// No slashes are needed, so "ftp:x" and a bare "wais:" count, and case is ignored. The text before
// the colon has to match as a whole, which turns down "gopherx", an empty scheme and the drive
// letter of a Windows path.
TEST(UrlParts, OnlyAKnownSchemeBeforeTheColonMakesAnAddress) {
    const std::pair<const char*, bool> cases[] = {
        {"http://h/p?a=1&b=2", true}, {"HTTPS://service.example.com/", true}, {"ftp:x", true},
        {"mailto:a@b.c", true},       {"wais:", true},                         {"abc", false},
        {"", false},                  {"www.example.com", false},              {"gopherx://h/", false},
        {":http", false},             {"c:\\data\\push", false},
    };
    for (const auto& [text, isUrl] : cases) EXPECT_EQ(PathIsURLW(QString::fromUtf8(text)), isUrl) << text;
}

TEST(NetworkState, LoopbackAddressesAreThoseOfThisMachine) {
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:5000/", true},
        {"http://127.8.9.10/", true},
        {"http://LocalHost:80/", true},
        {"http://[::1]:8080/", true},
        {"http://10.0.0.1/", false},
        {"http://127.0.0.1.example.com/", false},
        {"https://service.example.com/", false},
        {"not a url", false},
    };
    for (const auto& [url, loopback] : cases) EXPECT_EQ(NetworkState::IsLoopbackUrl(url), loopback) << url;
}
