// The about box against the update stand-in.
#include "ShellTest.h"

#include <AppMessageBox.h>
#include <CAboutDlg.h>
#include <CCUpdateDlg.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Message boxes are diverted to a hook that records their text and returns `answer`, so a click on
// the button runs to its end without a user.
class AboutBox : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append(box.text());
            return answer;
        });
    }
    // The hook captures `this`, so it has to go before the fixture does.
    void TearDown() override { SetAppMessageBoxHook({}); }

    static QPushButton* UpdateButton(const CAboutDlg& dlg) {
        return dlg.findChild<QPushButton*>(QString::number(CAboutDlg::IDC_BTN_UPDATE));
    }
    static void Reply(const char* versionReply) {
        UpdateService::Instance().Configure({{"versionReply", versionReply}});
    }

    QStringList boxes;
    int answer = IDOK;
};

}  // namespace

TEST_F(AboutBox, ShowsTheVersionAndOffersADownloadOnlyForANewerVersion) {
    struct Case {
        const char* reply;
        bool offered;
    };
    for (const Case& c : {Case{"V2.0.5.3_0#25", true}, Case{"V2.0.5.2_1#25", false}, Case{"V2.0.5.1_0#25", false},
                          Case{"X", false}}) {
        SCOPED_TRACE(c.reply);
        Reply(c.reply);
        CAboutDlg dlg;
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("关于Corvanta"));
        EXPECT_EQ(dlg.findChild<QLabel*>(QString::number(CAboutDlg::IDC_STATIC_VERSION))->text(),
                  QString::fromUtf8("版本号: 2.0.5.2"));
        EXPECT_EQ(UpdateButton(dlg)->isVisible(), c.offered);
        EXPECT_EQ(UpdateButton(dlg)->text(), QString::fromUtf8(c.offered ? "下载" : "检查更新"));
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(AboutBox, TheButtonAsksAgainAndKeepsTheVersionOnlyWhenTheUserAgrees) {
    Reply("V2.0.6.0_0#40");
    CAboutDlg dlg;
    // Refusing still leaves the part after # (40) as the update size, while the part before it is
    // stored as the version only after a yes.
    answer = IDNO;
    UpdateButton(dlg)->click();
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8("检测到新版本,是否更新?")});
    EXPECT_EQ(g_AppUtility.m_strUpdateSizeMB, "40");
    EXPECT_TRUE(g_AppUtility.m_strUpdateVersion.isEmpty());
    answer = IDYES;
    bool updateOpened = false;
    // The accepted click opens a modal dialog and does not return until that closes. The timer is
    // therefore queued beforehand and fires inside the dialog's event loop, where it rejects it.
    QTimer::singleShot(0, [&] {
        auto* update = qobject_cast<CCUpdateDlg*>(QApplication::activeModalWidget());
        updateOpened = update != nullptr;
        if (update != nullptr) update->reject();
    });
    UpdateButton(dlg)->click();
    EXPECT_EQ(g_AppUtility.m_strUpdateVersion, "V2.0.6.0_0");
    EXPECT_TRUE(updateOpened) << "yes opens the update dialog";

    boxes.clear();
    UpdateService::Instance().Configure({{"status", 500}});
    UpdateButton(dlg)->click();
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8("当前为最新版本!")}) << "an empty reply is no newer version";
}

TEST_F(AboutBox, OfflineTheButtonDoesNothingAtAll) {
    CAboutDlg dlg;
    // Counted after the dialog exists, so that a query made while creating it is not blamed on the
    // click.
    const int queries = VersionQueries();
    NetworkState::ForceOffline(true);
    UpdateButton(dlg)->click();
    // The offline switch is static, so it is turned back before the checks.
    NetworkState::ForceOffline(false);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(VersionQueries(), queries);
}
