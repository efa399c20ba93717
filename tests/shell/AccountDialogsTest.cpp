// The account dialogs driven offscreen against the stand-in: the SMS
// permission of ledger deletes, activation, the password reset and change,
// the organisation sign-up and the personal information.
#include "FrameTest.h"

#include <CCDlgLoginRegistrOrg.h>
#include <CCDlgUserInfo.h>
#include <CDlgBillManageGetLevelDelete.h>
#include <CDlgLoginForgetPWD.h>
#include <CDlgLoginRegisterUser.h>
#include <CDlgToobarChangePWD.h>
#include <CGdipButton.h>
#include <WaitUntil.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

template <typename Control = QLineEdit>
Control* Child(QWidget* dlg, int id) {
    // The dialogs name each control by its decimal id. The type has to fit as well: a label looked
    // up with the default QLineEdit is not found.
    Control* control = dlg->findChild<Control*>(QString::number(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// Goes through the mouse events, so a disabled button does not react, just as for a user.
void Press(QWidget* dlg, int id) { QTest::mouseClick(Child<QAbstractButton>(dlg, id), Qt::LeftButton); }

void Retype(QWidget* dlg, int id, const QString& text) {
    // Clearing first makes the edit report a change even when the new text equals the old one.
    // setText skips the validator and the single keystrokes, so a test of what can be typed or
    // pasted uses keyClicks or Paste instead.
    Child(dlg, id)->clear();
    Child(dlg, id)->setText(text);
}

// Pastes the text with Ctrl+V in place of what the edit held.
void Paste(QWidget* dlg, int id, const QString& text) {
    // The clipboard is shared by the whole process, so it is filled right before the key press
    // that reads it.
    QGuiApplication::clipboard()->setText(text);
    Child(dlg, id)->clear();
    QTest::keyClick(Child(dlg, id), Qt::Key_V, Qt::ControlModifier);
}

// Needs at least one message sent, and a later request changes the answer. Tests that compare with
// an earlier code or session keep a copy.
QString LastSmsCode() { return DevService::Instance().SentSms().last()["code"].toString(); }
QString LastSmsSession() { return DevService::Instance().SentSms().last()["sid"].toString(); }

// Runs the steps once the dialog's modal loop has started; a dialog still
// open after them is cancelled, so a failing step cannot hang the test.
template <typename Dialog>
int RunModal(Dialog& dlg, const std::function<void()>& steps) {
    // The timer can fire only once an event loop runs, which is the one inside DoModal, so the
    // steps find the dialog already open. An ASSERT that fails in the steps leaves only that
    // lambda, and the line after the call still closes the dialog.
    QTimer::singleShot(0, &dlg, [&] {
        steps();
        // A dialog that a step has closed keeps its own result; one still open ends with IDCANCEL,
        // which some tests expect as the sign of a refusal.
        if (dlg.isVisible()) dlg.reject();
    });
    return dlg.DoModal();
}

}  // namespace

class AccountDialogs : public FrameTest {
protected:
    // Fills g_CurrentUser, which the dialogs and the later service calls work with. A failed
    // ASSERT here leaves only this method, not the test that called it.
    void SignIn(const char* mobile = "13800000001", const char* password = "demo123") {
        QString message;
        ASSERT_EQ(g_ServiceClient.Login(mobile, password, g_CurrentUser, 1, message), 0) << message.toStdString();
    }
    // A value of the last request to the route, as the stand-in decoded it.
    static QString SentField(const QString& route, const QString& key) {
        return LastRequestTo(route)["fields"].toObject()[key].toString();
    }
    static int SignInCode(const QString& mobile, const QString& password) {
        // Signs in to a local user, so asking whether a password works does not disturb
        // g_CurrentUser. A result of 0 means the service accepted the pair.
        UserInfo user;
        QString message;
        return g_ServiceClient.Login(mobile, password, user, 1, message);
    }
};

class DeletePermission : public AccountDialogs {
protected:
    using Dlg = CDlgBillManageGetLevelDelete;

    void SetUp() override {
        AccountDialogs::SetUp();
        SignIn();
        // These globals outlive a test, so a grant from an earlier one would otherwise make the
        // checks for "unchanged" meaningless. The base set-up and the sign-in come first.
        g_DeleteSmsSession.clear();
        g_DeleteSmsCode.clear();
        g_DeletePermissionSeconds = 0;
    }

    // A mode-0 dialog for the phone; the steps run inside it.
    static int Grant(const QString& phone, const std::function<void(Dlg&)>& steps) {
        // Each call builds a new dialog, so neither countdown nor typed text carries over. It is
        // gone when the call returns, and what a grant leaves has to be read from the globals.
        Dlg dlg;
        dlg.SetPrompt(U("删除发票需要管理员授权"));
        dlg.SetMobile(phone);
        dlg.SetMode(0, U("删除授权"));
        return RunModal(dlg, [&] { steps(dlg); });
    }
    static QString Message(Dlg& dlg) { return Child<QLabel>(&dlg, Dlg::IDC_STATIC_MESSAGE)->text(); }
    // isVisible is true only while the dialog itself is shown, so this answer means something only
    // inside the steps.
    static bool MessageShown(Dlg& dlg) { return Child<QLabel>(&dlg, Dlg::IDC_STATIC_MESSAGE)->isVisible(); }
    static QAbstractButton* GetCode(Dlg& dlg) { return Child<QAbstractButton>(&dlg, Dlg::IDC_BTN_GET_CODE); }
};

TEST_F(DeletePermission, AGrantLeavesCodeSessionAndSecondsForTheDeletes) {
    // The service grants 60 seconds and the dialog stores one less, so 59 is expected below. The
    // second grant of 1 second gives 0 in the same way.
    DevService::Instance().SetData({{"deleteGrantSeconds", 60}});
    const int result = Grant("13800000001", [&](Dlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), U("删除授权"));
        EXPECT_FALSE(Child(&dlg, Dlg::IDC_EDIT_MOBILE)->isEnabled());
        EXPECT_EQ(Child(&dlg, Dlg::IDC_EDIT_MOBILE)->text(), "13800000001");
        EXPECT_FALSE(MessageShown(dlg));

        Press(&dlg, Dlg::IDC_BTN_GET_CODE);
        // The full 120 stands on the button at once; the first tick then brings 119. The wait
        // allows 3 seconds for that one-second step.
        EXPECT_EQ(GetCode(dlg)->text(), U("重新获取(120s)"));
        EXPECT_FALSE(GetCode(dlg)->isEnabled());
        EXPECT_TRUE(WaitUntil([&] { return GetCode(dlg)->text() == U("重新获取(119s)"); }, 3000))
            << GetCode(dlg)->text().toStdString();

        // Return in the code edit does the same as the OK button. With no code typed, the dialog
        // stays open and shows its message line.
        QTest::keyClick(Child(&dlg, Dlg::IDC_EDIT_CODE), Qt::Key_Return);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(MessageShown(dlg));
        EXPECT_EQ(Message(dlg), U("请输入验证码"));

        QTest::keyClicks(Child(&dlg, Dlg::IDC_EDIT_CODE), "999999");
        Press(&dlg, Dlg::IDC_BTN_OK);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(Message(dlg), U("验证码错误"));
        EXPECT_TRUE(g_DeleteSmsCode.isEmpty()) << "written only on acceptance";

        // Replaces the wrong code, since keyClicks would only add digits after it. This time
        // Return confirms the right code and closes the dialog.
        Retype(&dlg, Dlg::IDC_EDIT_CODE, LastSmsCode());
        QTest::keyClick(Child(&dlg, Dlg::IDC_EDIT_CODE), Qt::Key_Return);
    });
    ASSERT_EQ(result, IDOK);
    // Copied now because the second grant sends another message, after which LastSmsSession gives
    // the new session.
    const QString firstSession = LastSmsSession();
    EXPECT_EQ(g_DeleteSmsSession, firstSession);
    EXPECT_EQ(g_DeleteSmsCode, LastSmsCode());
    EXPECT_EQ(g_DeletePermissionSeconds, 59);

    QString message;
    // Shows that the pair left in the globals is one the service takes, here for three invoices in
    // a single request, with the ids joined by commas.
    EXPECT_EQ(g_ServiceClient.DeleteInvoices(g_CurrentUser.uid, {1, 2, 3}, g_DeleteSmsCode, g_DeleteSmsSession, message),
              0);
    const QJsonObject fields = LastRequestTo("/invoices/deleteInvoices")["fields"].toObject();
    EXPECT_EQ(fields["invIds"], "1,2,3");
    EXPECT_EQ(fields["mobileCode"], g_DeleteSmsCode);
    EXPECT_EQ(fields["session"], g_DeleteSmsSession);

    // A second grant replaces all three; the deletes go with the new pair.
    DevService::Instance().SetData({{"deleteGrantSeconds", 1}});
    ASSERT_EQ(Grant("13800000001",
                    [&](Dlg& dlg) {
                        Press(&dlg, Dlg::IDC_BTN_GET_CODE);
                        QTest::keyClicks(Child(&dlg, Dlg::IDC_EDIT_CODE), LastSmsCode());
                        Press(&dlg, Dlg::IDC_BTN_OK);
                    }),
              IDOK);
    EXPECT_NE(g_DeleteSmsSession, firstSession);
    EXPECT_EQ(g_DeleteSmsSession, LastSmsSession());
    EXPECT_EQ(g_DeleteSmsCode, LastSmsCode());
    EXPECT_EQ(g_DeletePermissionSeconds, 0);
    // The call still succeeds with the seconds at 0; it is given the code and session and does not
    // stop at the counter.
    EXPECT_EQ(g_ServiceClient.DeleteInvoices(g_CurrentUser.uid, {4}, g_DeleteSmsCode, g_DeleteSmsSession, message), 0);
}

TEST_F(DeletePermission, RefusalsShowAndLeaveTheGlobals) {
    std::vector<QString> boxes;
    // The hook answers in place of the user. It keeps the text of each box, so the test can tell a
    // refusal shown in a box from one shown in the message line.
    SetAppMessageBoxHook([&](const QMessageBox& box) {
        boxes.push_back(box.text());
        return IDOK;
    });
    // Not the administrator's phone: the service refuses, the countdown runs anyway.
    Grant("13800000002", [&](Dlg& dlg) {
        Press(&dlg, Dlg::IDC_BTN_GET_CODE);
        EXPECT_EQ(GetCode(dlg)->text(), U("重新获取(120s)"));
        EXPECT_FALSE(GetCode(dlg)->isEnabled());
    });
    // A refused code request is reported in a box, while a refused code, further down, appears in
    // the dialog's message line.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], U("手机号不是管理员手机号"));
    EXPECT_TRUE(g_DeleteSmsSession.isEmpty());

    // A code of another session is refused by the service.
    QString session, message;
    // The code is requested past the dialog, so no dialog step stores the session. The global can
    // then be given a session the service never issued while the code itself is right.
    ASSERT_EQ(g_ServiceClient.GetInvMobileCode(g_CurrentUser.uid, "13800000001", session, message), 0);
    g_DeleteSmsSession = "not" + session;
    // The code button is left alone on purpose, since a new request would replace the false
    // session. The right code with the wrong session gets the same message as a wrong code, and
    // RunModal cancels the dialog that stays open.
    const int result = Grant("13800000001", [&](Dlg& dlg) {
        QTest::keyClicks(Child(&dlg, Dlg::IDC_EDIT_CODE), LastSmsCode());
        Press(&dlg, Dlg::IDC_BTN_OK);
        EXPECT_TRUE(MessageShown(dlg));
        EXPECT_EQ(Message(dlg), U("验证码错误"));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(g_DeleteSmsCode.isEmpty());
    EXPECT_EQ(g_DeletePermissionSeconds, 0);
    // The service checks the pair again at the delete, so a caller that passes over the dialog is
    // refused too, with a text of its own.
    EXPECT_NE(g_ServiceClient.DeleteInvoices(g_CurrentUser.uid, {201}, LastSmsCode(), g_DeleteSmsSession, message), 0);
    EXPECT_EQ(message, U("验证码或会话无效,请重新获取验证码"));
}

TEST_F(DeletePermission, FocusingTheCodeHidesTheMessageLineAgain) {
    Grant("13800000001", [&](Dlg& dlg) {
        // If the window does not become active, the ASSERT ends the steps here and RunModal closes
        // the dialog.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg)) << "focus events need the active window";
        QLineEdit* code = Child(&dlg, Dlg::IDC_EDIT_CODE);
        // The click comes first so that the edit already has the focus when Return brings up the
        // message. Gaining the focus is what hides the line, and here that happens before there is
        // a line to hide.
        QTest::mouseClick(code, Qt::LeftButton);
        QTest::keyClick(code, Qt::Key_Return);
        EXPECT_TRUE(MessageShown(dlg)) << "the focus stayed in the code";
        QTest::keyClick(code, Qt::Key_Tab);
        // If Tab had not moved the focus, the next click would bring no focus change and the last
        // check would prove nothing.
        ASSERT_NE(QApplication::focusWidget(), code);
        EXPECT_TRUE(MessageShown(dlg)) << "leaving the code keeps the line";
        QTest::mouseClick(code, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), code);
        EXPECT_FALSE(MessageShown(dlg));
    });
}

TEST_F(DeletePermission, MobileChangeSendsTheNewNumbersCodeAndLeavesTheDeleteGlobals) {
    Dlg dlg;
    dlg.SetMobile("13700000009");
    // Mode 1 uses the same dialog for a change of number. SetMobileChange takes the old number and
    // then the new one, and the code is sent to the new one given to SetMobile.
    dlg.SetMode(1, U("修改手机号"));
    dlg.SetMobileChange("13800000001", "13700000009");
    const int result = RunModal(dlg, [&] {
        Press(&dlg, Dlg::IDC_BTN_GET_CODE);
        QTest::keyClicks(Child(&dlg, Dlg::IDC_EDIT_CODE), LastSmsCode());
        Press(&dlg, Dlg::IDC_BTN_OK);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(DevService::Instance().SentSms().last()["tmpl"], "6");
    // The old password with the new number signs in, so the change reached the service and was not
    // just shown in the dialog.
    EXPECT_EQ(SignInCode("13700000009", "demo123"), 0) << "the number changed at the service";
    // A confirmed change of number must not count as a permission to delete.
    EXPECT_TRUE(g_DeleteSmsSession.isEmpty());
    EXPECT_TRUE(g_DeleteSmsCode.isEmpty());
}

TEST_F(AccountDialogs, ActivationChecksTheSixthDigitAndThePasswordRule) {
    using Dlg = CDlgLoginRegisterUser;
    Dlg dlg;
    const int result = RunModal(dlg, [&] {
        auto message = [&] { return Child<QLabel>(&dlg, Dlg::IDC_STATIC_MESSAGE)->text(); };
        // Counts the code checks that reached the service, which tells a check made there from one
        // the dialog settled alone.
        auto checks = [] { return int(Routes().count("/users/checkCode")); };
        Paste(&dlg, Dlg::IDC_EDIT_MOBILE, "139 0000 0003");  // blanks are removed
        Press(&dlg, Dlg::IDC_BTN_GET_CODE);
        EXPECT_EQ(Child<QPushButton>(&dlg, Dlg::IDC_BTN_GET_CODE)->text(), U("重新发送(120s)"));
        EXPECT_FALSE(Child<QPushButton>(&dlg, Dlg::IDC_BTN_GET_CODE)->isEnabled());
        const QString code = LastSmsCode();

        // The check goes out when the sixth digit arrives: none after five, one after six.
        // Pressing the activation button makes it two, and the right code entered below makes it
        // three.
        QTest::keyClicks(Child(&dlg, Dlg::IDC_EDIT_CODE), "99999");
        EXPECT_EQ(checks(), 0) << "five digits";
        QTest::keyClicks(Child(&dlg, Dlg::IDC_EDIT_CODE), "9");
        EXPECT_EQ(checks(), 1);
        // Both passwords are good, so the wrong code is the only reason left for a refusal.
        QTest::keyClicks(Child(&dlg, Dlg::IDC_EDIT_PASSWORD), "abc123");
        QTest::keyClicks(Child(&dlg, Dlg::IDC_EDIT_CONFIRM), "abc123");
        Press(&dlg, Dlg::IDC_BTN_ACTIVATE);
        EXPECT_EQ(message(), U("请输入有效验证码"));

        // The text is set in one go, so the six digits cause one check. When it succeeds, the
        // company and the name are filled in and the focus moves on to the password.
        Retype(&dlg, Dlg::IDC_EDIT_CODE, code);
        EXPECT_EQ(checks(), 3) << "once more by 激活, once by the sixth digit";
        EXPECT_EQ(dlg.focusWidget(), Child(&dlg, Dlg::IDC_EDIT_PASSWORD));
        EXPECT_EQ(Child(&dlg, Dlg::IDC_EDIT_COMPANY)->text(), U("示例科技有限公司"));
        EXPECT_EQ(Child(&dlg, Dlg::IDC_EDIT_NAME)->text(), U("王五"));
        // The name comes from the service and cannot be edited here.
        EXPECT_FALSE(Child(&dlg, Dlg::IDC_EDIT_NAME)->isEnabled());
        Retype(&dlg, Dlg::IDC_EDIT_EMAIL, "wangwu@example.com");

        // Each text breaks one part of the rule: 5 characters are one too few, 17 are one too
        // many, "%" is not among the listed symbols, and the last holds Chinese characters. The
        // confirmation is the same each time, so only the rule can refuse.
        for (const QString& refused : {U("abc12"), U("abcdefghij1234567"), U("abc%123"), U("abc中文123")}) {
            Retype(&dlg, Dlg::IDC_EDIT_PASSWORD, refused);
            Retype(&dlg, Dlg::IDC_EDIT_CONFIRM, refused);
            Press(&dlg, Dlg::IDC_BTN_ACTIVATE);
            EXPECT_EQ(message(), U("密码需由6-16位数字,字母,符号(._!@#$&*-)组成!")) << refused.toStdString();
            EXPECT_TRUE(dlg.isVisible());
        }
        // Holds every symbol the rule names, within the allowed length, and differs from the
        // confirmation only in the last character. Correcting the confirmation alone is then
        // enough to activate.
        Retype(&dlg, Dlg::IDC_EDIT_PASSWORD, "a._!@#$&*-1");
        Retype(&dlg, Dlg::IDC_EDIT_CONFIRM, "a._!@#$&*-2");
        Press(&dlg, Dlg::IDC_BTN_ACTIVATE);
        EXPECT_EQ(message(), U("密码不一致!"));
        Retype(&dlg, Dlg::IDC_EDIT_CONFIRM, "a._!@#$&*-1");
        Press(&dlg, Dlg::IDC_BTN_ACTIVATE);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(SignInCode("13900000003", "a._!@#$&*-1"), 0);
}

TEST_F(AccountDialogs, APasswordChangeChecksLocallyThenAtTheService) {
    using Dlg = CDlgToobarChangePWD;
    SignIn();
    Dlg dlg;
    dlg.SetAccount(g_CurrentUser.mobile);
    const int result = RunModal(dlg, [&] {
        auto message = [&] { return Child<QLabel>(&dlg, Dlg::IDC_STATIC_MESSAGE)->text(); };
        EXPECT_EQ(Child(&dlg, Dlg::IDC_EDIT_ACCOUNT)->text(), "13800000001");
        Retype(&dlg, Dlg::IDC_EDIT_OLD, "demo123");
        Retype(&dlg, Dlg::IDC_EDIT_NEW, "demo123");
        Press(&dlg, Dlg::IDC_BTN_OK);
        EXPECT_EQ(message(), U("新密码不能与旧密码一致!")) << "before the confirmation is looked at";
        // These entries pass the local checks, so the refusal has to come from the service, which
        // alone can tell that the old password is wrong.
        Retype(&dlg, Dlg::IDC_EDIT_OLD, "wrong12");
        Retype(&dlg, Dlg::IDC_EDIT_NEW, "fresh-456");
        Retype(&dlg, Dlg::IDC_EDIT_CONFIRM, "fresh-456");
        Press(&dlg, Dlg::IDC_BTN_OK);
        EXPECT_EQ(message(), U("原密码错误"));
        // The new password and its confirmation stay in the dialog after a refusal, so only the
        // old one is entered again.
        Retype(&dlg, Dlg::IDC_EDIT_OLD, "demo123");
        Press(&dlg, Dlg::IDC_BTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(SignInCode("13800000001", "fresh-456"), 0);
}

TEST_F(AccountDialogs, PersonalInformationChecksTheAddressAndChangesTheUserOnlyWhenAccepted) {
    using Dlg = CCDlgUserInfo;
    for (const char* refused : {"a@B.com", "a@b.com.cnn", "a@b.c", "a@b-c.com", "a@b.com.c", "ab.com"})
        EXPECT_FALSE(Dlg::IsEmailAddress(QString::fromUtf8(refused))) << refused;
    // Before the "@", capitals, dots, hyphens and underscores are fine, and the domain may hold
    // digits.
    for (const char* accepted : {"a@b.com.cn", "A.B-c_d@x1.org", "a@b.cn"})
        EXPECT_TRUE(Dlg::IsEmailAddress(QString::fromUtf8(accepted))) << accepted;

    SignIn();
    // A copy, so that the values can be compared after the refused update.
    const UserInfo before = g_CurrentUser;
    // The first two presses stop at the local address checks, so the fault is met only by the
    // third, which sends an update. The second dialog's update is accepted.
    DevService::Instance().InjectFault("/users/updateOneInfo", "code", 4, U("更新失败"));
    Dlg refusedDlg;
    EXPECT_EQ(RunModal(refusedDlg,
                       [&] {
                           auto message = [&] { return Child<QLabel>(&refusedDlg, Dlg::IDC_STATIC_MESSAGE)->text(); };
                           EXPECT_EQ(Child(&refusedDlg, Dlg::IDC_EDIT_NAME)->text(), before.name);
                           Retype(&refusedDlg, Dlg::IDC_EDIT_EMAIL, "");
                           Press(&refusedDlg, Dlg::IDC_BTN_OK);
                           EXPECT_EQ(message(), U("请输入邮箱地址!"));
                           // Refused for the capital in the domain; the capital before the "@"
                           // stays in the address accepted below.
                           Retype(&refusedDlg, Dlg::IDC_EDIT_EMAIL, "Zhang@Example.com");
                           Press(&refusedDlg, Dlg::IDC_BTN_OK);
                           EXPECT_EQ(message(), U("邮箱格式不正确!"));
                           Retype(&refusedDlg, Dlg::IDC_EDIT_EMAIL, "Zhang@example.com.cn");
                           Retype(&refusedDlg, Dlg::IDC_EDIT_PAYEE, "");
                           Press(&refusedDlg, Dlg::IDC_BTN_OK);
                           EXPECT_EQ(message(), U("更新失败"));
                       }),
              IDCANCEL);
    // The refused dialog had already passed its own checks with new values, yet the signed-in user
    // keeps the old ones. The user changes only after the service has agreed.
    EXPECT_EQ(g_CurrentUser.email, before.email);
    EXPECT_EQ(g_CurrentUser.payee, before.payee);

    // A new dialog starts again from the signed-in user, so the values typed into the refused one
    // have to be entered once more.
    Dlg dlg;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           Retype(&dlg, Dlg::IDC_EDIT_EMAIL, "Zhang@example.com.cn");
                           Retype(&dlg, Dlg::IDC_EDIT_PAYEE, "");
                           Retype(&dlg, Dlg::IDC_EDIT_BANK, U("招商银行"));
                           Press(&dlg, Dlg::IDC_BTN_OK);
                       }),
              IDOK);
    EXPECT_EQ(g_CurrentUser.email, "Zhang@example.com.cn");
    EXPECT_EQ(g_CurrentUser.payee, "");
    EXPECT_EQ(g_CurrentUser.openingBank, U("招商银行"));
    const QJsonObject fields = LastRequestTo("/users/updateOneInfo")["fields"].toObject();
    EXPECT_EQ(fields["payee"], "");
    EXPECT_EQ(fields["email"], "Zhang@example.com.cn");
}

TEST_F(AccountDialogs, PasswordResetChecksLocallyThenSendsTheCodeAsTyped) {
    using Dlg = CDlgLoginForgetPWD;
    Dlg dlg;
    const int result = RunModal(dlg, [&] {
        auto message = [&] { return Child<QLabel>(&dlg, Dlg::IDC_STATIC_MESSAGE)->text(); };
        auto* getCode = Child<QPushButton>(&dlg, Dlg::IDC_BTN_GET_CODE);
        // Real keystrokes are needed here, because setText would pass over the filter: of "0a1 2",
        // the letter and the blank are dropped.
        QTest::keyClicks(Child(&dlg, Dlg::IDC_EDIT_CODE), "0a1 2");
        EXPECT_EQ(Child(&dlg, Dlg::IDC_EDIT_CODE)->text(), "012") << "only digits can be typed";
        // The number is taken as it reads: a pasted blank makes it malformed.
        const struct {
            const char* mobile;
            const char* shown;
        } refusedRequests[] = {
            {"", " 请输入手机号！"},
            {"1380000 0002", "手机号格式不正确"},
            {"12800000002", "手机号格式不正确"},
            {"13900000003", "该手机号未注册"},  // not activated yet: the service refuses
        };
        // The second number has a blank among its 11 digits and the third has the right length but
        // a wrong beginning. The last is well formed and is turned down by the service.
        for (const auto& request : refusedRequests) {
            Paste(&dlg, Dlg::IDC_EDIT_MOBILE, U(request.mobile));
            Press(&dlg, Dlg::IDC_BTN_GET_CODE);
            EXPECT_EQ(message(), U(request.shown)) << request.mobile;
            // A refusal starts no countdown here, unlike in the delete dialog, so the user can
            // correct the number and ask again at once.
            EXPECT_TRUE(getCode->isEnabled()) << request.mobile;
            EXPECT_EQ(getCode->text(), U("点击获取"));
        }
        EXPECT_TRUE(DevService::Instance().SentSms().isEmpty());

        Retype(&dlg, Dlg::IDC_EDIT_MOBILE, "13800000002");
        Press(&dlg, Dlg::IDC_BTN_GET_CODE);
        EXPECT_EQ(getCode->text(), U("重新发送(120s)"));
        EXPECT_FALSE(getCode->isEnabled());
        const QString code = LastSmsCode();
        // The later steps rely on a leading zero: a code handled as a number would lose it, and
        // 012345 would go out as 12345.
        ASSERT_TRUE(code.startsWith('0')) << code.toStdString();

        const struct {
            const char* mobile;
            const char* password;
            const char* confirmation;
            const char* code;
            const char* shown;
        } refusedResets[] = {
            {"", "abc123", "abc123", "123456", " 请输入手机号!"},
            {"1380000 0002", "abc123", "abc123", "123456", "手机号格式不正确"},
            {"13800000002", "", "", "123456", "请输入密码!"},
            {"13800000002", "abc12", "abc12", "123456", "密码需由6-16位数字,字母,符号(._!@#$&*-)组成!"},
            {"13800000002", "abc 123", "abc 123", "123456", "密码需由6-16位数字,字母,符号(._!@#$&*-)组成!"},
            {"13800000002", "abc123", "abc124", "123456", "密码不一致!"},
            {"13800000002", "abc123", "abc123", "", "请输入验证码!"},
        };
        // Each row spoils one thing and leaves the rest good, so the message names that thing
        // alone. The code 123456 need not be the one sent, because none of these rows reaches the
        // service.
        for (const auto& reset : refusedResets) {
            Retype(&dlg, Dlg::IDC_EDIT_MOBILE, U(reset.mobile));
            Retype(&dlg, Dlg::IDC_EDIT_PASSWORD, U(reset.password));
            Retype(&dlg, Dlg::IDC_EDIT_CONFIRM, U(reset.confirmation));
            Retype(&dlg, Dlg::IDC_EDIT_CODE, U(reset.code));
            Press(&dlg, Dlg::IDC_BTN_OK);
            // The texts are compared character by character. The one for a missing number ends in
            // an ASCII "!" here, but in a full-width one when a code is requested.
            EXPECT_EQ(message(), U(reset.shown)) << reset.shown;
        }
        EXPECT_FALSE(Routes().contains("/users/forgetpass")) << "the local checks come first";

        // The password is still the good one from the last row, so only the code decides the two
        // presses that follow.
        Retype(&dlg, Dlg::IDC_EDIT_MOBILE, "13800000002");
        Retype(&dlg, Dlg::IDC_EDIT_CONFIRM, "abc123");
        // The code without its leading zero is not the code sent.
        Retype(&dlg, Dlg::IDC_EDIT_CODE, code.mid(1));
        Press(&dlg, Dlg::IDC_BTN_OK);
        EXPECT_EQ(message(), U("验证码错误"));
        EXPECT_TRUE(dlg.isVisible());
        Retype(&dlg, Dlg::IDC_EDIT_CODE, code);
        Press(&dlg, Dlg::IDC_BTN_OK);
    });
    ASSERT_EQ(result, IDOK);
    // The code arrived with its zero in place, as the text that was typed.
    EXPECT_EQ(SentField("/users/forgetpass", "code"), LastSmsCode());
    EXPECT_EQ(SignInCode("13800000002", "abc123"), 0);
    // The former password must stop working, which shows that it was replaced.
    EXPECT_NE(SignInCode("13800000002", "demo456"), 0);
}

TEST_F(AccountDialogs, OrganisationSignUpCreatesTheCompanyWithItsAdministrator) {
    using Dlg = CCDlgLoginRegistrOrg;
    // The box is gone once the hook returns, so the text and the icon are copied out.
    struct Box {
        QString text;
        QMessageBox::Icon icon;
    };
    std::vector<Box> shownBoxes;
    SetAppMessageBoxHook([&](const QMessageBox& box) {
        shownBoxes.push_back({box.text(), box.icon()});
        return IDOK;
    });
    Dlg dlg;
    const int result = RunModal(dlg, [&] {
        auto message = [&] { return Child<QLabel>(&dlg, Dlg::IDC_STATIC_MESSAGE)->text(); };
        auto signUps = [] { return int(Routes().count("/adminRegiste/adminRegister")); };
        auto* getCode = Child<QPushButton>(&dlg, Dlg::IDC_BTN_GET_CODE);
        // Blanks are put into many of the texts to show which ones the dialog cleans. They
        // disappear from the company name, the tax number and the person's name, but stay in the
        // address and the account number.
        const struct {
            int id;
            const char* text;
        } typed[] = {
            {Dlg::IDC_EDIT_ORG_NAME, " 新华 科技 "}, {Dlg::IDC_EDIT_DUTY_NO, "9111 0000"},
            {Dlg::IDC_EDIT_ADDRESS, "北京 海淀"},    {Dlg::IDC_EDIT_ORG_MOBILE, "010 1234"},
            {Dlg::IDC_EDIT_BANK, "招商银行"},        {Dlg::IDC_EDIT_ACCOUNT_NO, "6225 01"},
            {Dlg::IDC_EDIT_NAME, "周 八"},           {Dlg::IDC_EDIT_EMAIL, "zhou@xinhua.cn"},
            {Dlg::IDC_EDIT_MOBILE, "137 0000 0011"}, {Dlg::IDC_EDIT_CODE, "123456"},
            {Dlg::IDC_EDIT_PASSWORD, "admin123"},    {Dlg::IDC_EDIT_CONFIRM, "admin123"},
        };
        for (const auto& field : typed) Retype(&dlg, field.id, U(field.text));

        // Without a code request the session sent is empty.
        Press(&dlg, Dlg::IDC_BTN_OK);
        EXPECT_EQ(message(), U("验证码错误"));
        EXPECT_EQ(SentField("/adminRegiste/adminRegister", "sessionId"), "");

        const struct {
            const char* mobile;
            const char* shown;
        } refusedRequests[] = {
            {"", "手机号格式不正确"},
            {"1370000001", "手机号格式不正确"},
            {"13800000001", "该手机号已被使用"},
        };
        // The second number has only ten digits. The third is well formed but belongs to a user
        // who exists, so the service refuses it. The button stays usable after each refusal.
        for (const auto& request : refusedRequests) {
            Retype(&dlg, Dlg::IDC_EDIT_MOBILE, U(request.mobile));
            Press(&dlg, Dlg::IDC_BTN_GET_CODE);
            EXPECT_EQ(message(), U(request.shown)) << request.mobile;
            EXPECT_TRUE(getCode->isEnabled());
        }
        // The pasted number holds blanks, and the message log below shows that the service got the
        // 11 digits alone.
        Paste(&dlg, Dlg::IDC_EDIT_MOBILE, "137 0000 0011");
        Press(&dlg, Dlg::IDC_BTN_GET_CODE);
        EXPECT_EQ(message(), "") << "a good number clears the line";
        EXPECT_EQ(DevService::Instance().SentSms().last()["mobile"], "13700000011");
        EXPECT_EQ(getCode->text(), U("重新发送(120s)"));
        EXPECT_FALSE(getCode->isEnabled());
        EXPECT_TRUE(WaitUntil([&] { return getCode->text() == U("重新发送(119s)"); }, 3000)) << getCode->text().toStdString();
        // Replaces the made-up code, so that from here on the code is no reason for a refusal.
        Retype(&dlg, Dlg::IDC_EDIT_CODE, LastSmsCode());

        // Each required text of the person left blank is reported in a box.
        const int signUpsBefore = signUps();
        // One text at a time is blanked and then put back, so each pass has a single reason to
        // fail. Blanks alone count as nothing entered.
        for (int required : {Dlg::IDC_EDIT_CODE, Dlg::IDC_EDIT_NAME, Dlg::IDC_EDIT_PASSWORD, Dlg::IDC_EDIT_CONFIRM}) {
            const QString kept = Child(&dlg, required)->text();
            Retype(&dlg, required, "  ");
            // Without this, the box of the previous pass would still be first in the list and
            // would be checked in place of the new one.
            shownBoxes.clear();
            Press(&dlg, Dlg::IDC_BTN_OK);
            ASSERT_EQ(shownBoxes.size(), 1u) << required;
            EXPECT_EQ(shownBoxes[0].text, U("必填项不能为空!"));
            EXPECT_EQ(shownBoxes[0].icon, QMessageBox::Critical);
            EXPECT_TRUE(dlg.isVisible());
            Retype(&dlg, required, kept);
        }
        EXPECT_EQ(signUps(), signUpsBefore);

        Retype(&dlg, Dlg::IDC_EDIT_CONFIRM, "admin124");
        Press(&dlg, Dlg::IDC_BTN_OK);
        EXPECT_EQ(message(), U("密码不一致,请重新填写!"));
        EXPECT_EQ(signUps(), signUpsBefore);

        // Company name and tax number are the service's to require.
        Retype(&dlg, Dlg::IDC_EDIT_CONFIRM, "admin 123");
        Retype(&dlg, Dlg::IDC_EDIT_ORG_NAME, " ");
        Press(&dlg, Dlg::IDC_BTN_OK);
        // "admin 123" is taken as equal to "admin123", so the request goes out and the service's
        // answer is about the company name.
        EXPECT_EQ(signUps(), signUpsBefore + 1) << "passwords differing only by blanks are equal";
        EXPECT_EQ(message(), U("公司名称和税号不能为空"));
        EXPECT_EQ(SentField("/adminRegiste/adminRegister", "orgName"), "");

        Retype(&dlg, Dlg::IDC_EDIT_ORG_NAME, U(" 新华 科技 "));
        // The boxes of the earlier passes go, so the single box expected after the dialog is the
        // one that reports success.
        shownBoxes.clear();
        Press(&dlg, Dlg::IDC_BTN_OK);
    });
    ASSERT_EQ(result, IDOK);
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_EQ(shownBoxes[0].text, U("注册成功!"));
    const QJsonObject fields = LastRequestTo("/adminRegiste/adminRegister")["fields"].toObject();
    // The tax number typed as "9111 0000" arrives without its blank.
    EXPECT_EQ(fields["dutyNo"], "91110000");
    EXPECT_EQ(fields["address"], U("北京 海淀")) << "sent as typed";
    EXPECT_EQ(fields["accountNo"], "6225 01");

    UserInfo admin;
    QString text;
    // The confirmation still held "admin 123" at the last press, yet "admin123" signs in, so the
    // blank did not become part of the password.
    ASSERT_EQ(g_ServiceClient.Login("13700000011", "admin123", admin, 1, text), 0) << text.toStdString();
    EXPECT_EQ(admin.name, U("周八"));
    EXPECT_EQ(admin.email, "zhou@xinhua.cn");
    QList<OrgInfo> companies;
    // The new administrator's organisation id leads to exactly one company, under the name without
    // blanks, which shows that the service created both and tied them together.
    ASSERT_EQ(g_ServiceClient.GetOrganizations(admin.orgId, companies), 0);
    ASSERT_EQ(companies.size(), 1);
    EXPECT_EQ(companies[0].orgName, U("新华科技"));
}
