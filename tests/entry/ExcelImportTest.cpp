// The spreadsheet import: reading and checking the rows of workbooks written
// by independent producers (openpyxl, xlwt), the start that sends the valid
// rows, the summary with the workbook of refused rows read back by openpyxl
// and xlrd, and the template download.
#include "EntryViewTest.h"

#include <AppFileDialog.h>
#include <AppMessageBox.h>
#include <CDlgBillInput_ExcelInput.h>
#include <CGdipButton.h>
#include <CWorkbook.h>
#include <KeyFieldPatterns.h>
#include <RequiredFields.h>
#include <WorkbookTestSupport.h>

#include <QCryptographicHash>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <clocale>

using WorkbookTestSupport::ReadIndependently;
using WorkbookTestSupport::WriteIndependently;

namespace {

constexpr char kVerifyRoute[] = "/invoicepur/verInvoicePur";

QString U(const char* text) { return QString::fromUtf8(text); }
// A date cell is handed to the workbook writer as an object, which keeps it apart from a text cell
// that merely looks like a date.
QJsonObject Date(const char* text) { return {{"date", text}}; }

// The import layout's first two rows, which the import skips.
QJsonArray WithHeader(const QList<QJsonArray>& rows) {
    // One note row and one heading row, so the data starts at row index 2, as in the workbook of
    // refused rows further down.
    QJsonArray all = {QJsonArray{U("说明")}, QJsonArray{U("发票代码"), U("发票号码"), U("开票日期"), U("金额"), U("校验码")}};
    for (const QJsonArray& row : rows) all.append(row);
    return all;
}

// An invoice the stand-in knows, so that its verification succeeds.
const QJsonArray kKnownRow = {"3100232130", "04571311", "2024-03-22", 2512.5, ""};

// An expected row as UTF-8 literals, in the column order of the import layout; the reason is empty
// for a row that passes the checks.
struct Row {
    const char* code;
    const char* number;
    const char* date;
    const char* amount;
    const char* checkCode;
    const char* reason;
};

// Compares in order, so the rows must keep their sequence from the file. The size is asserted
// first because the loop indexes both lists by the same position; a failed assertion leaves only
// this helper, not the calling test.
void ExpectRows(const QList<InvoiceKeyFields>& actual, const QList<Row>& expected, const char* list) {
    ASSERT_EQ(actual.size(), expected.size()) << list;
    for (qsizetype i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(std::string(list) + " row " + std::to_string(i));
        EXPECT_EQ(actual[i].invoiceCode, U(expected[i].code));
        EXPECT_EQ(actual[i].invoiceNumber, U(expected[i].number));
        EXPECT_EQ(actual[i].billingDate, U(expected[i].date));
        EXPECT_EQ(actual[i].totalAmount, U(expected[i].amount));
        EXPECT_EQ(actual[i].checkCode, U(expected[i].checkCode));
        EXPECT_EQ(actual[i].errorMsg, U(expected[i].reason));
    }
}

// Both hooks read their reply from the fixture at the moment a dialog is asked for. A test can
// therefore set the chosen paths for the open dialog, start the import, and set other paths for
// the save dialog that follows.
class ExcelImportTest : public EntryViewTest {
protected:
    void SetUp() override {
        EntryViewTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Text, icon and owner are stored at the same index in three lists, so a test that clears
        // one between passes has to clear the others before comparing them again.
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append(box.text());
            icons.append(box.icon());
            owners.append(box.parentWidget());
            return answer;
        });
        SetAppFileDialogHook([this](const QFileDialog& dialog) {
            // Kept as the name filters joined by semicolons, a bar, and the preselected file name
            // without its folder, for example "Excel Files (*.xlsx)|发票录入模板.xlsx". With nothing
            // preselected the part after the bar is empty.
            dialogs.append(dialog.nameFilters().join(';') + '|' + dialog.selectedFiles().value(0).section('/', -1));
            return chosen;
        });
    }
    void TearDown() override {
        // Workers may still be running when a test ends. They are waited for while the hooks are
        // in place, so that a late summary box is still answered by the fixture. A test that
        // destroyed the view itself has nothing left to ask.
        if (view) {
            EXPECT_TRUE(WaitUntil([this] { return view->InputWorkerCount() == 0; }, 20000));
        }
        SetAppMessageBoxHook({});
        SetAppFileDialogHook({});
        EntryViewTest::TearDown();
    }

    QString Workbook(const QString& name, const QList<QJsonArray>& rows) const {
        const QString path = folder.filePath(name);
        WriteIndependently(path, U("发票"), WithHeader(rows));
        return path;
    }
    // The rows of one workbook as the import reads and checks them.
    struct Rows {
        QList<InvoiceKeyFields> m_vecValidRows, m_vecErrorRows;
    };
    // Uses the dialog only as a reader, without showing it. One call fills both lists, and they
    // are copied out because the reader ends with this function.
    static Rows Read(const QString& path) {
        CDlgBillInput_ExcelInput reader;
        EXPECT_EQ(reader.ReadExcelFile(path), 0) << path.toStdString();
        return {reader.m_vecValidRows, reader.m_vecErrorRows};
    }
    // An import of the files chosen in the open dialog; waits until its
    // worker is gone.
    void Import(const QStringList& paths) {
        // The paths must be set before the start, which asks the open dialog hook for them; an
        // empty list acts as a cancelled dialog. After the last worker has gone, events still
        // posted are delivered, so that the caller sees the final state of the view and the boxes.
        chosen = paths;
        view->StartExcelInput();
        ASSERT_TRUE(WaitUntil([this] { return view->InputWorkerCount() == 0; }, 20000));
        QCoreApplication::sendPostedEvents();
    }
    // The verifications the stand-in received after the first `skip` requests.
    static QList<QJsonObject> Verifications(qsizetype skip = 0) {
        // Passing the log size taken before an action limits the result to the requests of that
        // action, since the log keeps growing during a test.
        const QJsonArray log = Log();
        QList<QJsonObject> found;
        for (qsizetype i = skip; i < log.size(); ++i)
            if (log[i]["route"].toString() == kVerifyRoute) found.append(log[i].toObject());
        return found;
    }

    // Holds every workbook a test writes or saves; the directory is removed together with the
    // fixture.
    QTemporaryDir folder;
    QStringList boxes;
    QList<QMessageBox::Icon> icons;
    // Compared as pointers only, so an entry is never followed after its widget may have gone.
    QList<QWidget*> owners;
    QStringList dialogs;
    QStringList chosen;
    // No is the default, so a summary does not lead to a save dialog unless the test asks for it.
    int answer = IDNO;
};

}  // namespace

TEST_F(ExcelImportTest, CellsBecomeKeyFieldsAndTheRowChecksGiveTheirReasonsInOrder) {
    // Seventeen rows, each probing one rule. 2020-05-10 and 2020-10-05 would turn into each other
    // if month and day were swapped. The code 440319001110 stored as a number does not fit 32 bits
    // and is expected as -2147483648, which fails the code form. The plain number 43956 in the
    // date column gives an empty date, and the text in column F has no effect.
    const QList<QJsonArray> rows = {
        QJsonArray{"3100232130", "12345678", Date("2020-05-05"), 1234.5, ""},
        QJsonArray{"3100232130", "12345679", Date("2020-05-10"), "", ""},
        QJsonArray{"3100232130", "12345680", Date("2020-10-05"), 7, ""},
        QJsonArray{"3100232130", "12345681", "2020-02-29", 99.999, ""},
        QJsonArray{"3100232130", "12345682", "2020-13-01", 1, ""},
        QJsonArray{"3100232130", "12345683", "2021-02-29", 1, ""},
        QJsonArray{44031900111.0 * 10, "12345684", "2020-01-02", 1, ""},
        QJsonArray{"10000000001", "12345685", "2020-01-02", 1, ""},
        QJsonArray{"3100232130", "1234568", "2020-01-02", 1, ""},
        QJsonArray{"", "12345686", "2020-01-02", 1, ""},
        QJsonArray{"3100232130", QJsonValue(), "2020-01-02", 1, ""},
        QJsonArray{"3100232130", "12345687", 43956, 1, ""},
        QJsonArray{"044031900111", "12345688", "2020-01-02", 1, "12345"},
        QJsonArray{"044031900111", "12345689", "2020-01-02", 1, "123456"},
        QJsonArray{"044031900111", "12345692", "2020-01-02", 1, "12345a"},
        QJsonArray{"044099900111", "12345690", "2020-01-02", 1, ""},
        QJsonArray{"3100232130", 12345691, "2020-01-02", 1, "", U("列F被忽略")},
    };
    // Amounts come out with two decimals: 1234.5 gives 1234.50, 7 gives 7.00 and 99.999 is rounded
    // up to 100.00. An empty amount stays empty and does not refuse the row. A number stored as a
    // numeric cell, 12345691, gives the same text as a text cell.
    const QList<Row> valid = {
        {"3100232130", "12345678", "2020-05-05", "1234.50", "", ""},
        {"3100232130", "12345679", "2020-05-10", "", "", ""},
        {"3100232130", "12345680", "2020-10-05", "7.00", "", ""},
        {"3100232130", "12345681", "2020-02-29", "100.00", "", ""},
        {"044031900111", "12345689", "2020-01-02", "1.00", "123456", ""},
        {"044099900111", "12345690", "2020-01-02", "1.00", "", ""},
        {"3100232130", "12345691", "2020-01-02", "1.00", "", ""},
    };
    // A refused row keeps its values as read and carries a single reason. An empty code, number or
    // date gives the same sentence whichever of them is missing. For the code 044031900111 a check
    // code of five digits, or one with a letter in it, is refused.
    const QList<Row> refused = {
        {"3100232130", "12345682", "2020-13-01", "1.00", "", "[开票日期] 格式不正确或数据不合理！"},
        {"3100232130", "12345683", "2021-02-29", "1.00", "", "[开票日期] 格式不正确或数据不合理！"},
        {"-2147483648", "12345684", "2020-01-02", "1.00", "", "[发票代码] 格式不正确！"},
        {"10000000001", "12345685", "2020-01-02", "1.00", "", "[发票代码] 格式不正确！"},
        {"3100232130", "1234568", "2020-01-02", "1.00", "", "[发票号码] 格式不正确！"},
        {"", "12345686", "2020-01-02", "1.00", "", "发票代码、发票号码、开票日期 为必填项"},
        {"3100232130", "", "2020-01-02", "1.00", "", "发票代码、发票号码、开票日期 为必填项"},
        {"3100232130", "12345687", "", "1.00", "", "发票代码、发票号码、开票日期 为必填项"},
        {"044031900111", "12345688", "2020-01-02", "1.00", "12345", "[校验码] 应由6位数字组成！"},
        {"044031900111", "12345692", "2020-01-02", "1.00", "12345a", "[校验码] 应由6位数字组成！"},
    };
    // Both file formats have to yield the same two lists from the same cells.
    for (const char* name : {"rows.xlsx", "rows.xls"}) {
        SCOPED_TRACE(name);
        const Rows reader = Read(Workbook(name, rows));
        ExpectRows(reader.m_vecValidRows, valid, "valid");
        ExpectRows(reader.m_vecErrorRows, refused, "refused");
    }
}

// Amounts are written with a decimal point whatever the user's locale.
TEST_F(ExcelImportTest, AmountsKeepTheirDecimalPointUnderALocaleWithADecimalComma) {
    // Written before the locale is switched, so only the reading runs under the decimal comma.
    const QString path = Workbook("amount.xlsx", {QJsonArray{"3100232130", "12345678", "2020-05-06", 1234.5, ""}});
    // Copied into a string because the pointer returned by setlocale may no longer be valid after
    // the next call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/install-deps generates de_DE.UTF-8";
    // Makes sure that the locale really uses a comma; otherwise 1234.50 below would prove nothing.
    ASSERT_EQ(QString::asprintf("%s", std::localeconv()->decimal_point), ",");
    const Rows reader = Read(path);
    // The locale belongs to the whole process, so it is put back before the result is compared.
    std::setlocale(LC_ALL, previous.c_str());
    ExpectRows(reader.m_vecValidRows, {{"3100232130", "12345678", "2020-05-06", "1234.50", "", ""}}, "valid");
}

// The row checks' forms, checked by hand: full-width digits are no digits,
// and 29 February follows the Gregorian leap years.
TEST(KeyFieldForms, CodesNumbersAndCalendarDates) {
    // 1900 and 0100 divide by 100 but not by 400, so they have no 29 February; 2000 and 0400 do.
    // Year 0000 is refused and 0001 accepted. Month and day need two digits each and dashes
    // between them. The literal with the full-width digit is split in two because a hex escape
    // would otherwise swallow the digits after it.
    const std::pair<const char*, bool> dates[] = {
        {"2020-02-29", true},  {"2021-02-29", false}, {"1900-02-29", false}, {"2000-02-29", true},
        {"0400-02-29", true},  {"0100-02-29", false}, {"0000-01-01", false}, {"0001-01-01", true},
        {"9999-12-31", true},  {"2020-04-30", true},  {"2020-04-31", false}, {"2020-12-31", true},
        {"2020-00-10", false}, {"2020-13-01", false}, {"2020-01-00", false}, {"2020-01-32", false},
        {"2020-1-01", false},  {"2020/01/01", false}, {"2020-01-011", false}, {"2020-01-3a", false},
        {"\xef\xbc\x92" "020-01-01", false}, {"", false},
    };
    for (const auto& [date, valid] : dates) EXPECT_EQ(RequiredFields::IsCalendarDate(U(date)), valid) << date;
    // Ten or twelve digits make a code; nine, eleven and thirteen do not, nor do ten characters
    // with a dash among them.
    const std::pair<const char*, bool> codes[] = {
        {"3100232130", true}, {"044031900111", true}, {"31002321301", false}, {"310023213", false},
        {"0440319001112", false}, {"\xef\xbc\x93" "100232130", false}, {"31002321-0", false}, {"", false},
    };
    for (const auto& [code, valid] : codes) EXPECT_EQ(IsInvoiceCodeForm(U(code)), valid) << code;
    // Exactly eight digits: seven, nine, or a letter in the last place are refused.
    const std::pair<const char*, bool> numbers[] = {
        {"12345678", true}, {"1234567", false}, {"123456789", false}, {"1234567a", false}, {"", false},
    };
    for (const auto& [number, valid] : numbers) EXPECT_EQ(IsInvoiceNumberForm(U(number)), valid) << number;
}

TEST_F(ExcelImportTest, InvoiceTypeFollowsTheCodeAndCodesOutsideTheYearLimitAreNoCodes) {
    // In the ten-digit codes here the eighth digit decides: 1 gives type 1, 3 and 6 give 4, 2 and
    // 7 give 2, and 9 gives 0. In the twelve-digit codes starting with 0 it is the last two
    // digits, so 11 gives 10 and 04 gives 4. Zero is a well-formed code without a matching type,
    // -1 no code at all. The year digits, fifth and sixth or sixth and seventh, pass as 19 and
    // fail as 99 or 00.
    const std::pair<const char*, int> cases[] = {
        {"3100191130", 1},   {"3100195130", 1},   {"1100190630", 4},   {"1100190330", 4},   {"1100190730", 2},
        {"1100190230", 2},   {"1100190930", 0},   {"044031900111", 10}, {"044031900104", 4}, {"044031900105", 4},
        {"044031900106", 11}, {"044031900107", 11}, {"044031900112", 14}, {"044031900117", 15}, {"044031900199", 0},
        {"144031920111", 3}, {"144031930111", 0}, {"1100990630", -1}, {"1100000630", -1}, {"044039900111", -1},
        {"044030000111", -1}, {"04403190011", -1}, {"04403190011A", -1}, {"", -1},
    };
    for (const auto& [code, type] : cases) EXPECT_EQ(CDlgBillInput_ExcelInput::GetInvoiceTypeByCode(code), type) << code;
}

TEST_F(ExcelImportTest, ValidRowsAreSentAndTheRefusedRowsOfferedInAWorkbookThatImportsAgain) {
    OpenView();
    const QString path = Workbook("import.xlsx", {
        kKnownRow,
        QJsonArray{"31002321301", "04571312", "2024-03-22", 10, ""},
        QJsonArray{"3100232130", "04571313", "2021-02-29", 10, ""},
        QJsonArray{"044031900111", "04571314", "2024-03-22", 10, "12345"},
    });
    // Yes to the question in the summary opens the save dialog for the refused rows.
    answer = IDYES;
    for (const char* saved : {"refused.xls", "refused.xlsx"}) {
        SCOPED_TRACE(saved);
        const QString target = folder.filePath(saved);
        const qsizetype before = Log().size();
        boxes.clear();
        dialogs.clear();
        owners.clear();
        // The open dialog takes the source path during the start. The path is then replaced before
        // the wait lets events run, so that the save dialog after the summary receives the target
        // instead.
        chosen = {path};
        view->StartExcelInput();
        chosen = {target};
        // The summary is awaited before the workers, so that the checks below do not run before
        // the box has been raised.
        ASSERT_TRUE(WaitUntil([this] { return !boxes.isEmpty(); }, 20000));
        ASSERT_TRUE(WaitUntil([this] { return view->InputWorkerCount() == 0; }, 20000));

        const QList<QJsonObject> sent = Verifications(before);
        // One of the four rows passed the local checks; the other three are counted as failures
        // without a request.
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(RequestField(sent[0], "invId"), "0");
        EXPECT_EQ(RequestField(sent[0], "invoiceType"), "1");
        EXPECT_EQ(RequestField(sent[0], "collectionType"), "3");
        EXPECT_EQ(RequestField(sent[0], "invoiceCode"), "3100232130");
        // The cell held 2512.5; the request carries the amount in the two-decimal form the reader
        // produced.
        EXPECT_EQ(RequestField(sent[0], "totalAmount"), "2512.50");
        EXPECT_EQ(boxes, QStringList{U("excel发票导入:成功1,失败3条,失败数据是否导出Excel?")});
        EXPECT_EQ(icons, QList<QMessageBox::Icon>{QMessageBox::NoIcon});
        EXPECT_EQ(owners, QList<QWidget*>{view.get()});
        // Cleared here, after its check, while the other lists are cleared at the top of the pass.
        icons.clear();
        // The first entry is the open dialog, the second the save dialog.
        ASSERT_EQ(dialogs.size(), 2);
        // The save dialog offers both formats, xls first, and suggests a name of fourteen digits
        // without an extension.
        EXPECT_TRUE(QRegularExpression("^Excel\\(\\*\\.xls\\);Excel\\(\\*\\.xlsx\\)\\|\\d{14}$")
                        .match(dialogs[1])
                        .hasMatch())
            << dialogs[1].toStdString();
        // The totals are back to empty once the summary is done; otherwise the second pass would
        // report the rows of the first one again.
        EXPECT_TRUE(view->m_vecExcelFailed.isEmpty());
        EXPECT_EQ(view->m_nExcelSuccess, 0);
        EXPECT_EQ(view->m_nExcelPending, 0);

        const QJsonObject book = ReadIndependently(target);
        const QJsonArray sheets = book["sheets"].toArray();
        ASSERT_EQ(sheets.size(), 1);
        EXPECT_EQ(sheets[0]["name"].toString(), U("错误数据"));
        QMap<std::pair<int, int>, QString> cells;
        for (const QJsonValue& cell : sheets[0]["cells"].toArray()) {
            // Text cells keep leading zeros; as numbers, 044031900111 and 04571314 would lose them
            // and fail the form checks when imported again.
            EXPECT_EQ(cell["type"].toString(), "text");
            cells[{cell["row"].toInt(), cell["col"].toInt()}] = cell["value"].toString();
        }
        const QString tabs = U("\t\t\t\t\t\t\t  ");
        EXPECT_EQ(cells[std::make_pair(0, 0)],
                  U("说明：1.增值税专用发票必填项为发票代码、发票号码、开票日期、金额（不含税）。") + tabs +
                      U("2.增值税普通发票必填项为发票代码、发票号码、开票日期、校验码后六位。") + tabs +
                      U("3.此模板只适用于增值税专用发票与增值税普通发票。"));
        const char* headers[] = {"发票代码", "发票号码", "开票日期", "金额", "校验码后六位", "错误原因"};
        for (int col = 0; col < 6; ++col) EXPECT_EQ(cells[std::make_pair(1, col)], U(headers[col]));
        const QStringList rowTwo = {"31002321301", "04571312", "2024-03-22", "10.00", "",
                                    U("[发票代码] 格式不正确！")};
        // The empty check code may be a blank cell or no cell at all: value() gives an empty
        // string for a missing key, so both pass.
        for (int col = 0; col < 6; ++col) EXPECT_EQ(cells.value(std::make_pair(2, col)), rowTwo[col]) << col;
        EXPECT_EQ(cells[std::make_pair(3, 5)], U("[开票日期] 格式不正确或数据不合理！"));
        EXPECT_EQ(cells[std::make_pair(4, 5)], U("[校验码] 应由6位数字组成！"));

        // Corrected, the refused rows import again.
        std::unique_ptr<CWorkbook> corrected =
            QString(saved).endsWith(".xlsx") ? CWorkbook::CreateXlsxBook() : CWorkbook::CreateXlsBook();
        ASSERT_TRUE(corrected->load(target));
        CWorksheet* sheet = corrected->getSheet(0);
        // One cell per row is corrected: the eleven-digit code, the 29 February of a common year
        // and the five-digit check code. The reasons in the sixth column stay, which also shows
        // that the import ignores that column.
        sheet->writeStr(2, 0, "3100232131");
        sheet->writeStr(3, 2, "2024-02-29");
        sheet->writeStr(4, 4, "123456");
        ASSERT_TRUE(corrected->save(target));
        const Rows again = Read(target);
        ExpectRows(again.m_vecValidRows,
                   {{"3100232131", "04571312", "2024-03-22", "10.00", "", ""},
                    {"3100232130", "04571313", "2024-02-29", "10.00", "", ""},
                    {"044031900111", "04571314", "2024-03-22", "10.00", "123456", ""}},
                   "corrected");
        EXPECT_TRUE(again.m_vecErrorRows.isEmpty());
    }
}

TEST_F(ExcelImportTest, AWorkbookThatDoesNotOpenEndsTheWholeImportWithNothingSent) {
    OpenView();
    const QString good = Workbook("good.xlsx", {kKnownRow});
    // The extension is that of a workbook while the content is plain text, so the failure comes
    // from opening the file.
    const QString notABook = folder.filePath("notes.xls");
    QFile file(notABook);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some text, no workbook");
    file.close();
    // Set to a value other than zero, so that the check below shows the failed import resetting
    // it.
    view->m_nInputKind = 2;
    // The readable workbook comes first and holds a valid row, yet nothing of it may be sent once
    // the second one fails.
    Import({good, notABook});
    EXPECT_EQ(boxes, QStringList{U("打开excel文件失败！请重试！")});
    EXPECT_EQ(icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    EXPECT_TRUE(Verifications().isEmpty());
    EXPECT_EQ(view->m_nRunningInputs, 0);
    EXPECT_EQ(view->m_nInputKind, 0);

    // A cancelled open dialog starts nothing either.
    boxes.clear();
    Import({});
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(Verifications().isEmpty());
}

TEST_F(ExcelImportTest, OnlyFailuresAreReported) {
    OpenView();
    // Different from the 2000 expected below, so the interval of the running timer cannot simply
    // be this preset.
    view->m_nPollPeriod = 3000;
    Import({Workbook("verified.xlsx", {kKnownRow})});
    EXPECT_EQ(Verifications().size(), 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(view->m_nExcelPending, 0);
    EXPECT_TRUE(view->IsTimerActive(CViewBillInputPurchase::kTimerPoll));
    EXPECT_EQ(view->TimerInterval(CViewBillInputPurchase::kTimerPoll), 2000);

    // Rows that all fail the local checks are reported though none is sent.
    Import({Workbook("local.xlsx", {QJsonArray{"1", "2", "2020-01-01", 1, ""}, QJsonArray{"", "", "", 1, ""}})});
    // Still the one request of the first import: neither of the two new rows reached the service.
    EXPECT_EQ(Verifications().size(), 1);
    EXPECT_EQ(boxes, QStringList{U("excel发票导入:成功0,失败2条,失败数据是否导出Excel?")});
    // The two entries are the open dialogs of the two imports; a save dialog would have been a
    // third.
    EXPECT_TRUE(dialogs.size() == 2) << "No offers no save dialog";
    EXPECT_TRUE(view->m_vecExcelFailed.isEmpty()) << "declining drops the failed rows";
}

TEST_F(ExcelImportTest, ARefusedRowsWorkbookThatCannotBeSavedIsReported) {
    OpenView();
    // A plain file takes the place of the target's folder, so nothing can be created below it.
    QFile plain(folder.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    answer = IDYES;
    chosen = {Workbook("one.xlsx", {QJsonArray{"1", "2", "2020-01-01", 1, ""}})};
    view->StartExcelInput();
    chosen = {folder.filePath("plain/refused.xls")};
    // The first box is the summary, answered with Yes; the second is the message about the failed
    // save.
    ASSERT_TRUE(WaitUntil([this] { return boxes.size() == 2; }, 20000));
    EXPECT_EQ(boxes[1], U("导出文件保存失败！"));
    EXPECT_EQ(icons[1], QMessageBox::Critical);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("plain/refused.xls")));
}

TEST_F(ExcelImportTest, TheTemplateIsSavedAsTheServiceServesItAndNoImportFollows) {
    OpenView();
    const QString target = folder.filePath(U("模板.xlsx"));
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString path;
        bool saved;
    };
    QFile old(target);
    // The order matters. The first case leaves a downloaded template at the target, the second
    // must keep that file when the service fails, and the third uses the same file as if it were a
    // folder.
    const Case cases[] = {
        {"saved over an old file", [&] {
             ASSERT_TRUE(old.open(QIODevice::WriteOnly));
             old.write("old");
             old.close();
         }, target, true},
        {"refused by the service", [] { DevService::Instance().InjectFault("/download/invoiceTemplate", "http500"); },
         target, false},
        {"folder is a plain file", [] {}, folder.filePath(U("模板.xlsx/x.xlsx")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        dialogs.clear();
        c.arrange();
        // Read after the case has been arranged and before the download, so it is the content a
        // failed download has to leave behind.
        const QByteArray before = QFile::exists(target) ? [&] {
            QFile f(target);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }() : QByteArray();
        chosen = {c.path};
        CDlgBillInput_ExcelInput dialog;
        dialog.show();
        QTest::mouseClick(dialog.findChild<CGdipButton*>("1169"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs[0], U("Excel Files (*.xlsx)|发票录入模板.xlsx"));
        QFile saved(target);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        if (c.saved) {
            EXPECT_TRUE(boxes.isEmpty());
            const QList<QJsonObject> served = RequestsTo("/download/invoiceTemplate");
            ASSERT_FALSE(served.isEmpty());
            EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(),
                      served.last()["servedSha256"].toString().toLatin1());
            const QJsonArray cells = ReadIndependently(target)["sheets"][0]["cells"].toArray();
            ASSERT_GE(cells.size(), 2);
            EXPECT_TRUE(cells[0]["value"].toString().startsWith(U("说明")));
            EXPECT_EQ(cells[1]["value"].toString(), U("发票代码"));
            // The second cell found is the first heading, in row index 1: the template has the
            // same two leading rows that the import skips.
            EXPECT_EQ(cells[1]["row"].toInt(), 1);
        } else {
            EXPECT_EQ(boxes, QStringList{U("保存失败！")});
            EXPECT_EQ(bytes, before) << "a failed download leaves the file the user had";
        }
        // No partial download may remain in the folder, whether the case succeeded or failed.
        EXPECT_EQ(QDir(folder.path()).entryList({"*.download"}, QDir::Files), QStringList());
    }
    EXPECT_TRUE(Verifications().isEmpty());

    // A cancelled save dialog keeps the dialog open.
    chosen.clear();
    CDlgBillInput_ExcelInput dialog;
    dialog.show();
    QTest::mouseClick(dialog.findChild<CGdipButton*>("1169"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
}

// The button runs the dialog; "导入模板" goes on to the import. The company
// menu runs a waiting spreadsheet import too.
TEST_F(ExcelImportTest, TheButtonAndTheCompanyMenuRunTheImport) {
    OpenView();
    chosen = {Workbook("menu.xlsx", {kKnownRow})};
    // Queued before the click, because the click runs the modal dialog and returns only when it
    // has ended; the callback fires inside the dialog's event loop.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), U("EXCEL录入"));
        QTest::mouseClick(dialog->findChild<CGdipButton*>("1170"), Qt::LeftButton);
    });
    QTest::mouseClick(view->GetDlgItem<CGdipButton>(CViewBillInputPurchase::IDC_BTN_EXCEL), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this] { return Verifications().size() == 1; }, 20000));

    view->m_vecMenuOrgs = g_AppConfig.Companies;
    ASSERT_FALSE(view->m_vecMenuOrgs.isEmpty());
    // Marks a spreadsheet import as waiting for the choice of a company. The command consumes it,
    // and the same chosen workbook is read again, which gives the second verification.
    view->m_nInputKind = 2;
    view->OnCommand(CViewBillInputPurchase::ID_COMPANY_MENU_FIRST);
    ASSERT_TRUE(WaitUntil([this] { return Verifications().size() == 2; }, 20000));
    EXPECT_EQ(view->m_nInputKind, 0);
}

// Imports that overlap are reported together, by the worker that ends last.
TEST_F(ExcelImportTest, OverlappingImportsGiveOneCombinedSummary) {
    OpenView();
    const QString known = Workbook("known.xlsx", {kKnownRow, QJsonArray{"1", "2", "2020-01-01", 1, ""}});
    const QString unknown = Workbook("unknown.xlsx", {QJsonArray{"3100232130", "99999999", "2024-03-22", 1, ""},
                                                      QJsonArray{"", "", "", 1, ""}});
    // Keeps the first reply back for 1.5 seconds, so that the second import starts while the first
    // is still running.
    DevService::Instance().InjectHold(kVerifyRoute, 1500);
    chosen = {known};
    view->StartExcelInput();
    chosen = {unknown};
    view->StartExcelInput();
    ASSERT_TRUE(WaitUntil([this] { return view->InputWorkerCount() == 0; }, 20000));
    QCoreApplication::sendPostedEvents();
    // The known invoice is the one success. The failures are the two rows refused locally, one
    // from each workbook, and the unknown invoice refused by the service.
    EXPECT_EQ(boxes, QStringList{U("excel发票导入:成功1,失败3条,失败数据是否导出Excel?")});
    EXPECT_EQ(Verifications().size(), 2);

    boxes.clear();
    const QString refused = Workbook("refused.xlsx", {QJsonArray{"3100232130", "99999998", "2024-03-22", 1, ""}});
    chosen = {refused};
    // Four workers whose replies all come after the last has started.
    for (int i = 0; i < 4; ++i) DevService::Instance().InjectHold(kVerifyRoute, 1000);
    for (int i = 0; i < 4; ++i) view->StartExcelInput();
    ASSERT_TRUE(WaitUntil([this] { return view->InputWorkerCount() == 0; }, 20000));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(boxes, QStringList{U("excel发票导入:成功0,失败4条,失败数据是否导出Excel?")});
    EXPECT_EQ(view->m_nRunningInputs, 0);
    EXPECT_EQ(view->m_nExcelPending, 0);
}

TEST_F(ExcelImportTest, ClosingTheViewWhileAReplyIsHeldEndsWithoutASummary) {
    OpenView();
    DevService::Instance().InjectHold(kVerifyRoute, 1500);
    chosen = {Workbook("held.xlsx", {QJsonArray{"3100232130", "99999999", "2024-03-22", 1, ""}})};
    view->StartExcelInput();
    // The request has arrived but its reply is held, so the worker is certain to be waiting when
    // the view is destroyed.
    ASSERT_TRUE(WaitUntil([] { return !RequestsTo(kVerifyRoute).isEmpty(); }, 20000));
    view.reset();
    // Delivers whatever was still posted when the view went, so that a late summary would show up
    // in the check below.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.isEmpty());
}
