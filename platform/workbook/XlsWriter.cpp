/*
 * Turns a book into a BIFF8 stream in memory and saves it inside a compound file. The limits are
 * checked first, since later code narrows rows and columns to 16 bits. Sheets are serialised
 * before the globals although they follow them in the stream: writing cells fills the shared
 * string and XF tables that the globals then store. Each sheet is then appended to the globals,
 * and its start is patched into the offset field reserved for it.
 */
#include "XlsWriter.h"

#include "BiffRecords.h"
#include "BiffWriter.h"
#include "CWorkbook.h"
#include "CompoundFile.h"

#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kMaxRows = 65536;
constexpr int kMaxCols = 256;
constexpr size_t kMaxXfRecords = 4000;  // what the .xls readers of spreadsheet programs accept
// A merge takes 8 bytes after a 2-byte count, so a full record is 2 + 1026 * 8 = 8210 bytes,
// within the 8224 a BIFF8 record may hold.
constexpr size_t kMaxMergesPerRecord = 1026;

using namespace BiffRecords;

// Every distinct cell text once, in the order of first use.
class StringTable {
public:
    // Returns the text's position, adding it on first use. Each call counts as one reference, so
    // call it once per cell written: "a", "b", "a" give 0, 1, 0 with three references and two
    // texts.
    uint32_t indexOf(const std::string& text) {
        ++m_references;
        auto [entry, added] = m_indexes.try_emplace(std::string_view(text), static_cast<uint32_t>(m_texts.size()));
        if (added) m_texts.push_back(std::string_view(text));
        return entry->second;
    }
    const std::vector<std::string_view>& texts() const { return m_texts; }
    uint32_t references() const { return m_references; }

private:
    // Keys and texts are views into the cells' own strings, not copies: the book must stay alive
    // and unchanged until the shared strings are written.
    std::unordered_map<std::string_view, uint32_t> m_indexes;
    std::vector<std::string_view> m_texts;
    uint32_t m_references = 0;
};

// XF records 0 to 14 are the style records every workbook carries and 15 the
// default cell record; from 16 on one cell record per distinct number format.
class XfTable {
public:
    static constexpr uint16_t kDefaultCellXf = 15;

    // Looks up by pointer first, so a format used by many cells is resolved once. Different format
    // objects with the same number format still end at one record through xfFor.
    uint16_t xfOf(const CCellFormat* format) {
        if (!format) return kDefaultCellXf;
        auto known = m_byFormat.find(format);
        if (known != m_byFormat.end()) return known->second;
        return m_byFormat[format] = xfFor(format->numFormat(), format->customNumFormat());
    }

    // The number format id of each cell record from 16 on.
    const std::vector<uint16_t>& cellFormatIds() const { return m_cellFormatIds; }
    const std::map<QString, uint16_t>& customFormats() const { return m_customIds; }
    size_t recordCount() const { return kDefaultCellXf + 1 + m_cellFormatIds.size(); }

private:
    // Format 0 and a custom format without a code need no record of their own. A new id gets the
    // next free index: recordCount() starts at 16, so the first becomes XF 16 and the next XF 17.
    uint16_t xfFor(int numFormat, const QString& customCode) {
        const bool custom = numFormat >= CCellFormat::kFirstCustomFormat;
        if (numFormat == 0 || (custom && customCode.isEmpty())) return kDefaultCellXf;
        const uint16_t formatId = custom ? customIdOf(customCode) : static_cast<uint16_t>(numFormat);
        auto [entry, added] = m_byFormatId.try_emplace(formatId, static_cast<uint16_t>(recordCount()));
        if (added) m_cellFormatIds.push_back(formatId);
        return entry->second;
    }

    // Custom ids are handed out anew in order of first use, so equal codes share one id whatever
    // id the book gave them. They start at kFirstCustomFormat and can't meet the built-in ids
    // below it.
    uint16_t customIdOf(const QString& code) {
        const auto next = static_cast<uint16_t>(CCellFormat::kFirstCustomFormat + m_customIds.size());
        return m_customIds.try_emplace(code, next).first->second;
    }

    std::unordered_map<const CCellFormat*, uint16_t> m_byFormat;
    std::map<uint16_t, uint16_t> m_byFormatId;
    std::vector<uint16_t> m_cellFormatIds;
    std::map<QString, uint16_t> m_customIds;
};

// Reports the first sheet that is too large, or nothing. Merges count too, as they can reach past
// the last cell. Their ends are inclusive and zero-based, hence the + 1: an end at row 65535
// passes, while 65536 would wrap to 0 in a 16-bit field.
std::optional<QString> LimitError(const CWorkbook& book) {
    for (int index = 0; index < book.sheetCount(); ++index) {
        const CWorksheet& sheet = *book.getSheet(index);
        int lastRow = sheet.lastRow(), lastCol = sheet.lastCol();
        for (const auto& merge : sheet.merges()) {
            lastRow = std::max(lastRow, merge.rowLast + 1);
            lastCol = std::max(lastCol, merge.colLast + 1);
        }
        if (lastRow > kMaxRows)
            return QStringLiteral("sheet \"%1\" uses %2 rows; an .xls sheet holds %3")
                .arg(sheet.name()).arg(lastRow).arg(kMaxRows);
        if (lastCol > kMaxCols)
            return QStringLiteral("sheet \"%1\" uses %2 columns; an .xls sheet holds %3")
                .arg(sheet.name()).arg(lastCol).arg(kMaxCols);
    }
    return {};
}

void WriteBof(BiffWriter& out, uint16_t substreamType) {
    out.begin(kBof);
    out.u16(kBiff8);
    out.u16(substreamType);
    out.u16(0x0DBB);  // build
    out.u16(0x07CC);  // year
    out.u32(0);       // file history
    out.u32(0x0006);  // lowest version that reads the file
    out.end();
}

void WriteEof(BiffWriter& out) {
    out.begin(kEof);
    out.end();
}

// Searches the table for the literal; one that isn't there is stored as #N/A rather than failing
// the export.
uint8_t ErrorCode(std::string_view literal) {
    for (const auto& [code, text] : kErrorValues)
        if (text == literal) return code;
    return 0x2A;  // #N/A
}

void BeginCell(BiffWriter& out, uint16_t recordType, uint16_t row, int col, uint16_t xf) {
    out.begin(recordType);
    out.u16(row);
    out.u16(static_cast<uint16_t>(col));
    out.u16(xf);
}

void WriteCell(BiffWriter& out, uint16_t row, const CWorksheet::Cell& cell, uint16_t xf, StringTable& strings) {
    switch (cell.type) {
    case CellType::String:
        BeginCell(out, kLabelSst, row, cell.col, xf);
        out.u32(strings.indexOf(cell.text));
        break;
    case CellType::Number:
        BeginCell(out, kNumber, row, cell.col, xf);
        out.f64(cell.number);
        break;
    case CellType::Boolean:
        BeginCell(out, kBoolErr, row, cell.col, xf);
        out.u8(cell.number != 0 ? 1 : 0);
        // The last byte tells how to read the one before: 0 for a boolean, 1 for an error code.
        out.u8(0);
        break;
    case CellType::Error:
        BeginCell(out, kBoolErr, row, cell.col, xf);
        out.u8(ErrorCode(cell.text));
        out.u8(1);
        break;
    case CellType::Blank:
        BeginCell(out, kBlank, row, cell.col, xf);
        break;
    case CellType::Empty:
        // Returns before out.end(), since no record was begun for an empty cell.
        return;
    }
    out.end();
}

// Splits the merges over as many records as needed: 2000 merges give one record of 1026 and one of
// 974. Without merges no record is written.
void WriteMerges(BiffWriter& out, const std::vector<CWorksheet::MergedRange>& merges) {
    for (size_t first = 0; first < merges.size(); first += kMaxMergesPerRecord) {
        const size_t count = std::min(kMaxMergesPerRecord, merges.size() - first);
        out.begin(kMergedCells);
        out.u16(static_cast<uint16_t>(count));
        for (size_t i = first; i < first + count; ++i) {
            out.u16(static_cast<uint16_t>(merges[i].rowFirst));
            out.u16(static_cast<uint16_t>(merges[i].rowLast));
            out.u16(static_cast<uint16_t>(merges[i].colFirst));
            out.u16(static_cast<uint16_t>(merges[i].colLast));
        }
        out.end();
    }
}

// Builds a sheet's substream and, as a side effect, registers its texts and formats in the tables
// shared by the whole workbook. A row's index in `rows()` is its row number in the file.
QByteArray SheetStream(const CWorksheet& sheet, bool selected, StringTable& strings, XfTable& xfs) {
    QByteArray bytes;
    BiffWriter out(bytes);
    WriteBof(out, kWorksheetSubstream);
    out.begin(kDimensions);
    out.u32(static_cast<uint32_t>(sheet.firstRow()));
    out.u32(static_cast<uint32_t>(sheet.lastRow()));
    out.u16(static_cast<uint16_t>(sheet.firstCol()));
    out.u16(static_cast<uint16_t>(sheet.lastCol()));
    out.u16(0);
    out.end();
    const auto& rows = sheet.rows();
    for (size_t row = 0; row < rows.size(); ++row)
        for (const auto& cell : rows[row]) WriteCell(out, static_cast<uint16_t>(row), cell, xfs.xfOf(cell.format), strings);
    out.begin(kWindow2);
    out.u16(selected ? 0x06B6 : 0x00B6);  // grid, headers, zeros, outline; the first sheet selected and shown
    out.u16(0);
    out.u16(0);
    out.u32(64);  // grid line colour: automatic
    out.u16(0);
    out.u16(0);
    out.u32(0);
    out.end();
    WriteMerges(out, sheet.merges());
    WriteEof(out);
    return bytes;
}

void WriteFonts(BiffWriter& out) {
    // Readers expect at least the four default fonts; all cells use the first.
    for (int i = 0; i < 4; ++i) {
        out.begin(kFont);
        out.u16(220);  // 11 points in twentieths
        out.u16(0);
        out.u16(0x7FFF);  // automatic colour
        out.u16(400);     // normal weight
        out.u16(0);
        out.u8(0);
        out.u8(0);
        out.u8(134);  // GB2312 character set
        out.u8(0);
        out.shortUnicodeString(QStringLiteral("宋体"));
        out.end();
    }
}

void WriteXf(BiffWriter& out, uint16_t formatId, uint16_t typeAndParent, uint8_t usedAttributes) {
    out.begin(kXf);
    out.u16(0);  // font
    out.u16(formatId);
    out.u16(typeAndParent);
    out.u8(0x20);  // bottom aligned
    out.u8(0);
    out.u8(0);
    out.u8(usedAttributes);
    out.u32(0);  // no borders
    out.u32(0);
    out.u16(0x20C0);  // automatic pattern colours
    out.end();
}

// Cells refer to XF records by position, so these must come in the order XfTable counts them: 0,
// then 1 to 14, the default 15, and the entries of cellFormatIds() from 16 on. An extra or missing
// record would point cells to wrong formats.
void WriteFormatsAndXfs(BiffWriter& out, const XfTable& xfs) {
    for (const auto& [code, id] : xfs.customFormats()) {
        out.begin(kFormat);
        out.u16(id);
        out.unicodeString(code);
        out.end();
    }
    constexpr uint16_t kStyleXf = 0xFFF5, kCellXf = 0x0001;  // locked; style records have no parent
    WriteXf(out, 0, kStyleXf, 0x00);
    for (uint16_t i = 1; i < XfTable::kDefaultCellXf; ++i) WriteXf(out, 0, kStyleXf, 0xF4);
    WriteXf(out, 0, kCellXf, 0x00);
    constexpr uint8_t kOwnNumberFormat = 0x04;
    for (uint16_t formatId : xfs.cellFormatIds()) WriteXf(out, formatId, kCellXf, kOwnNumberFormat);
    out.begin(kStyle);
    out.u16(0x8000);  // built-in style on XF 0: "Normal"
    out.u8(0);
    out.u8(0xFF);
    out.end();
}

// The table of shared strings. A record holds at most 8224 bytes, so the
// table goes on in CONTINUE records; a text split there repeats its option
// byte at the start of the CONTINUE record, and a character is never split.
void WriteSst(BiffWriter& out, const StringTable& strings) {
    out.begin(kSst);
    out.u32(strings.references());
    out.u32(static_cast<uint32_t>(strings.texts().size()));
    auto room = [&] { return static_cast<qsizetype>(kMaxPayload) - out.payloadSize(); };
    auto startContinue = [&] {
        out.end();
        out.begin(kContinue);
    };
    for (std::string_view utf8 : strings.texts()) {
        const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        const bool compressed = BiffWriter::FitsCompressed(text);
        const qsizetype charSize = compressed ? 1 : 2;
        const uint8_t options = compressed ? 0 : 1;
        // The 3-byte header must stay with at least one character. With 4 bytes left a compressed
        // text can start here (3 + 1), but a two-byte text (3 + 2) moves to a new record; an empty
        // text needs the header alone.
        if (room() < 3 + (text.isEmpty() ? 0 : charSize)) startContinue();
        out.u16(static_cast<uint16_t>(text.size()));
        out.u8(options);
        for (qsizetype done = 0; done < text.size();) {
            if (room() < charSize) {
                startContinue();
                out.u8(options);
            }
            // Takes what fits in whole characters: 7 bytes left hold three two-byte characters,
            // and the odd byte makes the next round start a CONTINUE record.
            const qsizetype count = std::min(text.size() - done, room() / charSize);
            out.chars(QStringView(text).mid(done, count), compressed);
            done += count;
        }
    }
    out.end();
}

// Everything before the sheets; `offsetFields` receives the places of the
// sheets' stream offsets, which are known only once this part is complete.
QByteArray GlobalsStream(const CWorkbook& book, const StringTable& strings, const XfTable& xfs,
                         std::vector<qsizetype>& offsetFields) {
    QByteArray bytes;
    BiffWriter out(bytes);
    WriteBof(out, kGlobalsSubstream);
    out.begin(kCodePage);
    out.u16(1200);  // texts are UTF-16
    out.end();
    out.begin(kWindow1);
    for (uint16_t field : {0, 0, 0x3A5C, 0x2310}) out.u16(field);  // position and size
    out.u16(0x0038);                                                // scroll bars and sheet tabs shown
    for (uint16_t field : {0, 0, 1, 600}) out.u16(field);           // first sheet active and selected
    out.end();
    out.begin(kDateMode);
    out.u16(0);  // the 1900 date system
    out.end();
    WriteFonts(out);
    WriteFormatsAndXfs(out, xfs);
    for (int index = 0; index < book.sheetCount(); ++index) {
        out.begin(kBoundSheet);
        // Remembers where the offset field stands before a zero is put there. The entries follow
        // sheet order, matching the list of sheet streams in WorkbookStream.
        offsetFields.push_back(out.position());
        out.u32(0);
        out.u8(0);  // visible
        out.u8(0);  // worksheet
        out.shortUnicodeString(book.getSheet(index)->name());
        out.end();
    }
    WriteSst(out, strings);
    WriteEof(out);
    return bytes;
}

// Returns an empty array on failure, which can't be mistaken for a result, as a real stream holds
// at least its BOF record.
QByteArray WorkbookStream(const CWorkbook& book, QString& error) {
    StringTable strings;
    XfTable xfs;
    std::vector<QByteArray> sheets;
    for (int index = 0; index < book.sheetCount(); ++index)
        sheets.push_back(SheetStream(*book.getSheet(index), index == 0, strings, xfs));
    // The number of formats is known only after all cells were visited. The message leaves out the
    // 16 fixed records, so the limit reads 4000 - 16 = 3984.
    if (xfs.recordCount() > kMaxXfRecords) {
        error = QStringLiteral("%1 different number formats; an .xls workbook holds %2")
                    .arg(xfs.recordCount() - XfTable::kDefaultCellXf - 1)
                    .arg(kMaxXfRecords - XfTable::kDefaultCellXf - 1);
        return {};
    }
    std::vector<qsizetype> offsetFields;
    QByteArray stream = GlobalsStream(book, strings, xfs, offsetFields);
    for (size_t index = 0; index < sheets.size(); ++index) {
        // The stream's size before appending is where the sheet begins: with 1000 bytes of globals
        // and a first sheet of 300, the offsets are 1000 and 1300.
        qToLittleEndian(static_cast<uint32_t>(stream.size()), stream.data() + offsetFields[index]);
        stream += sheets[index];
    }
    return stream;
}

}  // namespace

namespace XlsWriter {

bool Write(const CWorkbook& book, const QString& path, QString& error) {
    if (auto limit = LimitError(book)) {
        error = *limit;
        return false;
    }
    QByteArray stream = WorkbookStream(book, error);
    if (stream.isEmpty()) return false;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // keeps an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(CompoundFile::WithSingleStream(QStringLiteral("Workbook"), std::move(stream))) < 0 ||
        !file.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace XlsWriter
