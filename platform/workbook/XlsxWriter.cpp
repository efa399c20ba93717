#include "XlsxWriter.h"

#include "CWorkbook.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>
#include <xlsxwriter/shared_strings.h>

#include <clocale>
#include <locale.h>

#include <map>
#include <unordered_map>

namespace {

// One libxlsxwriter format per distinct number format of the book.
class StyleTable {
public:
    explicit StyleTable(lxw_workbook* workbook) : m_workbook(workbook) {}

    lxw_format* styleOf(const CCellFormat* format) {
        if (!format) return nullptr;
        auto known = m_byFormat.find(format);
        if (known != m_byFormat.end()) return known->second;
        return m_byFormat[format] = styleFor(format->numFormat(), format->customNumFormat());
    }

private:
    lxw_format* styleFor(int numFormat, const QString& customCode) {
        if (numFormat == 0 || (numFormat >= CCellFormat::kFirstCustomFormat && customCode.isEmpty()))
            return nullptr;
        lxw_format*& style = m_byNumberFormat[{numFormat, customCode}];
        if (style) return style;
        style = workbook_add_format(m_workbook);
        if (numFormat < CCellFormat::kFirstCustomFormat)
            format_set_num_format_index(style, static_cast<uint8_t>(numFormat));
        else
            format_set_num_format(style, customCode.toUtf8().constData());
        return style;
    }

    lxw_workbook* m_workbook;
    std::unordered_map<const CCellFormat*, lxw_format*> m_byFormat;
    std::map<std::pair<int, QString>, lxw_format*> m_byNumberFormat;
};

// libxlsxwriter turns an empty text into a blank cell, which is dropped
// without a format. Empty text cells are written with a stand-in text that
// no cell of the book holds; once every cell is written, its one shared
// string is emptied, so that those cells hold the empty text.
class EmptyText {
public:
    explicit EmptyText(const CWorkbook& book) {
        while (occursIn(book)) m_standIn += '\x01';
    }
    const char* standIn() {
        m_used = true;
        return m_standIn.c_str();
    }
    void emptyShared(lxw_workbook* workbook) const {
        if (!m_used) return;
        if (sst_element* shared = lxw_get_sst_index(workbook->sst, m_standIn.c_str(), 0)) shared->string[0] = '\0';
    }

private:
    bool occursIn(const CWorkbook& book) const {
        for (int index = 0; index < book.sheetCount(); ++index)
            for (const auto& row : book.getSheet(index)->rows())
                for (const auto& cell : row)
                    if (cell.type == CellType::String && cell.text == m_standIn) return true;
        return false;
    }

    std::string m_standIn = "\x01" "empty text" "\x01";
    bool m_used = false;
};

lxw_error WriteCell(lxw_worksheet* worksheet, lxw_row_t row, const CWorksheet::Cell& cell, lxw_format* style,
                    EmptyText& emptyText) {
    const auto col = static_cast<lxw_col_t>(cell.col);
    switch (cell.type) {
    case CellType::Number: return worksheet_write_number(worksheet, row, col, cell.number, style);
    case CellType::String:
        return worksheet_write_string(worksheet, row, col, cell.text.empty() ? emptyText.standIn() : cell.text.c_str(),
                                      style);
    case CellType::Boolean: return worksheet_write_boolean(worksheet, row, col, cell.number != 0, style);
    case CellType::Blank: return worksheet_write_blank(worksheet, row, col, style);
    // libxlsxwriter has no error cell; a formula of the error literal shows the same.
    case CellType::Error: return worksheet_write_formula(worksheet, row, col, cell.text.c_str(), style);
    case CellType::Empty: break;
    }
    return LXW_NO_ERROR;
}

lxw_error WriteSheet(const CWorksheet& sheet, lxw_worksheet* worksheet, StyleTable& styles,
                     EmptyText& emptyText) {
    // Merges first: libxlsxwriter puts an empty text into a merge's first
    // cell, which the cell written afterwards replaces.
    for (const auto& merge : sheet.merges()) {
        const lxw_error rc = worksheet_merge_range(
            worksheet, static_cast<lxw_row_t>(merge.rowFirst), static_cast<lxw_col_t>(merge.colFirst),
            static_cast<lxw_row_t>(merge.rowLast), static_cast<lxw_col_t>(merge.colLast), "", nullptr);
        if (rc != LXW_NO_ERROR) return rc;
    }
    const auto& rows = sheet.rows();
    for (size_t row = 0; row < rows.size(); ++row) {
        for (const auto& cell : rows[row]) {
            const lxw_error rc = WriteCell(worksheet, static_cast<lxw_row_t>(row), cell, styles.styleOf(cell.format), emptyText);
            if (rc != LXW_NO_ERROR) return rc;
        }
    }
    return LXW_NO_ERROR;
}

// libxlsxwriter prints numbers with the C library, under the locale of the
// calling thread: a German user's decimal comma would make the file
// unreadable. The C numbers hold for this thread while the book is written.
class ThreadCNumbers {
public:
    ThreadCNumbers() {
        locale_t base = duplocale(uselocale(locale_t(0)));
        if (base == locale_t(0)) return;
        m_numbers = newlocale(LC_NUMERIC_MASK, "C", base);
        if (m_numbers == locale_t(0)) {
            freelocale(base);
            return;
        }
        m_previous = uselocale(m_numbers);
    }
    ~ThreadCNumbers() {
        if (m_numbers == locale_t(0)) return;
        uselocale(m_previous);
        freelocale(m_numbers);
    }
    ThreadCNumbers(const ThreadCNumbers&) = delete;
    ThreadCNumbers& operator=(const ThreadCNumbers&) = delete;

private:
    locale_t m_numbers = locale_t(0);
    locale_t m_previous = locale_t(0);
};

}  // namespace

namespace XlsxWriter {

bool Write(const CWorkbook& book, const QString& path, QString& error) {
    const ThreadCNumbers numbers;
    // libxlsxwriter stages the parts in temporary files; keep them in our temporary folder.
    QByteArray tempFolder = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    options.tmpdir = tempFolder.data();
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!workbook) {
        error = QStringLiteral("cannot create the workbook");
        return false;
    }
    StyleTable styles(workbook);
    EmptyText emptyText(book);
    for (int index = 0; index < book.sheetCount(); ++index) {
        const CWorksheet& sheet = *book.getSheet(index);
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.name().toUtf8().constData());
        const lxw_error rc = worksheet ? WriteSheet(sheet, worksheet, styles, emptyText) : LXW_ERROR_SHEETNAME_ALREADY_USED;
        if (rc != LXW_NO_ERROR) {
            lxw_workbook_free(workbook);
            error = QStringLiteral("sheet \"%1\": %2").arg(sheet.name(), QString::fromUtf8(lxw_strerror(rc)));
            return false;
        }
    }
    emptyText.emptyShared(workbook);
    const lxw_error rc = workbook_close(workbook);
    if (rc == LXW_NO_ERROR) return true;
    error = QStringLiteral("cannot write %1: %2").arg(path, QString::fromUtf8(lxw_strerror(rc)));
    return false;
}

}  // namespace XlsxWriter
