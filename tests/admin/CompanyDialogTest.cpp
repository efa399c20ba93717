// The company dialog: its cue texts, the checks of "确定" on whole texts,
// and the new and the changed company over real HTTP against the stand-in.
#include "DialogTest.h"

#include <CDlgCompanySetCompanyAdd.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

using Dialog = CDlgCompanySetCompanyAdd;

}  // namespace

class CompanyDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        SignIn(kAdmin);
    }
    static QLineEdit* Edit(const Dialog& dialog, int id) { return dialog.GetDlgItem<QLineEdit>(id); }
    static QString Status(const Dialog& dialog) {
        return dialog.GetDlgItem<QLabel>(Dialog::IDC_STATIC_STATUS)->text();
    }
    static void ClickOk(const Dialog& dialog) {
        QTest::mouseClick(dialog.GetDlgItem<QPushButton>(Dialog::IDC_BTN_OK), Qt::LeftButton);
    }
    // A company the stand-in does not hold yet.
    static void FillNew(const Dialog& dialog) {
        // These values pass the local checks. Address and bank stay empty, which the dialog
        // accepts, so a test can override one field and know that the outcome hangs on it.
        Edit(dialog, Dialog::IDC_EDIT_NAME)->setText(Utf8("示例科技（深圳）有限公司"));
        Edit(dialog, Dialog::IDC_EDIT_DUTY_NO)->setText("91440300MA5SZ0TEST");
        Edit(dialog, Dialog::IDC_EDIT_PHONE)->setText("0755-88889999");
        Edit(dialog, Dialog::IDC_EDIT_ACCOUNT)->setText("6222000099990000");
    }
};

TEST_F(CompanyDialogTest, EditsShowTheirCueTextsAndTheTitleFollowsTheMode) {
    const QStringList cues = {"  请输入公司名称...", "  请输入纳税人识别号...", "  请输入公司地址...",
                              "  请输入公司电话...", "  请输入开户行...",     "  请输入账号..."};
    Dialog add;
    WhileOpen(add, [&] {
        EXPECT_EQ(add.windowTitle(), Utf8("新增企业信息"));
        // The six ids must run on from IDC_EDIT_NAME in the order of the cues: i = 3 has to reach
        // the edit that asks for the phone.
        for (int i = 0; i < cues.size(); ++i)
            EXPECT_EQ(Edit(add, Dialog::IDC_EDIT_NAME + i)->placeholderText(), cues[i]) << i;
    });
    Dialog change;
    // Filled members are enough for the change mode: m_nOrgId is left unset here, yet the title
    // differs.
    change.m_strOrgName = Utf8("示例科技有限公司");
    change.m_strPhone = "021-55550000";
    WhileOpen(change, [&] {
        EXPECT_EQ(change.windowTitle(), Utf8("修改企业信息"));
        EXPECT_EQ(Edit(change, Dialog::IDC_EDIT_NAME)->text(), Utf8("示例科技有限公司"));
        EXPECT_EQ(Edit(change, Dialog::IDC_EDIT_PHONE)->text(), "021-55550000");
        EXPECT_EQ(Edit(change, Dialog::IDC_EDIT_ADDRESS)->text(), QString());
    });
}

TEST_F(CompanyDialogTest, ConfirmChecksWholeTextsBeforeAnythingIsSent) {
    // A refusal names the fault; "" passes every check (the stand-in then
    // refuses the test's fixed name, which it holds already).
    const struct {
        int id;
        // A tax number passes with 15, 17, 18 or 20 letters and digits; 16 and 19 are refused, and
        // so are 18 characters with a hyphen among them. A phone may hold a hyphen but no space.
        const char* value;
        const char* status;
    } cases[] = {
        {Dialog::IDC_EDIT_NAME, "", "请输入公司名称!"},
        {Dialog::IDC_EDIT_DUTY_NO, "", "请输入纳税人识别号!"},
        {Dialog::IDC_EDIT_DUTY_NO, "1234567890ABCDE", ""},
        {Dialog::IDC_EDIT_DUTY_NO, "1234567890ABCDEFG", ""},
        {Dialog::IDC_EDIT_DUTY_NO, "1234567890ABCDEFGH", ""},
        {Dialog::IDC_EDIT_DUTY_NO, "1234567890ABCDEFGHIJ", ""},
        {Dialog::IDC_EDIT_DUTY_NO, "1234567890ABCDEF", "纳税人识别号格式不正确!"},
        {Dialog::IDC_EDIT_DUTY_NO, "1234567890ABCDEFGHI", "纳税人识别号格式不正确!"},
        {Dialog::IDC_EDIT_DUTY_NO, "1234567890ABCDE-GH", "纳税人识别号格式不正确!"},
        {Dialog::IDC_EDIT_PHONE, "010-12345678", ""},
        {Dialog::IDC_EDIT_PHONE, "010 12345678", "联系电话格式不正确！"},
        {Dialog::IDC_EDIT_ACCOUNT, "6222 0000", "账号格式不正确！"},
        {Dialog::IDC_EDIT_ACCOUNT, "", ""},
        {Dialog::IDC_EDIT_ADDRESS, "", ""},
        {Dialog::IDC_EDIT_BANK, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.value);
        Dialog dialog;
        // Counted afresh for each case, because the log keeps the saves of the earlier ones.
        const qsizetype saves = RequestsTo("/setups/saveOrgSetups").size();
        WhileOpen(dialog, [&] {
            FillNew(dialog);
            // The taken name goes in before the case's own value, so that the case with the empty
            // name can overwrite it. A passing value then ends in a refusal and adds no company
            // that later cases would meet.
            Edit(dialog, Dialog::IDC_EDIT_NAME)->setText(Utf8("示例科技有限公司"));
            Edit(dialog, c.id)->setText(Utf8(c.value));
            ClickOk(dialog);
            EXPECT_TRUE(dialog.isVisible());
        });
        const bool passes = *c.status == '\0';
        EXPECT_EQ(Status(dialog), passes ? Utf8("该公司已存在") : Utf8(c.status));
        EXPECT_EQ(RequestsTo("/setups/saveOrgSetups").size(), saves + (passes ? 1 : 0));
        EXPECT_EQ(dialog.m_nOrgId, -1);
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(CompanyDialogTest, ANewCompanyTakesTheServicesIdAndATakenTaxNumberIsRefused) {
    Dialog taken;
    taken.m_nSetId = 11;
    // The refusal keeps the dialog open, so the result is IDCANCEL; an accepted save closes it
    // with IDOK, as below.
    EXPECT_EQ(WhileOpen(taken, [&] {
        FillNew(taken);
        Edit(taken, Dialog::IDC_EDIT_DUTY_NO)->setText("91310000MA1FL0TEST");
        ClickOk(taken);
    }), IDCANCEL);
    EXPECT_EQ(Status(taken), Utf8("该纳税人识别号已存在"));
    EXPECT_EQ(taken.m_nOrgId, -1);

    Dialog added;
    added.m_nSetId = 11;
    EXPECT_EQ(WhileOpen(added, [&] {
        FillNew(added);
        ClickOk(added);
    }), IDOK);
    EXPECT_EQ(added.m_nOrgId, 3) << "the stand-in's next id";
    // The last entry is the one wanted, as the refused attempt above went to the same route.
    const QJsonObject save = RequestsTo("/setups/saveOrgSetups").last();
    EXPECT_EQ(RequestField(save, "orgName"), Utf8("示例科技（深圳）有限公司"));
    EXPECT_EQ(RequestField(save, "dutyNo"), "91440300MA5SZ0TEST");
    EXPECT_EQ(RequestField(save, "mobile"), "0755-88889999");
    EXPECT_EQ(RequestField(save, "setId"), "11");
    EXPECT_EQ(RequestField(save, "uid"), "1001");
    EXPECT_EQ(RequestField(save, "email"), "");
}

TEST_F(CompanyDialogTest, AChangeIsPostedWithTheCompanysId) {
    Dialog change;
    change.m_nSetId = 21;
    // The id picks the route: 2 leads to updOrgSetups, while the unset -1 leads to saveOrgSetups.
    change.m_nOrgId = 2;
    change.m_strOrgName = Utf8("示例科技（北京）有限公司");
    change.m_strDutyNo = "91110000MA2BJ0TEST";
    EXPECT_EQ(WhileOpen(change, [&] {
        Edit(change, Dialog::IDC_EDIT_ADDRESS)->setText(Utf8("北京市朝阳区新址3号"));
        ClickOk(change);
    }), IDOK);
    const QList<QJsonObject> updates = RequestsTo("/setups/updOrgSetups");
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(RequestField(updates[0], "orgId"), "2");
    EXPECT_EQ(RequestField(updates[0], "address"), Utf8("北京市朝阳区新址3号"));
    EXPECT_EQ(RequestField(updates[0], "email"), "");
    EXPECT_EQ(change.m_nOrgId, 2);
    // After an accepted change the typed text is in the member, where the caller can pick it up.
    EXPECT_EQ(change.m_strAddress, Utf8("北京市朝阳区新址3号"));
}

// A refusal of the checks goes as soon as its cause is mended, not before.
TEST_F(CompanyDialogTest, ARefusalGoesOnceItsCauseIsMended) {
    SignInWithData(kAdmin);
    CDlgCompanySetCompanyAdd dialog;
    WhileOpen(dialog, [&] {
        const auto status = [&dialog] {
            return dialog.GetDlgItem<QLabel>(CDlgCompanySetCompanyAdd::IDC_STATIC_STATUS)->text();
        };
        auto* name = dialog.GetDlgItem<QLineEdit>(CDlgCompanySetCompanyAdd::IDC_EDIT_NAME);
        auto* dutyNo = dialog.GetDlgItem<QLineEdit>(CDlgCompanySetCompanyAdd::IDC_EDIT_DUTY_NO);
        // Name and tax number are both empty and would both fail; the name is checked first and
        // only its message shows.
        dialog.OnBnClickedOk();
        ASSERT_EQ(status(), QString::fromUtf8("请输入公司名称!"));
        QTest::keyClicks(dutyNo, "9131");
        EXPECT_EQ(status(), QString::fromUtf8("请输入公司名称!")) << "another field mends nothing";
        name->insert(QString::fromUtf8("新公司"));
        EXPECT_EQ(status(), QString()) << "the name was typed";
        // The tax number is still the four characters typed above, so the second refusal is about
        // its format.
        dialog.OnBnClickedOk();
        EXPECT_EQ(status(), QString::fromUtf8("纳税人识别号格式不正确!"));
        QTest::keyClicks(name, "x");
        EXPECT_EQ(status(), QString::fromUtf8("纳税人识别号格式不正确!"));
        dialog.reject();
    });
}
