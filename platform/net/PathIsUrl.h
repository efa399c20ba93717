#pragma once

#include <QString>

// Whether the text is an address of a known scheme: it begins with one of
// http, https, ftp, file, mailto, news, nntp, telnet, gopher or wais (any
// letter case) followed by ":". Nothing after the colon is looked at; a text
// without such a scheme ("abc", "www.example.com") is no address.
bool PathIsURLW(const QString& text);
