/*
 * Gives GoogleTest overloads it finds by argument type, so failed comparisons show readable text
 * instead of raw object bytes.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable GoogleTest failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
// Hex shows unprintable bytes too: "ab" prints as bytes "61 62".
inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << "bytes \"" << bytes.toHex(' ').toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* os) {
    *os << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}
