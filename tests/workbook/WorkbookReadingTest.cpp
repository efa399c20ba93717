/*
 * Loads workbooks from different writers and compares them with tables of expected cells. Each
 * case from Cases() pairs a function that creates the file with the factory that reads it, the
 * sheet names, the used range and sample cells. Four of the cases share kImportCells, so files
 * from openpyxl, xlwt and our own two writers must read alike; the two put together by hand cover
 * rarer cell kinds. The test loads each file and passes its cells to ExpectCell.
 */
#include "WorkbookTestSupport.h"

#include <CWorkbook.h>
#include <QtPrinters.h>

#include <QDate>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace WorkbookTestSupport;

namespace {

// The defaults are what the read functions must return when a cell has no such value: empty text,
// 0 and no date. An entry therefore names only what differs, and the rest is still checked.
struct ExpectedCell {
    int row, col;
    CellType type;
    QString text = {};
    double number = 0;
    QDate date = {};  // set for a cell with a date format
};

// Ranges are half-open, so lastRow and lastCol lie one past the last used cell. Only the first
// sheet is compared with the range and the cells; the others count by name alone.
struct ReadingCase {
    const char* fixture;
    // A function rather than a path, so that the file is made only when its case runs and a
    // failure in making it is reported under that case.
    std::function<QString()> make;
    std::unique_ptr<CWorkbook> (*create)();
    QStringList sheetNames;
    int firstRow, lastRow, firstCol, lastCol;
    std::vector<ExpectedCell> cells;
};

constexpr double kInvoiceCode = 123456789012;  // 12 digits: beyond 32 bits, exact in a double

// The import's layout starting in column B, as our own writers write it.
QString OwnImportBook(std::unique_ptr<CWorkbook> book, const QString& name) {
    CWorksheet* sheet = book->addSheet(QStringLiteral("导入"));
    CCellFormat* isoDate = book->addFormat();
    isoDate->setCustomNumFormat(QStringLiteral("yyyy-mm-dd"));
    CCellFormat* builtInDate = book->addFormat();
    builtInDate->setNumFormat(14);
    CCellFormat* percent = book->addFormat();
    percent->setNumFormat(CCellFormat::kPercentFormat);
    sheet->writeStr(0, 1, QStringLiteral("说明"));
    sheet->writeStr(1, 1, QStringLiteral("发票代码"));
    sheet->writeNum(2, 1, kInvoiceCode);
    // Text rather than a number, as a number would lose the leading zero.
    sheet->writeStr(2, 2, QStringLiteral("01234567"));
    // One date uses a custom format and the other, in row 3, the built-in format 14, so both ways
    // of recognising a date are covered. The percent cell shows that a format alone does not make
    // a number a date.
    sheet->writeNum(2, 3, 44109, isoDate);
    sheet->writeNum(2, 4, 1234.5);
    sheet->writeNum(3, 3, 43957, builtInDate);
    sheet->writeNum(3, 4, 0.13, percent);
    const QString path = ScratchFile(name);
    EXPECT_TRUE(book->save(path)) << book->errorMessage().toStdString();
    return path;
}

// The first entry lies left of the used range and must read as Empty, not as an error.
const std::vector<ExpectedCell> kImportCells = {
    {0, 0, CellType::Empty},
    {0, 1, CellType::String, QStringLiteral("说明")},
    {1, 1, CellType::String, QStringLiteral("发票代码")},
    {2, 1, CellType::Number, {}, kInvoiceCode},
    {2, 2, CellType::String, QStringLiteral("01234567")},
    {2, 3, CellType::Number, {}, 44109, QDate(2020, 10, 5)},
    {2, 4, CellType::Number, {}, 1234.5},
    {3, 3, CellType::Number, {}, 43957, QDate(2020, 5, 6)},
    {3, 4, CellType::Number, {}, 0.13},
};

// Adds a cell that has a style but no value. It reads as Blank, not Empty, and counts for the used
// range, which then ends at row 7 and column 7 instead of 4 and 5. The list is a copy, so
// kImportCells stays as it is.
std::vector<ExpectedCell> WithStyleOnlyCell(std::vector<ExpectedCell> cells) {
    cells.push_back({6, 6, CellType::Blank});
    return cells;
}

// In the two books with 1904 dates, 5 October 2020 is still expected as 44109, its serial number
// in the 1900 system. The 1904 system counts the same day as 42647, which is 1462 less, so reading
// has to add the difference. Booleans are expected as the number 1, and error cells with neither
// text nor number.
std::vector<ReadingCase> Cases() {
    return {
        {"written by openpyxl", [] { return MakeFixture(QStringLiteral("openpyxl"), QStringLiteral("openpyxl.xlsx")); },
         &CWorkbook::CreateXlsxBook, {QStringLiteral("导入")}, 0, 7, 1, 7, WithStyleOnlyCell(kImportCells)},
        {"written by xlwt", [] { return MakeFixture(QStringLiteral("xlwt"), QStringLiteral("xlwt.xls")); },
         &CWorkbook::CreateXlsBook, {QStringLiteral("导入")}, 0, 7, 1, 7, WithStyleOnlyCell(kImportCells)},
        {"our .xlsx", [] { return OwnImportBook(CWorkbook::CreateXlsxBook(), QStringLiteral("own.xlsx")); },
         &CWorkbook::CreateXlsxBook, {QStringLiteral("导入")}, 0, 4, 1, 5, kImportCells},
        {"our .xls", [] { return OwnImportBook(CWorkbook::CreateXlsBook(), QStringLiteral("own.xls")); },
         &CWorkbook::CreateXlsBook, {QStringLiteral("导入")}, 0, 4, 1, 5, kImportCells},
        {"an .xls put together by hand, 1904 dates",
         [] { return MakeFixture(QStringLiteral("biff"), QStringLiteral("biff.xls")); },
         &CWorkbook::CreateXlsBook,
         {QStringLiteral("数据")},
         1, 6, 0, 5,
         {
             {1, 0, CellType::Number, {}, 3.5},
             {1, 1, CellType::Number, {}, 7},
             {1, 2, CellType::Number, {}, 12.34},
             {2, 0, CellType::String, QStringLiteral("发票 ")},
             {2, 1, CellType::String, QStringLiteral("abcd文本测试")},
             {2, 2, CellType::String, QStringLiteral("label 文字")},
             {3, 0, CellType::Number, {}, 44109, QDate(2020, 10, 5)},
             {3, 1, CellType::String, QStringLiteral("formula text")},
             {3, 2, CellType::Boolean, {}, 1},
             {3, 3, CellType::Error},
             {3, 4, CellType::Number, {}, 2.5},
             {4, 1, CellType::Blank},
             {4, 2, CellType::Blank},
             {5, 0, CellType::Number, {}, 99},
             {9, 9, CellType::Empty},  // in the embedded chart
         }},
        {"an .xlsx put together by hand, 1904 dates",
         [] { return MakeFixture(QStringLiteral("package"), QStringLiteral("package.xlsx")); },
         &CWorkbook::CreateXlsxBook,
         {QStringLiteral("数据"), QStringLiteral("Empty")},
         1, 3, 0, 8,
         {
             {1, 0, CellType::String, QStringLiteral("发票 ")},
             {1, 1, CellType::String, QStringLiteral("inline 文本")},
             {1, 2, CellType::Boolean, {}, 1},
             {1, 3, CellType::Error},
             {1, 4, CellType::Number, {}, 44109, QDate(2020, 10, 5)},
             {1, 5, CellType::String, QStringLiteral("formula text")},
             {1, 6, CellType::Blank},
             {1, 7, CellType::Number, {}, 44109.5, QDate(2020, 10, 5)},  // ISO dates are not moved
             {2, 0, CellType::Number, {}, 3.5},
             {2, 1, CellType::String, QStringLiteral("line\rend")},
         }},
    };
}

// All four readings are checked for every cell, whatever its type, so a value showing up under the
// wrong type is caught too. Numbers are compared exactly.
void ExpectCell(const CWorksheet& sheet, const ExpectedCell& expected) {
    SCOPED_TRACE(testing::Message() << "row " << expected.row << " col " << expected.col);
    EXPECT_EQ(sheet.cellType(expected.row, expected.col), expected.type);
    EXPECT_EQ(sheet.readStr(expected.row, expected.col), expected.text);
    EXPECT_EQ(sheet.readNum(expected.row, expected.col), expected.number);
    EXPECT_EQ(sheet.isDate(expected.row, expected.col), expected.date.isValid());
    // An invalid date means that the cell is not a date, and there is nothing to unpack.
    if (!expected.date.isValid()) return;
    int year = 0, month = 0, day = 0;
    // Unpacks the number actually read, so 44109.5 must still give 5 October 2020, its half day
    // ignored.
    EXPECT_TRUE(sheet.dateUnpack(sheet.readNum(expected.row, expected.col), year, month, day));
    EXPECT_EQ(QDate(year, month, day), expected.date);
}

}  // namespace

TEST(WorkbookReading, UsedRangeCellTypesDatesAndNumbersFollowTheImportRules) {
    for (const ReadingCase& testCase : Cases()) {
        SCOPED_TRACE(testCase.fixture);
        auto book = testCase.create();
        ASSERT_TRUE(book->load(testCase.make())) << book->errorMessage().toStdString();
        // Has to stop the test on a mismatch, because the next line indexes sheetNames by the
        // book's own sheet count, and the first sheet is dereferenced after that.
        ASSERT_EQ(book->sheetCount(), testCase.sheetNames.size());
        for (int i = 0; i < book->sheetCount(); ++i) EXPECT_EQ(book->getSheet(i)->name(), testCase.sheetNames[i]);
        const CWorksheet& sheet = *book->getSheet(0);
        EXPECT_EQ(sheet.firstRow(), testCase.firstRow);
        EXPECT_EQ(sheet.lastRow(), testCase.lastRow);
        EXPECT_EQ(sheet.firstCol(), testCase.firstCol);
        EXPECT_EQ(sheet.lastCol(), testCase.lastCol);
        for (const ExpectedCell& cell : testCase.cells) ExpectCell(sheet, cell);
    }
}
