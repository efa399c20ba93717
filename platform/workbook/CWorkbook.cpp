/*
 * Owns the sheets and formats of a book and hands loading and saving to the reader or writer of
 * its file format. That format is fixed at creation by one of the two factory functions. Readers
 * fill the book directly, and errors come back as a text that fail() stores while returning false.
 * Sheets and formats are handed out as raw pointers that the book keeps ownership of.
 */
#include "CWorkbook.h"

#include "XlsReader.h"
#include "XlsWriter.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"

#include <algorithm>

namespace {

constexpr qsizetype kMaxSheetNameLength = 31;

bool IsValidSheetName(const QString& name) {
    if (name.isEmpty() || name.size() > kMaxSheetNameLength) return false;
    // Apostrophes are refused only at either end; "Q1's" is accepted.
    if (name.startsWith(u'\'') || name.endsWith(u'\'')) return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) { return QStringView(u":\\/?*[]").contains(c); });
}

}  // namespace

std::unique_ptr<CWorkbook> CWorkbook::CreateXlsBook() {
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<CWorkbook>(new CWorkbook(WorkbookFormat::Xls));
}

std::unique_ptr<CWorkbook> CWorkbook::CreateXlsxBook() {
    return std::unique_ptr<CWorkbook>(new CWorkbook(WorkbookFormat::Xlsx));
}

CWorkbook::CWorkbook(WorkbookFormat fileFormat) : m_fileFormat(fileFormat) {}

bool CWorkbook::load(const QString& path) {
    // Old content goes before the file is opened, so earlier sheet and format pointers are invalid
    // even when loading fails.
    release();
    m_errorMessage.clear();
    QString error;
    const bool read = m_fileFormat == WorkbookFormat::Xlsx ? XlsxReader::Read(path, *this, error)
                                                           : XlsReader::Read(path, *this, error);
    if (read) return true;
    // Drops whatever the reader had added before it failed, so that a partly read book is never
    // visible.
    release();
    return fail(error);
}

bool CWorkbook::save(const QString& path) {
    m_errorMessage.clear();
    // Spreadsheet programs refuse a workbook without sheets.
    if (m_sheets.empty()) return fail(QStringLiteral("a workbook needs at least one sheet"));
    QString error;
    const bool written = m_fileFormat == WorkbookFormat::Xlsx ? XlsxWriter::Write(*this, path, error)
                                                              : XlsWriter::Write(*this, path, error);
    return written || fail(error);
}

CWorksheet* CWorkbook::addSheet(const QString& name) {
    if (!IsValidSheetName(name)) return nullptr;
    // Names differing only in case count as the same: after "Data", "DATA" is refused.
    const bool taken = std::any_of(m_sheets.begin(), m_sheets.end(), [&](const auto& sheet) {
        return sheet->name().compare(name, Qt::CaseInsensitive) == 0;
    });
    if (taken) return nullptr;
    // Each sheet has its own allocation, so growth of the vector does not move sheets already
    // handed out.
    m_sheets.push_back(std::make_unique<CWorksheet>(name));
    return m_sheets.back().get();
}

CWorksheet* CWorkbook::getSheet(int index) {
    return index >= 0 && index < sheetCount() ? m_sheets[static_cast<size_t>(index)].get() : nullptr;
}

const CWorksheet* CWorkbook::getSheet(int index) const {
    return index >= 0 && index < sheetCount() ? m_sheets[static_cast<size_t>(index)].get() : nullptr;
}

CCellFormat* CWorkbook::addFormat() {
    // Starts as built-in format 0 until the caller sets another.
    return &m_formats.emplace_back();
}

void CWorkbook::release() {
    // Cells point to formats without owning them, so the two collections are always emptied
    // together.
    m_sheets.clear();
    m_formats.clear();
}

bool CWorkbook::fail(const QString& reason) {
    m_errorMessage = reason;
    return false;
}
