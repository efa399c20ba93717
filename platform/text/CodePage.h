#pragma once

#include <QByteArray>
#include <QString>

// Conversions between UTF-16 texts (QString) and the byte encodings the service
// speaks: code page 936 (GBK) and UTF-8. They never fail: bytes that are not
// valid in the source encoding become U+FFFD, characters that code page 936
// cannot hold become "?", as the Windows converters do.
namespace CodePage {

QByteArray ToGbk(const QString& text);
QString FromGbk(const QByteArray& bytes);
QByteArray ToUtf8(const QString& text);
QString FromUtf8(const QByteArray& bytes);

}  // namespace CodePage
