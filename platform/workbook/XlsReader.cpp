/*
 * Loads the cell values, formats and sheets of an .xls file into a CWorkbook. Read takes the
 * workbook stream out of the compound file and hands it to BookReader, which works in two stages.
 * readGlobals collects the date mode, number formats, shared strings and sheet offsets; readSheet
 * then seeks to each sheet and turns its cell records into cells. The globals must be complete
 * first, because cells refer to formats and strings by index. Single cells and runs alike pass
 * through store, which checks them and attaches the format.
 */
#include "XlsReader.h"

#include "BiffRecordReader.h"
#include "BiffRecords.h"
#include "CWorkbook.h"
#include "CompoundFile.h"

#include <QFile>

#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace {

using namespace BiffRecords;

// Serial 0 of the 1904 system is 1 January 1904, which is serial 1462 in the 1900 system.
constexpr double kDays1904To1900 = 1462;

// An RK value: a 30-bit integer or the upper 30 bits of a double, either of
// them possibly divided by 100.
double RkValue(uint32_t rk) {
    double value;
    if (rk & 0x02) {
        // The shift of a signed value keeps negative numbers negative. For example 0x134B has both
        // flag bits set: 4939 >> 2 is 1234, and divided by 100 it gives 12.34.
        value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        // The two flag bits are cleared first, since they are no part of the number; the lower 32
        // bits of the double are zero. 0x3FF00000 gives 1.0.
        const uint64_t bits = uint64_t{rk & 0xFFFFFFFCu} << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 0x01 ? value / 100 : value;
}

// A code missing from the table becomes "#N/A", so an unknown error still makes an error cell.
std::string ErrorLiteral(uint8_t code) {
    for (const auto& [value, literal] : kErrorValues)
        if (value == code) return std::string(literal);
    return "#N/A";
}

// Reads one workbook stream and serves for a single call of read. When it fails midway, the sheets
// and formats added so far are not taken back out of the book.
class BookReader {
public:
    BookReader(const QByteArray& stream, CWorkbook& book, QString& error)
        : m_records(stream), m_book(book), m_error(error) {}

    bool read() {
        if (!readGlobals()) return false;
        for (const auto& [name, offset] : m_sheetPlaces)
            if (!readSheet(name, offset)) return false;
        return true;
    }

private:
    bool fail(const QString& reason) {
        // The first reason is kept, so a general one reported later does not hide it.
        if (m_error.isEmpty()) m_error = reason;
        return false;
    }

    bool damaged() { return fail(QStringLiteral("the workbook stream is damaged")); }

    bool readGlobals() {
        if (!m_records.next() || m_records.type() != kBof) return fail(QStringLiteral("no workbook stream"));
        const uint16_t version = m_records.u16();
        if (version != kBiff8 || m_records.u16() != kGlobalsSubstream)
            return fail(QStringLiteral("written in a format older than Excel 97"));
        while (m_records.next()) {
            switch (m_records.type()) {
            // The end record is the only successful way out; running out of records before it
            // counts as damage.
            case kEof: return !m_records.failed() || damaged();
            case kFilePass: return fail(QStringLiteral("protected by a password"));
            case kDateMode: m_date1904 = m_records.u16() == 1; break;
            case kFormat: {
                const uint16_t id = m_records.u16();
                // Kept by id, as the XF records refer to formats by that number and not by
                // position.
                m_formatCodes[id] = m_records.unicodeString();
                break;
            }
            case kXf:
                m_records.skip(2);
                // Only the number format id is wanted from the record. Its position in this list
                // is the XF index that cells name, so every XF record must add an entry.
                m_xfFormatIds.push_back(m_records.u16());
                break;
            case kBoundSheet: {
                const uint32_t offset = m_records.u32();
                // These two bytes hold the visibility and kind of the sheet. They are not
                // examined, so hidden sheets are read like the others.
                m_records.skip(2);
                m_sheetPlaces.emplace_back(m_records.shortUnicodeString(), offset);
                break;
            }
            case kSst: m_sharedStrings = m_records.sharedStrings(); break;
            default: break;
            }
            if (m_records.failed()) return damaged();
        }
        return damaged();
    }

    bool readSheet(const QString& name, uint32_t offset) {
        CWorksheet* sheet = m_book.addSheet(name);
        if (!sheet) return fail(QStringLiteral("sheet name \"%1\" is not usable").arg(name));
        m_records.seek(offset);
        if (!m_records.next() || m_records.type() != kBof) return damaged();
        // Embedded charts bring substreams of their own, each up to its end.
        for (int depth = 1; depth > 0;) {
            if (!m_records.next()) return damaged();
            if (m_records.type() == kBof) ++depth;
            if (m_records.type() == kEof) --depth;
            if (depth == 1 && !readCellRecord(*sheet)) return damaged();
            if (m_records.failed()) return damaged();
        }
        return true;
    }

    // Returns false only for a cell record that cannot be stored; record types not listed are
    // ignored.
    bool readCellRecord(CWorksheet& sheet) {
        switch (m_records.type()) {
        case kLabelSst: return readSharedText(sheet);
        case kLabel:
        case kRString: return readText(sheet);
        // The value is handed over as a function because it comes after the row, column and XF
        // index, which readNumber must read first.
        case kNumber: return readNumber(sheet, [this] { return m_records.f64(); });
        case kRk: return readNumber(sheet, [this] { return RkValue(m_records.u32()); });
        // Six bytes per cell: two for the XF index and four for the RK value.
        case kMulRk: return readMultiple(sheet, [this] { return numberCell(RkValue(m_records.u32())); }, 6);
        case kBoolErr: return readBoolErr(sheet);
        case kFormula: return readFormula(sheet);
        case kString: return readFormulaText(sheet);
        case kBlank: return readBlank(sheet);
        case kMulBlank: return readMultiple(sheet, [] { return makeCell(CellType::Blank); }, 2);
        default: return true;
        }
    }

    struct Place {
        uint16_t row, col, xf;
    };

    // Moves past the six bytes that open a single-cell record, so it must be called before the
    // value is read.
    Place place() {
        const uint16_t row = m_records.u16();
        const uint16_t col = m_records.u16();
        return {row, col, m_records.u16()};
    }

    // The column and format are left empty here and filled in by store.
    static CWorksheet::Cell makeCell(CellType type, double number = 0, std::string text = {}) {
        return {0, type, nullptr, number, std::move(text)};
    }
    static CWorksheet::Cell numberCell(double value) { return makeCell(CellType::Number, value); }
    static CWorksheet::Cell textCell(const QString& text) { return makeCell(CellType::String, 0, text.toStdString()); }
    static CWorksheet::Cell booleanCell(uint8_t value) { return makeCell(CellType::Boolean, value ? 1 : 0); }
    static CWorksheet::Cell errorCell(uint8_t code) { return makeCell(CellType::Error, 0, ErrorLiteral(code)); }

    // Callers read the record before or while they build the arguments, so the check for failed
    // reads here covers those as well. A false result makes readSheet report the stream as
    // damaged.
    bool store(CWorksheet& sheet, const Place& at, CWorksheet::Cell cell) {
        // The index must be tested before formatOf uses it to reach into its lists.
        if (m_records.failed() || at.xf >= m_xfFormatIds.size()) return false;
        if (cell.type == CellType::Number && !std::isfinite(cell.number)) return false;
        cell.col = at.col;
        cell.format = formatOf(at.xf);
        // Only numbers shown as dates are moved to the 1900 system; a plain 5 stays 5, while a
        // 1904 date of 0 becomes 1462.
        if (cell.type == CellType::Number && m_date1904 && cell.format->isDate()) cell.number += kDays1904To1900;
        return sheet.putCell(at.row, std::move(cell));
    }

    bool readSharedText(CWorksheet& sheet) {
        const Place at = place();
        const uint32_t index = m_records.u32();
        // The index is checked first, and the text is looked up only if it is in range.
        return index < m_sharedStrings.size() && store(sheet, at, textCell(m_sharedStrings[index]));
    }

    bool readText(CWorksheet& sheet) {
        const Place at = place();
        return store(sheet, at, textCell(m_records.unicodeString()));
    }

    template <typename ReadValue>
    bool readNumber(CWorksheet& sheet, ReadValue readValue) {
        const Place at = place();
        return store(sheet, at, numberCell(readValue()));
    }

    bool readBlank(CWorksheet& sheet) {
        const Place at = place();
        return store(sheet, at, makeCell(CellType::Blank));
    }

    // A run of cells in one row: the first column, then per cell a format and
    // its value (`entrySize` bytes together), then the last column.
    template <typename ReadCell>
    bool readMultiple(CWorksheet& sheet, ReadCell readCell, qsizetype entrySize) {
        const uint16_t row = m_records.u16();
        uint16_t col = m_records.u16();
        // The two extra bytes are the last column, which must not be taken for a cell. With three
        // RK values 20 bytes remain after the first column; the loop runs at 20, 14 and 8 and
        // stops at 2.
        while (m_records.remaining() >= entrySize + 2) {
            const uint16_t xf = m_records.u16();
            if (!store(sheet, {row, col++, xf}, readCell())) return false;
        }
        return true;
    }

    bool readBoolErr(CWorksheet& sheet) {
        const Place at = place();
        // The value comes before the flag that tells its meaning: 0 marks a boolean, anything else
        // an error code.
        const uint8_t value = m_records.u8();
        return store(sheet, at, m_records.u8() == 0 ? booleanCell(value) : errorCell(value));
    }

    // The cached result of a formula: a number, or a kind marked by 0xFFFF in
    // its last two bytes. A text result follows in a STRING record.
    bool readFormula(CWorksheet& sheet) {
        enum : uint8_t { kText = 0, kBoolean = 1, kError = 2, kEmptyText = 3 };
        const Place at = place();
        const uint32_t low = m_records.u32();
        const uint32_t high = m_records.u32();
        // Drops a place still waiting for its text, so that a later STRING record cannot fill the
        // wrong cell.
        m_pendingText.reset();
        // A double with these top bits would be NaN, so no usable number is mistaken for a marked
        // kind.
        if (high >> 16 != 0xFFFF) {
            const uint64_t bits = uint64_t{high} << 32 | low;
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return store(sheet, at, numberCell(value));
        }
        // The kind is in the first byte and the value in the third: a low word of 0x00010001 is
        // the boolean TRUE.
        const auto value = static_cast<uint8_t>(low >> 16);
        switch (static_cast<uint8_t>(low)) {
        // No cell is made yet; the place waits until readFormulaText gets the text, even if other
        // records come between.
        case kText: m_pendingText = at; return true;
        case kBoolean: return store(sheet, at, booleanCell(value));
        case kError: return store(sheet, at, errorCell(value));
        case kEmptyText: return store(sheet, at, textCell({}));
        default: return true;
        }
    }

    bool readFormulaText(CWorksheet& sheet) {
        // A STRING record that no formula is waiting for is ignored.
        if (!m_pendingText) return true;
        // Copied before the reset, which would end the life of the value.
        const Place at = *m_pendingText;
        m_pendingText.reset();
        return store(sheet, at, textCell(m_records.unicodeString()));
    }

    // Makes the format for an XF index on its first use and returns the same one afterwards, so
    // cells with the same XF share it and unused XFs add nothing to the book.
    const CCellFormat* formatOf(uint16_t xf) {
        if (m_formats.size() < m_xfFormatIds.size()) m_formats.resize(m_xfFormatIds.size());
        CCellFormat*& format = m_formats[xf];
        if (format) return format;
        format = m_book.addFormat();
        const uint16_t id = m_xfFormatIds[xf];
        // A format code given in the file wins over the id; an id without one is passed on as a
        // number.
        const auto code = m_formatCodes.find(id);
        if (code != m_formatCodes.end())
            format->setCustomNumFormat(code->second);
        else
            format->setNumFormat(id);
        return format;
    }

    BiffRecordReader m_records;
    CWorkbook& m_book;
    QString& m_error;
    bool m_date1904 = false;
    std::map<uint16_t, QString> m_formatCodes;
    std::vector<uint16_t> m_xfFormatIds;
    std::vector<CCellFormat*> m_formats;
    std::vector<std::pair<QString, uint32_t>> m_sheetPlaces;
    std::vector<QString> m_sharedStrings;
    std::optional<Place> m_pendingText;
};

}  // namespace

namespace XlsReader {

bool Read(const QString& path, CWorkbook& book, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    QString problem;
    // The name is matched without regard to case, and the result is a separate copy, so the file's
    // bytes need not be kept.
    const auto stream = CompoundFile::ReadStream(file.readAll(), QStringLiteral("Workbook"), problem);
    if (!stream) {
        error = QStringLiteral("%1 is no .xls workbook: %2").arg(path, problem);
        return false;
    }
    // Starts empty because BookReader sets a reason only where none is present; text already in
    // `error` would otherwise hide it.
    QString reason;
    if (BookReader(*stream, book, reason).read()) return true;
    error = QStringLiteral("%1: %2").arg(path, reason);
    return false;
}

}  // namespace XlsReader
