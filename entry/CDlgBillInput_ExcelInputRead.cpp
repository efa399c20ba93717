// The spreadsheet import's reading: the chosen workbooks, their rows as key
// fields, and the checks that decide which rows are sent.
#include "CDlgBillInput_ExcelInput.h"

#include "KeyFieldPatterns.h"

#include <AppFileDialog.h>
#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CWorkbook.h>
#include <RequiredFields.h>

#include <climits>
#include <utility>

namespace {

constexpr int kFirstRowOffset = 2;  // the explanation line and the headers
// These are the sheet's own column numbers, counted from 0; further columns are ignored.
constexpr int kCodeColumn = 0, kNumberColumn = 1, kDateColumn = 2, kAmountColumn = 3, kCheckCodeColumn = 4;
constexpr int kYearStyle = 0;

constexpr qsizetype kCheckCodeDigits = 6;

// As the Windows conversion cuts it: a value outside 32 bits, or none at
// all, gives the smallest 32-bit number.
int CutTo32Bits(double value) {
    // The test is negated so that NaN, which fails both comparisons, also ends here. Converting
    // such a value directly would be undefined behaviour. A fraction is cut off: 2147483647.5
    // still gives 2147483647.
    if (!(value > double(INT_MIN) - 1 && value < double(INT_MAX) + 1)) return INT_MIN;
    return static_cast<int>(value);
}

// The result has the year-month-day form, such as 2024-03-05. A value that cannot be unpacked
// gives an empty text, which RowError then reports as a missing date.
QString DateText(const CWorksheet& sheet, double value) {
    int year = 0, month = 0, day = 0;
    if (!sheet.dateUnpack(value, year, month, day)) return {};
    return QString::asprintf("%d-%02d-%02d", year, month, day);
}

QString CellText(const CWorksheet& sheet, int row, int col) {
    if (sheet.cellType(row, col) == CellType::Number) {
        const double value = sheet.readNum(row, col);
        if (col == kAmountColumn) return QString::number(value, 'f', 2);  // never the user's locale
        // A plain number without a date format is not taken for a date; the field stays empty and
        // the row is refused.
        if (col == kDateColumn) return sheet.isDate(row, col) ? DateText(sheet, value) : QString();
        // A number cell holds no leading zeros, so a 12-digit code that starts with 0 has to come
        // from a text cell.
        return QString::number(CutTo32Bits(value));
    }
    return sheet.readStr(row, col);  // only number cells carry a date format
}

// The pointer leads into the given row and is good only as long as that row lives.
QString* FieldOfColumn(InvoiceKeyFields& row, int col) {
    switch (col) {
    case kCodeColumn: return &row.invoiceCode;
    case kNumberColumn: return &row.invoiceNumber;
    case kDateColumn: return &row.billingDate;
    case kAmountColumn: return &row.totalAmount;
    case kCheckCodeColumn: return &row.checkCode;
    default: return nullptr;
    }
}

int TypeOfTenDigitCode(QChar eighth) {
    switch (eighth.unicode()) {
    case '1':
    case '5': return 1;
    case '6':
    case '3': return 4;
    case '7':
    case '2': return 2;
    default: return 0;
    }
}

int TypeOfTwelveDigitCode(const QString& code) {
    // The caller must pass 12 characters. For 133011820154 the eighth digit, 2, gives type 3;
    // 011001900111 starts with 0, so its last two digits, 11, give type 10.
    if (code[0] != QLatin1Char('0')) return code[7] == QLatin1Char('2') ? 3 : 0;
    const QString last = code.right(2);
    if (last == QLatin1String("11")) return 10;
    if (last == QLatin1String("04") || last == QLatin1String("05")) return 4;
    if (last == QLatin1String("06") || last == QLatin1String("07")) return 11;
    if (last == QLatin1String("12")) return 14;
    if (last == QLatin1String("17")) return 15;
    return 0;
}

// The year digits of a code are compared with the last two digits of the
// current year: a code from a later year cannot have been issued yet.
int CurrentYearLimit() { return g_AppUtility.FormatCurrentTime(kYearStyle).right(2).toInt(); }

int InvoiceTypeByCode(const QString& code, int yearLimit) {
    // This test must come first, as the positions below are read without looking at the length.
    if (!IsInvoiceCodeForm(code)) return -1;
    // The year is digits 5 and 6 of a 10-digit code, 6 and 7 of a 12-digit one: 3300171320 gives
    // 17, and its eighth digit, 3, gives type 4.
    const int year = code.mid(code.size() == 12 ? 5 : 4, 2).toInt();
    if (year < 1 || year > yearLimit) return -1;
    return code.size() == 10 ? TypeOfTenDigitCode(code[7]) : TypeOfTwelveDigitCode(code);
}

// A code that gives 0 or -1 asks for no check code.
bool NeedsCheckCode(const QString& code, int yearLimit) {
    const int type = InvoiceTypeByCode(code, yearLimit);
    return type == 4 || type == 10 || type == 14;
}

// The reason the row is refused; empty for a row that is sent.
QString RowError(const InvoiceKeyFields& row, int yearLimit) {
    // The first failing rule names the reason. The amount is not looked at, so a row without one
    // can pass.
    if (row.invoiceCode.isEmpty() || row.invoiceNumber.isEmpty() || row.billingDate.isEmpty())
        return QStringLiteral("发票代码、发票号码、开票日期 为必填项");
    if (!IsInvoiceCodeForm(row.invoiceCode)) return QStringLiteral("[发票代码] 格式不正确！");
    if (!IsInvoiceNumberForm(row.invoiceNumber)) return QStringLiteral("[发票号码] 格式不正确！");
    if (!RequiredFields::IsCalendarDate(row.billingDate)) return QStringLiteral("[开票日期] 格式不正确或数据不合理！");
    if (NeedsCheckCode(row.invoiceCode, yearLimit) && (row.checkCode.size() != kCheckCodeDigits || !IsAsciiDigits(row.checkCode)))
        return QStringLiteral("[校验码] 应由6位数字组成！");
    return {};
}

}  // namespace

int CDlgBillInput_ExcelInput::ImportExcel() {
    m_vecValidRows.clear();
    m_vecErrorRows.clear();
    const QStringList paths =
        AppOpenFilesDialog(QtNameFilters(QStringLiteral("Excel Files (*.xlsx)|*.xlsx|Excel Files (*.xls)|*.xls||")));
    if (paths.isEmpty()) return 0;
    for (const QString& path : paths) {
        if (path.isEmpty()) continue;
        // One workbook that fails discards the rows of those read before it too, so an import is
        // taken whole or not at all.
        if (ReadExcelFile(path) == -1) {
            m_vecValidRows.clear();
            m_vecErrorRows.clear();
            AppMessageBox(nullptr, QStringLiteral("打开excel文件失败！请重试！"), MB_ICONERROR);
            return 0;
        }
    }
    return 1;
}

int CDlgBillInput_ExcelInput::ReadExcelFile(const QString& path) {
    // The name's ending alone picks the reader, in either case of letters; everything but .xlsx is
    // opened as the older format.
    const bool xlsx = path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
    const std::unique_ptr<CWorkbook> book = xlsx ? CWorkbook::CreateXlsxBook() : CWorkbook::CreateXlsBook();
    if (book == nullptr || !book->load(path)) return -1;
    const CWorksheet* sheet = book->getSheet(0);
    if (sheet == nullptr) return -1;
    const int yearLimit = CurrentYearLimit();
    // lastRow is exclusive: with firstRow 0 and lastRow 5, rows 2, 3 and 4 are read.
    for (int row = sheet->firstRow() + kFirstRowOffset; row < sheet->lastRow(); ++row) {
        InvoiceKeyFields fields;
        // Columns are not shifted to the first used one: if that is column 1, invoiceCode stays
        // empty and the row is refused.
        for (int col = sheet->firstCol(); col < sheet->lastCol(); ++col)
            if (QString* field = FieldOfColumn(fields, col)) *field = CellText(*sheet, row, col);
        CheckRow(std::move(fields), yearLimit);
    }
    return 0;
}

void CDlgBillInput_ExcelInput::CheckRow(InvoiceKeyFields row, int yearLimit) {
    // The reason must be set before the row is moved into a list.
    row.errorMsg = RowError(row, yearLimit);
    if (row.errorMsg.isEmpty())
        m_vecValidRows.append(std::move(row));
    else
        m_vecErrorRows.append(std::move(row));
}

// The year limit is taken afresh at each call, while ReadExcelFile takes it once for a whole
// sheet.
int CDlgBillInput_ExcelInput::GetInvoiceTypeByCode(const QString& code) {
    return InvoiceTypeByCode(code, CurrentYearLimit());
}
