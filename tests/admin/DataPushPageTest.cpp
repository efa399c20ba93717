// The data push page against the stand-in: the chained switches, the
// address checks, the save on the user-interface thread and behind the
// waiting dialog (held back, refused, left with Escape, outlived by the
// page), and the sample download.
#include "DialogTest.h"

#include <AppFileDialog.h>
#include <CDlgWaitingImg.h>
#include <CPageSysManageDataPush.h>

#include <QCheckBox>
#include <QCryptographicHash>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

using Page = CPageSysManageDataPush;

// Decodes a UTF-8 literal, so the Chinese captions and messages below compare as QString.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// Signed in as the administrator of the demo organisation, whose stored
// push level is 2 with pictures to "https://push.example.com/invoices".
class DataPushPageTest : public DialogTest {
protected:
    // The sign-in and data load come before the page is created, because the first test expects
    // the stored level on the page without any refresh.
    void SetUp() override {
        DialogTest::SetUp();
        SignInWithData(kAdmin);
        page = std::make_unique<Page>();
        page->Create(nullptr);
        page->resize(900, 600);
        page->show();
        // The helpers send real mouse clicks and ask for visibility, and both need a window that
        // is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override {
        // The page goes first, while the document and the signed-in state still exist: its
        // destruction can wait for a save that is still running. The dialog hook is cleared
        // because the download test's lambda refers to locals of that test.
        page.reset();
        SetAppFileDialogHook({});
        DialogTest::TearDown();
    }

    // Dereferenced without a check, so the id must belong to a check box on the page.
    QCheckBox& Check(int id) { return *page->GetDlgItem<QCheckBox>(id); }
    QLineEdit& Link() { return *page->GetDlgItem<QLineEdit>(Page::IDC_EDIT_LINK); }
    // A disabled button ignores this click, just as it would ignore a user's.
    void Click(int id) { QTest::mouseClick(page->GetDlgItem<QAbstractButton>(id), Qt::LeftButton); }
    // Ticked and enabled state of 1710, 1866 and 1867, as "te" letters.
    QString Switches() {
        QString state;
        for (int id : {Page::IDC_CHECK_PUSH, Page::IDC_CHECK_AUTO_PUSH, Page::IDC_CHECK_FAILED_PUSH})
            state += QString(Check(id).isChecked() ? "t" : "-") + (Check(id).isEnabled() ? "e" : "-") + " ";
        // Each group ends in a blank and the last one is trimmed, so level 2 reads "te te -e".
        return state.trimmed();
    }
    bool SampleShown() { return page->GetDlgItem<QPushButton>(Page::IDC_BTN_SAMPLE)->isVisible(); }
    // Clicks only the boxes that differ, from the head of the chain down, because a box accepts a
    // click only once the one before it is ticked. From level 2 to (true, false, false) the one
    // click is on auto push. A tick below an unticked box cannot be reached this way.
    void SetTicks(bool push, bool autoPush, bool failedPush) {
        for (auto [id, tick] : {std::pair{int(Page::IDC_CHECK_PUSH), push}, std::pair{int(Page::IDC_CHECK_AUTO_PUSH), autoPush},
                                std::pair{int(Page::IDC_CHECK_FAILED_PUSH), failedPush}})
            if (Check(id).isChecked() != tick) Click(id);
    }
    // Notes each waiting dialog that shows, and presses Escape on it when
    // asked, once the worker's save has reached the stand-in: Escape before
    // the worker starts is a cancel that sends nothing.
    void WatchWaitingDialog(bool escape) {
        // Counted when the watcher is set up, so that Escape waits for a new save and not for one
        // of an earlier round. It is captured by value because this method has returned by the
        // time the dialog shows.
        const qsizetype savesBefore = Saves().size();
        // Must be registered before the click on Save, since that click returns only after the
        // waiting dialog has closed.
        OnNextModal<CDlgWaitingImg>([this, escape, savesBefore](CDlgWaitingImg& dialog) {
            ++waitingDialogs;
            if (!escape) return;
            EXPECT_TRUE(WaitUntil([&] { return Saves().size() > savesBefore; }, 10000));
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
    }
    // Reads the service's request log. A save counts from its arrival, even while its reply is
    // held back.
    QList<QJsonObject> Saves() { return RequestsTo("/setups/setPushDate"); }

    std::unique_ptr<Page> page;
    // Adds up over a whole test unless the test sets it back to 0.
    int waitingDialogs = 0;
};

TEST_F(DataPushPageTest, TheSwitchesAreChainedAndShowTheStoredLevel) {
    EXPECT_EQ(Switches(), "te te -e") << "stored level 2";
    EXPECT_TRUE(Check(Page::IDC_CHECK_IMAGE).isChecked());
    EXPECT_EQ(Link().text(), "https://push.example.com/invoices");
    EXPECT_TRUE(SampleShown());

    Click(Page::IDC_CHECK_FAILED_PUSH);
    EXPECT_EQ(Switches(), "te te te");
    Click(Page::IDC_CHECK_AUTO_PUSH);
    // Unticking the middle box clears and disables the one after it and leaves the one before it
    // alone.
    EXPECT_EQ(Switches(), "te -e --");
    // Auto push is ticked again first, so that unticking the head of the chain has something below
    // it to clear.
    Click(Page::IDC_CHECK_AUTO_PUSH);
    Click(Page::IDC_CHECK_FAILED_PUSH);
    Click(Page::IDC_CHECK_PUSH);
    EXPECT_EQ(Switches(), "-e -- --");
    EXPECT_FALSE(SampleShown());
    EXPECT_FALSE(Link().isEnabled());
    EXPECT_FALSE(Check(Page::IDC_CHECK_IMAGE).isEnabled());

    // Levels 1 to 3 tick that many boxes. The values tried outside that range, 0, 4 and -1, all
    // show as push off.
    const std::pair<int, const char*> stored[] = {{0, "-e -- --"}, {1, "te -e --"}, {3, "te te te"}, {4, "-e -- --"},
                                                  {-1, "-e -- --"}};
    for (const auto& [level, shown] : stored) {
        // Written straight into the shared settings, so RefreshPage alone has to bring the boxes
        // in line.
        g_AppConfig.PushSetup.openPush = level;
        page->RefreshPage();
        EXPECT_EQ(Switches(), shown) << level;
    }
}

// Each round ticks one box more than the last, and the number of ticked boxes is the level sent.
// The level is kept as text because request fields are compared as text.
TEST_F(DataPushPageTest, EachLevelIsSavedBehindTheWaitingDialog) {
    const struct {
        bool push, autoPush, failedPush;
        const char* level;
    } cases[] = {{true, false, false, "1"}, {true, true, false, "2"}, {true, true, true, "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Message boxes and the dialog count pile up within a test, so both start afresh in each
        // round.
        boxes.clear();
        waitingDialogs = 0;
        SetTicks(c.push, c.autoPush, c.failedPush);
        // The address has its own ?, = and &, so the check on pushLink also shows that it arrives
        // as one value and is not split into further fields.
        Link().setText("http://h/p?a=1&b=2");
        // The held reply keeps the save running long enough for the waiting dialog to show.
        DevService::Instance().InjectHold("/setups/setPushDate", 300);
        WatchWaitingDialog(false);
        Click(Page::IDC_BTN_SAVE);
        EXPECT_EQ(waitingDialogs, 1);
        EXPECT_EQ(boxes, QStringList{U("更新已完成！")});
        EXPECT_EQ(RequestField(Saves().last(), "openPush"), c.level);
        EXPECT_EQ(RequestField(Saves().last(), "pushLink"), "http://h/p?a=1&b=2");
        EXPECT_EQ(RequestField(Saves().last(), "imgPush"), "1");
        EXPECT_EQ(RequestField(Saves().last(), "setId"), "11");
        EXPECT_EQ(RequestField(Saves().last(), "uid"), "1001");
        EXPECT_EQ(QString::number(g_AppConfig.PushSetup.openPush), c.level);
        EXPECT_EQ(g_AppConfig.PushSetup.pushLink, "http://h/p?a=1&b=2");
    }
    // The loop looked at the page's own copy. This loads the setup again, so the two checks below
    // see what the service kept from the last round, level 3.
    ASSERT_EQ(g_ServiceClient.SelInvoiceSetups(g_CurrentUser.orgId), 0);
    EXPECT_EQ(g_AppConfig.PushSetup.openPush, 3) << "the stand-in holds the level";
    EXPECT_EQ(g_AppConfig.PushSetup.pushLink, "http://h/p?a=1&b=2");
}

TEST_F(DataPushPageTest, TheAddressIsCheckedAndPushOffSavesWithoutTheWaitingDialog) {
    const struct {
        bool push;
        const char* link;
        const char* refusal;
    } refused[] = {{true, "abc", "接口地址不合法!"}, {false, "abc", "接口地址不合法!"}, {true, "", "接口地址不可为空!"}};
    // A malformed address is refused whether push is on or off, an empty one while push is on. The
    // save further down shows that an empty address is accepted with push off.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.link);
        boxes.clear();
        SetTicks(c.push, false, false);
        // Setting the text in code works even while the box is disabled, as it is with push off.
        Link().setText(c.link);
        Click(Page::IDC_BTN_SAVE);
        EXPECT_EQ(boxes, QStringList{U(c.refusal)});
    }
    // The refusals come from the page itself: none of the three rounds reached the service.
    EXPECT_TRUE(Saves().isEmpty());

    boxes.clear();
    SetTicks(false, false, false);
    Link().clear();
    // The watcher is here only to count: a dialog that showed would raise waitingDialogs above the
    // 0 expected below.
    WatchWaitingDialog(false);
    Click(Page::IDC_BTN_SAVE);
    EXPECT_EQ(boxes, QStringList{U("更新已完成！")});
    ASSERT_EQ(Saves().size(), 1);
    EXPECT_EQ(RequestField(Saves()[0], "openPush"), "0");
    EXPECT_EQ(RequestField(Saves()[0], "pushLink"), "");
    EXPECT_EQ(waitingDialogs, 0);
    EXPECT_EQ(g_AppConfig.PushSetup.openPush, 0);
    EXPECT_EQ(g_AppConfig.PushSetup.pushLink, "");
}

TEST_F(DataPushPageTest, ARefusedSaveShowsTheServiceMessageAndKeepsTheStoredValues) {
    // Push on saves behind the waiting dialog and push off saves without it, so both ways are
    // tried with a refusal.
    for (bool push : {true, false}) {
        SCOPED_TRACE(push);
        boxes.clear();
        SetTicks(push, false, false);
        // Level, picture tick and address now all differ from the stored values, so any of them
        // taken over by mistake would show below.
        Check(Page::IDC_CHECK_IMAGE).setChecked(false);
        Link().setText("http://other/");
        // A fault answers one request, so each round sets its own.
        DevService::Instance().InjectFault("/setups/setPushDate", "code", 10099, U("推送设置失败"));
        Click(Page::IDC_BTN_SAVE);
        EXPECT_EQ(boxes, QStringList{U("推送设置失败")});
        EXPECT_EQ(icons.last(), QMessageBox::Critical);
        EXPECT_EQ(g_AppConfig.PushSetup.openPush, 2);
        EXPECT_EQ(g_AppConfig.PushSetup.imgPush, 1);
        EXPECT_EQ(g_AppConfig.PushSetup.pushLink, "https://push.example.com/invoices");
    }
}

// Escape only stops the waiting: the values follow when the reply comes,
// and no message shows.
TEST_F(DataPushPageTest, EscapeLeavesTheSaveToFinishAndAPageDestroyedMeanwhileWaitsForIt) {
    // Level 3 differs from the stored 2, which makes the moment the late reply is taken over
    // visible.
    SetTicks(true, true, true);
    DevService::Instance().InjectHold("/setups/setPushDate", 1500);
    WatchWaitingDialog(true);
    Click(Page::IDC_BTN_SAVE);
    EXPECT_EQ(waitingDialogs, 1);
    EXPECT_EQ(g_AppConfig.PushSetup.openPush, 2) << "the reply is still held back";
    EXPECT_TRUE(WaitUntil([] { return g_AppConfig.PushSetup.openPush == 3; }, 10000));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();

    // The second round starts from level 3 and never waits for the reply: the page is destroyed
    // while its save is still held back. The dialog count runs on, hence the 2 below.
    SetTicks(true, false, false);
    DevService::Instance().InjectHold("/setups/setPushDate", 1500);
    WatchWaitingDialog(true);
    Click(Page::IDC_BTN_SAVE);
    ASSERT_EQ(waitingDialogs, 2);
    // Destroying the page has to wait for the worker, which would otherwise finish its save for a
    // page that is gone.
    page.reset();
    EXPECT_EQ(Saves().size(), 2) << "the page went only once the held-back save was answered";
    QCoreApplication::processEvents();  // the worker's message went with the page
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(DataPushPageTest, TheSampleDownloadWritesTheServedZip) {
    const QString target = CAppUtility::GetTempFolder() + U("/示例.zip");
    // A file left by an earlier run would let the checks pass without any download.
    QFile::remove(target);
    QStringList offered;
    // Takes the place of the user in the file dialog: it notes the suggested name and the filters,
    // then answers with the target path.
    SetAppFileDialogHook([&](const QFileDialog& dialog) {
        // Only the part after the last slash is kept, because the suggested folder differs between
        // machines.
        offered << dialog.selectedFiles().value(0).section('/', -1) << dialog.nameFilters();
        return QStringList{target};
    });
    Click(Page::IDC_BTN_SAMPLE);
    EXPECT_EQ(offered, (QStringList{U("示例下载.zip"), "zip Files (*.zip)"}));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // These four bytes open the first entry of a zip archive.
    EXPECT_TRUE(bytes.startsWith("PK\x03\x04"));
    ASSERT_EQ(RequestsTo("/download/pushDemoDownload").size(), 1);
    // The service logs the hash of what it served, so equal hashes mean the file was written whole
    // and unchanged.
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(),
              RequestsTo("/download/pushDemoDownload")[0]["servedSha256"].toString().toLatin1());
    EXPECT_TRUE(boxes.isEmpty());
}
