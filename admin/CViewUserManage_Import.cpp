// The employee import from a filled-in template and the workbook of the rows
// it could not add.
#include "CViewUserManage.h"

#include <AddUserResult.h>
#include <AppFileDialog.h>
#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <CWorkbook.h>
#include <CWorksheet.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Marks an employee without a matching company. CheckEmployee compares against it, so it must
// differ from every real company id.
constexpr int kOrgNotFound = -1111;
// Rows and columns count from 0: row 0 holds the instruction, row 1 the captions, and employees
// start at row 2. Import and export share this layout, so a change here affects both.
constexpr int kFirstDataRow = 2;
constexpr int kFeeCaptionRow = 1;
constexpr int kFirstQuotaColumn = 5;

// The "/r/n" and "//r//n" are part of the text, not line breaks.
const char* const kInstruction =
    "说明://r//n1.不能对本Excel工作表标题项进行增加、删除、修改，否则影响数据录入；/r/n2.导入列表默认员工权限，"
    "添加财务权限请在系统中手动添加；/r/n3.此Excel表格公司名称只能为一个，多公司请重新生成Excel表格并再次录入；"
    "/r/n4.该表中的公司名称要与系统设置模块中的公司信息相匹配，否则影响数据录入；/r/n5.带“*”号的为必填项，"
    "缺失一项则影响数据录入；/r/n6.手机号必须保证唯一性，否则影响数据录入";

// A number cell as a whole number cut toward zero, written the same in every
// locale.
QString WholeNumberText(double value) {
    // A cast from a double outside the integer's range is undefined, hence the clamp first; 12.9
    // gives 12 and -3.7 gives -3.
    constexpr double kLimit = 9.2e18;  // inside the range of a 64-bit integer
    const auto whole = static_cast<int64_t>(std::clamp(std::trunc(value), -kLimit, kLimit));
    char digits[24];
    // to_chars writes no terminating zero, so the length comes from the end pointer. The longest
    // result, a sign and 19 digits, fits the 24 characters.
    const auto end = std::to_chars(std::begin(digits), std::end(digits), whole).ptr;
    return QString::fromLatin1(digits, int(end - digits));
}

// A mobile number typed as a number is stored as a double; going through WholeNumberText yields
// its plain digits, without exponent or decimals.
QString CellText(const CWorksheet& sheet, int row, int column) {
    if (sheet.cellType(row, column) == CellType::Number) return WholeNumberText(sheet.readNum(row, column));
    return sheet.readStr(row, column);
}

// Removes inner spaces as well as outer ones, so "A B " becomes "AB"; other white space stays.
QString WithoutBlanks(QString text) {
    text.remove(QLatin1Char(' '));
    return text;
}

// Columns 0 to 4 are fixed, and each later one up to lastCol, which is excluded, becomes a quota
// pair of its caption in row 1 and this row's text. Columns before firstCol leave their fields
// empty, which CheckEmployee refuses for the first three.
UserInfo ReadEmployee(const CWorksheet& sheet, int row) {
    UserInfo user;
    user.orgId = kOrgNotFound;
    user.userRole = Text("员工权限");
    for (int column = sheet.firstCol(); column < sheet.lastCol(); ++column) {
        const QString text = CellText(sheet, row, column);
        switch (column) {
        case 0: user.orgName = WithoutBlanks(text); break;
        case 1: user.department = text; break;
        case 2: user.name = text; break;
        case 3: user.mobile = text; break;
        case 4: user.email = text; break;
        default:
            if (column >= kFirstQuotaColumn) user.quota.append({CellText(sheet, kFeeCaptionRow, column), text});
        }
    }
    return user;
}

// The template's fee-type columns are those of the organisation, in order.
bool FeeTypesMatch(const CWorksheet& sheet) {
    const QList<FeeTypeInfo>& feeTypes = g_AppConfig.FeeTypes;
    // With 3 fee types the sheet must reach a lastCol of at least 11, while the captions compared
    // are those in columns 5 to 7.
    if (sheet.lastCol() < feeTypes.size() + 8) return false;
    for (int i = 0; i < feeTypes.size(); ++i)
        if (CellText(sheet, kFeeCaptionRow, kFirstQuotaColumn + i) != feeTypes[i].name) return false;
    return true;
}

// Goes through the whole list, so of several companies with the same name the last one wins.
int OrgIdByName(const QString& name) {
    int orgId = kOrgNotFound;
    for (const OrgInfo& company : std::as_const(g_AppConfig.Companies))
        if (company.orgName == name) orgId = company.orgId;
    return orgId;
}

// The reason the row is refused, empty when it may be sent; the employee
// takes its company's id.
QString CheckEmployee(const CWorksheet& sheet, UserInfo& user) {
    // Checks run in order and the first failure gives the reason. The company id is looked up
    // last, so a row refused earlier keeps kOrgNotFound.
    if (user.orgName.isEmpty() || user.department.isEmpty() || user.name.isEmpty()) return Text("数据不完整");
    if (!g_AppConfig.FeeTypes.isEmpty() && !FeeTypesMatch(sheet)) return Text("模板费用类型与公司下费用类型设置项不符");
    QString message;
    if (!CAppUtility::IsMobileNumber(user.mobile, message)) return message;
    user.orgId = OrgIdByName(user.orgName);
    if (user.orgId == kOrgNotFound) return Text("此公司不存在");
    return {};
}

// The accepted employees by company, companies in the order of their first
// employee.
QList<QList<UserInfo>> GroupByCompany(const QList<UserInfo>& users) {
    // order[i] is the company id of groups[i], so both lists must grow together. Employees with
    // company ids 7, 3, 7 give two groups: the first and third employee, then the second.
    QList<int> order;
    QList<QList<UserInfo>> groups;
    for (const UserInfo& user : users) {
        qsizetype group = order.indexOf(user.orgId);
        if (group < 0) {
            order.append(user.orgId);
            groups.append(QList<UserInfo>());
            group = groups.size() - 1;
        }
        groups[group].append(user);
    }
    return groups;
}

}  // namespace

int CViewUserManage::ImportUsers(const QString& path) {
    const int dot = int(path.lastIndexOf(QLatin1Char('.')));
    // The extension alone picks the format, in any letter case: "staff.XLSX" opens as xlsx, while
    // any other name, or one without a dot, is read as xls.
    const bool xlsx = dot >= 0 && path.mid(dot).compare(QStringLiteral(".xlsx"), Qt::CaseInsensitive) == 0;
    std::unique_ptr<CWorkbook> book = xlsx ? CWorkbook::CreateXlsxBook() : CWorkbook::CreateXlsBook();
    // The order matters: the sheet is asked for only after a successful load.
    if (!book || !book->load(path) || book->getSheet(0) == nullptr) return -1;
    const CWorksheet& sheet = *book->getSheet(0);

    // Every row ends up either in accepted or in failed, and failed[i] belongs to reasons[i]; each
    // later append must keep that pairing.
    QList<UserInfo> accepted;
    QList<UserInfo> failed;
    QStringList reasons;
    for (int row = kFirstDataRow; row < sheet.lastRow(); ++row) {
        UserInfo user = ReadEmployee(sheet, row);
        const QString refusal = CheckEmployee(sheet, user);
        if (refusal.isEmpty()) {
            accepted.append(user);
            continue;
        }
        failed.append(user);
        reasons.append(refusal);
    }
    // The sheet belongs to the book and must not be used from here on; the lists hold all that is
    // still needed.
    book->release();

    bool anyAdded = false;
    QList<UserInfo> refused;
    QStringList refusals;
    for (const QList<UserInfo>& group : GroupByCompany(accepted)) {
        AddUserResult result;
        QString message;
        // One call per company, with one empty charge list per employee. A company whose call
        // fails does not stop the next ones.
        if (g_ServiceClient.AddUser(group, QList<QList<int>>(group.size()), result, message) != 0) {
            // A refused call added none of them.
            for (const UserInfo& user : group) {
                refused.append(user);
                refusals.append(message);
            }
            continue;
        }
        anyAdded = true;
        // A successful call can still refuse single employees. value(i) gives an empty text where
        // a reason is absent, so refusals stays as long as refused.
        refused += result.errorUser;
        for (qsizetype i = 0; i < result.errorUser.size(); ++i) refusals.append(result.errorInfo.value(i));
    }
    // The view is refreshed once after all companies, with empty role and name for the query, and
    // not at all when no call succeeded.
    if (anyAdded) {
        ReloadDepartments();
        QueryUsers(QString(), QString());
    }
    // Rows refused by the local checks come first, then those refused by the service.
    failed += refused;
    reasons += refusals;
    if (failed.isEmpty()) return 0;

    const QString question = Text("员工录入失败%1条,失败数据是否导出Excel?").arg(failed.size());
    // Declining the export or cancelling the file dialog still counts as a completed import, since
    // the accepted employees have already been sent.
    if (AppMessageBox(this, question, MB_YESNO) != IDYES) return 0;
    const QString target = AppSaveFileDialog(g_AppUtility.FormatCurrentTime(4), QtNameFilters(QStringLiteral("Excel(*.xlsx)|*.xlsx||")));
    if (target.isEmpty()) return 0;
    if (ExportFailedUsers(target, failed, reasons) == 0) return 0;
    AppMessageBox(this, Text("导出文件保存失败！"), MB_ICONERROR);
    return -1;
}

int CViewUserManage::ExportFailedUsers(const QString& path, const QList<UserInfo>& users, const QStringList& reasons) {
    std::unique_ptr<CWorkbook> book = CWorkbook::CreateXlsxBook();
    CWorksheet* sheet = book->addSheet(Text("错误数据"));
    sheet->writeStr(0, 0, Text(kInstruction));
    sheet->setMerge(0, 0, 0, 5);
    const QString captions[] = {Text("公司名称"), Text("部门名称"), Text("姓名"), Text("手机号"), QStringLiteral("email")};
    int column = 0;
    for (const QString& caption : captions) sheet->writeStr(1, column++, caption);
    // The quota captions come from the first user, so the columns line up for users with the same
    // fee types in the same order. Without users only the fixed captions and the reason caption
    // are written.
    const QList<StringPair> firstQuota = users.isEmpty() ? QList<StringPair>() : users.first().quota;
    for (const StringPair& quota : firstQuota) sheet->writeStr(1, column++, quota.key);
    sheet->writeStr(1, column, Text("错误原因"));
    for (int n = 0; n < users.size(); ++n) {
        const UserInfo& user = users[n];
        // User n goes to row 2 + n, below the instruction and the captions.
        const int row = kFirstDataRow + n;
        const QString cells[] = {user.orgName, user.department, user.name, user.mobile, user.email};
        column = 0;
        for (const QString& cell : cells) sheet->writeStr(row, column++, cell);
        for (const StringPair& quota : user.quota) sheet->writeStr(row, column++, quota.value);
        // column now stands just past the last quota: with 2 quotas the reason lands in column 7,
        // under its caption.
        sheet->writeStr(row, column, reasons.value(n));
    }
    // The result is kept in a variable because the book has to be saved before it is released.
    const bool saved = book->save(path);
    book->release();
    return saved ? 0 : -1;
}
