/*
 * Appends records to a caller-owned byte array, writing each header with a zero length and
 * patching it once the payload is complete. One start position is remembered, so records cannot be
 * nested and each begin() needs its end() before the next.
 */
#include "BiffWriter.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

void BiffWriter::begin(uint16_t type) {
    u16(type);
    u16(0);
    m_payloadStart = m_out.size();
}

void BiffWriter::end() {
    // The length field is the 2 bytes just before the payload: with a payload starting at 104 it
    // lies at 102. It holds 16 bits, so callers must split longer content themselves.
    qToLittleEndian(static_cast<uint16_t>(payloadSize()), m_out.data() + m_payloadStart - 2);
}

void BiffWriter::u16(uint16_t value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    m_out.append(bytes, 2);
}

void BiffWriter::u32(uint32_t value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    m_out.append(bytes, 4);
}

void BiffWriter::f64(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    m_out.append(bytes, 8);
}

void BiffWriter::chars(QStringView text, bool compressed) {
    if (compressed) {
        for (QChar c : text) m_out.append(static_cast<char>(c.unicode()));
    } else {
        for (QChar c : text) u16(c.unicode());
    }
}

void BiffWriter::shortUnicodeString(const QString& text) {
    const bool compressed = FitsCompressed(text);
    // One byte holds the length, so the caller must keep the text to 255 UTF-16 units.
    u8(static_cast<uint8_t>(text.size()));
    u8(compressed ? 0 : 1);
    chars(text, compressed);
}

void BiffWriter::unicodeString(const QString& text) {
    const bool compressed = FitsCompressed(text);
    u16(static_cast<uint16_t>(text.size()));
    u8(compressed ? 0 : 1);
    chars(text, compressed);
}

bool BiffWriter::FitsCompressed(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}
