#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// Walks the records of a BIFF8 stream and reads their fields. Reads past the
// end of a record or of the stream do not happen: they mark the reader as
// failed and give zeros, so that a damaged stream can be refused as a whole.
class BiffRecordReader {
public:
    explicit BiffRecordReader(const QByteArray& stream) : m_stream(stream) {}

    // Moves to the next record; false at the end of the stream or when the
    // record does not fit in it.
    bool next();
    void seek(qsizetype offset);
    uint16_t type() const { return m_type; }
    // The type of the record after the current one, 0 when there is none.
    uint16_t peekType() const;
    bool failed() const { return m_failed; }

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    double f64();
    void skip(qsizetype bytes);
    qsizetype remaining() const { return m_end - m_at; }
    // A text with a 16-bit (or 8-bit) length and an option byte, all of it
    // in this record.
    QString unicodeString();
    QString shortUnicodeString();

    // The shared string table: this SST record and the CONTINUE records after
    // it, across which texts and their formatting runs may be split.
    std::vector<QString> sharedStrings();

private:
    bool take(qsizetype bytes);
    QString characters(qsizetype count, bool highByte);
    // Within the string table: moves on to the next CONTINUE record.
    bool continueRecord();

    const QByteArray& m_stream;
    qsizetype m_next = 0;  // the header of the next record
    qsizetype m_at = 0;    // the next field of the current record
    qsizetype m_end = 0;   // the end of the current record
    uint16_t m_type = 0;
    bool m_failed = false;
};
