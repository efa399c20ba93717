// The employee import against the stand-in: workbooks written by openpyxl
// and by our own .xls writer, the row checks, one add per company, and the
// error workbook read back with openpyxl.
#include "UserManageViewTest.h"

#include <CWorkbook.h>
#include <CWorksheet.h>
#include <WorkbookTestSupport.h>

#include <QDir>
#include <QFileDialog>
#include <QJsonDocument>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>

#include <clocale>
#include <string>

namespace {

using View = CViewUserManage;

// The error workbook's cell 0,0 is compared with this text character by character. In C++ the
// "/r/n" pieces are plain slashes and letters, not escapes, so they must reach the sheet as
// written.
const char* const kInstruction =
    "说明://r//n1.不能对本Excel工作表标题项进行增加、删除、修改，否则影响数据录入；/r/n2.导入列表默认员工权限，"
    "添加财务权限请在系统中手动添加；/r/n3.此Excel表格公司名称只能为一个，多公司请重新生成Excel表格并再次录入；"
    "/r/n4.该表中的公司名称要与系统设置模块中的公司信息相匹配，否则影响数据录入；/r/n5.带“*”号的为必填项，"
    "缺失一项则影响数据录入；/r/n6.手机号必须保证唯一性，否则影响数据录入";

QJsonArray Rows(std::initializer_list<QJsonArray> rows) {
    QJsonArray all;
    for (const QJsonArray& row : rows) all.append(row);
    return all;
}

// A heading, the captions with two fee types, then six employees: two of the
// head company (the second refused by the service for its mobile number),
// one of the branch with blanks in its name, and three that fail the checks.
QJsonArray SixEmployees() {
    // Counted from 0, the employees are rows 2 to 7. The first one's mobile number and fee are
    // numeric cells, the second one's are texts. The fourth has no department and also a bad
    // number, "123"; the tests expect the missing field as the reason, so that check comes first.
    // The fifth has eleven digits but starts with 12.
    return Rows({
        {Utf8("员工录入模板")},
        {Utf8("*公司名称"), Utf8("*部门名称"), Utf8("*姓名"), Utf8("*手机号"), "email", Utf8("交通费"), Utf8("餐饮费")},
        {Utf8("示例科技有限公司"), Utf8("销售部"), Utf8("周一"), 13800138001.0, "zhou@example.com", 1500.75},
        {Utf8(" 示例科技（北京） 有限公司 "), Utf8("综合部"), Utf8("吴二"), "13800138002", "", "20", "30"},
        {Utf8("示例科技有限公司"), Utf8("销售部"), Utf8("郑三"), "13800000002", "", "", ""},
        {Utf8("示例科技有限公司"), "", Utf8("钱四"), "123", "", "1", "2"},
        {Utf8("示例科技有限公司"), Utf8("销售部"), Utf8("冯五"), "12800138000"},
        {Utf8("未知公司"), Utf8("销售部"), Utf8("陈六"), "13800138006"},
    });
}

// The rows as our own writer writes them: texts and numbers, null for no cell.
void WriteWithOurWriter(const QString& path, const QJsonArray& rows) {
    std::unique_ptr<CWorkbook> book =
        path.endsWith(".xlsx") ? CWorkbook::CreateXlsxBook() : CWorkbook::CreateXlsBook();
    CWorksheet* sheet = book->addSheet("Sheet1");
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonArray row = rows[r].toArray();
        for (int c = 0; c < row.size(); ++c) {
            // An empty string still makes a text cell; null matches neither branch and leaves the
            // cell out.
            if (row[c].isString()) sheet->writeStr(r, c, row[c].toString());
            else if (row[c].isDouble()) sheet->writeNum(r, c, row[c].toDouble());
        }
    }
    // ASSERT_TRUE leaves this helper but not the calling test, which goes on after a failed save.
    ASSERT_TRUE(book->save(path)) << book->errorMessage().toStdString();
}

struct PostedUser {
    QString name;
    QString mobile;
    QJsonObject quota;
};

// The employees of each addUser post, with the company id of each.
QList<QPair<int, QList<PostedUser>>> PostedAdds(const QList<QJsonObject>& requests) {
    // The post's "obj" field is JSON held as text, and inside it each user's quota is JSON text
    // again, so both need a parse of their own. A post without users still gets its entry, so the
    // result has one entry per request.
    QList<QPair<int, QList<PostedUser>>> posts;
    for (const QJsonObject& request : requests) {
        const QJsonObject document =
            QJsonDocument::fromJson(request["fields"].toObject()["obj"].toString().toUtf8()).object();
        QList<PostedUser> users;
        for (const QJsonValue& user : document["users"].toArray())
            users.append({user["name"].toString(), user["mobile"].toString(),
                          QJsonDocument::fromJson(user["quota"].toString().toUtf8()).object()});
        posts.append({document["orgId"].toInt(), users});
    }
    return posts;
}

// The cells openpyxl sees in the first sheet, by "row,col".
QMap<QString, QString> CellsOf(const QJsonObject& sheet) {
    // Going through QVariant turns numbers into text too, so a number 1 and a text "1" both
    // compare as "1".
    QMap<QString, QString> cells;
    for (const QJsonValue& cell : sheet["cells"].toArray())
        cells[QString("%1,%2").arg(cell["row"].toInt()).arg(cell["col"].toInt())] = cell["value"].toVariant().toString();
    return cells;
}

// Puts the C library and Qt on a German locale for its lifetime.
class GermanLocale {
public:
    // setlocale with null just reports the current setting, and the text it returns may be
    // overwritten by the next call, so a copy is kept.
    GermanLocale() : m_previous(std::setlocale(LC_ALL, nullptr)) {
        EXPECT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/install-deps provides de_DE.UTF-8";
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~GermanLocale() {
        std::setlocale(LC_ALL, m_previous.c_str());
        QLocale::setDefault(QLocale::c());
    }

private:
    std::string m_previous;
};

}  // namespace

class UserImportTest : public UserManageViewTest {
protected:
    // The fee types are cleared after Open, so that the column check against them does not refuse
    // the six-employee book, whose last used column is 6.
    void OpenWithoutFeeTypes() {
        Open(kAdmin);
        g_AppConfig.FeeTypes.clear();
    }
    // "导入数据" with the file chosen; the error workbook, if asked for, goes
    // to `target`.
    void Import(const QString& path, const QString& target = {}) {
        // One hook serves both dialogs and tells them apart by accept mode. An empty list stands
        // for a cancelled dialog, which is what the save dialog gets when no target is given.
        SetAppFileDialogHook([this, path, target](const QFileDialog& dialog) {
            if (dialog.acceptMode() == QFileDialog::AcceptOpen) {
                openFilters = dialog.nameFilters();
                openMode = dialog.fileMode();
                return QStringList{path};
            }
            saveFilters = dialog.nameFilters();
            saveName = dialog.selectedFiles().value(0);
            saveSuffix = dialog.defaultSuffix();
            return target.isEmpty() ? QStringList() : QStringList{target};
        });
        Click(View::IDC_BTN_IMPORT);
        SetAppFileDialogHook({});
    }

    QStringList openFilters;
    QFileDialog::FileMode openMode = QFileDialog::AnyFile;
    QStringList saveFilters;
    QString saveName;
    QString saveSuffix;
};

// Six rows split into three that fail the checks and three that are sent: two in the post for
// company 1, one in the post for company 2. The service refuses one of those three, so 3 + 1 = 4
// are reported as failed.
TEST_F(UserImportTest, AddsTheCheckedRowsPerCompanyAndWritesTheRefusedOnes) {
    const QString xlsx = WorkbookTestSupport::ScratchFile("employees.xlsx");
    WorkbookTestSupport::WriteIndependently(xlsx, "Sheet1", SixEmployees());
    const QString target = WorkbookTestSupport::ScratchFile("errors.xlsx");
    // A file left by an earlier run would let the read-back below pass without a new export.
    QFile::remove(target);
    OpenWithoutFeeTypes();
    const qsizetype queries = RequestsTo("/users/getUsers").size();
    answer = IDYES;
    Import(xlsx, target);

    EXPECT_EQ(openFilters, QStringList{"Excel Files (*.xlsx)"});
    EXPECT_EQ(openMode, QFileDialog::ExistingFile);
    const auto posts = PostedAdds(RequestsTo("/users/addUser"));
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[0].first, 1);
    ASSERT_EQ(posts[0].second.size(), 2);
    EXPECT_EQ(posts[0].second[0].name, Utf8("周一"));
    EXPECT_EQ(posts[0].second[0].mobile, "13800138001");
    // The number 1500.75 arrives as "1500": the fraction is cut, as rounding would give 1501. The
    // fee column without a cell is still sent, as an empty text.
    EXPECT_EQ(posts[0].second[0].quota, (QJsonObject{{Utf8("交通费"), "1500"}, {Utf8("餐饮费"), ""}}));
    EXPECT_EQ(posts[0].second[1].name, Utf8("郑三"));
    // The blanks around and inside the company name do not hinder the match: the row reaches
    // company 2.
    EXPECT_EQ(posts[1].first, 2);
    ASSERT_EQ(posts[1].second.size(), 1);
    EXPECT_EQ(posts[1].second[0].name, Utf8("吴二"));
    EXPECT_EQ(RequestsTo("/users/getUsers").size(), queries + 1) << "the users are queried again";
    EXPECT_TRUE(Column(view->m_listUser, 3).contains(Utf8("吴二")));

    EXPECT_EQ(boxes, QStringList{Utf8("员工录入失败4条,失败数据是否导出Excel?")});
    EXPECT_EQ(saveFilters, QStringList{"Excel(*.xlsx)"});
    EXPECT_TRUE(QRegularExpression("^\\d{8}$").match(QFileInfo(saveName).fileName()).hasMatch()) << saveName.toStdString();
    EXPECT_EQ(saveSuffix, "");

    const QJsonObject sheet = WorkbookTestSupport::ReadIndependently(target)["sheets"][0].toObject();
    EXPECT_EQ(sheet["name"].toString(), Utf8("错误数据"));
    EXPECT_EQ(sheet["merges"].toArray(), (QJsonArray{QJsonArray{0, 0, 0, 5}}));
    const QMap<QString, QString> cells = CellsOf(sheet);
    EXPECT_EQ(cells["0,0"], Utf8(kInstruction));
    const char* const captions[] = {"公司名称", "部门名称", "姓名", "手机号", "email", "交通费", "餐饮费", "错误原因"};
    for (int column = 0; column < 8; ++column) EXPECT_EQ(cells[QString("1,%1").arg(column)], Utf8(captions[column]));
    // Rows that fail the checks come first, in file order, from row 2; the employee refused by the
    // service follows them. A checked row carries its two fee cells in columns 5 and 6, which puts
    // the reason in column 7.
    EXPECT_EQ(cells["2,2"], Utf8("钱四"));
    EXPECT_EQ(cells["2,5"], "1");
    EXPECT_EQ(cells["2,7"], Utf8("数据不完整"));
    EXPECT_EQ(cells["3,2"], Utf8("冯五"));
    EXPECT_EQ(cells["3,7"], Utf8("手机号格式不正确"));
    EXPECT_EQ(cells["4,0"], Utf8("未知公司"));
    EXPECT_EQ(cells["4,7"], Utf8("此公司不存在"));
    EXPECT_EQ(cells["5,2"], Utf8("郑三"));
    EXPECT_EQ(cells["5,3"], "13800000002");
    EXPECT_EQ(cells["5,5"], Utf8("该手机号已存在")) << "the service's reason after its employee's five cells";
}

// Besides the .xls format, this covers an upper-case extension and a locale with a decimal comma.
// A number turned into text by German rules would read "1500,75", yet the posts must match those
// of the .xlsx book.
TEST_F(UserImportTest, AnXlsBookReadsTheSameInAGermanLocale) {
    const QString xls = WorkbookTestSupport::ScratchFile("employees.XLS");
    WriteWithOurWriter(xls, SixEmployees());
    OpenWithoutFeeTypes();
    answer = IDNO;
    {
        GermanLocale german;
        Import(xls);
    }
    const auto posts = PostedAdds(RequestsTo("/users/addUser"));
    ASSERT_EQ(posts.size(), 2);
    ASSERT_EQ(posts[0].second.size(), 2);
    EXPECT_EQ(posts[0].second[0].mobile, "13800138001");
    EXPECT_EQ(posts[0].second[0].quota, (QJsonObject{{Utf8("交通费"), "1500"}, {Utf8("餐饮费"), ""}}));
    EXPECT_EQ(posts[1].second.value(0).name, Utf8("吴二"));
    EXPECT_EQ(boxes, QStringList{Utf8("员工录入失败4条,失败数据是否导出Excel?")});
    EXPECT_TRUE(saveName.isEmpty()) << "no save dialog after No";
}

// Three fee types are configured. A book whose last used column is 9 has its rows refused, one
// that reaches column 10 is accepted, so the pair marks the limit from both sides.
TEST_F(UserImportTest, TheFeeTypeColumnsMustCoverTheOrganisationsFeeTypes) {
    const struct {
        int lastColumn;  // index of the last used column
        bool accepted;
    } cases[] = {{9, false}, {10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastColumn);
        DevService::Instance().Reset();
        Open(kAdmin);
        g_AppConfig.FeeTypes.clear();
        for (const char* name : {"交通费", "餐饮费", "住宿费"}) g_AppConfig.FeeTypes.append({Utf8(name), {}});
        QJsonArray captions{Utf8("*公司名称"), Utf8("*部门名称"), Utf8("*姓名"), Utf8("*手机号"), "email",
                            Utf8("交通费"), Utf8("餐饮费"), Utf8("住宿费")};
        while (captions.size() <= c.lastColumn) captions.append(Utf8("备注"));
        const QString path = WorkbookTestSupport::ScratchFile(QString("fees%1.xlsx").arg(c.lastColumn));
        WorkbookTestSupport::WriteIndependently(
            path, "Sheet1",
            Rows({{Utf8("员工录入模板")},
                  captions,
                  {Utf8("示例科技有限公司"), Utf8("销售部"), Utf8("周一"), "13800138001"},
                  {Utf8("示例科技有限公司"), Utf8("销售部"), Utf8("郑一"), "13800138011"},
                  {Utf8("示例科技有限公司"), "", Utf8("钱四"), "13800138021"}}));
        const qsizetype queries = RequestsTo("/users/getUsers").size();
        boxes.clear();
        answer = IDYES;
        const QString target = WorkbookTestSupport::ScratchFile(QString("fees%1-errors.xlsx").arg(c.lastColumn));
        Import(path, target);
        EXPECT_EQ(RequestsTo("/users/addUser").size(), c.accepted ? 1 : 0);
        EXPECT_EQ(RequestsTo("/users/getUsers").size(), queries + (c.accepted ? 1 : 0));
        EXPECT_EQ(boxes, QStringList{Utf8(c.accepted ? "员工录入失败1条,失败数据是否导出Excel?"
                                                     : "员工录入失败3条,失败数据是否导出Excel?")});
        const QMap<QString, QString> cells = CellsOf(WorkbookTestSupport::ReadIndependently(target)["sheets"][0].toObject());
        // Five fixed cells, then one quota cell for each column from 5 to the last, then the
        // reason. For last column 9 that is 5 + 5 = 10, for 10 it is 5 + 6 = 11, though the row
        // itself had no fee cells.
        const QString reason = QString("2,%1").arg(5 + c.lastColumn - 4);  // behind the row's quota pairs
        if (c.accepted) {
            EXPECT_EQ(cells[reason], Utf8("数据不完整"));
        } else {
            // With too few columns all three rows fail and keep their file order, so the one
            // without a department is at row 4. It reports the missing field and not the fee
            // types.
            EXPECT_EQ(cells[reason], Utf8("模板费用类型与公司下费用类型设置项不符"));
            EXPECT_EQ(cells[QString("4,%1").arg(5 + c.lastColumn - 4)], Utf8("数据不完整"));
        }
    }
}

// A whole post can fail as well as single employees in it. Three rows fail the checks, one
// employee is refused within the first post, and the second post is refused with its one employee:
// 3 + 1 + 1 = 5.
TEST_F(UserImportTest, AnAddTheServiceRefusesCountsItsEmployeesAsFailed) {
    const QString xlsx = WorkbookTestSupport::ScratchFile("refused.xlsx");
    WorkbookTestSupport::WriteIndependently(xlsx, "Sheet1", SixEmployees());
    const QString target = WorkbookTestSupport::ScratchFile("refused-errors.xlsx");
    OpenWithoutFeeTypes();
    // The last argument lets one call through, so the first company's add succeeds and the fault
    // meets the second.
    DevService::Instance().InjectFault("/users/addUser", "code", 10026, Utf8("公司不存在"), 1);
    answer = IDYES;
    Import(xlsx, target);
    EXPECT_EQ(RequestsTo("/users/addUser").size(), 2);
    EXPECT_EQ(boxes, QStringList{Utf8("员工录入失败5条,失败数据是否导出Excel?")});
    const QMap<QString, QString> cells = CellsOf(WorkbookTestSupport::ReadIndependently(target)["sheets"][0].toObject());
    EXPECT_EQ(cells["6,2"], Utf8("吴二"));
    // This employee keeps the two fee cells of the sheet row, so the reason is in column 7. An
    // employee refused singly within a post has it in column 5.
    EXPECT_EQ(cells["6,7"], Utf8("公司不存在"));
}

TEST_F(UserImportTest, FailuresToReadOrWriteEndAsTheySay) {
    OpenWithoutFeeTypes();
    // A book whose every row fails sends nothing and asks again for nothing.
    const QString allFail = WorkbookTestSupport::ScratchFile("allfail.xlsx");
    // The first two rows count as heading and captions whatever they hold, so "a" and "b" are not
    // among the failed; the third row is the one employee.
    WorkbookTestSupport::WriteIndependently(
        allFail, "Sheet1", Rows({{"a"}, {"b"}, {Utf8("未知公司"), Utf8("销售部"), Utf8("陈六"), "13800138006"}}));
    const qsizetype queries = RequestsTo("/users/getUsers").size();
    // The error workbook's folder is a plain file.
    const QString plain = WorkbookTestSupport::ScratchFile("plain-file");
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    answer = IDYES;
    SetAppFileDialogHook([&](const QFileDialog&) { return QStringList{plain + "/errors.xlsx"}; });
    EXPECT_EQ(view->ImportUsers(allFail), -1);
    SetAppFileDialogHook({});
    EXPECT_TRUE(RequestsTo("/users/addUser").isEmpty());
    EXPECT_EQ(RequestsTo("/users/getUsers").size(), queries);
    EXPECT_EQ(boxes, (QStringList{Utf8("员工录入失败1条,失败数据是否导出Excel?"), Utf8("导出文件保存失败！")}));
    EXPECT_EQ(icons.value(1), QMessageBox::Critical);

    // Two rows only, and files that are no workbook: nothing sent, nothing shown.
    boxes.clear();
    // The complete employee sits in the second row, where the captions belong, so the book has no
    // data row and the result is 0 instead of -1.
    const QString short_ = WorkbookTestSupport::ScratchFile("short.xlsx");
    WorkbookTestSupport::WriteIndependently(short_, "Sheet1", Rows({{"a"}, {Utf8("示例科技有限公司"), Utf8("销售部"), Utf8("周一"), "13800138001"}}));
    EXPECT_EQ(view->ImportUsers(short_), 0);
    EXPECT_EQ(view->ImportUsers(plain), -1);
    EXPECT_EQ(view->ImportUsers(WorkbookTestSupport::ScratchFile("missing.xlsx")), -1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_TRUE(RequestsTo("/users/addUser").isEmpty());
}
