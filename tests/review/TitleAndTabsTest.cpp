// The title strip's drawing, buttons and push, and the form tabs.
#include "ReviewPanesTest.h"

#include <CDlgExpenseManageScanCheck.h>
#include <CDC.h>
#include <CDlgWaitingImg.h>
#include <CPageBillinputReimDetail.h>
#include <CPageBillinputReimMain.h>
#include <CViewExpenseManageDetailTable.h>
#include <FormMessages.h>
#include <PostedMessage.h>
#include <PushBillJob.h>
#include <ReviewMessages.h>

#include <QApplication>
#include <QTabBar>
#include <QTimer>

namespace {

// The posted messages a widget received.
class PostedMessages : public QObject {
public:
    // Listens through an event filter, so the target needs no change. Qt removes the filter when
    // this object is destroyed, which lets it live shorter than the widget it watches.
    explicit PostedMessages(QObject* target) { target->installEventFilter(this); }
    QList<unsigned> messages;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The type is checked first because the cast is valid for this kind of event alone. The
        // filter returns false for all events, so the target still acts on the messages counted
        // here.
        if (event->type() == CPostedMessageEvent::EventType())
            messages.append(static_cast<CPostedMessageEvent*>(event)->message());
        return false;
    }
};

}  // namespace

// Adds to the shared work area what the title strip needs: a drawing that can be inspected as a
// list of calls, and a real click on the push link. Tests here change the global push switch, so
// it is put back after each of them.
class TitleStrip : public ReviewPanesTest {
protected:
    void TearDown() override {
        g_AppConfig.PushSetup.openPush = m_nSavedOpenPush;
        ReviewPanesTest::TearDown();
    }
    // The drawing of a strip of its own for the review number.
    QList<DcRecord> Drawing(int examineCount) {
        CViewExpenseManageTitle title;
        title.resize(1000, 90);
        title.SetTitleText(U("差旅a"));
        title.SetExamineCount(examineCount);
        QImage canvas(title.size(), QImage::Format_ARGB32);
        CDC dc(&canvas);
        // Recording has to be on before the paint call, as the records are what the tests look at;
        // the image just gives the device context something to draw on.
        dc.SetRecording(true);
        title.OnPaint(&dc);
        // The strip ends with this function, so its link rectangle is copied out for the caller.
        m_rcPrint = title.m_rcPrint;
        return dc.GetRecords();
    }
    // Returns the first record with exactly this text, or null if it wasn't drawn. The pointer
    // leads into the given list, so callers keep that list in a variable for as long as they use
    // the result.
    static const DcRecord* Drawn(const QList<DcRecord>& records, const QString& text) {
        for (const DcRecord& record : records)
            if (record.call == "DrawText" && record.text == text) return &record;
        return nullptr;
    }
    // Pushes the form of so many invoices from its link; the waiting dialog
    // gets Escape at once when asked.
    void Push(bool escape = false) {
        // The click below returns only after the waiting dialog has closed, so the timer must be
        // running beforehand. It looks every 5 ms until the dialog is the active modal widget,
        // then stops so that Escape is pressed once. As a child of watch it outlives this
        // function.
        if (escape) {
            auto* timer = new QTimer(&watch);
            QObject::connect(timer, &QTimer::timeout, [timer] {
                if (auto* dialog = qobject_cast<CDlgWaitingImg*>(QApplication::activeModalWidget())) {
                    timer->stop();
                    QTest::keyClick(dialog, Qt::Key_Escape);
                }
            });
            timer->start(5);
        }
        // Pending painting is carried out first, because the click aims at the rectangle of the
        // link as it stands for the current form.
        Title()->update();
        QApplication::processEvents();
        ASSERT_FALSE(Title()->m_rcPush.IsRectEmpty());
        QTest::mouseClick(Title(), Qt::LeftButton, {}, Title()->m_rcPush.ToQRect().center());
    }
    static QJsonArray Invoices(int count) {
        QJsonArray invoices;
        for (int i = 0; i < count; ++i) invoices.append(Invoice(7001 + i, 4));
        return invoices;
    }

    // Read while the fixture is being constructed, before a test body can change the switch.
    int m_nSavedOpenPush = g_AppConfig.PushSetup.openPush;
    CRect m_rcPrint;
    QObject watch;
};

TEST_F(TitleStrip, TheReviewNumberAndThePushSwitchDecideTheLinks) {
    g_AppConfig.PushSetup.openPush = 2;
    // A review number of 0 suppresses both links even though pushing is switched on, and the print
    // rectangle stays empty so that a click can't hit it.
    const QList<DcRecord> none = Drawing(0);
    ASSERT_NE(Drawn(none, U("差旅a")), nullptr);
    EXPECT_EQ(Drawn(none, U("打印")), nullptr);
    EXPECT_EQ(Drawn(none, U("推送")), nullptr);
    EXPECT_TRUE(m_rcPrint.IsRectEmpty()) << "no link to click";

    const QList<DcRecord> second = Drawing(2);
    const DcRecord* number = Drawn(second, U("（第2次审核）"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->textColour, RGB(255, 0, 0));
    for (const char* link : {"打印", "推送"}) {
        SCOPED_TRACE(link);
        const DcRecord* drawn = Drawn(second, U(link));
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->textColour, RGB(0, 0, 250));
        EXPECT_TRUE(drawn->font.underline);
        EXPECT_EQ(drawn->font.weight, FW_BOLD);
    }
    // The push link stands to the left of the print link. With the switch at 0 it disappears,
    // print remains, and the box of the title reaches further right than before.
    EXPECT_GT(Drawn(second, U("打印"))->box.left, Drawn(second, U("推送"))->box.left);

    g_AppConfig.PushSetup.openPush = 0;
    const QList<DcRecord> off = Drawing(2);
    EXPECT_NE(Drawn(off, U("打印")), nullptr);
    EXPECT_EQ(Drawn(off, U("推送")), nullptr);
    EXPECT_GT(Drawn(off, U("差旅a"))->box.right, Drawn(second, U("差旅a"))->box.right) << "the title takes the room";
}

TEST_F(TitleStrip, TheReviewButtonsFollowTheFormAndScanReviewIsPostedToTheList) {
    OpenForm({Invoice(7001, 2)});
    // Installed after the form is open, so that messages from opening it aren't counted.
    PostedMessages posted(List());
    // The list opens the scan-and-compare review; it is closed at once.
    QTimer closer;
    // Keeps looking every 10 ms, since the dialog appears some time after the click. Being modal,
    // it would otherwise hold up the test.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* scan = qobject_cast<CDlgExpenseManageScanCheck*>(QApplication::activeModalWidget())) scan->reject();
    });
    closer.start(10);
    ASSERT_TRUE(Title()->m_btnScan.isVisible());
    QTest::mouseClick(&Title()->m_btnScan, Qt::LeftButton);
    QTest::mouseClick(&Title()->m_btnBrowse, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return posted.messages.size() == 2; }));
    EXPECT_EQ(posted.messages, (QList<unsigned>{WM_SCAN_REVIEW, WM_BROWSE_REVIEW}));
    // Fixes the number itself; the comparison by name above would still hold if the constant
    // changed.
    EXPECT_EQ(WM_SCAN_REVIEW, 0x4ddu);

    // In this state the buttons remain visible but can't be used. The look is checked apart from
    // the enabled flag because the button keeps it as a property of its own.
    OpenForm({Invoice(7001, 4)}, 4);
    for (CGdipButton* button : {&Title()->m_btnScan, &Title()->m_btnBrowse}) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(button->IsDisabledLook());
    }
    // A top node of the tree is not a form, so the buttons go away entirely instead of being
    // disabled.
    Tree()->m_treeMonths.SelectItem(Tree()->m_treeMonths.topLevelItem(0));
    for (CGdipButton* button : {&Title()->m_btnScan, &Title()->m_btnBrowse}) EXPECT_FALSE(button->isVisible());
    EXPECT_TRUE(Title()->m_pStampWnd->ImageFile().isEmpty()) << "an unknown state shows no picture";
}

TEST_F(TitleStrip, ElevenInvoicesArePushedInTheBackgroundAndPolledEveryThreeSeconds) {
    g_AppConfig.PushSetup.openPush = 2;
    // Eleven is the smallest count that is pushed in the background; the next test covers ten, the
    // largest that is pushed directly.
    OpenForm(Invoices(11), 4);
    Push();
    const QList<QJsonObject> pushes = RequestsTo("/reimbillManage/pushDate");
    ASSERT_EQ(pushes.size(), 1);
    EXPECT_EQ(Field(pushes[0], "isAsync"), "1");
    const QList<QJsonObject> polls = RequestsTo("/reimbillManage/reimbillPushProcess");
    ASSERT_EQ(polls.size(), 2) << "done at the second poll";
    // The polls are three seconds apart; the tenth below that leaves room for timer jitter.
    EXPECT_GE(polls[1]["receivedAt"].toDouble() - polls[0]["receivedAt"].toDouble(), 2.9);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("推送成功"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_FALSE(RequestsTo("/reimbillManage/getBillTimeNode").isEmpty()) << "the tree is refreshed first";
}

TEST_F(TitleStrip, TenInvoicesArePushedAtOnceAndAQueryTreeIsRebuilt) {
    g_AppConfig.PushSetup.openPush = 2;
    OpenForm(Invoices(10), 4);
    Tree()->m_editQuery.setText(U("差旅"));
    Tree()->OnBnClickedQuery();
    ASSERT_TRUE(Tree()->m_bQueryMode);
    // The form sits below other nodes, so the search has to descend; the exact match keeps out
    // nodes that merely contain the text.
    const QList<QTreeWidgetItem*> found =
        Tree()->m_treeQuery.findItems(U("差旅a"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    Tree()->m_treeQuery.SelectItem(found[0]);
    ASSERT_EQ(Title()->m_bill.bid, 601);
    // Drops what opening and querying have sent, so that the single requests counted below belong
    // to the push.
    ForgetRequests();
    Push();
    const QList<QJsonObject> pushes = RequestsTo("/reimbillManage/pushDate");
    ASSERT_EQ(pushes.size(), 1);
    EXPECT_EQ(Field(pushes[0], "isAsync"), "0");
    EXPECT_TRUE(RequestsTo("/reimbillManage/reimbillPushProcess").isEmpty());
    // In query mode the tree is rebuilt by running the query again.
    EXPECT_EQ(RequestsTo("/reimbillManage/getBillByBillName").size(), 1);
    EXPECT_EQ(RequestsTo("/reimbillManage/getReimByBid").size(), 1) << "the form is selected and read again";
    ASSERT_NE(Tree()->m_treeQuery.GetSelectedItem(), nullptr);
    // The item is asked for anew, because the rebuilt tree need not contain the one in found any
    // more.
    EXPECT_EQ(Tree()->m_treeQuery.GetSelectedItem()->text(0), U("差旅a"));
    EXPECT_EQ(Title()->m_bill.bid, 601);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("推送成功"));
}

TEST_F(TitleStrip, ThreeFailedPollsShowTheServicesMessage) {
    g_AppConfig.PushSetup.openPush = 2;
    OpenForm(Invoices(11), 4);
    // Three faults are set up, as many as the polls expected before the strip gives up and shows
    // the text of the service.
    for (int i = 0; i < 3; ++i)
        DevService::Instance().InjectFault("/reimbillManage/reimbillPushProcess", "code", 31090, U("推送接口异常"));
    Push();
    EXPECT_EQ(RequestsTo("/reimbillManage/reimbillPushProcess").size(), 3);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("推送接口异常"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(RequestsTo("/reimbillManage/getBillTimeNode").isEmpty()) << "the tree stays as it was";
}

TEST_F(TitleStrip, EscapeShowsNothingAndTheStripMayGoBeforeThePush) {
    g_AppConfig.PushSetup.openPush = 2;
    OpenForm(Invoices(11), 4);
    Push(true);
    // The shared pointer keeps the job alive once the strip is gone, and it must be taken while
    // the strip still exists. Escape has closed the dialog by now, but the job goes on.
    const std::shared_ptr<PushBillJob> job = Title()->m_pPushJob;
    ASSERT_NE(job, nullptr);
    EXPECT_FALSE(job->Finished());
    host.reset();  // the whole work area, the strip and its waiting dialog with it
    // The wait is long because the two polls lie three seconds apart. The job has to end without
    // touching the destroyed strip: no message appears and no tree is read.
    ASSERT_TRUE(WaitUntil([&] { return job->Finished(); }, 15000));
    EXPECT_EQ(job->Result(), 0) << "the push ran to its end";
    EXPECT_EQ(RequestsTo("/reimbillManage/reimbillPushProcess").size(), 2);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(RequestsTo("/reimbillManage/getBillTimeNode").isEmpty());
}

class FormTabs : public ReviewPanesTest {};

TEST_F(FormTabs, TheFirstFormShowsTheDrawnFormAndLaterFormsKeepTheReviewersTab) {
    SetForms({Form(601, "差旅a", 1, 2)}, {Invoice(7001, 2)});
    OpenWorkArea();
    // No tab is chosen until a form has been shown.
    EXPECT_EQ(Tabs()->CurrentTab(), -1);
    Tree()->m_treeMonths.SelectItem(Node({U("员工报销单"), U("示例科技有限公司"), "2022-5"}));
    ASSERT_TRUE(MonthLoadsDone());
    SelectForm();
    EXPECT_EQ(Tabs()->CurrentTab(), CViewExpenseManageMainTable::kTabForm);
    EXPECT_TRUE(Tabs()->m_tab.isVisible());
    EXPECT_TRUE(Tabs()->m_pMainPage->isVisible());
    EXPECT_FALSE(Tabs()->m_pDetailPane->isVisible());
    EXPECT_EQ(Tabs()->m_pMainPage->GetBill().bid, 601);

    QTabBar& bar = Tabs()->m_tab.TabBar();
    // A real click on the second tab, so the switch takes the path a reviewer would use.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(1).center());
    EXPECT_EQ(Tabs()->CurrentTab(), CViewExpenseManageMainTable::kTabDetail);
    EXPECT_FALSE(Tabs()->m_pMainPage->isVisible());
    EXPECT_TRUE(Tabs()->m_pDetailPane->isVisible());
    EXPECT_GT(Tabs()->m_pDetailPane->y(), bar.geometry().bottom()) << "below the tab strip";

    Tree()->m_treeMonths.SelectItem(Tree()->m_treeMonths.topLevelItem(0));
    EXPECT_FALSE(Tabs()->m_tab.isVisible()) << "no form";
    EXPECT_FALSE(Tabs()->m_pDetailPane->m_pDetailPage->isVisible());
    // The first form opened on the form tab; this time the reviewer's choice of the detail tab is
    // kept, and its page comes back filled with the form.
    SelectForm();
    EXPECT_EQ(Tabs()->CurrentTab(), CViewExpenseManageMainTable::kTabDetail);
    EXPECT_TRUE(Tabs()->m_pDetailPane->isVisible());
    EXPECT_TRUE(Tabs()->m_pDetailPane->m_pDetailPage->isVisible());
    EXPECT_EQ(Tabs()->m_pDetailPane->m_pDetailPage->Bill().bid, 601);
}

TEST_F(FormTabs, CtrlEnterOnEitherPageReachesTheVerdictPane) {
    OpenForm({Invoice(7001, 2)});
    // Answers the question with Cancel, so both shortcuts can be tried on the same form and no
    // pass request is sent. The boxes are still collected for the checks.
    SetAppMessageBoxHook([this](const QMessageBox& box) {
        boxes.append({box.text(), box.icon(), box.windowTitle()});
        return IDCANCEL;
    });
    const QStringList question{U("存在待审核发票，是否确认全部通过！")};
    // Keyboard focus needs an active window, so the test waits for that before it sends the key.
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    Tabs()->m_pMainPage->setFocus();
    QTest::keyClick(Tabs()->m_pMainPage, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(WaitUntil([this] { return !boxes.isEmpty(); }));
    EXPECT_EQ(TakeBoxTexts(), question);

    PostAppMessage(Tabs(), WM_FORM_SHORTCUT, kShortcutCtrl, kShortcutPrint);
    PostAppMessage(Tabs()->m_pDetailPane, WM_FORM_SHORTCUT, kShortcutCtrl, kShortcutPrint);
    // Delivers both messages now. Without this, the empty list would merely mean that nothing had
    // arrived yet.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(boxes.isEmpty()) << "(17, 80) is ignored";
    // Sent to the detail pane this time, which shows that the shortcut gets from there to the same
    // question as from the main page.
    PostAppMessage(Tabs()->m_pDetailPane, WM_FORM_SHORTCUT, kShortcutCtrl, kShortcutEnter);
    ASSERT_TRUE(WaitUntil([this] { return !boxes.isEmpty(); }));
    EXPECT_EQ(TakeBoxTexts(), question);
    EXPECT_TRUE(RequestsTo("/reimbillManage/doPass").isEmpty());
}
