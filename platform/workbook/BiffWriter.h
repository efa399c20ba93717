#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Appends BIFF8 records to a byte stream: begin a record, append its fields
// little-endian, end it to fill in its length.
class BiffWriter {
public:
    explicit BiffWriter(QByteArray& out) : m_out(out) {}

    void begin(uint16_t type);
    void end();
    // Bytes already in the open record.
    qsizetype payloadSize() const { return m_out.size() - m_payloadStart; }
    qsizetype position() const { return m_out.size(); }

    void u8(uint8_t value) { m_out.append(static_cast<char>(value)); }
    void u16(uint16_t value);
    void u32(uint32_t value);
    void f64(double value);
    // Characters of a text, one byte each when compressed (all below U+0100),
    // else UTF-16.
    void chars(QStringView text, bool compressed);
    // A text with its length (8 or 16 bits) and option byte.
    void shortUnicodeString(const QString& text);
    void unicodeString(const QString& text);

    static bool FitsCompressed(QStringView text);

private:
    QByteArray& m_out;
    qsizetype m_payloadStart = 0;
};
