#pragma once

#include "CCellFormat.h"
#include "CWorksheet.h"

#include <QString>

#include <deque>
#include <memory>
#include <vector>

enum class WorkbookFormat { Xls, Xlsx };

// A workbook held in memory: sheets in order and the cell formats they use.
// The book's file format decides how load reads and save writes it. Sheets
// and formats belong to the book; their pointers stay valid until release,
// load or the book's end.
class CWorkbook {
public:
    static std::unique_ptr<CWorkbook> CreateXlsBook();
    static std::unique_ptr<CWorkbook> CreateXlsxBook();

    CWorkbook(const CWorkbook&) = delete;
    CWorkbook& operator=(const CWorkbook&) = delete;

    WorkbookFormat fileFormat() const { return m_fileFormat; }

    // Replaces the book's content by the file's. A file that is no workbook of
    // the book's format, is damaged or is protected leaves the book empty.
    bool load(const QString& path);
    // False, with no file written, for a book without sheets or content that
    // does not fit the format.
    bool save(const QString& path);
    // The reason of the last failed load or save.
    const QString& errorMessage() const { return m_errorMessage; }

    // Nothing for a name Excel would refuse: empty, longer than 31
    // characters, holding one of : \ / ? * [ ], quoted, or already taken.
    CWorksheet* addSheet(const QString& name);
    CWorksheet* getSheet(int index);
    const CWorksheet* getSheet(int index) const;
    int sheetCount() const { return static_cast<int>(m_sheets.size()); }

    CCellFormat* addFormat();
    // Drops every sheet and format.
    void release();

private:
    explicit CWorkbook(WorkbookFormat fileFormat);
    bool fail(const QString& reason);

    WorkbookFormat m_fileFormat;
    std::vector<std::unique_ptr<CWorksheet>> m_sheets;
    std::deque<CCellFormat> m_formats;  // a deque keeps the addresses cells refer to
    QString m_errorMessage;
};
