// The sign-in dialog driven offscreen: its local checks, the sign-in call
// over real HTTP, the remembered settings and the window's own behaviour.
#include "ShellTest.h"

#include <CDlgLoginUser.h>
#include <AppMessageBox.h>
#include <DevService.h>
#include <CGdipButton.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

namespace {

// Works the dialog with simulated keys and clicks and reads the outcome from its message label,
// its result code, the global user and settings, and the requests the service recorded. SetUp
// shows one dialog per test; most attempts go through Type and then ClickSignIn, and a refused
// attempt leaves the dialog open for the next. Tests that need a second dialog build it themselves
// and look its controls up by id. Signing in changes the globals g_CurrentUser and g_AppConfig,
// which the tests compare afterwards.
class SignInDialog : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        dlg = std::make_unique<CDlgLoginUser>();
        dlg->show();
        // Grabs and simulated input need a window that is really on screen. A failed ASSERT in
        // SetUp makes the test body be skipped.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    }

    template <typename Control>
    Control* Child(int id) const {
        // The object name is the control's id in decimal; an unknown id or a wrong type gives
        // null.
        return dlg->findChild<Control*>(QString::number(id));
    }
    QLineEdit* Mobile() const { return Child<QLineEdit>(CDlgLoginUser::IDC_EDIT_MOBILE); }
    QLineEdit* Password() const { return Child<QLineEdit>(CDlgLoginUser::IDC_EDIT_PASSWORD); }
    QCheckBox* SaveUser() const { return Child<QCheckBox>(CDlgLoginUser::IDC_CHECK_SAVE_USER); }
    QCheckBox* SavePassword() const { return Child<QCheckBox>(CDlgLoginUser::IDC_CHECK_SAVE_PWD); }
    QString Message() const { return Child<QLabel>(CDlgLoginUser::IDC_STATIC_MESSAGE)->text(); }

    void Type(const QString& mobile, const QString& password) const {
        // keyClicks adds to the text already there, so both fields are emptied first. Typing by
        // key events also sends the text through the field's own input handling, which setText
        // would bypass.
        Mobile()->clear();
        Password()->clear();
        QTest::keyClicks(Mobile(), mobile);
        QTest::keyClicks(Password(), password);
    }
    void ClickSignIn() const { QTest::mouseClick(Child<CGdipButton>(CDlgLoginUser::IDC_BTN_LOGIN), Qt::LeftButton); }

    std::unique_ptr<CDlgLoginUser> dlg;
};

}  // namespace

TEST_F(SignInDialog, IsACaptionlessHalfScreenWindowInTheMiddle) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(dlg->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dlg->width(), screen.width() / 2);
    // The height follows from the screen's width, not its height, and is cut to a whole number: a
    // screen 1366 wide gives 683 by 437, from 437.12.
    EXPECT_EQ(dlg->height(), static_cast<int>(screen.width() * 0.5 * 0.64));
    EXPECT_EQ(dlg->geometry().center(), screen.center());
    EXPECT_EQ(Password()->placeholderText(), QString::fromUtf8("  请输入密码..."));
    QTest::keyClicks(Password(), "ab");
    // displayText() is what the field paints, while text() would still return "ab"; this also
    // fixes the mask character as an asterisk.
    EXPECT_EQ(Password()->displayText(), "**");
}

// The check boxes stand on the panel of the background picture: around their
// boxes they show the panel's colour, not a patch of their own. On the small
// test screen a box fills its whole control, so the controls are made taller
// (their labels lie to their right) to leave room around the box.
TEST_F(SignInDialog, TheCheckBoxesShowThePanelsColourAroundTheirBoxes) {
    const QColor panel(229, 230, 241);
    for (QCheckBox* box : {SaveUser(), SavePassword()}) box->resize(box->width(), box->height() + 20);
    // The whole window is grabbed, not the box alone, so that a see-through box is seen with the
    // picture behind it.
    const QImage window = dlg->grab().toImage();
    for (QCheckBox* box : {SaveUser(), SavePassword()}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // The style works out the indicator's place from the control's current size and state, so
        // the option is filled after the resize above.
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        // Counts the pixels compared; without it the test would pass untested if the box covered
        // its whole control.
        int outside = 0;
        for (int y = 0; y < box->height(); ++y)
            for (int x = 0; x < box->width(); ++x) {
                // the box's own frame and shading reach a little beyond it
                if (indicator.adjusted(-3, -3, 3, 3).contains(x, y)) continue;
                ++outside;
                // The point is moved from the box's coordinates to the window's, which match the
                // image's pixels at a device pixel ratio of 1. name() compares as text without
                // alpha, here #e5e6f1.
                const QPoint atWindow = box->mapTo(dlg.get(), QPoint(x, y));
                ASSERT_EQ(window.pixelColor(atWindow).name(), panel.name()) << x << "," << y;
            }
        ASSERT_GT(outside, 0) << "the box fills the whole control";
    }
}

TEST_F(SignInDialog, LocalChecksShowTheirTextAndSendNothing) {
    struct Case {
        const char* mobile;
        const char* password;
        const char* message;
    };
    // The user name is checked before the password, so two empty fields report the name.
    // 12800000001 has eleven digits but a refused prefix, 1380000000 has only ten. " 138 0000 0001
    // " is valid once its blanks are gone and so gets as far as the password check, where blanks
    // alone count as empty.
    const Case cases[] = {
        {"", "", "用户名不能为空！"},
        {"   ", "demo123", "用户名不能为空！"},
        {"12800000001", "demo123", "手机号格式不正确"},
        {"1380000000", "demo123", "手机号格式不正确"},
        {" 138 0000 0001 ", "", "密码不能为空!"},
        {"13800000001", "   ", "密码不能为空!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mobile);
        Type(QString::fromUtf8(c.mobile), QString::fromUtf8(c.password));
        ClickSignIn();
        EXPECT_EQ(Message(), QString::fromUtf8(c.message));
        EXPECT_TRUE(dlg->isVisible());
    }
    // Asked once after the loop, so it holds for all the cases together.
    EXPECT_FALSE(Routes().contains("/users/login"));
}

TEST_F(SignInDialog, SignsInWithoutBlanksAndRemembersWhatTheBoxesSay) {
    Type(" 138 0000 0001 ", "demo 123");
    SaveUser()->setChecked(true);
    // Return in the password field has to do the same as a click on the button.
    QTest::keyClick(Password(), Qt::Key_Return);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    const QJsonObject login = LastRequestTo("/users/login");
    // Blanks are removed inside the texts too, not just at the ends: "demo 123" is sent as
    // "demo123".
    EXPECT_EQ(login["fields"]["mobile"].toString(), "13800000001");
    EXPECT_EQ(login["fields"]["password"].toString(), "demo123");
    EXPECT_EQ(login["fields"]["platform"].toInt(), 1);
    EXPECT_EQ(g_CurrentUser.uid, 1001);
    EXPECT_EQ(g_CurrentUser.name, QString::fromUtf8("张三"));
    const LoginInfo& remembered = g_AppConfig.LoginInfo;
    EXPECT_EQ(std::make_pair(remembered.SaveUserName, remembered.UserName), std::make_pair(1, QString("13800000001")));
    // The password box was left unticked, so neither the flag nor the password may be kept
    // although the sign-in succeeded.
    EXPECT_EQ(std::make_pair(remembered.SavePassWord, remembered.PassWord), std::make_pair(0, QString()));
}

TEST_F(SignInDialog, AServiceFailureShowsItsMessageAndKeepsEverything) {
    Type("13800000001", "wrong");
    ClickSignIn();
    EXPECT_EQ(Message(), QString::fromUtf8("用户名或密码错误"));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(g_CurrentUser.uid, 0);

    NetworkState::ForceOffline(true);
    ClickSignIn();
    // The switch is global, so it goes back directly after the click it is meant for. The fields
    // still hold the text typed above, which each further click submits again.
    NetworkState::ForceOffline(false);
    EXPECT_EQ(Message(), QString::fromUtf8("网络异常,请检查当前网络！"));
    EXPECT_EQ(g_AppConfig.LoginInfo.SaveUserName, 0);

    DevService::Instance().InjectFault("/users/login", "http500");
    ClickSignIn();
    EXPECT_EQ(Message(), QString::fromUtf8("客户端数据解析异常,请联系客服！")) << "an error page";
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(SignInDialog, RemembersBothProtectedShowsThemNextTimeAndForgetsAClearedPassword) {
    Type("13800000002", "demo456");
    SaveUser()->setChecked(true);
    SavePassword()->setChecked(true);
    ClickSignIn();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    // value(0) returns an empty entry when no key was stored, so the test fails at the next line
    // instead of reading out of range.
    const QString loginKey = g_AppConfig.LoginInfo.LoginKeys.value(0).Key;
    // An empty key must stop the test here: every byte array contains the empty one, so the search
    // for the key in the file would mean nothing.
    ASSERT_TRUE(loginKey.startsWith("LK"));
    QFile settings(CAppUtility::GetLocalAppDataFolder() + "/BrantwellSettingInfo.xml");
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray written = settings.readAll();
    EXPECT_TRUE(written.contains("13800000002"));
    // The file is searched as raw bytes: the mobile number may stand there readable, the password
    // and the login key may not.
    EXPECT_FALSE(written.contains("demo456")) << written.toStdString();
    EXPECT_FALSE(written.contains(loginKey.toUtf8())) << written.toStdString();

    // Wipes the settings in memory, so what the new dialog shows has to come from what was stored,
    // with the password turned back into its plain form.
    g_AppConfig.LoginInfo = LoginInfo();
    CDlgLoginUser reopened;
    auto* mobile = reopened.findChild<QLineEdit*>(QString::number(CDlgLoginUser::IDC_EDIT_MOBILE));
    auto* password = reopened.findChild<QLineEdit*>(QString::number(CDlgLoginUser::IDC_EDIT_PASSWORD));
    auto* savePassword = reopened.findChild<QCheckBox*>(QString::number(CDlgLoginUser::IDC_CHECK_SAVE_PWD));
    // The dialog has not been shown, so its constructor must already have filled the fields.
    EXPECT_EQ(mobile->text(), "13800000002");
    EXPECT_EQ(password->text(), "demo456");
    EXPECT_TRUE(savePassword->isChecked());

    // The field still holds the password, so this sign-in succeeds; unticking the box affects just
    // what is remembered, and the user name stays.
    savePassword->setChecked(false);
    QTest::mouseClick(reopened.findChild<CGdipButton*>(QString::number(CDlgLoginUser::IDC_BTN_LOGIN)), Qt::LeftButton);
    EXPECT_EQ(reopened.result(), QDialog::Accepted);
    EXPECT_EQ(g_CurrentUser.uid, 1002);
    EXPECT_EQ(std::make_pair(g_AppConfig.LoginInfo.SavePassWord, g_AppConfig.LoginInfo.PassWord),
              std::make_pair(0, QString()));
    EXPECT_EQ(g_AppConfig.LoginInfo.UserName, "13800000002");
}

TEST_F(SignInDialog, EscapeAndTheCloseButtonCancel) {
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_FALSE(dlg->isVisible());

    CDlgLoginUser second;
    // DoModal() blocks until the dialog closes, so the click is queued beforehand and delivered by
    // the modal event loop.
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(second.findChild<CGdipButton*>(QString::number(CDlgLoginUser::IDC_BTN_CLOSE)),
                          Qt::LeftButton);
    });
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_FALSE(Routes().contains("/users/login"));
}

TEST_F(SignInDialog, IsDraggedByAnyPointOfItsBackground) {
    const QPoint before = dlg->pos();
    QTest::mousePress(dlg.get(), Qt::LeftButton, {}, QPoint(40, 60));
    QTest::mouseMove(dlg.get(), QPoint(70, 100));
    QTest::mouseRelease(dlg.get(), Qt::LeftButton, {}, QPoint(70, 100));
    // The window moves by the distance between press and move: (70, 100) - (40, 60) = (30, 40).
    EXPECT_EQ(dlg->pos(), before + QPoint(30, 40));
}
