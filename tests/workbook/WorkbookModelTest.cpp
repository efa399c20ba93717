/*
 * Pins down the in-memory rules of workbooks without loading any file: how cells are replaced and
 * ordered, which writes, merges and sheet names are refused, and how date serial numbers and
 * number formats are understood. Refusals are reported by return value, false or a null pointer,
 * and the tests also check that nothing changed. The date tests are tables of inputs and expected
 * results, where std::nullopt means that the input must be rejected.
 */
#include <CWorkbook.h>
#include <ExcelDate.h>
#include <QtPrinters.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

TEST(WorkbookModel, WritingACellAgainReplacesItAndCellsStayInColumnOrder) {
    auto book = CWorkbook::CreateXlsxBook();
    CWorksheet& sheet = *book->addSheet(QStringLiteral("发票明细"));
    // Columns are written in the order 3, 3, 1, 2, so the sorted result below cannot come from
    // mere appending.
    sheet.writeStr(2, 3, QStringLiteral("old"));
    sheet.writeNum(2, 3, 5);
    sheet.writeStr(2, 1, QStringLiteral("left"));
    sheet.writeStr(2, 2, QStringLiteral("middle"));
    EXPECT_EQ(sheet.cellType(2, 3), CellType::Number);
    EXPECT_EQ(sheet.readNum(2, 3), 5);
    // Reading with the wrong type is no error: a number read as text gives an empty string, and
    // text read as a number gives 0.
    EXPECT_EQ(sheet.readStr(2, 3), QString());
    EXPECT_EQ(sheet.readNum(2, 1), 0);
    // Rows are indexed by their number, so the unused rows 0 and 1 are present as well.
    ASSERT_EQ(sheet.rows().size(), 3u);
    const auto& row = sheet.rows()[2];
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0].col, 1);
    EXPECT_EQ(row[1].col, 2);
    EXPECT_EQ(row[2].col, 3);
    // The used range is half-open: row 2 alone gives 2 to 3, and columns 1 to 3 give 1 to 4.
    EXPECT_EQ(std::tuple(sheet.firstRow(), sheet.lastRow(), sheet.firstCol(), sheet.lastCol()), std::tuple(2, 3, 1, 4));
}

TEST(WorkbookModel, RefusedWritesAndMergesLeaveTheSheetAsItWas) {
    auto book = CWorkbook::CreateXlsxBook();
    CWorksheet& sheet = *book->addSheet(QStringLiteral("发票明细"));
    const QString tooLong(CWorksheet::kMaxTextLength + 1, u'票');
    // The calls run while the table is being built, all on the same sheet. The checks after the
    // loop therefore see the combined effect of every refused call, which must be none.
    const std::pair<const char*, bool> refused[] = {
        {"row before the first", sheet.writeStr(-1, 0, QStringLiteral("x"))},
        {"row after the last", sheet.writeNum(CWorksheet::kMaxRows, 0, 1)},
        {"column after the last", sheet.writeStr(0, CWorksheet::kMaxCols, QStringLiteral("x"))},
        {"text longer than a cell holds", sheet.writeStr(0, 0, tooLong)},
        {"not a number", sheet.writeNum(0, 0, std::nan(""))},
        {"infinite", sheet.writeNum(0, 0, std::numeric_limits<double>::infinity())},
        {"merge of a single cell", sheet.setMerge(0, 0, 0, 0)},
        {"merge with its ends swapped", sheet.setMerge(0, 0, 5, 0)},
    };
    for (const auto& [what, written] : refused) EXPECT_FALSE(written) << what;
    EXPECT_EQ(sheet.lastRow(), 0);
    EXPECT_TRUE(sheet.rows().empty());
    EXPECT_TRUE(sheet.merges().empty());

    // Arguments are first row, last row, first column, last column, so this merges A1:F1. The next
    // one, F1:G2, shares F1 with it; moved to row 1 alone it becomes F2:G2 and fits.
    EXPECT_TRUE(sheet.setMerge(0, 0, 0, 5));
    EXPECT_FALSE(sheet.setMerge(0, 1, 5, 6));  // overlaps in F1
    EXPECT_TRUE(sheet.setMerge(1, 1, 5, 6));
    EXPECT_EQ(sheet.merges().size(), 2u);
}

TEST(WorkbookModel, SheetNamesFollowWhatSpreadsheetProgramsAcceptAndABookNeedsOne) {
    auto book = CWorkbook::CreateXlsBook();
    const QString path = QDir::temp().filePath(QStringLiteral("no sheets.xls"));
    ASSERT_NE(book->addSheet(QStringLiteral("错误数据")), nullptr);
    // 31 characters are the longest name accepted; the list below tries 32.
    EXPECT_NE(book->addSheet(QString(31, u'票')), nullptr);
    for (const QString& name : {QString(), QString(32, u'票'), QStringLiteral("a/b"), QStringLiteral("a[1]"),
                                QStringLiteral("'quoted'"), QStringLiteral("错误数据")})
        EXPECT_EQ(book->addSheet(name), nullptr) << name.toStdString();
    ASSERT_NE(book->addSheet(QStringLiteral("Sheet")), nullptr);
    // Names are compared without regard to case.
    EXPECT_EQ(book->addSheet(QStringLiteral("SHEET")), nullptr);
    EXPECT_EQ(book->sheetCount(), 3);
    EXPECT_EQ(book->getSheet(3), nullptr);
    EXPECT_EQ(book->getSheet(-1), nullptr);
    book->release();
    EXPECT_EQ(book->sheetCount(), 0);
    EXPECT_EQ(book->getSheet(0), nullptr);
    // After release the book has no sheets, and saving must fail without creating a file.
    EXPECT_FALSE(book->save(path));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(WorkbookDates, SerialNumbersUnpackInThe1900DateSystem) {
    // Dates are plain numbers because 1900-01-00 and 1900-02-29 have no valid QDate.
    const std::tuple<double, std::optional<std::tuple<int, int, int>>> cases[] = {
        {0, std::tuple(1900, 1, 0)},  // the day before the first, as spreadsheet programs show it
        {1, std::tuple(1900, 1, 1)},
        {59, std::tuple(1900, 2, 28)},
        {60, std::tuple(1900, 2, 29)},  // the leap day 1900 did not have
        {61, std::tuple(1900, 3, 1)},
        {43957, std::tuple(2020, 5, 6)},
        {44109, std::tuple(2020, 10, 5)},
        {44109.75, std::tuple(2020, 10, 5)},
        {44109.999999999, std::tuple(2020, 10, 6)},  // less than half a millisecond before midnight
        {2958465, std::tuple(9999, 12, 31)},
        {2958466, std::nullopt},
        {-1, std::nullopt},
        {std::nan(""), std::nullopt},
    };
    auto book = CWorkbook::CreateXlsBook();
    const CWorksheet& sheet = *book->addSheet(QStringLiteral("日期"));
    for (const auto& [serial, expected] : cases) {
        // The -1 values show whether a rejected serial number leaves the output arguments
        // untouched.
        int year = -1, month = -1, day = -1;
        const bool unpacked = sheet.dateUnpack(serial, year, month, day);
        EXPECT_EQ(unpacked, expected.has_value()) << serial;
        EXPECT_EQ(std::tuple(year, month, day), expected.value_or(std::tuple(-1, -1, -1))) << serial;
    }
}

// The ISO 8601 texts of .xlsx date cells become serial numbers.
TEST(WorkbookDates, DateTextsBecomeSerialNumbers) {
    // Serial 60 belongs to the leap day that never was, so 28 February and 1 March 1900 are two
    // apart, 59 and 61. A time adds its share of a day, 18:00 being 0.75, and a time alone gives
    // just the fraction. Impossible dates, days before 1900 and a day written with one digit are
    // rejected.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"2020-10-05", 44109},
        {"1900-01-01", 1},
        {"1900-02-28", 59},
        {"1900-03-01", 61},
        {"2020-10-05 18:00:00", 44109.75},
        {"2020-10-05T06:00:00.5Z", 44109.25 + 0.5 / 86400},
        {"12:00:00", 0.5},
        {"2020-02-29", 43890},
        {"2021-02-29", std::nullopt},
        {"2020-13-01", std::nullopt},
        {"1899-12-31", std::nullopt},
        {"2020-10-5", std::nullopt},
        {"2020-10-05 25:00:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const auto serial = ExcelDate::SerialFromText(text);
        EXPECT_EQ(serial.has_value(), expected.has_value()) << text;
        // EXPECT_EQ does not stop the test, so both values are checked before they are
        // dereferenced.
        if (serial && expected) {
            EXPECT_DOUBLE_EQ(*serial, *expected) << text;
        }
    }
}

TEST(WorkbookDates, NumberFormatsTellDatesFromOtherNumbers) {
    const std::pair<int, bool> builtIn[] = {{0, false}, {9, false}, {10, false}, {14, true}, {21, true},
                                            {22, true}, {31, true}, {49, false}, {57, true}};
    for (const auto& [id, date] : builtIn) {
        CCellFormat format;
        ASSERT_TRUE(format.setNumFormat(id));
        EXPECT_EQ(format.isDate(), date) << id;
    }
    // Letters such as d, m, y, h and s count only as format codes. Those in quotes, after a
    // backslash or in a colour like [Red] do not make a date, whereas the elapsed hours [h] do.
    const std::pair<const char*, bool> custom[] = {
        {"yyyy-mm-dd", true},
        {"yyyy\"年\"m\"月\"d\"日\"", true},
        {"[$-804]yyyy年m月d日", true},
        {"[h]:mm:ss", true},
        {"General", false},
        {"0.00E+00", false},
        {"[Red]0.00", false},
        {"\"days\" 0", false},
        {"0.0\\d", false},
        {"#,##0.00_);[Red](#,##0.00)", false},
    };
    for (const auto& [code, date] : custom) {
        CCellFormat format;
        format.setCustomNumFormat(QString::fromUtf8(code));
        EXPECT_EQ(format.isDate(), date) << code;
    }
    CCellFormat format;
    // Ids from kFirstCustomFormat on cannot be set by number, and the refused call leaves the
    // format at 0.
    EXPECT_FALSE(format.setNumFormat(CCellFormat::kFirstCustomFormat));
    EXPECT_EQ(format.numFormat(), 0);
}
