// The user management view on its own against the stand-in: what each role
// sees, the user queries, the delete rules, user and company changes and the
// template download.
#include "UserManageViewTest.h"

#include <AdminViewClasses.h>
#include <AppFileDialog.h>
#include <CCDlgUserInfo.h>
#include <CDlgCompanySetCompanyAdd.h>
#include <CDlgUserManageUserAdd.h>
#include <CMainFrame.h>
#include <CViewToolBar.h>
#include <Present.h>
#include <ShellGlobals.h>
#include <ViewClassRegistry.h>
#include <WorkbookTestSupport.h>

#include <QAction>

#include <QComboBox>
#include <QCryptographicHash>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using View = CViewUserManage;

// The controls an employee does not get: the company buttons and the whole user part. The company
// list and its group are left out, as the employee's view consists of them.
const int kUserControls[] = {View::IDC_BTN_ADD_COMPANY, View::IDC_BTN_MODIFY_COMPANY, View::IDC_BTN_DELETE_COMPANY,
                             View::IDC_GROUP_USER,      View::IDC_BTN_ADD_USER,       View::IDC_BTN_DOWNLOAD_TEMPLATE,
                             View::IDC_BTN_IMPORT,      View::IDC_BTN_DELETE_USER,    View::IDC_BTN_MODIFY_USER,
                             View::IDC_BTN_SEARCH,      View::IDC_STATIC_ROLE,        View::IDC_STATIC_NAME,
                             View::IDC_COMBO_ROLE,      View::IDC_EDIT_NAME,          View::IDC_LIST_USER};

// One test appends this company to the configuration as it is, with orgId 7. Another saves it
// through the service and reads the id from the object afterwards, so do not count on 7 there.
OrgInfo ThirdCompany() {
    OrgInfo company;
    company.setId = 31;
    company.orgId = 7;
    company.orgName = Utf8("示例科技（上海）有限公司");
    company.dutyNo = "91310000MA7SH0TEST";
    return company;
}

}  // namespace

// The loop pairs the employee with a finance user as the counter-example: the same checks run with
// the expectation turned round. The finance user gets five entries in the role filter, the
// employee a single one in a disabled box.
TEST_F(UserManageViewTest, AnEmployeeSeesOnlyTheCompaniesOverTheWholeView) {
    for (const DemoUser& user : {kEmployee, kFinance}) {
        SCOPED_TRACE(user.role);
        const bool employee = QString::fromUtf8(user.role) == Utf8("员工权限");
        Open(user);
        for (int id : kUserControls) EXPECT_EQ(view->GetDlgItem<QWidget>(id)->isVisible(), !employee) << id;
        QComboBox* roles = RoleFilter();
        QStringList items;
        for (int i = 0; i < roles->count(); ++i) items.append(roles->itemText(i));
        const QStringList managerRoles{Utf8("全部"), Utf8("超级管理员权限"), Utf8("管理员权限"), Utf8("财务权限"),
                                       Utf8("员工权限")};
        EXPECT_EQ(items, employee ? QStringList{Utf8("员工权限")} : managerRoles);
        EXPECT_EQ(roles->currentIndex(), 0);
        EXPECT_EQ(roles->isEnabled(), !employee);
        const QRect group = view->GetDlgItem<QGroupBox>(View::IDC_GROUP_COMPANY)->geometry();
        EXPECT_EQ(group.top(), 20);
        // 900 high: the view's rectangle less 20 all round, or its upper 0.4.
        EXPECT_EQ(group.bottom(), employee ? 879 : 20 + 344 - 20);
        EXPECT_EQ(Column(view->m_listCompany, 0), ConfiguredCompanyNames());
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// Changes a user through the service, signs in again, then alters the configuration before the
// view opens: a third company without departments, and no departments for the second. Departments
// runs parallel to Companies, one list per company, so the two appends belong together.
TEST_F(UserManageViewTest, QueriesNameEveryCompanyAndRowsShowTheirQuotas) {
    SignIn(kAdmin);
    // A quota of a fee type that is no column of the list.
    UserInfo wang;
    QList<UserInfo> users;
    // The company ids go out as one text with a comma after each id, here just company 1; then
    // come page 1 and a page length of 500.
    ASSERT_EQ(g_ServiceClient.GetUsers("1,", 1, 500, Utf8("员工权限"), Utf8("王五"), users), 0);
    ASSERT_EQ(users.size(), 1);
    wang = users[0];
    wang.department = Utf8("销售部");  // the list names departments by id only
    wang.quota = {{Utf8("住宿费"), "90"}};
    UserInfo updated;
    QString message;
    ASSERT_EQ(g_ServiceClient.UpdateUser(wang, updated, {}, {}, message), 0) << message.toStdString();

    SignInWithData(kAdmin);
    g_AppConfig.Companies.append(ThirdCompany());
    g_AppConfig.Departments.append(QList<DepartmentInfo>());
    g_AppConfig.Departments[1].clear();  // 孙七's department is unknown to the configuration
    const qsizetype before = RequestsTo("/users/getUsers").size();
    OpenView();
    EXPECT_EQ(Headers(view->m_listUser),
              (QStringList{Utf8("权限"), Utf8("公司名称"), Utf8("部门"), Utf8("姓名"), Utf8("手机号"), Utf8("邮箱"),
                           Utf8("差旅补贴/天"), Utf8("交通费"), Utf8("餐饮费")}));
    EXPECT_EQ(Headers(view->m_listCompany), (QStringList{Utf8("企业名称"), Utf8("纳税人识别号"), Utf8("公司地址"),
                                                         Utf8("公司电话"), Utf8("开户银行"), Utf8("开户行账号")}));
    EXPECT_EQ(Row(view->m_listUser, 0),
              (QStringList{Utf8("管理员权限"), Utf8("示例科技有限公司"), Utf8("财务部"), Utf8("张三"), "13800000001",
                           "zhangsan@example.com", "300", "800", ""}));
    // From the name on: the quota saved above is for a fee type without a column, so the allowance
    // and both fee columns stay blank instead of showing 90 somewhere.
    EXPECT_EQ(Row(view->m_listUser, 2).mid(3), (QStringList{Utf8("王五"), "13900000003", "", "", "", ""}));
    EXPECT_EQ(Row(view->m_listUser, 5).mid(0, 4),
              (QStringList{Utf8("员工权限"), Utf8("示例科技（北京）有限公司"), "", Utf8("孙七")}));
    // The service gives a department id; the view has put the name into its own copy of the user
    // as well as into the list.
    EXPECT_EQ(view->m_vecUser[0].department, Utf8("财务部"));

    ChooseRole(3);  // 财务权限
    EXPECT_EQ(Column(view->m_listUser, 3), QStringList{Utf8("赵敏")});
    ChooseRole(0);  // 全部
    EXPECT_EQ(view->m_listUser.GetItemCount(), 6);
    // Role 4 is chosen before the search button is clicked, yet both searches are expected to go
    // out with an empty role: the button searches by name across the roles.
    ChooseRole(4);
    view->GetDlgItem<QLineEdit>(View::IDC_EDIT_NAME)->clear();
    Click(View::IDC_BTN_SEARCH);
    view->GetDlgItem<QLineEdit>(View::IDC_EDIT_NAME)->setText(Utf8("李"));
    Click(View::IDC_BTN_SEARCH);
    EXPECT_EQ(Column(view->m_listUser, 3), QStringList{Utf8("李四")});

    // mid(before) drops the queries of the preparation. Six remain: one from opening the view,
    // three from the role choices and two from the button, in that order. The filter's first entry
    // is sent as an empty role.
    const QList<QJsonObject> queries = RequestsTo("/users/getUsers").mid(before);
    const struct {
        const char* role;
        const char* name;
    } expected[] = {{"", ""}, {"财务权限", ""}, {"", ""}, {"员工权限", ""}, {"", ""}, {"", "李"}};
    ASSERT_EQ(queries.size(), std::size(expected));
    for (int i = 0; i < queries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(RequestField(queries[i], "orgId"), "1,2,7,");
        EXPECT_EQ(RequestField(queries[i], "page"), "1");
        EXPECT_EQ(RequestField(queries[i], "length"), "500");
        EXPECT_EQ(RequestField(queries[i], "userRole"), Utf8(expected[i].role));
        EXPECT_EQ(RequestField(queries[i], "name"), Utf8(expected[i].name));
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// Each case is a signed-in role and a target it may not delete. The refusal is the one box shown,
// so the question for confirmation does not come up and nothing is sent. Rows count in the
// unfiltered list of six.
TEST_F(UserManageViewTest, DeletesFollowTheRoleTable) {
    const struct {
        DemoUser user;
        int row;  // 0 张三 管理员, 3 赵敏 财务, 4 陈总 超级管理员
        const char* refusal;
    } cases[] = {
        {kSuperAdmin, 4, "当前[登录用户]不能删除[超级管理员权限用户]！"},
        {kAdmin, 4, "当前[登录用户]不能删除[超级管理员权限用户]或[管理员权限用户] ！"},
        {kAdmin, 0, "当前[登录用户]不能删除[超级管理员权限用户]或[管理员权限用户] ！"},
        {kFinance, 3, "当前[登录用户]不能删除[超级管理员权限用户]、[管理员权限用户]或[财务权限用户] ！"},
        {kFinance, 0, "当前[登录用户]不能删除[超级管理员权限用户]、[管理员权限用户]或[财务权限用户] ！"},
        {kEmployee, 1, "当前[登录用户]无删除权限！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user.role) + " row " + std::to_string(c.row));
        boxes.clear();
        icons.clear();
        Open(c.user);
        // Setting the selection and calling the handler goes round the button, which is hidden for
        // an employee, so the role check inside the handler itself is tested.
        view->m_nSelUser = c.row;  // the employee has no list to click
        view->OnBnClickedDeleteUser();
        EXPECT_EQ(boxes, QStringList{Utf8(c.refusal)});
        EXPECT_EQ(icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
        EXPECT_TRUE(RequestsTo("/users/deleteUser").isEmpty());
        EXPECT_EQ(view->m_listUser.GetItemCount(), 6);
    }
}

// Walks the selection through two deletes. Deleting row 2 selects row 2 - 1 = 1; deleting row 0
// gives -1, that is no selection, although rows remain. The list, m_vecUser and m_nSelUser must
// move together, because a row number indexes both the list and m_vecUser.
TEST_F(UserManageViewTest, AnAllowedDeleteConfirmsAndSelectsTheRowAbove) {
    Open(kSuperAdmin);
    ClickUserRow(2);
    answer = IDCANCEL;
    Click(View::IDC_BTN_DELETE_USER);
    EXPECT_EQ(boxes, QStringList{Utf8("确认是否进行删除操作!")});
    EXPECT_TRUE(RequestsTo("/users/deleteUser").isEmpty());

    answer = IDOK;
    Click(View::IDC_BTN_DELETE_USER);
    const QList<QJsonObject> deletes = RequestsTo("/users/deleteUser");
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_EQ(RequestField(deletes[0], "uid"), "1003");
    EXPECT_EQ(Column(view->m_listUser, 3),
              (QStringList{Utf8("张三"), Utf8("李四"), Utf8("赵敏"), Utf8("陈总"), Utf8("孙七")}));
    EXPECT_EQ(view->m_vecUser.size(), 5);
    EXPECT_EQ(view->m_nSelUser, 1);
    EXPECT_EQ(view->m_listUser.GetNextItem(-1, LVNI_SELECTED), 1);

    ClickUserRow(0);
    Click(View::IDC_BTN_DELETE_USER);
    EXPECT_EQ(view->m_nSelUser, -1);
    EXPECT_EQ(view->m_listUser.GetNextItem(-1, LVNI_SELECTED), -1);
    EXPECT_EQ(view->m_vecUser[0].name, Utf8("李四"));
    boxes.clear();
    icons.clear();
    // With nothing selected both buttons warn and stop, so the number of delete requests stays at
    // the two made above.
    Click(View::IDC_BTN_MODIFY_USER);
    Click(View::IDC_BTN_DELETE_USER);
    EXPECT_EQ(boxes, (QStringList{Utf8("请选择修改数据!"), Utf8("请选择删除数据!")}));
    EXPECT_EQ(icons, (QList<QMessageBox::Icon>{QMessageBox::Warning, QMessageBox::Warning}));
    EXPECT_EQ(RequestsTo("/users/deleteUser").size(), 2);
}

// Row 4 exists among six users but not among the three left by the filter. An index that outlived
// the refill would point past the end of the new data or, if smaller, possibly at another user.
TEST_F(UserManageViewTest, ARefillForgetsTheClickedRow) {
    Open(kAdmin);
    ClickUserRow(4);
    ASSERT_EQ(view->m_nSelUser, 4);
    ChooseRole(4);  // 员工权限: three rows
    ASSERT_EQ(view->m_listUser.GetItemCount(), 3);
    Click(View::IDC_BTN_MODIFY_USER);
    EXPECT_EQ(boxes, QStringList{Utf8("请选择修改数据!")});
    EXPECT_TRUE(RequestsTo("/users/updateUser").isEmpty());
}

// The update carries the difference and not the new set: going from companies 1 and 2 to 2 and the
// third one, addOrgIds holds the third, delOrgIds holds 1, and 2 is in neither.
TEST_F(UserManageViewTest, AFinanceUsersChargesChangeByTheirDifference) {
    // 赵敏 (财务权限) in charge of the head company and the Beijing one, and
    // a third company.
    SignIn(kAdmin);
    OrgInfo third = ThirdCompany();
    QString message;
    ASSERT_EQ(g_ServiceClient.SaveOrgSetups(third, g_CurrentUser.uid, message), 0) << message.toStdString();
    QList<UserInfo> users;
    ASSERT_EQ(g_ServiceClient.GetUsers("1,", 1, 500, QString(), Utf8("赵敏"), users), 0);
    ASSERT_EQ(users.size(), 1);
    UserInfo zhao = users[0];
    zhao.department = Utf8("财务部");
    UserInfo updated;
    ASSERT_EQ(g_ServiceClient.UpdateUser(zhao, updated, {2}, {}, message), 0) << message.toStdString();

    // Signing in again brings in the third company and the new charge, both saved after the first
    // sign-in.
    SignInWithData(kAdmin);
    ASSERT_EQ(g_AppConfig.Companies.size(), 3);
    OpenView();
    ASSERT_EQ(view->m_mapUserCharge.value(1004), (QList<int>{1, 2}));
    ClickUserRow(3);
    // Registered before the click, because the modal dialog runs inside it and the click returns
    // after the dialog has closed.
    OnNextModal<CDlgUserManageUserAdd>([](CDlgUserManageUserAdd& dialog) {
        ASSERT_EQ(dialog.m_listCharge.GetItemCount(), 3);
        EXPECT_TRUE(dialog.m_listCharge.GetCheck(0));
        EXPECT_TRUE(dialog.m_listCharge.GetCheck(1));
        EXPECT_FALSE(dialog.m_listCharge.GetCheck(2));
        dialog.m_listCharge.SetCheck(0, false);
        dialog.m_listCharge.SetCheck(2, true);
        dialog.OnBnClickedOk();
    });
    const qsizetype financeQueries = RequestsTo("/orgfin/getOrgFinance").size();
    Click(View::IDC_BTN_MODIFY_USER);
    const QList<QJsonObject> updates = RequestsTo("/users/updateUser");
    // The first update is the one made during preparation, so index 1 is the view's own.
    ASSERT_EQ(updates.size(), 2);
    EXPECT_EQ(RequestField(updates[1], "uid"), "1004");
    EXPECT_EQ(RequestField(updates[1], "addOrgIds"), QString::number(third.orgId));
    EXPECT_EQ(RequestField(updates[1], "delOrgIds"), "1");
    // After the update the charges are asked for once more, and m_mapUserCharge, keyed by user id,
    // holds the new set.
    EXPECT_EQ(RequestsTo("/orgfin/getOrgFinance").size(), financeQueries + 1);
    EXPECT_EQ(view->m_mapUserCharge.value(1004), (QList<int>{2, third.orgId}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// The refusal shows in the dialog, which stays open with what was typed;
// the view changes nothing until the service took the change.
TEST_F(UserManageViewTest, ARefusedChangeKeepsTheDialogOpenWithTheMessageAndTheTypedValues) {
    Open(kAdmin);
    ClickUserRow(1);
    // Without a last argument the fault meets the next call and is used up by it: the second
    // change below goes through.
    DevService::Instance().InjectFault("/users/updateUser", "code", 10024, Utf8("手机号已被注册"));
    OnNextModal<CDlgUserManageUserAdd>([this](CDlgUserManageUserAdd& dialog) {
        auto* name = dialog.GetDlgItem<QLineEdit>(CDlgUserManageUserAdd::IDC_EDIT_NAME);
        auto* mobile = dialog.GetDlgItem<QLineEdit>(CDlgUserManageUserAdd::IDC_EDIT_MOBILE);
        name->setText(Utf8("李四四"));
        mobile->setText("13900000111");
        dialog.OnBnClickedOk();
        EXPECT_TRUE(dialog.isVisible()) << "still open";
        EXPECT_EQ(dialog.GetDlgItem<QLabel>(CDlgUserManageUserAdd::IDC_STATIC_STATUS)->text(), Utf8("手机号已被注册"));
        EXPECT_EQ(name->text(), Utf8("李四四"));
        EXPECT_EQ(mobile->text(), "13900000111");
        EXPECT_EQ(view->m_vecUser[1].name, Utf8("李四")) << "nothing changed behind the open dialog";
        // A refused OK does not close the dialog, so it has to be dismissed here for the click
        // that opened it to return.
        dialog.reject();
    });
    Click(View::IDC_BTN_MODIFY_USER);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(RequestsTo("/users/updateUser").size(), 1);
    EXPECT_EQ(view->m_listUser.GetItemText(1, 3), Utf8("李四"));
    EXPECT_EQ(view->m_vecUser[1].name, Utf8("李四"));

    OnNextModal<CDlgUserManageUserAdd>([](CDlgUserManageUserAdd& dialog) {
        dialog.GetDlgItem<QLineEdit>(CDlgUserManageUserAdd::IDC_EDIT_NAME)->setText(Utf8("李四四"));
        dialog.OnBnClickedOk();
    });
    Click(View::IDC_BTN_MODIFY_USER);
    EXPECT_EQ(view->m_listUser.GetItemText(1, 3), Utf8("李四四"));
    EXPECT_EQ(view->m_vecUser[1].name, Utf8("李四四"));
    EXPECT_EQ(g_CurrentUser.name, Utf8("张三")) << "another user's change leaves the signed-in user";
}

// The first part checks that editing the head company does not lose what marks it as the head: the
// delete is refused before and after. The second part deletes company 2; answer is not set here,
// so the fixture's default is what accepts the question.
TEST_F(UserManageViewTest, TheHeadCompanyCannotBeDeletedAndAnotherGoesWithItsUsers) {
    Open(kAdmin);
    SelectCompany(0);
    Click(View::IDC_BTN_DELETE_COMPANY);
    EXPECT_EQ(boxes, QStringList{Utf8("主公司不可删除！")});
    EXPECT_EQ(icons, QList<QMessageBox::Icon>{QMessageBox::Critical});

    // Changed, the head company stays the head.
    OnNextModal<CDlgCompanySetCompanyAdd>([](CDlgCompanySetCompanyAdd& dialog) {
        dialog.GetDlgItem<QLineEdit>(CDlgCompanySetCompanyAdd::IDC_EDIT_ADDRESS)->setText(Utf8("上海市新地址1号"));
        dialog.OnBnClickedOk();
    });
    Click(View::IDC_BTN_MODIFY_COMPANY);
    EXPECT_EQ(view->m_listCompany.GetItemText(0, 2), Utf8("上海市新地址1号"));
    EXPECT_EQ(g_AppConfig.Companies[0].address, Utf8("上海市新地址1号"));
    SelectCompany(0);
    boxes.clear();
    Click(View::IDC_BTN_DELETE_COMPANY);
    EXPECT_EQ(boxes, QStringList{Utf8("主公司不可删除！")});
    EXPECT_TRUE(RequestsTo("/setups/delOrgSetups").isEmpty());

    boxes.clear();
    const int queries = int(RequestsTo("/users/getUsers").size());
    SelectCompany(1);
    Click(View::IDC_BTN_DELETE_COMPANY);
    EXPECT_EQ(boxes, QStringList{Utf8("该企业员工信息将一起删除,确认是否进行删除操作!")});
    const QList<QJsonObject> deletes = RequestsTo("/setups/delOrgSetups");
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_EQ(RequestField(deletes[0], "orgId"), "2");
    EXPECT_EQ(RequestField(deletes[0], "setId"), "21");
    EXPECT_EQ(RequestsTo("/users/getUsers").size(), queries + 1);
    EXPECT_EQ(ConfiguredCompanyNames(), QStringList{Utf8("示例科技有限公司")});
    EXPECT_EQ(Column(view->m_listCompany, 0), QStringList{Utf8("示例科技有限公司")});
    EXPECT_EQ(view->m_listUser.GetItemCount(), 5) << "孙七 left with the company";
}

// Without a selection both buttons just ask for one. The two texts differ in their last character,
// a full-width and a plain exclamation mark, so one shared text would not fit both. With a
// selection the service's own message follows the question, and the configuration and the list
// keep both companies.
TEST_F(UserManageViewTest, ARefusedCompanyDeleteChangesNothing) {
    Open(kAdmin);
    Click(View::IDC_BTN_DELETE_COMPANY);
    Click(View::IDC_BTN_MODIFY_COMPANY);
    EXPECT_EQ(boxes, (QStringList{Utf8("请选择一条公司数据！"), Utf8("请选择一条公司数据!")}));
    EXPECT_EQ(icons, (QList<QMessageBox::Icon>{QMessageBox::NoIcon, QMessageBox::NoIcon}));
    boxes.clear();
    DevService::Instance().InjectFault("/setups/delOrgSetups", "code", 10033, Utf8("公司不存在"));
    SelectCompany(1);
    Click(View::IDC_BTN_DELETE_COMPANY);
    EXPECT_EQ(boxes, (QStringList{Utf8("该企业员工信息将一起删除,确认是否进行删除操作!"), Utf8("公司不存在")}));
    EXPECT_EQ(ConfiguredCompanyNames().size(), 2);
    EXPECT_EQ(view->m_listCompany.GetItemCount(), 2);
}

// The new company lands at index 2 in both the configuration and the list, so rows keep matching
// Companies by index. The user queries stay at the count taken before.
TEST_F(UserManageViewTest, AnAddedCompanyIsAppendedWithoutQueryingTheUsers) {
    Open(kAdmin);
    const int queries = int(RequestsTo("/users/getUsers").size());
    OnNextModal<CDlgCompanySetCompanyAdd>([](CDlgCompanySetCompanyAdd& dialog) {
        dialog.GetDlgItem<QLineEdit>(CDlgCompanySetCompanyAdd::IDC_EDIT_NAME)->setText(Utf8("示例科技（深圳）有限公司"));
        dialog.GetDlgItem<QLineEdit>(CDlgCompanySetCompanyAdd::IDC_EDIT_DUTY_NO)->setText("91440300MA5SZ0TEST");
        dialog.OnBnClickedOk();
    });
    Click(View::IDC_BTN_ADD_COMPANY);
    ASSERT_EQ(g_AppConfig.Companies.size(), 3);
    // This is the same setId that the delete of company 2 sends, so a setId does not identify a
    // company by itself.
    EXPECT_EQ(g_AppConfig.Companies[2].setId, 21);
    EXPECT_EQ(g_AppConfig.Companies[2].parentId, 0);
    EXPECT_EQ(Row(view->m_listCompany, 2).mid(0, 2),
              (QStringList{Utf8("示例科技（深圳）有限公司"), "91440300MA5SZ0TEST"}));
    EXPECT_EQ(RequestsTo("/users/getUsers").size(), queries);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// Compares the stored file with the hash the service recorded for what it sent, so a single
// changed byte would show. The second click, with a hook that returns no file, must not reach the
// service.
TEST_F(UserManageViewTest, TheTemplateIsStoredAsServed) {
    Open(kAdmin);
    const QString target = WorkbookTestSupport::ScratchFile(Utf8("员工录入模板.xlsx"));
    QFile::remove(target);
    QStringList offered;
    SetAppFileDialogHook([&](const QFileDialog& dialog) {
        offered = dialog.selectedFiles();
        return QStringList{target};
    });
    Click(View::IDC_BTN_DOWNLOAD_TEMPLATE);
    SetAppFileDialogHook([](const QFileDialog&) { return QStringList(); });
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(offered[0].endsWith(Utf8("员工录入模板.xlsx"))) << offered[0].toStdString();
    const QList<QJsonObject> downloads = RequestsTo("/download/excelTemplateDynamic");
    ASSERT_EQ(downloads.size(), 1);
    EXPECT_EQ(RequestField(downloads[0], "platform"), "1");
    EXPECT_EQ(RequestField(downloads[0], "setId"), "21");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()),
              downloads[0]["servedSha256"].toString());
    // The layout the import reads: captions in the second row, the fee types
    // of the companies' settings from column F.
    const QJsonArray cells = WorkbookTestSupport::ReadIndependently(target)["sheets"][0]["cells"].toArray();
    QStringList secondRow;
    for (const QJsonValue& cell : cells)
        if (cell["row"].toInt() == 1) secondRow.append(cell["value"].toString());
    EXPECT_EQ(secondRow, (QStringList{Utf8("*公司名称"), Utf8("*部门名称"), Utf8("*姓名"), Utf8("*手机号"), "email",
                                      Utf8("交通费")}));

    Click(View::IDC_BTN_DOWNLOAD_TEMPLATE);  // cancelled: nothing asked of the service
    SetAppFileDialogHook({});
    EXPECT_EQ(RequestsTo("/download/excelTemplateDynamic").size(), 1);
}

// Work area 5 of the program's main frame.
class UserManageFrameTest : public UserManageViewTest {
protected:
    void SetUp() override {
        UserManageViewTest::SetUp();
        RegisterAdminViewClasses();
    }
    // The frame goes first, while the registered classes and the fixture state its views use still
    // exist. The two view names are then overwritten with an empty entry, so the registrations
    // made in SetUp do not carry over to later tests.
    void TearDown() override {
        frame.reset();
        RegisterViewClass("CViewUserManage", {});
        RegisterViewClass("CViewSystemSetting", {});
        g_InstanceMutex.reset();
        UserManageViewTest::TearDown();
    }
    // Saves area 2 as the current one before the frame is built, then moves to area 5. The
    // qobject_cast yields null if area 5 holds another kind of view, so callers check the result
    // before using it.
    CViewUserManage* OpenArea(const DemoUser& user) {
        SignIn(user);
        g_CurrentWorkArea = 2;
        g_AppConfig.SaveOtherSettings();
        frame = std::make_unique<CMainFrame>(std::make_unique<CBrantwellSysDoc>());
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        frame->SwitchWorkArea(5, 2);
        return qobject_cast<CViewUserManage*>(frame->GetWorkArea(5));
    }
    // The controls are found by object name, which is their id written as a decimal number.
    QString ShownUserName() const {
        CViewToolBar* toolBar = Present(frame->findChild<CViewToolBar*>(), "the toolbar");
        return Present(toolBar->findChild<QLabel*>(QString::number(CViewToolBar::IDC_STATIC_USER_NAME)), "the user name")
            ->text();
    }

    std::unique_ptr<CMainFrame> frame;
};

// Row 0 is the signed-in user. The change must reach g_CurrentUser and the toolbar as well as the
// list. Department and company name are checked too, because updating the signed-in user must not
// lose them.
TEST_F(UserManageFrameTest, ChangingOnesOwnNameShowsInTheToolbar) {
    CViewUserManage* area = OpenArea(kAdmin);
    ASSERT_NE(area, nullptr) << "the user management view, not the placeholder";
    ASSERT_EQ(area->GetDlgItem<QWidget>(CViewUserManage::IDC_LIST_USER)->isVisible(), true);
    ASSERT_EQ(ShownUserName(), Utf8("张三"));
    ClickRow(area->m_listUser, 0);
    OnNextModal<CDlgUserManageUserAdd>([](CDlgUserManageUserAdd& dialog) {
        dialog.GetDlgItem<QLineEdit>(CDlgUserManageUserAdd::IDC_EDIT_NAME)->setText(Utf8("张三丰"));
        dialog.OnBnClickedOk();
    });
    QTest::mouseClick(area->GetDlgItem<QAbstractButton>(CViewUserManage::IDC_BTN_MODIFY_USER), Qt::LeftButton);
    EXPECT_EQ(g_CurrentUser.name, Utf8("张三丰"));
    EXPECT_EQ(g_CurrentUser.department, Utf8("财务部"));
    EXPECT_EQ(g_CurrentUser.orgName, Utf8("示例科技有限公司"));
    EXPECT_EQ(ShownUserName(), Utf8("张三丰"));
    EXPECT_EQ(area->m_listUser.GetItemText(0, 3), Utf8("张三丰"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// The dialog is opened from the toolbar, outside the view, and the view still has to learn of the
// change. Expecting exactly one more query catches both a missing refresh and a doubled one.
TEST_F(UserManageFrameTest, ASavedPersonalInformationQueriesTheUsersOnce) {
    ASSERT_NE(OpenArea(kAdmin), nullptr);
    const qsizetype before = RequestsTo("/users/getUsers").size();
    OnNextModal<CCDlgUserInfo>([](CCDlgUserInfo& dialog) {
        dialog.findChild<QLineEdit*>(QString::number(CCDlgUserInfo::IDC_EDIT_EMAIL))->setText("zhang@example.com");
        QTest::mouseClick(dialog.findChild<QAbstractButton*>(QString::number(CCDlgUserInfo::IDC_BTN_OK)),
                          Qt::LeftButton);
    });
    CViewToolBar* toolBar = frame->findChild<CViewToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    QAction* userInfo = toolBar->findChild<QAction*>(QString::number(CViewToolBar::ID_USER_INFO));
    ASSERT_NE(userInfo, nullptr);
    userInfo->trigger();
    EXPECT_EQ(RequestsTo("/users/getUsers").size(), before + 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// Each column is as wide as the wider of its widest cell text and its caption
// in the list's cell font, plus the list's margin of 10 pixels; the last one
// may be wider, filling the rest of the list. Checked after the first refresh
// of the view, which measures every text, and after a repeated one.
TEST_F(UserManageViewTest, TheRefreshFitsEachColumnToItsWidestTextOrCaption) {
    Open(kAdmin);
    // For example, a caption 40 pixels wide and a widest cell of 55 give 55 + 10 = 65. The caption
    // is measured in the cell font as well, so the header's own font plays no part.
    const auto fitted = [](const CListCtrlCl& list, int column) {
        const QFontMetrics metrics(list.CellFont());
        int widest = metrics.horizontalAdvance(list.Model().ColumnCaption(column));
        for (int row = 0; row < list.GetItemCount(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(list.GetItemText(row, column)));
        return widest + 10;
    };
    for (const char* refresh : {"first", "repeated"}) {
        // The first refresh is the one Open has done. QByteArray compares the characters; == on
        // the two literals would compare addresses.
        if (QByteArray(refresh) == "repeated") view->RefreshUserList();
        for (const CListCtrlCl* list : {&view->m_listCompany, &view->m_listUser}) {
            SCOPED_TRACE(std::string(refresh) + (list == &view->m_listUser ? " refresh, users" : " refresh, companies"));
            const int columns = list->Model().ColumnCount();
            // Without columns or rows the loops below would check nothing and pass.
            ASSERT_GT(columns, 5);
            ASSERT_GT(list->GetItemCount(), 0);
            // Stops before the last column, whose width has just a lower bound.
            for (int column = 0; column + 1 < columns; ++column)
                EXPECT_EQ(list->GetColumnWidth(column), fitted(*list, column)) << "column " << column;
            EXPECT_GE(list->GetColumnWidth(columns - 1), fitted(*list, columns - 1));
        }
    }
}

// A refill brings texts the columns were not fitted to; they are fitted again.
TEST_F(UserManageViewTest, EveryRefillFitsTheColumnsToTheirTexts) {
    Open(kAdmin);
    const int fitted = view->m_listUser.GetColumnWidth(3);
    UserInfo tester;
    tester.orgId = g_AppConfig.Companies.first().orgId;
    tester.userRole = Utf8("员工权限");
    tester.department = Utf8("财务部");
    tester.name = "Tester With Long Name";
    tester.mobile = "13900000222";
    AddUserResult result;
    QString message;
    // The user is added through the service and not the view, so the list learns of it with the
    // next search. The name field is still empty then, so the new user is among the results.
    ASSERT_EQ(g_ServiceClient.AddUser({tester}, {{}}, result, message), 0) << message.toStdString();
    Click(View::IDC_BTN_SEARCH);
    const int row = int(Column(view->m_listUser, 3).indexOf(tester.name));
    ASSERT_GE(row, 0);
    EXPECT_GT(view->m_listUser.GetColumnWidth(3), fitted) << "widened for the longer name";

    // The fills turn redraw off for their rows only.
    view->FillCompanyList();
    view->FillUserList();
    // A list left with updates disabled would no longer repaint, though its contents would be
    // right.
    EXPECT_TRUE(view->m_listCompany.updatesEnabled());
    EXPECT_TRUE(view->m_listUser.updatesEnabled());
}

// A refresh keeps the columns that stand and rebuilds them when the fee
// types changed; either way the lists are emptied for the fill.
TEST_F(UserManageViewTest, TheUserColumnsFollowTheFeeTypesOfEachRefresh) {
    Open(kAdmin);
    const auto captions = [](const CListCtrlCl& list) {
        QStringList texts;
        for (int column = 0; column < list.Model().ColumnCount(); ++column) texts.append(list.Model().ColumnCaption(column));
        return texts;
    };
    const QStringList users{Utf8("权限"), Utf8("公司名称"), Utf8("部门"), Utf8("姓名"), Utf8("手机号"), Utf8("邮箱")};
    const QStringList companies = captions(view->m_listCompany);
    // Each entry meets the columns left by the one before: a change, the same again, the same
    // number with one other name, fewer, and none. The third shows that comparing the number of
    // columns would not be enough.
    const QStringList feeTypes[] = {{Utf8("差旅费"), Utf8("餐费")}, {Utf8("差旅费"), Utf8("餐费")},
                                    {Utf8("差旅费"), Utf8("办公费")}, {Utf8("办公费")}, {}};
    ASSERT_FALSE(view->m_vecUser.isEmpty());
    for (const QStringList& fees : feeTypes) {
        SCOPED_TRACE(fees.join(',').toStdString());
        // Filled anew for each entry; otherwise the lists would still be empty from the round
        // before, and the zero counts at the end would prove nothing.
        view->FillCompanyList();
        view->FillUserList();
        ASSERT_GT(view->m_listUser.GetItemCount(), 0);
        view->SetUpListColumns(fees);
        EXPECT_EQ(captions(view->m_listUser), users + fees);
        // The header is a widget of its own, so its section count is checked beside the captions
        // of the model.
        EXPECT_EQ(view->m_listUser.GetHeaderCtrl()->count(), users.size() + fees.size());
        EXPECT_EQ(captions(view->m_listCompany), companies);
        EXPECT_EQ(view->m_listUser.GetItemCount(), 0);
        EXPECT_EQ(view->m_listCompany.GetItemCount(), 0);
    }
}
