// The program as the process tests run it: the same start-up and shut-down,
// with the sign-in typed by a robot, message boxes answered with OK, and the
// main frame closed as soon as it is shown. Each step is appended to the file
// named by BW_DRIVER_LOG as "<pid> <step>", so that a test can follow a
// restart into the next process.
//
// BW_DRIVER_PASSWORD may list passwords separated by ",": the n-th process
// started signs in with the n-th, later ones with the last.
//
// BW_DRIVER_ACTIONS names what the first process that shows its frame does
// before closing it, in order: "click:<control id>" presses a toolbar
// button, "logout" chooses "注销" in the user menu, "password:<new>" chooses
// "修改密码" there and changes the sign-in password to <new>. With it set,
// each process notes the work area it opened. BW_DRIVER_INSTALLER names a
// file that the started installer is copied to, in place of running it; its
// mode is noted. BW_DRIVER_REMEMBER set to 1 or 0 ticks or clears both
// "remember" boxes at the sign-in; with it set, the time from pressing
// "登录" to the frame shown is noted as "signed in <ms>".
#include "SignInRobot.h"

#include <AppMessageBox.h>
#include <CBrantwellSysApp.h>
#include <CDlgToobarChangePWD.h>
#include <CMainFrame.h>
#include <CViewToolBar.h>
#include <InstallerLauncher.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

void Note(const QString& step) {
    QFile log(qEnvironmentVariable("BW_DRIVER_LOG"));
    if (!log.open(QIODevice::Append | QIODevice::Text)) return;
    log.write(QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationPid()).arg(step).toUtf8());
}

QString Log() {
    QFile log(qEnvironmentVariable("BW_DRIVER_LOG"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// The installer is copied where the test looks for it.
InstallerStart CopyInstaller(const QString& installer, const QString&) {
    const QString copy = qEnvironmentVariable("BW_DRIVER_INSTALLER");
    QFile::remove(copy);
    if (!QFile::copy(installer, copy)) return InstallerStart::Failed;
    struct stat status {};
    ::stat(QFile::encodeName(installer).constData(), &status);
    Note(QStringLiteral("installer %1").arg(status.st_mode & 07777, 0, 8));
    return InstallerStart::Started;
}

QString SignInPassword() {
    const QStringList passwords = qEnvironmentVariable("BW_DRIVER_PASSWORD").split(',');
    const int earlierStarts = int(Log().count(QLatin1String(" start\n")));
    return passwords.value(earlierStarts, passwords.last());
}

// Answers the password change dialog once it is the active modal window:
// the old password, the new one twice, then "确定". A change that does not
// go through must not hold a test up.
void ChangePasswordWhenAsked(const QString& oldPassword, const QString& newPassword) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* dlg = qobject_cast<CDlgToobarChangePWD*>(QApplication::activeModalWidget());
        if (dlg == nullptr || !dlg->isVisible()) return;
        poll->deleteLater();
        const auto child = [dlg](int id) { return dlg->findChild<QWidget*>(QString::number(id)); };
        QTest::keyClicks(child(CDlgToobarChangePWD::IDC_EDIT_OLD), oldPassword);
        QTest::keyClicks(child(CDlgToobarChangePWD::IDC_EDIT_NEW), newPassword);
        QTest::keyClicks(child(CDlgToobarChangePWD::IDC_EDIT_CONFIRM), newPassword);
        QTimer::singleShot(5000, dlg, &QDialog::reject);
        QTest::mouseClick(child(CDlgToobarChangePWD::IDC_BTN_OK), Qt::LeftButton);
    });
    poll->start(20);
}

int OpenedArea(const CMainFrame& frame) {
    for (int area = 1; area <= 8; ++area)
        if (QWidget* shown = frame.GetWorkArea(area); shown != nullptr && shown->isVisible()) return area;
    return 0;
}

// The actions of BW_DRIVER_ACTIONS, once in the whole run; then the frame
// closes unless they restarted the program.
void Act(CMainFrame* frame, const QString& password) {
    const QStringList actions = qEnvironmentVariable("BW_DRIVER_ACTIONS").split(',', Qt::SkipEmptyParts);
    if (!actions.isEmpty()) Note(QStringLiteral("area %1").arg(OpenedArea(*frame)));
    if (actions.isEmpty() || Log().contains(QLatin1String(" acted\n"))) {
        frame->close();
        return;
    }
    Note(QStringLiteral("acted"));
    auto* toolbar = frame->findChild<CViewToolBar*>();
    for (const QString& action : actions) {
        if (action.startsWith(QLatin1String("click:")))
            toolbar->findChild<QAbstractButton*>(action.mid(6))->click();
        else if (action == QLatin1String("logout"))
            toolbar->findChild<QAction*>(QString::number(CViewToolBar::ID_LOGOUT))->trigger();
        else if (action.startsWith(QLatin1String("password:"))) {
            ChangePasswordWhenAsked(password, action.mid(9));
            toolbar->findChild<QAction*>(QString::number(CViewToolBar::ID_CHANGE_PASSWORD))->trigger();
        }
    }
    if (frame->isVisible()) frame->close();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    SetAppMessageBoxHook([](const QMessageBox& box) {
        Note(QStringLiteral("box ") + box.text());
        return IDOK;
    });
    if (qEnvironmentVariableIsSet("BW_DRIVER_INSTALLER")) SetInstallerLauncher(CopyInstaller);
    const QString password = SignInPassword();
    std::optional<bool> remember;
    if (qEnvironmentVariableIsSet("BW_DRIVER_REMEMBER")) remember = qEnvironmentVariableIntValue("BW_DRIVER_REMEMBER") == 1;
    SignInRobot robot(qEnvironmentVariable("BW_DRIVER_MOBILE"), password, remember);
    CBrantwellSysApp theApp;
    Note(QStringLiteral("start"));
    const bool shown = theApp.InitInstance();
    if (shown && remember.has_value())
        Note(QStringLiteral("signed in %1").arg(QDateTime::currentMSecsSinceEpoch() - robot.PressedAt()));
    Note(shown ? QStringLiteral("frame") : QStringLiteral("ended"));
    int exitCode = 0;
    if (shown) {
        QTimer::singleShot(0, theApp.GetMainWnd(), [&] { Act(theApp.GetMainWnd(), password); });
        exitCode = QApplication::exec();
    }
    exitCode = theApp.ExitInstance(exitCode);
    Note(QStringLiteral("exit"));
    return exitCode;
}
