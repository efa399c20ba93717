// The user dialog: the role choices by mode and role, the read-only state,
// the checks of "确定", the companies in charge, the quota editor, and the
// add and the mobile number change over real HTTP against the stand-in.
#include "DialogTest.h"

#include <CDlgBillManageGetLevelDelete.h>
#include <CEditBalloonTip.h>
#include <CElidingComboBox.h>
#include <CDlgUserManageUserAdd.h>

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Keeps the order of the list, so comparing the result checks the sequence of the entries as well
// as their texts.
QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
    return items;
}

using Dialog = CDlgUserManageUserAdd;

}  // namespace

class UserDialogTest : public DialogTest {
protected:
    // The dialog is passed in, because the tests build their own dialogs on the stack, many of
    // them one per case.
    template <typename Control>
    static Control* Item(const Dialog& dialog, int id) {
        return dialog.GetDlgItem<Control>(id);
    }
    static QComboBox* Role(const Dialog& dialog) { return Item<QComboBox>(dialog, Dialog::IDC_COMBO_ROLE); }
    static QString Status(const Dialog& dialog) { return Item<QLabel>(dialog, Dialog::IDC_STATIC_STATUS)->text(); }
    static void ClickOk(const Dialog& dialog) {
        QTest::mouseClick(Item<QPushButton>(dialog, Dialog::IDC_BTN_OK), Qt::LeftButton);
    }
    // A click in the companies-in-charge list: on the row's check column, or
    // a double click on its name.
    static void ClickCheck(Dialog& dialog, int row) {
        QRect cell;
        dialog.m_listCharge.GetSubItemRect(row, 0, LVIR_LABEL, cell);
        // The cell rectangle is relative to the list control, while the click is given relative to
        // its viewport. Subtracting the viewport's position converts one to the other; without it
        // the click would miss by the viewport's offset.
        QTest::mouseClick(dialog.m_listCharge.viewport(), Qt::LeftButton, {},
                          cell.center() - dialog.m_listCharge.viewport()->pos());
    }
    static void ClickHeaderCheck(Dialog& dialog) {
        CHeaderCtrlCl* header = dialog.m_listCharge.GetHeaderCtrl();
        // Aims at the middle of the header's first section, above the check column.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionSize(0) / 2, header->height() / 2));
    }
    static QList<bool> Ticks(const Dialog& dialog) {
        QList<bool> ticks;
        for (int row = 0; row < dialog.m_listCharge.GetItemCount(); ++row) ticks.append(dialog.m_listCharge.GetCheck(row));
        return ticks;
    }
    // Fields that pass every check.
    static void FillValid(const Dialog& dialog) {
        // Company and role are not set here, so they keep what the dialog chose on opening. Tests
        // that need another role pick it after this call.
        Item<QComboBox>(dialog, Dialog::IDC_COMBO_DEPARTMENT)->setCurrentText(Utf8("财务部"));
        Item<QLineEdit>(dialog, Dialog::IDC_EDIT_NAME)->setText(Utf8("周八"));
        Item<QLineEdit>(dialog, Dialog::IDC_EDIT_MOBILE)->setText("13700000008");
        Item<QLineEdit>(dialog, Dialog::IDC_EDIT_EMAIL)->setText("zhou@example.com");
    }
    static QJsonObject AddedUser(const QJsonObject& request) {
        // The request's obj field is itself JSON text and has to be parsed a second time. If users
        // is missing or empty the result is an empty object, and the caller's field comparisons
        // fail.
        return QJsonDocument::fromJson(RequestField(request, "obj").toUtf8())["users"][0].toObject();
    }
};

TEST_F(UserDialogTest, AddModeOffersTheRolesBelowTheSignedInOne) {
    // The roles are listed from the highest down, and the first is expected to be preselected. An
    // employee has no lower role to offer, so the box holds the employee role alone and is
    // disabled.
    const struct {
        DemoUser user;
        QStringList roles;
        bool enabled;
    } cases[] = {
        {kSuperAdmin, {"管理员权限", "财务权限", "员工权限"}, true},
        {kAdmin, {"财务权限", "员工权限"}, true},
        {kFinance, {"员工权限"}, true},
        {kEmployee, {"员工权限"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.role);
        // Signing in comes before the dialog is built, so the dialog meets the right user and that
        // user's data.
        SignInWithData(c.user);
        Dialog dialog;
        WhileOpen(dialog, [&] {
            EXPECT_EQ(dialog.windowTitle(), Utf8("新增用户"));
            EXPECT_EQ(Items(Role(dialog)), c.roles);
            EXPECT_EQ(Role(dialog)->currentIndex(), 0);
            EXPECT_EQ(Role(dialog)->isEnabled(), c.enabled);
        });
    }
}

TEST_F(UserDialogTest, ModifyModeLeavesOnlyWhatTheSignedInRoleMayChange) {
    // The role alone does not decide. kAdmin opening administrator 1099 finds the fields locked,
    // but opening 1001 finds them open, and the two rows differ only in the uid. Likewise
    // kSuperAdmin may change the quota of 1005 but not that of 1098, although the other fields are
    // open for both.
    const struct {
        DemoUser user;
        const char* edited;
        const char* uid;
        bool fieldsEnabled;
        QStringList roles;
        bool roleEnabled;
        bool quotaEnabled;
    } cases[] = {
        {kAdmin, "超级管理员权限", "1005", false, {"超级管理员权限"}, false, false},
        {kAdmin, "管理员权限", "1099", false, {"管理员权限"}, false, false},
        {kAdmin, "管理员权限", "1001", true, {"管理员权限"}, false, true},
        {kAdmin, "员工权限", "1002", true, {"财务权限", "员工权限"}, true, true},
        {kSuperAdmin, "超级管理员权限", "1005", true, {"超级管理员权限"}, false, true},
        {kSuperAdmin, "超级管理员权限", "1098", true, {"超级管理员权限"}, false, false},
        {kFinance, "管理员权限", "1001", false, {"管理员权限"}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user.role) + " opening " + c.edited + " " + c.uid);
        SignInWithData(c.user);
        Dialog dialog;
        // Mode, role, uid and organisation are set before the dialog opens, because its title,
        // role list and enabled fields are checked against them as soon as it is shown. 0 selects
        // the modify mode.
        dialog.m_bAddMode = 0;
        dialog.m_strPrivilege = Utf8(c.edited);
        dialog.m_strUid = c.uid;
        dialog.m_strOrgId = "1";
        WhileOpen(dialog, [&] {
            EXPECT_EQ(dialog.windowTitle(), Utf8("修改用户"));
            EXPECT_EQ(Items(Role(dialog)), c.roles);
            EXPECT_EQ(Role(dialog)->isEnabled(), c.roleEnabled);
            // These five controls are locked and unlocked together, the OK button among them.
            for (int id : {Dialog::IDC_COMBO_COMPANY, Dialog::IDC_COMBO_DEPARTMENT, Dialog::IDC_EDIT_NAME,
                           Dialog::IDC_EDIT_MOBILE, Dialog::IDC_BTN_OK})
                EXPECT_EQ(Item<QWidget>(dialog, id)->isEnabled(), c.fieldsEnabled) << id;
            // The e-mail field stays enabled in every row of the table, even where the other
            // fields are locked.
            EXPECT_TRUE(Item<QWidget>(dialog, Dialog::IDC_EDIT_EMAIL)->isEnabled());
            EXPECT_EQ(dialog.m_listQuota.isEnabled(), c.quotaEnabled);
        });
    }
}

TEST_F(UserDialogTest, ConfirmRefusesEachFaultyInputInTheStatusText) {
    SignInWithData(kAdmin);
    const struct {
        const char* field;
        const char* value;
        const char* status;
    } cases[] = {
        {"role", "", "请选择权限类型！"},
        {"department", "   ", "请填写部门名称！"},
        {"name", "   ", "请填写用户姓名！"},
        {"mobile", "", "请填写手机号码！"},
        {"mobile", "12800138000", "手机号格式不正确"},
        {"name", "周", "用户名不得少于2位"},
        {"name", "一二三四五六七八九十一二三四五六七八九十一二三四五", "用户名最长不得超过24位"},
        {"email", "a@B.com", "邮箱格式不正确!"},
        {"email", "a@x.yy.com", "邮箱格式不正确!"},
        {"email", "a@b.c", "邮箱格式不正确!"},
        {"email", "a@b.com\n", "邮箱格式不正确!"},
        // Addresses that pass reach the check after them, the name's length.
        {"email+short", "a@b.com", "用户名不得少于2位"},
        {"email+short", "a@b.com.cn", "用户名不得少于2位"},
        {"email+short", "a.b_c-d@qq.com", "用户名不得少于2位"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        // A new dialog for each row, so no status text is left over from the row before.
        Dialog dialog;
        WhileOpen(dialog, [&] {
            FillValid(dialog);
            const QString field = c.field;
            const QString value = Utf8(c.value);
            // An index of -1 leaves the box with no role selected.
            if (field == "role") Role(dialog)->setCurrentIndex(-1);
            if (field == "department") Item<QComboBox>(dialog, Dialog::IDC_COMBO_DEPARTMENT)->setCurrentText(value);
            if (field == "name") Item<QLineEdit>(dialog, Dialog::IDC_EDIT_NAME)->setText(value);
            if (field == "mobile") Item<QLineEdit>(dialog, Dialog::IDC_EDIT_MOBILE)->setText(value);
            // The prefix matches both "email" and "email+short". The latter also shortens the name
            // below, so a good address is recognised by the complaint about the name that follows
            // it.
            if (field.startsWith("email")) Item<QLineEdit>(dialog, Dialog::IDC_EDIT_EMAIL)->setText(value);
            if (field == "email+short") Item<QLineEdit>(dialog, Dialog::IDC_EDIT_NAME)->setText(Utf8("周"));
            ClickOk(dialog);
            EXPECT_EQ(Status(dialog), Utf8(c.status));
            EXPECT_TRUE(dialog.isVisible());
        });
    }
    // Checked once after all rows: no refused input was posted, and none was reported in a message
    // box instead of the status text.
    EXPECT_TRUE(RequestsTo("/users/addUser").isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(UserDialogTest, CompaniesInChargeFollowTheChosenRoleAndTheTickingRules) {
    SignInWithData(kSuperAdmin);
    // The expected ticks below are written for exactly two rows.
    ASSERT_EQ(g_AppConfig.Companies.size(), 2);
    Dialog dialog;
    WhileOpen(dialog, [&] {
        ASSERT_EQ(Role(dialog)->currentText(), Utf8("管理员权限"));
        EXPECT_TRUE(dialog.m_listCharge.isVisible());
        EXPECT_EQ(Ticks(dialog), (QList<bool>{true, true}));
        EXPECT_TRUE(dialog.m_listCharge.GetHeaderCheck());
        // With the administrator role chosen, neither the click on a row nor the one on the header
        // may change a tick.
        ClickCheck(dialog, 0);
        ClickHeaderCheck(dialog);
        EXPECT_EQ(Ticks(dialog), (QList<bool>{true, true})) << "an administrator is in charge of every company";

        Role(dialog)->setCurrentIndex(Role(dialog)->findText(Utf8("员工权限")));
        EXPECT_FALSE(dialog.m_listCharge.isVisible());

        // The ticks carry over from the administrator role, so both rows are still ticked when the
        // list becomes editable.
        Role(dialog)->setCurrentIndex(Role(dialog)->findText(Utf8("财务权限")));
        EXPECT_TRUE(dialog.m_listCharge.isVisible());
        EXPECT_TRUE(dialog.m_bChargeEditable);
        ClickCheck(dialog, 0);
        EXPECT_EQ(Ticks(dialog), (QList<bool>{false, true}));
        // The header's check stands for all rows and goes out as soon as one of them is unticked.
        EXPECT_FALSE(dialog.m_listCharge.GetHeaderCheck());
        ClickCheck(dialog, 1);
        EXPECT_EQ(Ticks(dialog), (QList<bool>{false, true})) << "the only ticked company stays ticked";
        EXPECT_EQ(dialog.CountTickedCharges(), 1);

        // Not all rows are ticked at this point, so the header click ticks them all, from false,
        // true to true, true.
        ClickHeaderCheck(dialog);
        EXPECT_EQ(Ticks(dialog), (QList<bool>{true, true}));
        EXPECT_TRUE(dialog.m_listCharge.GetHeaderCheck());
        // With all rows ticked the header click clears them, but one company has to remain. Row 0,
        // the dialog's own company, is therefore ticked again and the result is true, false.
        ClickHeaderCheck(dialog);
        EXPECT_EQ(Ticks(dialog), (QList<bool>{true, false})) << "the dialog's own company is ticked again";
        EXPECT_FALSE(dialog.m_listCharge.GetHeaderCheck());

        QRect name;
        // Column 1 holds the name. Row 1 is unticked before the double click, so exactly one
        // toggle gives true, true and lights the header again; a toggle for each of the two
        // presses would leave it unticked.
        dialog.m_listCharge.GetSubItemRect(1, 1, LVIR_LABEL, name);
        QTest::mouseDClick(dialog.m_listCharge.viewport(), Qt::LeftButton, {},
                           name.center() - dialog.m_listCharge.viewport()->pos());
        EXPECT_EQ(Ticks(dialog), (QList<bool>{true, true})) << "a double click on the name toggles";
        EXPECT_TRUE(dialog.m_listCharge.GetHeaderCheck());
    });
}

TEST_F(UserDialogTest, QuotaRowsCarryTheUsersAmountsAndTheEditorTakesDigitsOnly) {
    SignInWithData(kAdmin);
    Dialog dialog;
    // Amounts are matched to the rows by fee type. The second entry's type has no row in the list,
    // so its 5 appears nowhere, and rows without an entry show an empty amount.
    dialog.m_vecQuota = {{Utf8("交通费"), "300"}, {Utf8("其他"), "5"}};
    WhileOpen(dialog, [&] {
        // The edit ends when the focus moves, and focus changes are dependable only in the active
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        const CListCtrlCl& quota = dialog.m_listQuota;
        ASSERT_EQ(quota.GetItemCount(), 3);
        const QStringList names = {quota.GetItemText(0, 0), quota.GetItemText(1, 0), quota.GetItemText(2, 0)};
        EXPECT_EQ(names, (QStringList{Utf8("差旅补贴/天"), Utf8("交通费"), Utf8("餐饮费")}));
        const QStringList amounts = {quota.GetItemText(0, 1), quota.GetItemText(1, 1), quota.GetItemText(2, 1)};
        EXPECT_EQ(amounts, (QStringList{"", "300", ""}));

        auto* editor = Item<QLineEdit>(dialog, Dialog::IDC_EDIT_QUOTA);
        QRect cell;
        dialog.m_listQuota.GetSubItemRect(1, 0, LVIR_LABEL, cell);
        QTest::mouseDClick(dialog.m_listQuota.viewport(), Qt::LeftButton, {}, cell.center() - quota.viewport()->pos());
        EXPECT_FALSE(editor->isVisible()) << "the fee type cannot be edited";

        dialog.m_listQuota.GetSubItemRect(1, 1, LVIR_LABEL, cell);
        QTest::mouseDClick(dialog.m_listQuota.viewport(), Qt::LeftButton, {}, cell.center() - quota.viewport()->pos());
        ASSERT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->text(), "300");
        // The editor's geometry is in the dialog's coordinates, so the list's rectangle is mapped
        // there before the two are compared.
        const QRect list(quota.mapTo(&dialog, QPoint(0, 0)), quota.size());
        // The editor has to leave at least 8 per cent of the list's width free on the right: in a
        // list 400 wide that is 32, so it may reach 368 from the list's left edge. The 1 is added
        // because QRect::right() is the last pixel inside the rectangle.
        EXPECT_LE(editor->geometry().right() + 1, list.left() + list.width() - list.width() * 8 / 100);
        // The typed digits replace the 300 instead of following it, which shows that the editor
        // opens with its text selected.
        QTest::keyClicks(editor, "12.");
        EXPECT_EQ(editor->text(), "12") << "the point is refused, not dropped later";
        QWidget* balloon = CEditBalloonTip::Shown(editor);
        ASSERT_NE(balloon, nullptr) << "the refusal is shown";
        EXPECT_EQ(static_cast<QLabel*>(balloon)->text(), Utf8("只能在此处键入数字。"));
        // The edit's rectangle is extended downwards by the balloon's height, so a balloon just
        // below the edit counts as being at it.
        EXPECT_TRUE(balloon->geometry().intersects(QRect(editor->mapTo(&dialog, QPoint(0, 0)), editor->size())
                                                       .adjusted(0, 0, 0, balloon->height())))
            << "at the edit";
        // The letter is refused and the digits around it are kept: 12, then 5, then 3 give 1253.
        QTest::keyClicks(editor, "5a3");
        EXPECT_EQ(editor->text(), "1253");
        // Moving the focus to another field ends the edit. The editor may hide a little later, so
        // the test waits for that before it reads the amount from the list.
        Item<QLineEdit>(dialog, Dialog::IDC_EDIT_NAME)->setFocus();
        ASSERT_TRUE(WaitUntil([editor] { return !editor->isVisible(); }));
        EXPECT_EQ(quota.GetItemText(1, 1), "1253");
    });
}

TEST_F(UserDialogTest, AddingAUserPostsItWithItsCompaniesInCharge) {
    SignInWithData(kAdmin);
    Dialog dialog;
    const int result = WhileOpen(dialog, [&] {
        FillValid(dialog);
        // Chosen after FillValid, which leaves the role alone. The administrator's list starts
        // with the finance role, but the test does not rely on that.
        Role(dialog)->setCurrentIndex(Role(dialog)->findText(Utf8("财务权限")));
        // The header click ticks both rows only if they were not both ticked before; otherwise it
        // would leave the first one alone.
        ClickHeaderCheck(dialog);
        ASSERT_EQ(Ticks(dialog), (QList<bool>{true, true}));
        ClickOk(dialog);
    });
    EXPECT_EQ(result, IDOK);
    const QList<QJsonObject> adds = RequestsTo("/users/addUser");
    ASSERT_EQ(adds.size(), 1);
    // The organisation stands beside the list of users in the posted object, not inside the user.
    const QJsonObject obj = QJsonDocument::fromJson(RequestField(adds[0], "obj").toUtf8()).object();
    EXPECT_EQ(obj["orgId"].toInt(), 1);
    const QJsonObject user = AddedUser(adds[0]);
    EXPECT_EQ(user["userRole"].toString(), Utf8("财务权限"));
    EXPECT_EQ(user["department"].toString(), Utf8("财务部"));
    EXPECT_EQ(user["name"].toString(), Utf8("周八"));
    EXPECT_EQ(user["mobile"].toString(), "13700000008");
    EXPECT_EQ(user["email"].toString(), "zhou@example.com");
    // The companies in charge travel as one text with commas, while the dialog hands them to its
    // caller as a list of numbers.
    EXPECT_EQ(user["addOrgIds"].toString(), "1,2");
    EXPECT_EQ(dialog.m_vecChargeOrgId, (QList<int>{1, 2}));
    EXPECT_EQ(dialog.m_strOrgId, "1");
}

TEST_F(UserDialogTest, AUserTheServiceRefusesKeepsTheDialogOpenWithItsReason) {
    SignInWithData(kAdmin);
    // In the first case the mobile number is already taken, and no departments are fetched. In the
    // second the department is unknown, so the lists are fetched again, one query for each of the
    // two companies.
    const struct {
        const char* mobile;
        const char* department;
        int departmentQueries;
    } cases[] = {{"13800000002", "财务部", 0}, {"13700000009", "保卫部", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.department);
        Dialog dialog;
        qsizetype queriesBeforeOk = 0;
        const int result = WhileOpen(dialog, [&] {
            FillValid(dialog);
            Item<QLineEdit>(dialog, Dialog::IDC_EDIT_MOBILE)->setText(c.mobile);
            Item<QComboBox>(dialog, Dialog::IDC_COMBO_DEPARTMENT)->setCurrentText(Utf8(c.department));
            // The request log also holds earlier queries, so the count is taken just before OK and
            // mid() below keeps those that came after it.
            queriesBeforeOk = RequestsTo("/users/getDepartments").size();
            if (c.departmentQueries > 0) g_AppConfig.Departments = {{}, {}};  // what the fetch must replace
            ClickOk(dialog);
            EXPECT_TRUE(dialog.isVisible());
        });
        // The refused dialog is still open when the checks end, so it finishes as cancelled and
        // not with IDOK.
        EXPECT_EQ(result, IDCANCEL);
        ASSERT_FALSE(RequestsTo("/users/addUser").isEmpty());
        EXPECT_EQ(Status(dialog), c.departmentQueries == 0 ? Utf8("该手机号已存在") : Utf8("部门不存在"));
        const QList<QJsonObject> queries = RequestsTo("/users/getDepartments").mid(queriesBeforeOk);
        ASSERT_EQ(queries.size(), c.departmentQueries);
        // Query 0 must ask for organisation 1 and query 1 for organisation 2.
        for (int i = 0; i < c.departmentQueries; ++i)
            EXPECT_EQ(RequestField(queries[i], "orgId"), QString::number(i + 1)) << "in company order";
        QStringList first;
        // value() gives an empty list for an index that does not exist, so a missing entry fails
        // the comparison instead of stopping the program.
        for (const DepartmentInfo& department : g_AppConfig.Departments.value(0)) first.append(department.department);
        EXPECT_EQ(first, (QStringList{Utf8("财务部"), Utf8("销售部"), Utf8("研发部")}));
        EXPECT_EQ(g_AppConfig.Departments.value(1).size(), 2);
    }
    EXPECT_TRUE(boxes.isEmpty());
}

// A super administrator's new number must be confirmed by the SMS code sent
// to it; a cancelled confirmation keeps the dialog as it was.
TEST_F(UserDialogTest, ASuperAdministratorsNewMobileNumberIsConfirmedBySms) {
    SignInWithData(kSuperAdmin);
    // Cancelling comes first. The number of changes is then 0 after the first round and 1 after
    // the second, which also shows that the cancelled round sent none.
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        Dialog dialog;
        dialog.m_bAddMode = 0;
        dialog.m_strPrivilege = Utf8("超级管理员权限");
        dialog.m_strUid = "1005";
        dialog.m_strOrgId = "1";
        dialog.m_strDepartment = Utf8("研发部");
        dialog.m_strUserName = Utf8("陈总");
        dialog.m_strMobile = "13800000005";
        // The dialog is told the old number separately from the one in its field. The number typed
        // later differs from it, and this is what calls for the confirmation.
        dialog.SetOldMobile("13800000005");
        QString prompt, title;
        // Set up before OK is clicked, because that click runs the confirmation as a modal dialog
        // and returns only when it is over.
        OnNextModal<CDlgBillManageGetLevelDelete>([&](CDlgBillManageGetLevelDelete& sms) {
            prompt = sms.findChild<QLabel*>(QString::number(CDlgBillManageGetLevelDelete::IDC_STATIC_PROMPT))->text();
            title = sms.windowTitle();
            EXPECT_EQ(sms.findChild<QLineEdit*>(QString::number(CDlgBillManageGetLevelDelete::IDC_EDIT_MOBILE))->text(),
                      "13900000099");
            if (!confirm) return sms.reject();
            QTest::mouseClick(sms.findChild<QPushButton*>(QString::number(CDlgBillManageGetLevelDelete::IDC_BTN_GET_CODE)),
                              Qt::LeftButton);
            // The code can be read only after the button above has requested it. The check for an
            // empty list protects the call of last() below.
            const QJsonArray sent = DevService::Instance().SentSms();
            ASSERT_FALSE(sent.isEmpty());
            sms.findChild<QLineEdit*>(QString::number(CDlgBillManageGetLevelDelete::IDC_EDIT_CODE))
                ->setText(sent.last()["code"].toString());
            QTest::mouseClick(sms.findChild<QPushButton*>(QString::number(CDlgBillManageGetLevelDelete::IDC_BTN_OK)),
                              Qt::LeftButton);
        });
        const int result = WhileOpen(dialog, [&] {
            Item<QLineEdit>(dialog, Dialog::IDC_EDIT_MOBILE)->setText("13900000099");
            ClickOk(dialog);
            // A cancelled confirmation must leave no message in the status text. After a confirmed
            // one the dialog has already closed, so there is nothing to check here.
            if (!confirm) {
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_EQ(Status(dialog), QString());
            }
        });
        EXPECT_EQ(prompt, Utf8("修改超级管理员的手机号需要获取超级管理员新手机号的验证码！"));
        EXPECT_EQ(title, Utf8("获得修改手机号权限"));
        EXPECT_EQ(result, confirm ? IDOK : IDCANCEL);
        const QList<QJsonObject> changes = RequestsTo("/users/updateMobile");
        ASSERT_EQ(changes.size(), confirm ? 1 : 0);
        if (confirm) {
            // The request carries both numbers, the old one as it was given through SetOldMobile.
            EXPECT_EQ(RequestField(changes[0], "oldMobile"), "13800000005");
            EXPECT_EQ(RequestField(changes[0], "mobile"), "13900000099");
            // The caller finds the new number in the dialog's member once the dialog has closed.
            EXPECT_EQ(dialog.m_strMobile, "13900000099");
            EXPECT_TRUE(RequestsTo("/users/addUser").isEmpty());
        }
    }
}

// A company's long name is cut in the box, whole in its tip, and leaves the
// dialog at the size its layout gives it.
TEST_F(UserDialogTest, ALongCompanyNameLeavesTheDialogAtItsOwnSize) {
    SignInWithData(kAdmin);
    // The size the layout asks for, not only the size shown: a window is
    // never shown larger than two thirds of the screen at first.
    QSize usual, usualHint;
    {
        // Measured with the usual company names. This dialog is gone before the long name is set,
        // so it cannot be affected by it.
        Dialog dialog;
        WhileOpen(dialog, [&] {
            usual = dialog.size();
            usualHint = dialog.sizeHint();
        });
    }
    const QString longName = QString(500, QChar(u'长'));
    // Changed before the second dialog is built, so that its company box is filled with the long
    // name.
    g_AppConfig.Companies[0].orgName = longName;
    Dialog dialog;
    WhileOpen(dialog, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.size(), usual);
        EXPECT_EQ(dialog.sizeHint(), usualHint) << "the long name asks for no room";
        auto* company = Item<CElidingComboBox>(dialog, Dialog::IDC_COMBO_COMPANY);
        ASSERT_NE(company, nullptr);
        // The box keeps the whole name as its current text; the cut applies to what ShownText
        // returns.
        ASSERT_EQ(company->currentText(), longName);
        const QString shown = company->ShownText();
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << "cut with an ellipsis";
        // Measured in the box's own font, the shortened text must fit its width.
        EXPECT_LE(company->fontMetrics().horizontalAdvance(shown), company->width());
        // The tip is asked for by an event of its own instead of waiting for the mouse to rest.
        // sendEvent handles it before returning, so the text can be read straight away.
        QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), company->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(company, &tip);
        EXPECT_EQ(QToolTip::text(), longName) << "whole in the tip";
        // Tips are shared by the whole application, so this one is hidden before the test goes on.
        QToolTip::hideText();
        EXPECT_EQ(company->itemData(0, Qt::ToolTipRole).toString(), longName) << "and in the list";
        EXPECT_LE(dialog.width(), dialog.screen()->availableGeometry().width());
    });
}
