// The update dialog against the update stand-in, with a test launcher in
// place of the installer start (a started installer ends the process; that
// path runs in a process of its own, see ProgramProcessTest).
#include "FrameTest.h"

#include <CAboutDlg.h>
#include <CCUpdateDlg.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <sys/stat.h>

namespace {

// Drives the dialog through its own buttons and compares what came out of it: the file handed to
// the launcher, the message boxes, the progress display and the requests sent. A click on the
// upgrade button downloads the bytes served by UpdateService into the temp folder, and the
// launcher set in SetUp then records the path, folder, content and mode in the fixture's fields. A
// test picks the launcher's answer through launchResult before it clicks. It then has to wait for
// a box or a launch before it reads those fields.
class UpdateDialog : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // This mark is global and outlives a test, so one left set by a cancelled download would
        // carry over into the next.
        g_ServiceClient.m_bCancelDownload = false;
        // The file is read during the call, so the recorded bytes and mode are those at the moment
        // of the start. The lambda holds this and is valid only while the fixture lives.
        SetInstallerLauncher([this](const QString& file, const QString& folder) {
            launched.append(file);
            launchFolder = folder;
            QFile copy(file);
            EXPECT_TRUE(copy.open(QIODevice::ReadOnly));
            received = copy.readAll();
            struct stat status {};
            ::stat(QFile::encodeName(file).constData(), &status);
            // The mask drops the file type bits: a regular file with st_mode 0100700 is recorded
            // as 0700.
            mode = status.st_mode & 07777;
            return launchResult;
        });
    }

    // Controls carry their resource id, written in decimal, as object name. The result is null
    // when the id or the control type does not match, and the callers use it unchecked.
    template <typename Control>
    static Control* Child(const QWidget& dlg, int id) {
        return dlg.findChild<Control*>(QString::number(id));
    }
    static QString ProgressText(const CCUpdateDlg& dlg) {
        return Child<QLabel>(dlg, CCUpdateDlg::IDC_STATIC_PROGRESS)->text();
    }

    QStringList launched;
    QString launchFolder;
    QByteArray received;
    unsigned mode = 0;
    // A test that sets nothing gets a failed start, which ends in a box the test can wait for; the
    // toolbar test below relies on this.
    InstallerStart launchResult = InstallerStart::Failed;
};

}  // namespace

TEST_F(UpdateDialog, TheInstallerArrivesWholeAndExecutableAndAFailedStartIsShownWithTheDialogKeptOpen) {
    CCUpdateDlg dlg(0);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("关于Corvanta在线升级"));
    QStringList notes = Child<QPlainTextEdit>(dlg, CCUpdateDlg::IDC_EDIT_NOTES)->toPlainText().split('\n');
    // Trimming removes blanks and carriage returns around a line, so only the wording is compared;
    // mid(1) below leaves the first line out.
    for (QString& line : notes) line = line.trimmed();
    EXPECT_EQ(notes.mid(1), QStringList({QString::fromUtf8("1.修复已知问题"), QString::fromUtf8("2.优化发票识别速度")}))
        << notes.join('|').toStdString();
    struct Case {
        InstallerStart result;
        const char* shown;
    };
    // Both results go through the same dialog, so the second round also shows that a retry after a
    // failure downloads and launches again.
    for (const Case& c : {Case{InstallerStart::Failed, "安装程序启动失败"},
                          Case{InstallerStart::FileMissing, "所要执行的文件没有找到"}}) {
        SCOPED_TRACE(c.shown);
        launchResult = c.result;
        launched.clear();
        // A box left from the round before would end the wait below at once, before the new
        // download has run.
        boxes.clear();
        Child<QPushButton>(dlg, CCUpdateDlg::IDC_BTN_UPGRADE)->click();
        ASSERT_TRUE(WaitUntil([&] { return !boxes.isEmpty(); }));
        EXPECT_EQ(launched, QStringList{CAppUtility::GetTempFolder() + "setup.exe"}) << "no version text: setup.exe";
        EXPECT_EQ(launchFolder, CAppUtility::GetTempFolder());
        EXPECT_EQ(received, UpdateService::Instance().InstallerBytes());
        EXPECT_EQ(mode, 0700u);
        EXPECT_EQ(boxes, QStringList{QString::fromUtf8(c.shown)});
        EXPECT_EQ(ProgressText(dlg), QString::fromUtf8(c.shown));
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(Child<QPushButton>(dlg, CCUpdateDlg::IDC_BTN_UPGRADE)->isEnabled()) << "it may be tried again";
    }
    EXPECT_FALSE(Routes().contains("/users/logout")) << "nothing started, nobody signed out";
}

TEST_F(UpdateDialog, TheProgressNeverShowsMoreThanAHundredPerCent) {
    // The installer is twice the size the reply announced.
    UpdateService::Instance().Configure({{"installerSize", 2200000}, {"chunk", 100000}, {"delayMs", 60}});
    // Announced is 1 MB, served are 2200000 bytes: at 1048576 bytes to the MB an uncapped figure
    // would climb to about 210%.
    g_AppUtility.m_strUpdateSizeMB = "1";
    CCUpdateDlg dlg(0);
    dlg.show();
    Child<QPushButton>(dlg, CCUpdateDlg::IDC_BTN_UPGRADE)->click();
    // Checked before any waiting, so the click itself must have disabled the button.
    EXPECT_FALSE(Child<QPushButton>(dlg, CCUpdateDlg::IDC_BTN_UPGRADE)->isEnabled()) << "one download at a time";
    const QRegularExpression progress(QString::fromUtf8("^已下载 (\\d+)%$"));
    QStringList shownWhileLoading;
    int largestBar = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // The condition doubles as a sampler: each poll notes the text and the bar's value. It
            // stops at the launch because the failed start then replaces the percentage with its
            // own message, which would not match the pattern.
            if (!launched.isEmpty()) return true;
            if (!shownWhileLoading.contains(ProgressText(dlg))) shownWhileLoading.append(ProgressText(dlg));
            largestBar = std::max(largestBar, Child<QProgressBar>(dlg, CCUpdateDlg::IDC_PROGRESS)->value());
            return false;
        },
        10000));
    EXPECT_EQ(received, UpdateService::Instance().InstallerBytes());
    for (const QString& text : shownWhileLoading) {
        const QRegularExpressionMatch match = progress.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        EXPECT_LE(match.captured(1).toInt(), 100);
    }
    // Sampling ended with the launch, so a 100% found here was on display before the installer was
    // started.
    EXPECT_TRUE(shownWhileLoading.contains(QString::fromUtf8("已下载 100%"))) << "reached while still loading";
    EXPECT_EQ(largestBar, 100);
}

TEST_F(UpdateDialog, ClosingTheDialogStopsTheDownloadAndItsWorkerEndsQuietly) {
    UpdateService::Instance().Configure({{"chunk", 20000}, {"delayMs", 50}});
    const QString installer = CAppUtility::GetTempFolder() + "setup.exe";
    // The wait below takes a file with content as the sign that loading has begun; a leftover from
    // an earlier download would satisfy it too early.
    QFile::remove(installer);
    {
        // The inner scope makes the dialog's destructor run before the checks that follow.
        CCUpdateDlg dlg(0);
        dlg.show();
        Child<QPushButton>(dlg, CCUpdateDlg::IDC_BTN_UPGRADE)->click();
        // QFileInfo caches what it reads, so each poll makes a new one; a file not there yet
        // counts as size 0.
        ASSERT_TRUE(WaitUntil([&] { return QFileInfo(installer).size() > 0; }));
        Child<QPushButton>(dlg, CCUpdateDlg::IDC_BTN_EXIT)->click();
        EXPECT_FALSE(dlg.isVisible());
        // Called while the dialog is closed but not yet destroyed; the check that the mark is
        // cleared covers this call as well.
        CCUpdateDlg::CancelDownload();
    }
    // The dialog waited for its worker as it ended; what the worker handed on is delivered now.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(g_ServiceClient.m_bCancelDownload) << "the worker cleared the mark";
    QFile part(installer);
    ASSERT_TRUE(part.open(QIODevice::ReadOnly)) << "the part downloaded stays";
    const QByteArray downloaded = part.readAll();
    // Fewer bytes than the whole prove that the download was cut off, not merely finished unseen.
    EXPECT_LT(downloaded.size(), UpdateService::Instance().InstallerBytes().size());
    EXPECT_TRUE(UpdateService::Instance().InstallerBytes().startsWith(downloaded)) << "the installer's first bytes";
}

TEST_F(UpdateDialog, AnInstallerThatDidNotArriveWholeIsNeverStarted) {
    UpdateService::Instance().Configure({{"status", 500}});
    CCUpdateDlg dlg(0);
    dlg.show();
    Child<QPushButton>(dlg, CCUpdateDlg::IDC_BTN_UPGRADE)->click();
    ASSERT_TRUE(WaitUntil([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8("安装程序下载失败,请重试!")});
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(dlg.isVisible());
}

// The toolbar's "关于" opens the update dialog only for a newer version.
TEST_F(UpdateDialog, TheToolbarOffersTheUpdateForANewerVersionAndAFailedStartLeavesTheProgramRunning) {
    struct Case {
        const char* reply;
        bool update;
    };
    // Only the first reply counts as newer than the running program. "X" cannot be read as a
    // version and must lead to the about box, not to an error.
    for (const Case& c : {Case{"V2.0.5.3_0#25", true}, Case{"V2.0.5.2_0#25", false}, Case{"X", false}}) {
        SCOPED_TRACE(c.reply);
        UpdateService::Instance().Configure({{"versionReply", c.reply}});
        boxes.clear();
        launched.clear();
        OpenAdminFrame(5);
        QString opened;
        QTimer driver;
        // The click on the toolbar does not return while the modal dialog is open, so this timer,
        // fired from the dialog's own event loop, has to operate and close it.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) return;
            opened = modal->metaObject()->className();
            if (auto* update = qobject_cast<CCUpdateDlg*>(modal)) {
                auto* upgrade = Child<QPushButton>(*update, CCUpdateDlg::IDC_BTN_UPGRADE);
                // The button is clicked once: while the download runs it is disabled, and after
                // the launch the list is no longer empty. Until the failure box has been recorded
                // each tick returns here and leaves the dialog open; the about box is closed at
                // its first tick.
                if (launched.isEmpty() && upgrade->isEnabled()) upgrade->click();
                if (boxes.isEmpty()) return;
            }
            static_cast<QDialog*>(modal)->reject();
        });
        driver.start(50);
        Click(CViewToolBar::IDC_BTN_ABOUT);
        driver.stop();
        EXPECT_EQ(opened, c.update ? "CCUpdateDlg" : "CAboutDlg");
        EXPECT_EQ(launched.size(), c.update ? 1 : 0);
        EXPECT_EQ(boxes, c.update ? QStringList{QString::fromUtf8("安装程序启动失败")} : QStringList());
        EXPECT_TRUE(frame->isVisible()) << "the program keeps running";
        EXPECT_NE(frame->GetActiveDocument(), nullptr);
        EXPECT_FALSE(Routes().contains("/users/logout"));
        // The next round opens a new frame against its own version reply.
        frame.reset();
    }
}
