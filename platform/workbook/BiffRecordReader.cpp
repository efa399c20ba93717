/*
 * Steps through length-prefixed records and decodes little-endian fields inside the current one.
 * After construction or seek, next() must succeed before fields are read, as until then the
 * current record is empty. Field reads pass through take(), which checks them against the record's
 * end; a failure sets a flag that is never cleared, so a caller can read many fields and test
 * failed() once. sharedStrings() is the one method that moves on to following records by itself.
 */
#include "BiffRecordReader.h"

#include "BiffRecords.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kHighByte = 0x01;
constexpr uint8_t kExtendedText = 0x04;
constexpr uint8_t kRichText = 0x08;
constexpr qsizetype kRunSize = 4;
constexpr qsizetype kRecordHeaderSize = 4;

}  // namespace

bool BiffRecordReader::next() {
    // Fewer than 4 bytes left counts as a normal end and does not set the failure flag; a header
    // whose payload runs past the stream does.
    if (m_next + kRecordHeaderSize > m_stream.size()) return false;
    m_type = qFromLittleEndian<uint16_t>(m_stream.constData() + m_next);
    const qsizetype length = qFromLittleEndian<uint16_t>(m_stream.constData() + m_next + 2);
    m_at = m_next + kRecordHeaderSize;
    m_end = m_at + length;
    if (m_end > m_stream.size()) {
        m_failed = true;
        m_at = m_end = m_stream.size();
        return false;
    }
    m_next = m_end;
    return true;
}

void BiffRecordReader::seek(qsizetype offset) {
    // An offset outside the stream is clamped, so seeking past the end makes the following next()
    // return false.
    m_next = std::clamp<qsizetype>(offset, 0, m_stream.size());
    m_at = m_end = m_next;
}

uint16_t BiffRecordReader::peekType() const {
    if (m_next + kRecordHeaderSize > m_stream.size()) return 0;
    return qFromLittleEndian<uint16_t>(m_stream.constData() + m_next);
}

bool BiffRecordReader::take(qsizetype bytes) {
    // Compares with the bytes left instead of adding to the position, so a huge count cannot
    // overflow. Negative counts are refused.
    if (bytes >= 0 && bytes <= m_end - m_at) return true;
    m_failed = true;
    // Jumping to the record's end makes later reads of this record fail as well, instead of
    // returning misaligned fields. next() can still move on.
    m_at = m_end;
    return false;
}

uint8_t BiffRecordReader::u8() {
    if (!take(1)) return 0;
    return static_cast<uint8_t>(m_stream[m_at++]);
}

uint16_t BiffRecordReader::u16() {
    if (!take(2)) return 0;
    const auto value = qFromLittleEndian<uint16_t>(m_stream.constData() + m_at);
    m_at += 2;
    return value;
}

uint32_t BiffRecordReader::u32() {
    if (!take(4)) return 0;
    const auto value = qFromLittleEndian<uint32_t>(m_stream.constData() + m_at);
    m_at += 4;
    return value;
}

double BiffRecordReader::f64() {
    // The low half is stored first and needs its own statement to fix the order of the two reads.
    // For 1.0 the halves are 0 and 0x3FF00000.
    const uint64_t low = u32();
    const uint64_t bits = low | uint64_t{u32()} << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void BiffRecordReader::skip(qsizetype bytes) {
    if (take(bytes)) m_at += bytes;
}

QString BiffRecordReader::characters(qsizetype count, bool highByte) {
    // The count is in characters, so 3 wide characters take 6 bytes. Narrow text stores just the
    // low byte of each UTF-16 unit, which is exactly Latin-1.
    const qsizetype bytes = highByte ? count * 2 : count;
    if (!take(bytes)) return {};
    const char* data = m_stream.constData() + m_at;
    m_at += bytes;
    if (!highByte) return QString::fromLatin1(data, count);
    QString text(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i) text[i] = QChar(qFromLittleEndian<uint16_t>(data + 2 * i));
    return text;
}

QString BiffRecordReader::unicodeString() {
    // Read in a statement of its own because the length precedes the option byte in the stream.
    const uint16_t count = u16();
    return characters(count, u8() & kHighByte);
}

QString BiffRecordReader::shortUnicodeString() {
    const uint8_t count = u8();
    return characters(count, u8() & kHighByte);
}

bool BiffRecordReader::continueRecord() {
    // The type is checked before moving, so a record of another kind stays unread for the next
    // call of next().
    if (peekType() != BiffRecords::kContinue || !next()) {
        m_failed = true;
        return false;
    }
    return true;
}

std::vector<QString> BiffRecordReader::sharedStrings() {
    // Fields of a text's header may also start in the next record.
    auto byte = [&]() -> uint8_t { return remaining() > 0 || continueRecord() ? u8() : 0; };
    auto word = [&]() -> uint16_t {
        const uint16_t low = byte();
        return static_cast<uint16_t>(low | byte() << 8);
    };
    auto dword = [&]() -> uint32_t {
        const uint32_t low = word();
        return low | static_cast<uint32_t>(word()) << 16;
    };
    // Formatting runs and extension data go on in the next record without a new option byte,
    // unlike characters, so the bytes are simply counted across the boundary.
    auto skipAcross = [&](qsizetype bytes) {
        while (bytes > 0 && !m_failed && (remaining() > 0 || continueRecord())) {
            const qsizetype part = std::min(bytes, remaining());
            skip(part);
            bytes -= part;
        }
    };

    skip(4);  // references to the table
    const uint32_t unique = u32();
    std::vector<QString> strings;
    // The count comes from the file and may be absurd. Each text needs at least 3 bytes (length
    // and options), so a 3000-byte stream reserves room for 1000 at most.
    strings.reserve(std::min<size_t>(unique, static_cast<size_t>(m_stream.size() / 3)));
    for (uint32_t i = 0; i < unique && !m_failed; ++i) {
        const uint16_t count = word();
        const uint8_t options = byte();
        const uint16_t runs = options & kRichText ? word() : 0;
        const uint32_t extension = options & kExtendedText ? dword() : 0;
        bool highByte = options & kHighByte;
        QString text;
        while (text.size() < count && !m_failed) {
            // A text split at a record's end goes on after a new option byte.
            if (remaining() < (highByte ? 2 : 1)) {
                // A wide character is not joined across records, so a single leftover byte is
                // passed over.
                skip(remaining());
                if (!continueRecord()) break;
                // The width can change in mid-text. With a count of 10 and 4 narrow characters
                // before the boundary, an option byte of 1 makes the other 6 take 12 bytes.
                highByte = u8() & kHighByte;
            }
            const qsizetype fitting = highByte ? remaining() / 2 : remaining();
            text += characters(std::min<qsizetype>(count - text.size(), fitting), highByte);
        }
        // Runs come before the extension data, and both must be passed even though they are
        // discarded, or the next text's header would be read from the wrong place.
        skipAcross(runs * kRunSize);
        skipAcross(extension);
        strings.push_back(std::move(text));
    }
    return strings;
}
