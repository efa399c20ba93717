// Start-up and shut-down run in this process on the real dialogs, against the
// stand-in service, with the sign-in typed by a robot.
#include "ShellTest.h"
#include "SignInRobot.h"

#include <AppMainWindow.h>
#include <AppMessageBox.h>
#include <CBrantwellSysApp.h>
#include <CCUpdateDlg.h>
#include <CMainFrame.h>
#include <InstallerLauncher.h>
#include <NamedMutex.h>
#include <QtPrinters.h>
#include <ShellGlobals.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Presses Esc in each modal dialog as soon as it is up, however late it comes.
class EscapeEachDialog {
public:
    EscapeEachDialog() {
        QObject::connect(&m_watch, &QTimer::timeout, [] {
            if (QWidget* dlg = QApplication::activeModalWidget()) QTest::keyClick(dlg, Qt::Key_Escape);
        });
        m_watch.start(20);
    }

private:
    QTimer m_watch;
};

class Startup : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        g_RestartRequested = false;
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append(box.text());
            return IDOK;
        });
    }
    void TearDown() override {
        SetAppMessageBoxHook({});
        g_InstanceMutex.reset();
    }

    // The lock is free exactly when another instance could start.
    static bool InstanceLockIsFree() {
        bool taken = false;
        return CreateNamedMutex("BrantwellSys", taken) != nullptr;
    }

    QStringList boxes;
};

}  // namespace

TEST_F(Startup, SignsInLoadsShowsTheFrameMaximisedAndShutsDownInOrder) {
    CBrantwellSysApp app;
    SignInRobot robot(" 138 0000 0001 ", "demo123");
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainWnd();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(AppMainWindow(), frame);
    EXPECT_FALSE(InstanceLockIsFree());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(VersionQueries(), 2) << "start-up and the toolbar ask once each";
    EXPECT_EQ(g_AppUtility.m_strUpdateSizeMB, "25") << "a newer version that is not required lets start-up go on";

    const QString token = g_AppConfig.AccessToken.Get();
    const QJsonArray log = Log();
    QStringList afterSignIn;
    bool signedIn = false;
    for (const QJsonValue& entry : log) {
        const QString route = entry["route"].toString();
        if (signedIn) {
            afterSignIn.append(route);
            EXPECT_EQ(entry["token"].toString(), token) << route.toStdString();
        }
        if (route == "/users/login") {
            EXPECT_EQ(entry["fields"]["platform"].toInt(), 1);
            EXPECT_EQ(entry["fields"]["mobile"].toString(), "13800000001");
            signedIn = true;
        }
    }
    EXPECT_EQ(afterSignIn.mid(0, kReferenceCalls.size()), kReferenceCalls) << "then the frame's own calls";
    EXPECT_EQ(g_AppUtility.m_nApprovalProcess, 1);

    frame->close();
    EXPECT_TRUE(InstanceLockIsFree()) << "the frame's close releases the lock";
    EXPECT_EQ(frame->GetActiveDocument(), nullptr) << "and destroys the document";
    app.ExitInstance(0);
    const QJsonObject logout = LastRequestTo("/users/logout");
    EXPECT_EQ(logout["fields"]["uid"].toInt(), 1001);
    EXPECT_EQ(logout["token"].toString(), token);
}

TEST_F(Startup, NoAnswerOfTheUpdateServiceEndsBeforeTheSignIn) {
    qputenv("BW_UPDATE_SERVICE", "http://127.0.0.1:1");
    CBrantwellSysApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8("连接失败:请检查您的网络连接")});
    EXPECT_EQ(app.GetMainWnd(), nullptr);
    app.ExitInstance(0);
    EXPECT_TRUE(Log().isEmpty());
}

// The dialog downloads at once; an installer that cannot be started is
// shown, the dialog stays open, and closing it ends start-up.
TEST_F(Startup, ARequiredUpdateRunsTheUpdateDialogAndAFailedInstallerStartEndsStartupOnlyWhenClosed) {
    UpdateService::Instance().Configure({{"versionReply", "V2.0.10.0_1#31"}});
    QString installer;
    QByteArray received;
    SetInstallerLauncher([&](const QString& file, const QString&) {
        installer = file;
        QFile copy(file);
        EXPECT_TRUE(copy.open(QIODevice::ReadOnly));
        received = copy.readAll();
        return InstallerStart::Failed;
    });
    bool stayedOpen = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<CCUpdateDlg*>(QApplication::activeModalWidget());
        if (dlg == nullptr || boxes.size() < 2) return;
        stayedOpen = dlg->isVisible();
        dlg->reject();
    });
    closer.start(50);
    CBrantwellSysApp app;
    EXPECT_FALSE(app.InitInstance());
    SetInstallerLauncher({});
    EXPECT_EQ(boxes, QStringList({QString::fromUtf8("检测到新版本,需进行更新!"), QString::fromUtf8("安装程序启动失败")}));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(installer.endsWith("/setupV2.0.10.0_1.exe")) << installer.toStdString();
    EXPECT_EQ(received, UpdateService::Instance().InstallerBytes());
    EXPECT_EQ(g_AppUtility.m_strUpdateSizeMB, "31");
    app.ExitInstance(0);
    EXPECT_TRUE(Log().isEmpty()) << "no sign-in, so no sign-out either";
}

TEST_F(Startup, OnlyANewerVersionFlaggedOneIsRequired) {
    struct Case {
        const char* reply;
        bool required;
    };
    const Case cases[] = {
        {"V2.0.5.2_1#25", false},  // equal is never newer
        {"V2.0.4.9_1#25", false},
        {"V2.0.5.10_1#25", true},  // number by number, not digit strings
        {"V2.1_1#25", true},
        {"V2.0.6.0_0#25", false},
        {"V2.0.6.0_1", false},  // no size: nothing to cut the version from
        {"V2.0.6.0#25", false},  // no "_": no server version
        {"Http Connection error!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        boxes.clear();
        UpdateService::Instance().Configure({{"versionReply", c.reply}});
        CBrantwellSysApp app;
        const EscapeEachDialog escape;
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(boxes.contains(QString::fromUtf8("检测到新版本,需进行更新!")), c.required);
        app.ExitInstance(0);
        g_InstanceMutex.reset();
    }
}

TEST_F(Startup, ASecondInstanceEndsAtOnceAndTouchesNothing) {
    bool taken = false;
    auto first = CreateNamedMutex("BrantwellSys", taken);
    ASSERT_NE(first, nullptr);
    CBrantwellSysApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.GetMainWnd(), nullptr);
    app.ExitInstance(0);
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_EQ(VersionQueries(), 0);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(InstanceLockIsFree()) << "the first instance keeps its lock";
}

TEST_F(Startup, AnUnfinishedSignInEndsWithoutFrameOrSignOut) {
    CBrantwellSysApp app;
    const EscapeEachDialog escape;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.GetMainWnd(), nullptr);
    app.ExitInstance(0);
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(Startup, CtrlNNeverReachesAWidget) {
    QLineEdit edit;
    QShortcut newDocument(QKeySequence("Ctrl+N"), &edit);
    QSignalSpy activated(&newDocument, &QShortcut::activated);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    {
        CBrantwellSysApp app;
        QTest::keyClick(&edit, Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(&edit, Qt::Key_N);
        EXPECT_EQ(activated.count(), 0);
        EXPECT_EQ(edit.text(), "n");
    }
    QTest::keyClick(&edit, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(activated.count(), 1) << "without the application object the shortcut fires";
}
