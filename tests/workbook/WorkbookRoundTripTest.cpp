/*
 * Writes workbooks through CWorkbook, saves them to a scratch file and checks what comes back,
 * once as .xlsx and once as .xls. The expected cells are not stored: small functions derive them
 * from a row index, so the filling code and both checking functions call the same ones and must
 * stay in step. Reading goes two ways, through a fresh CWorkbook and through an outside reader
 * that returns JSON, so a mistake shared by the own writer and reader still shows. The locale test
 * uses the outside reader alone.
 */
#include "WorkbookTestSupport.h"

#include <CWorkbook.h>
#include <QtPrinters.h>

#include <QDate>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <clocale>
#include <map>

using namespace WorkbookTestSupport;

namespace {

constexpr int kInvoices = 200;
constexpr int kLongTexts = 200;
// A day serial as the cell stores it; DateOf turns it into a calendar date for comparison.
constexpr double kFirstDate = 44109;  // 2020-10-05
// The six entries fix the sheet's width: the merge ends at column 5, lastCol() is expected to be
// 6, and the cell count assumes six cells per invoice. A new column has to change all of these.
const QStringList kHeaders = {"发票代码", "发票号码", "开票日期", "金额", "税率", "备注"};

// The two-digit tail wraps after 100, so invoices 7 and 107 both get 044031900107. The sheet
// therefore holds repeated texts, and the leading zero survives only because the code is written
// as text.
QString InvoiceCode(int i) { return QStringLiteral("0440319001%1").arg(i % 100, 2, 10, QChar(u'0')); }
double Amount(int i) { return 1234.56 + i; }
// Odd rows need Chinese characters, even rows are plain ASCII, so both kinds of string alternate
// down the column.
QString Note(int i) { return i % 2 ? QStringLiteral("备注 %1").arg(i) : QStringLiteral("note %1").arg(i); }
// Counting from 1899-12-30 matches spreadsheet serials from March 1900 on, because they include a
// 29 February 1900 that never existed. Serial 44109 thus gives 2020-10-05, and i = 1 the day
// after.
QDate DateOf(int i) { return QDate(1899, 12, 30).addDays(static_cast<qint64>(kFirstDate) + i); }

// Overshoots by whole pieces and then cuts to exactly `length` UTF-16 units, so the last piece may
// be partial. `piece` must not be empty when `length` is positive, or the loop never ends.
QString RepeatedText(const QString& piece, int length) {
    QString text;
    while (text.size() < length) text += piece;
    return text.left(length);
}

// Texts that together run over the record size of an .xls string table many
// times, Latin and Chinese mixed.
QString LongText(int i) {
    const QString pieces[] = {QStringLiteral("发票"), QStringLiteral("invoice-"), QStringLiteral("混合mixed")};
    // Lengths stay within 1 to 4000: i = 0 gives 1, i = 75 gives 3976, and i = 76 wraps to 29. As
    // 53 and 4000 share no factor, no two of the 200 texts have the same length, so none can stand
    // in for another.
    return RepeatedText(pieces[i % 3], (i * 53) % 4000 + 1);
}

// The export's kind of sheet: a merged title row, a header row and one row
// per invoice with texts, a date, an amount and a percent rate whose format
// is added anew for every cell.
void FillInvoiceBook(CWorkbook& book) {
    // Sheets are read back by position, so this one must be added before the long texts.
    CWorksheet* sheet = book.addSheet(QStringLiteral("发票明细"));
    ASSERT_NE(sheet, nullptr);
    sheet->writeStr(0, 0, QStringLiteral("发票明细 2020年10月"));
    // Spans the title over columns 0 to 5. Only the first of these cells is written; the readers
    // expect nothing in the other five.
    ASSERT_TRUE(sheet->setMerge(0, 0, 0, 5));
    for (int col = 0; col < kHeaders.size(); ++col) sheet->writeStr(1, col, kHeaders[col]);
    CCellFormat* dateFormat = book.addFormat();
    dateFormat->setNumFormat(14);
    for (int i = 0; i < kInvoices; ++i) {
        const int row = 2 + i;
        // Makes 200 equal format objects beside the single shared date format, 201 in all, which
        // the .xls file is expected to reduce to two records.
        CCellFormat* percent = book.addFormat();
        percent->setNumFormat(CCellFormat::kPercentFormat);
        sheet->writeStr(row, 0, InvoiceCode(i));
        sheet->writeStr(row, 1, QStringLiteral("%1").arg(1000000 + i, 8, 10, QChar(u'0')));
        sheet->writeNum(row, 2, kFirstDate + i, dateFormat);
        sheet->writeNum(row, 3, Amount(i));
        sheet->writeNum(row, 4, 0.13, percent);
        sheet->writeStr(row, 5, Note(i));
    }
    CWorksheet* texts = book.addSheet(QStringLiteral("长文本"));
    ASSERT_NE(texts, nullptr);
    for (int i = 0; i < kLongTexts; ++i) texts->writeStr(i, 0, LongText(i));
}

void ExpectOwnReaderSees(const CWorkbook& book) {
    ASSERT_EQ(book.sheetCount(), 2);
    const CWorksheet& sheet = *book.getSheet(0);
    EXPECT_EQ(sheet.name(), QStringLiteral("发票明细"));
    EXPECT_EQ(sheet.firstRow(), 0);
    // The last row and column are exclusive bounds: the final invoice sits in row 201, so 202 is
    // expected, just as column 5 gives 6.
    EXPECT_EQ(sheet.lastRow(), 2 + kInvoices);
    EXPECT_EQ(sheet.firstCol(), 0);
    EXPECT_EQ(sheet.lastCol(), 6);
    EXPECT_EQ(sheet.readStr(0, 0), QStringLiteral("发票明细 2020年10月"));
    EXPECT_EQ(sheet.cellType(0, 1), CellType::Empty);
    for (int col = 0; col < kHeaders.size(); ++col) EXPECT_EQ(sheet.readStr(1, col), kHeaders[col]);
    for (int i = 0; i < kInvoices; ++i) {
        const int row = 2 + i;
        SCOPED_TRACE(row);
        EXPECT_EQ(sheet.cellType(row, 0), CellType::String);
        EXPECT_EQ(sheet.readStr(row, 0), InvoiceCode(i));
        EXPECT_EQ(sheet.cellType(row, 2), CellType::Number);
        // A date is stored as a plain number, as the type check above shows; only the cell's
        // format makes it a date. The amount and the percent rate below are the counterexamples.
        EXPECT_TRUE(sheet.isDate(row, 2));
        int year = 0, month = 0, day = 0;
        EXPECT_TRUE(sheet.dateUnpack(sheet.readNum(row, 2), year, month, day));
        EXPECT_EQ(QDate(year, month, day), DateOf(i));
        EXPECT_FALSE(sheet.isDate(row, 3));
        EXPECT_DOUBLE_EQ(sheet.readNum(row, 3), Amount(i));
        EXPECT_FALSE(sheet.isDate(row, 4));
        EXPECT_DOUBLE_EQ(sheet.readNum(row, 4), 0.13);
        EXPECT_EQ(sheet.readStr(row, 5), Note(i));
    }
    const CWorksheet& texts = *book.getSheet(1);
    EXPECT_EQ(texts.name(), QStringLiteral("长文本"));
    for (int i = 0; i < kLongTexts; ++i) EXPECT_EQ(texts.readStr(i, 0), LongText(i)) << i;
}

using CellMap = std::map<std::pair<int, int>, QJsonObject>;

// Keys the reader's flat cell list by row and column, both counted from 0. If a position came
// twice the later cell would win, and the count check on the map would then fall short.
CellMap CellsOf(const QJsonObject& sheet) {
    CellMap cells;
    for (const QJsonValue& cell : sheet["cells"].toArray())
        cells[{cell["row"].toInt(), cell["col"].toInt()}] = cell.toObject();
    return cells;
}

// A cell that isn't there yields an empty object, whose "value" reads as "" or 0 instead of
// stopping the test. Where an empty text or a zero is expected, check "type" as well.
QJsonObject CellAt(const CellMap& cells, int row, int col) {
    auto cell = cells.find({row, col});
    return cell == cells.end() ? QJsonObject() : cell->second;
}

void ExpectIndependentReaderSees(const QJsonObject& seen) {
    const QJsonArray sheets = seen["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0]["name"].toString(), QStringLiteral("发票明细"));
    EXPECT_EQ(sheets[0]["merges"].toArray(), QJsonArray({QJsonArray({0, 0, 0, 5})}));
    const CellMap cells = CellsOf(sheets[0].toObject());
    // One title, six headers and 6 * 200 invoice cells make 1207. The five cells under the merge
    // must not be reported, or the count is too high. The braces compile without a narrowing error
    // because kInvoices is a constant.
    EXPECT_EQ(cells.size(), size_t{1 + 6 + 6 * kInvoices});
    EXPECT_EQ(CellAt(cells, 0, 0)["value"].toString(), QStringLiteral("发票明细 2020年10月"));
    for (int col = 0; col < kHeaders.size(); ++col) EXPECT_EQ(CellAt(cells, 1, col)["value"].toString(), kHeaders[col]);
    for (int i = 0; i < kInvoices; ++i) {
        const int row = 2 + i;
        SCOPED_TRACE(row);
        EXPECT_EQ(CellAt(cells, row, 0)["type"].toString(), QStringLiteral("text"));
        EXPECT_EQ(CellAt(cells, row, 0)["value"].toString(), InvoiceCode(i));
        EXPECT_EQ(CellAt(cells, row, 2)["type"].toString(), QStringLiteral("date"));
        EXPECT_EQ(CellAt(cells, row, 2)["value"].toString(), DateOf(i).toString(Qt::ISODate));
        EXPECT_EQ(CellAt(cells, row, 3)["type"].toString(), QStringLiteral("number"));
        EXPECT_DOUBLE_EQ(CellAt(cells, row, 3)["value"].toDouble(), Amount(i));
        EXPECT_EQ(CellAt(cells, row, 3)["format"].toString(), QStringLiteral("General"));
        EXPECT_DOUBLE_EQ(CellAt(cells, row, 4)["value"].toDouble(), 0.13);
        EXPECT_EQ(CellAt(cells, row, 4)["format"].toString(), QStringLiteral("0%"));
        EXPECT_EQ(CellAt(cells, row, 5)["value"].toString(), Note(i));
    }
    EXPECT_EQ(sheets[1]["name"].toString(), QStringLiteral("长文本"));
    const CellMap texts = CellsOf(sheets[1].toObject());
    for (int i = 0; i < kLongTexts; ++i) EXPECT_EQ(CellAt(texts, i, 0)["value"].toString(), LongText(i)) << i;
}

// The test parameter: the extension names both the scratch file and the test case, and the factory
// makes an empty book of that format.
struct BookKind {
    const char* extension;
    std::unique_ptr<CWorkbook> (*create)();
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BookKind; otherwise the parameter is printed as raw bytes.
void PrintTo(const BookKind& kind, std::ostream* os) { *os << kind.extension; }

class WorkbookRoundTrip : public ::testing::TestWithParam<BookKind> {};

}  // namespace

TEST_P(WorkbookRoundTrip, OwnAndIndependentReadersSeeWhatWasWritten) {
    const QString path = ScratchFile(QStringLiteral("发票明细.") + GetParam().extension);
    auto written = GetParam().create();
    FillInvoiceBook(*written);
    ASSERT_TRUE(written->save(path)) << written->errorMessage().toStdString();

    // A second book does the reading, so nothing left in the written one can make the checks pass.
    auto read = GetParam().create();
    ASSERT_TRUE(read->load(path)) << read->errorMessage().toStdString();
    ExpectOwnReaderSees(*read);

    const QJsonObject seen = ReadIndependently(path);
    ExpectIndependentReaderSees(seen);
    if (written->fileFormat() == WorkbookFormat::Xls) {
        // 16 standard records, then one for the date and one for the percent
        // format, however many cells and format objects use them.
        EXPECT_EQ(seen["xfCount"].toInt(), 18);
    }
}


// An .xls text this long spreads over nine records of the string table.
TEST_P(WorkbookRoundTrip, TextAsLongAsACellHoldsSurvives) {
    const QString path = ScratchFile(QStringLiteral("long.") + GetParam().extension);
    const QString longest = RepeatedText(QStringLiteral("发票明细"), CWorksheet::kMaxTextLength);
    auto book = GetParam().create();
    CWorksheet* sheet = book->addSheet(QStringLiteral("长文本"));
    // One character over the limit must be refused. The same cell then takes the longest text,
    // which shows that the refusal doesn't block it.
    EXPECT_FALSE(sheet->writeStr(0, 0, longest + u'x'));
    EXPECT_TRUE(sheet->writeStr(0, 0, longest));
    // A short text behind the long one shows whether a reader finds its place again after the long
    // one ends.
    EXPECT_TRUE(sheet->writeStr(1, 0, QStringLiteral("after")));
    ASSERT_TRUE(book->save(path)) << book->errorMessage().toStdString();

    auto read = GetParam().create();
    ASSERT_TRUE(read->load(path)) << read->errorMessage().toStdString();
    EXPECT_EQ(read->getSheet(0)->readStr(0, 0), longest);
    EXPECT_EQ(read->getSheet(0)->readStr(1, 0), QStringLiteral("after"));

    const QJsonObject seen = ReadIndependently(path);
    const CellMap cells = CellsOf(seen["sheets"][0].toObject());
    EXPECT_EQ(CellAt(cells, 0, 0)["value"].toString(), longest);
    EXPECT_EQ(CellAt(cells, 1, 0)["value"].toString(), QStringLiteral("after"));
}

// A German user's decimal comma must not reach the file.
TEST_P(WorkbookRoundTrip, NumbersDoNotFollowTheUsersLocale) {
    const QString path = ScratchFile(QStringLiteral("zahlen.") + GetParam().extension);
    auto book = GetParam().create();
    CWorksheet* sheet = book->addSheet(QStringLiteral("税率"));
    CCellFormat* percent = book->addFormat();
    percent->setNumFormat(CCellFormat::kPercentFormat);
    // The locale is process-wide and has to be installed on the machine. If it isn't, setlocale
    // returns null and changes nothing, so leaving the test here needs no clean-up.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    sheet->writeNum(0, 0, 0.13, percent);
    sheet->writeNum(0, 1, 1234.56);
    // The result is kept and asserted only after the locale is back to "C". A failed ASSERT
    // returns at once and would leave the German locale to the tests that follow.
    const bool saved = book->save(path);
    std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(saved) << book->errorMessage().toStdString();

    const CellMap cells = CellsOf(ReadIndependently(path)["sheets"][0].toObject());
    EXPECT_DOUBLE_EQ(CellAt(cells, 0, 0)["value"].toDouble(), 0.13);
    EXPECT_EQ(CellAt(cells, 0, 0)["format"].toString(), QStringLiteral("0%"));
    EXPECT_DOUBLE_EQ(CellAt(cells, 0, 1)["value"].toDouble(), 1234.56);
}

// Empty texts are cells of their own in both formats, also beside a text
// that holds control characters.
TEST_P(WorkbookRoundTrip, EmptyTextCellsAreKept) {
    const QString path = ScratchFile(QStringLiteral("empty.") + GetParam().extension);
    auto book = GetParam().create();
    CWorksheet* sheet = book->addSheet(QStringLiteral("空文本"));
    EXPECT_TRUE(sheet->writeStr(0, 0, QString()));
    EXPECT_TRUE(sheet->writeStr(0, 1, QStringLiteral("x")));
    EXPECT_TRUE(sheet->writeStr(1, 1, QString()));
    // The literal is split because a hex escape takes in all hex digits that follow: unsplit, the
    // "e" of "empty" would become part of it.
    EXPECT_TRUE(sheet->writeStr(2, 0, QStringLiteral("\x01" "empty text" "\x01")));
    ASSERT_TRUE(book->save(path)) << book->errorMessage().toStdString();

    auto read = GetParam().create();
    ASSERT_TRUE(read->load(path)) << read->errorMessage().toStdString();
    for (const auto& [row, col] : {std::pair(0, 0), std::pair(1, 1)})
        EXPECT_EQ(read->getSheet(0)->cellType(row, col), CellType::String) << row << "," << col;
    EXPECT_EQ(read->getSheet(0)->readStr(0, 1), QStringLiteral("x"));
    EXPECT_EQ(read->getSheet(0)->readStr(2, 0), QStringLiteral("\x01" "empty text" "\x01")) << "a text is never emptied";

    const CellMap cells = CellsOf(ReadIndependently(path)["sheets"][0].toObject());
    for (const auto& [row, col] : {std::pair(0, 0), std::pair(1, 1)}) {
        // The type check carries the weight here, since a missing cell would also give "" as its
        // value.
        EXPECT_EQ(CellAt(cells, row, col)["type"].toString(), "text") << row << "," << col;
        EXPECT_EQ(CellAt(cells, row, col)["value"].toString(), "") << row << "," << col;
    }
    EXPECT_EQ(CellAt(cells, 0, 1)["value"].toString(), "x");
    // The outside reader is held only to the text between the control characters; the exact match
    // is asked of the own reader above.
    EXPECT_TRUE(CellAt(cells, 2, 0)["value"].toString().contains("empty text"));
}

// Runs all the tests above once per format. The extension becomes the end of the test name, so it
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Formats, WorkbookRoundTrip,
                         ::testing::Values(BookKind{"xlsx", &CWorkbook::CreateXlsxBook},
                                           BookKind{"xls", &CWorkbook::CreateXlsBook}),
                         [](const auto& info) { return std::string(info.param.extension); });
