// Verifying again and pushing: the batches behind the progress dialog, the
// refresh with the main frame's status line that follows, the push followed
// poll by poll, and timers whose slow requests never hold up the window.
#include "LedgerViewTest.h"

#include <AppMainWindow.h>
#include <CMainFrame.h>
#include <Present.h>
#include <ShellGlobals.h>
#include <WindowTimers.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <functional>
#include <utility>

namespace {

// These routes serve both to pick requests out of the log and to say where a fault, a reply or a
// hold is injected.
const char kBatches[] = "/invoices/verInvoicesMgt";
const char kPush[] = "/invoices/invoicePushData";
const char kPoll[] = "/invoicepur/pushDataProcess";
const char kRechecking[] = "【发票管理】 重审中···";

}  // namespace

// The fixture keeps a main frame beside the view, because the progress of a verification is shown
// in the frame's status bar. A verification runs through the progress dialog, one refresh and then
// timer 1, which goes on reading the page; a push runs through the dialog and timer 3, which
// polls. The tests follow both by the request log, the timers and the dialog's visibility.
class ReverifyAndPush : public LedgerViewTest {
protected:
    void SetUp() override {
        LedgerViewTest::SetUp();
        OpenFrame();
    }
    // A case of its own: the stand-in back to its demo data and a new sign-in.
    // The frame goes first, so that none of its toolbar's polls, sent with the
    // old token, is answered after the reset as a forced sign-out.
    void NewSession() {
        // The global pointer is cleared before the frame is destroyed, so that nothing reaches a
        // dead window through it.
        SetAppMainWindow(nullptr);
        frame.reset();
        SignInDemoAdministrator();
        OpenFrame();
    }
    void OpenFrame() {
        frame = std::make_unique<CMainFrame>(std::make_unique<CBrantwellSysDoc>());
        SetAppMainWindow(frame.get());
    }
    void TearDown() override {
        // The base is torn down while the frame still stands, the reverse of SetUp.
        LedgerViewTest::TearDown();
        SetAppMainWindow(nullptr);
        frame.reset();
        g_InstanceMutex.reset();
    }

    void SelectAllPages() {
        // setChecked emits no clicked signal, so the handler is called by hand, after the box has
        // its new state.
        Item<QCheckBox>(CViewBillManage::IDC_CHECK_ALL_PAGES)->setChecked(true);
        view->OnBnClickedSelectAllPages();
    }
    // Runs the check every few milliseconds from within whatever event loop
    // runs, the progress dialog's too, until it returns true.
    void WatchWhileRunning(const std::function<bool()>& check) {
        // The view is the parent, so a check that never returns true ends with the view at the
        // latest.
        auto* watch = new QTimer(view.get());
        QObject::connect(watch, &QTimer::timeout, watch, [watch, check] {
            // The timer can't be deleted outright from its own slot, hence deleteLater.
            if (check()) watch->deleteLater();
        });
        watch->start(5);
    }
    // Also true before a push has begun. A wait therefore needs a second condition, such as the
    // number of queries expected at the end.
    bool RunEnded() const { return !view->m_dlgProgress.isVisible() && !view->IsTimerActive(3); }
    // The labels are found by object name: "1548" is the title and "1549" the count of invoices
    // done.
    QString ProgressText(const char* id) const { return Present(view->m_dlgProgress.findChild<QLabel*>(id), id)->text(); }
    QPushButton* CancelButton() const { return view->m_dlgProgress.findChild<QPushButton*>("1561"); }
    // Takes the first label found in the status bar, so a label added before the pane would be
    // read in its place.
    QLabel* StatusPane() const { return frame->statusBar()->findChild<QLabel*>(); }
    QColor StatusColour() const { return StatusPane()->palette().color(QPalette::WindowText); }
    // In seconds, unlike the holds and waits, which are in milliseconds.
    static double ReceivedAt(const QJsonObject& request) { return request["receivedAt"].toDouble(); }
    // The ids of the page shown, in their order.
    QList<int> PageIds() const {
        QList<int> ids;
        for (const InvoiceInfo& invoice : std::as_const(view->m_vecInvoices)) ids.append(invoice.id);
        return ids;
    }
    // A finished run of the page shown leaves timer 1 reading the page again.
    void ReverifyThePage() {
        view->m_vecSelected.Assign(view->m_vecInvoices);
        view->m_btnRecheck.click();
        // A failed ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_TRUE(WaitUntil([&] { return view->IsTimerActive(1) && !view->m_dlgProgress.isVisible(); }, 10000));
    }

    std::unique_ptr<CMainFrame> frame;
};

TEST_F(ReverifyAndPush, InvoicesGoInBatchesOf100WithAPauseAfterEachFullBatch) {
    struct Case {
        int invoices;
        QList<int> batchSizes;
    };
    // 250 invoices end in a partial batch. 100 make one full batch, which shows that the pause
    // follows a full batch even when none is left to send.
    for (const Case& c : {Case{250, {100, 100, 50}}, Case{100, {100}}}) {
        SCOPED_TRACE(c.invoices);
        NewSession();
        DevService::Instance().SeedLedger(c.invoices);
        OpenView();
        SelectAllPages();
        ASSERT_EQ(view->m_vecSelected.size(), c.invoices);
        ForgetRequests();
        view->m_btnRecheck.click();
        ASSERT_TRUE(WaitUntil([&] { return view->IsTimerActive(1) && !view->m_dlgProgress.isVisible(); }, 15000));

        const QList<QJsonObject> batches = RequestsTo(kBatches);
        QList<int> sizes;
        for (const QJsonObject& batch : batches) {
            // Splitting an empty text still gives one part, so the sizes are right only for
            // batches that carry ids.
            sizes.append(int(Field(batch, "invIds").split(',').size()));
            EXPECT_EQ(Field(batch, "orgId"), QString::number(g_CurrentUser.orgId));
        }
        EXPECT_EQ(sizes, c.batchSizes);
        // Starts at the second batch, as each arrival is measured against the one before it.
        for (qsizetype i = 1; i < batches.size(); ++i)
            EXPECT_GE(ReceivedAt(batches[i]) - ReceivedAt(batches[i - 1]), 0.5) << "the pause before batch " << i + 1;
        // Timer 1 is running by now but has not ticked, so the one query is the refresh at the end
        // of the run.
        ASSERT_EQ(Queries().size(), 1) << "the refresh of the current page";
        EXPECT_EQ(LastQueryField("page"), "1");
        if (c.invoices == 100) {
            EXPECT_GE(ReceivedAt(Queries()[0]) - ReceivedAt(batches[0]), 0.5) << "paused after it";
        }
        // Seeded ids run up to the number of invoices and the newest is selected first, so the
        // first batch opens with 250 or 100.
        EXPECT_EQ(Field(batches[0], "invIds").section(',', 0, 0), QString::number(c.invoices)) << "selection order";
        EXPECT_EQ(ProgressText("1548"), U("发票重审:"));
        EXPECT_EQ(ProgressText("1549"), U("已处理 %1 张,共有 %1 张").arg(c.invoices));
        EXPECT_TRUE(view->m_vecSelected.isEmpty());
        EXPECT_FALSE(view->m_listInvoice.GetCheck(0)) << "the rows follow the emptied selection";
        EXPECT_TRUE(boxes.isEmpty()) << (boxes.isEmpty() ? QString() : boxes.first().text).toStdString();
        // The view goes before the next round resets the session, so that none of its timers or
        // requests reaches into it.
        view.reset();
    }
}

TEST_F(ReverifyAndPush, InvoicesTheServiceCannotVerifyAreNotSentYetThePageIsRefreshed) {
    OpenView();
    QList<InvoiceInfo> unverifiable;  // state 2, state 3 and type 20
    for (const InvoiceInfo& invoice : std::as_const(view->m_vecInvoices))
        if (invoice.id == 103 || invoice.id == 104 || invoice.id == 210) unverifiable.append(invoice);
    // Without this check, changed demo data could leave the selection smaller and the test would
    // still pass.
    ASSERT_EQ(unverifiable.size(), 3);
    view->m_vecSelected.Assign(unverifiable);
    ForgetRequests();
    bool opened = false;
    // The dialog may close again soon after it opens, so a watcher notes that it was seen.
    WatchWhileRunning([&] { return opened = view->m_dlgProgress.isVisible(); });
    QElapsedTimer clock;
    clock.start();
    view->m_btnRecheck.click();
    // Without "opened" the wait would be over at once, since the dialog is hidden before the run
    // too.
    EXPECT_TRUE(WaitUntil([&] { return opened && !view->m_dlgProgress.isVisible(); }, 2000));
    EXPECT_LT(clock.elapsed(), 2000);
    // No invoice goes out, yet the run ends like any other: the page is read once, timer 1 starts
    // and the selection is emptied.
    EXPECT_TRUE(RequestsTo(kBatches).isEmpty());
    ASSERT_EQ(Queries().size(), 1);
    EXPECT_EQ(LastQueryField("page"), "1");
    EXPECT_TRUE(view->IsTimerActive(1));
    EXPECT_TRUE(view->m_vecSelected.isEmpty());
}

TEST_F(ReverifyAndPush, NothingSelectedIsRefusedByEitherCommand) {
    OpenView();
    ForgetRequests();
    struct Case {
        QAbstractButton* button;
        const char* message;
    };
    for (const Case& c : {Case{&view->m_btnRecheck, "请选择重审数据!"}, Case{&view->m_btnPush, "请选择需推送的数据!"}}) {
        boxes.clear();
        c.button->click();
        // Delivers whatever the click has posted before the boxes are counted.
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, U(c.message));
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    }
    for (const char* route : {kBatches, kPush, kPoll}) EXPECT_TRUE(RequestsTo(route).isEmpty()) << route;
    EXPECT_FALSE(view->IsTimerActive(1));
    EXPECT_FALSE(view->IsTimerActive(3));
}

// Timer 1 judges the page shown: red while one of its invoices is still being
// verified, then "就绪" in black and the timer ends, whether the invoices came
// to their final state or the user moved to a page without any.
TEST_F(ReverifyAndPush, TheStatusLineShowsTheRefreshUntilThePageShownIsDone) {
    for (const bool pageAway : {false, true}) {
        SCOPED_TRACE(pageAway ? "paged away" : "final state reached");
        NewSession();
        DevService::Instance().SeedLedger(60);
        // At 100 the invoices stay in verification for the whole round, so only paging away can
        // end the timer; at 2 they reach their final state after a few reads.
        DevService::Instance().SetData({{"recheckReads", pageAway ? 100 : 2}});
        OpenView();
        ASSERT_GE(view->m_nPageCount, 2);
        ReverifyThePage();
        // Drops the run's own refresh from the log, so that the next query is the timer's first
        // tick.
        ForgetRequests();
        ASSERT_TRUE(WaitUntil([&] { return Queries().size() == 1; }, 4000)) << "the first tick";
        // A wait of its own, because the request is logged before its reply has changed the status
        // line.
        ASSERT_TRUE(WaitUntil([&] { return StatusPane()->text() == U(kRechecking); }, 2000));
        EXPECT_EQ(StatusColour(), QColor(255, 0, 0));
        EXPECT_EQ(view->m_vecInvoices.first().veragainState, 1);
        EXPECT_TRUE(view->IsTimerActive(1));
        // Only the invoices of page 1 were verified again, so page 2 has none in state 1 and the
        // timer has nothing left to wait for.
        if (pageAway) view->m_btnNext.click();
        ASSERT_TRUE(WaitUntil([&] { return !view->IsTimerActive(1); }, 4000));
        EXPECT_EQ(StatusPane()->text(), U("就绪"));
        EXPECT_EQ(StatusColour(), QColor(0, 0, 0));
        EXPECT_EQ(view->m_nCurPage, pageAway ? 2 : 1);
        if (!pageAway) {
            EXPECT_EQ(view->m_vecInvoices.first().veragainState, 0);
        }
        // A stopped timer ticks no more: what is queued is all that comes.
        const qsizetype reads = Queries().size();
        QCoreApplication::processEvents();
        EXPECT_EQ(Queries().size(), reads) << "the timer is gone";
        view.reset();
    }
}

TEST_F(ReverifyAndPush, CancelAfterTheFirstBatchSendsNoMore) {
    DevService::Instance().SeedLedger(250);
    OpenView();
    SelectAllPages();
    const QList<int> shown = PageIds();
    ForgetRequests();
    bool cancelled = false;
    // The click on Cancel has to come from the dialog's event loop. Exactly one logged batch means
    // that the run is in the pause after it, with 150 invoices unsent.
    WatchWhileRunning([&] {
        if (!view->m_dlgProgress.isVisible() || RequestsTo(kBatches).size() != 1) return false;
        EXPECT_TRUE(CancelButton()->isVisible());
        CancelButton()->click();
        return cancelled = true;
    });
    view->m_btnRecheck.click();
    ASSERT_TRUE(WaitUntil([&] { return cancelled && !view->m_dlgProgress.isVisible(); }, 10000));
    // A cancelled run changes nothing in the view: selection, page and checks stay, and timer 1
    // does not start. A finished run empties the selection.
    EXPECT_EQ(view->m_vecSelected.size(), 250);
    EXPECT_EQ(PageIds(), shown);
    EXPECT_TRUE(view->m_listInvoice.GetCheck(0));
    EXPECT_FALSE(view->IsTimerActive(1));
    view.reset();  // waits for the worker: every batch and refresh it sent is in the log
    EXPECT_EQ(RequestsTo(kBatches).size(), 1);
    EXPECT_TRUE(Queries().isEmpty());
}

// The run goes on past a refused batch, and says so once it is over.
TEST_F(ReverifyAndPush, ARefusedBatchIsReportedAfterTheRun) {
    DevService::Instance().SeedLedger(250);
    // The last argument lets one request through first, so the refusal hits the second batch, with
    // one batch before it and one after.
    DevService::Instance().InjectFault(kBatches, "code", 20011, U("重审服务繁忙"), 1);
    OpenView();
    SelectAllPages();
    ForgetRequests();
    view->m_btnRecheck.click();
    ASSERT_TRUE(WaitUntil([&] { return view->IsTimerActive(1) && !view->m_dlgProgress.isVisible(); }, 15000));
    // 250 invoices make three batches, and all three are sent in spite of the refusal.
    EXPECT_EQ(RequestsTo(kBatches).size(), 3);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("重审服务繁忙"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
}

TEST_F(ReverifyAndPush, APushIsFollowedPollByPollUntilNothingIsPending) {
    DevService::Instance().SeedLedger(10);
    DevService::Instance().SetData({{"pushPerPoll", 5}});
    OpenView();
    SelectAllPages();
    ForgetRequests();
    QStringList details, titles;
    bool cancelShown = false;
    WatchWhileRunning([&] {
        if (!view->m_dlgProgress.isVisible()) return false;
        // Stays true once the button has been seen, so the check at the end covers the whole run
        // and not just its last moment.
        cancelShown = cancelShown || CancelButton()->isVisible();
        for (auto [list, id] : {std::pair{&details, "1549"}, std::pair{&titles, "1548"}}) {
            const QString text = ProgressText(id);
            // The watcher looks every few milliseconds; a text is kept only when it differs from
            // the last one, which leaves the sequence of texts shown.
            if (!text.isEmpty() && (list->isEmpty() || list->last() != text)) list->append(text);
        }
        return false;
    });
    view->m_btnPush.click();
    ASSERT_TRUE(WaitUntil([&] { return RunEnded() && Queries().size() == 1; }, 15000));
    ASSERT_EQ(RequestsTo(kPush).size(), 1);
    // Unlike a verification, a push sends all its invoices in one request, in the order of the
    // selection.
    EXPECT_EQ(Field(RequestsTo(kPush)[0], "invoiceIds"), "10,9,8,7,6,5,4,3,2,1");
    EXPECT_EQ(titles, QStringList{U("发票推送:")});
    // The last poll ends the dialog at once, so its count may not be drawn.
    ASSERT_GE(details.size(), 2);
    EXPECT_EQ(details.mid(0, 2), (QStringList{U("已处理 0 张,共有 10 张"), U("已处理 5 张,共有 10 张")}));
    if (details.size() > 2) {
        EXPECT_EQ(details.mid(2), QStringList{U("已处理 10 张,共有 10 张")});
    }
    const QList<QJsonObject> polls = RequestsTo(kPoll);
    ASSERT_EQ(polls.size(), 3);
    for (qsizetype i = 1; i < polls.size(); ++i) {
        // The polls come about three seconds apart; the bounds allow for a late or slightly early
        // tick.
        EXPECT_GE(ReceivedAt(polls[i]) - ReceivedAt(polls[i - 1]), 2.9);
        EXPECT_LE(ReceivedAt(polls[i]) - ReceivedAt(polls[i - 1]), 3.6);
    }
    EXPECT_GT(ReceivedAt(Queries()[0]), ReceivedAt(polls.last())) << "the page read after the end";
    EXPECT_FALSE(cancelShown);
    // A push keeps the selection, where a finished verification empties it.
    EXPECT_EQ(view->m_vecSelected.size(), 10) << "the selection stays";
    EXPECT_EQ(StatusPane()->text(), U("就绪"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ReverifyAndPush, APushEndsAtAnEmptyFirstPollAndStopsAtAnErrorOrARefusal) {
    enum class End { Done, PollError, Refused };
    struct Case {
        const char* name;
        End end;
        qsizetype polls;
    };
    // The number is how many polls each ending takes: one when nothing is pending, two when the
    // second fails, none when the push itself is refused.
    for (const Case& c : {Case{"pending 0 at once, 2 of 10 done", End::Done, 1},
                          Case{"error at the second poll", End::PollError, 2}, Case{"push refused", End::Refused, 0}}) {
        SCOPED_TRACE(c.name);
        NewSession();
        DevService::Instance().SeedLedger(10);
        OpenView();
        SelectAllPages();
        boxes.clear();
        ForgetRequests();
        // A pending count of 0 ends the push even though only two of the ten invoices are listed
        // as done.
        if (c.end == End::Done)
            DevService::Instance().InjectReply(
                kPoll, QJsonObject{{"code", 0}, {"data", QJsonObject{{"notOverNum", 0}, {"overIdList", QJsonArray{10, 9}}}}});
        // One poll passes before the error; the refusal below has no such count and hits the push
        // at once.
        if (c.end == End::PollError) DevService::Instance().InjectFault(kPoll, "code", 20020, U("推送服务未开启"), 1);
        if (c.end == End::Refused) DevService::Instance().InjectFault(kPush, "code", 20021, U("推送地址未配置"));
        bool opened = false;
        WatchWhileRunning([&] { return opened = view->m_dlgProgress.isVisible(); });
        QElapsedTimer clock;
        clock.start();
        view->m_btnPush.click();
        // Only a push that came to its end reads the page again; an error or a refusal leaves the
        // list alone.
        const qsizetype reads = c.end == End::Done ? 1 : 0;
        ASSERT_TRUE(WaitUntil([&] { return RunEnded() && RequestsTo(kPoll).size() == c.polls && Queries().size() == reads; },
                              10000));
        // The progress timer has stopped (or never started): no poll can follow.
        QCoreApplication::processEvents();
        EXPECT_EQ(RequestsTo(kPoll).size(), c.polls);
        EXPECT_EQ(Queries().size(), reads);
        // The dialog opens only once the service has accepted the push.
        EXPECT_EQ(opened, c.end != End::Refused);
        if (c.end == End::Done) {
            // With a tick about every three seconds, 4.5 seconds lie between the first and the
            // second.
            EXPECT_LT(clock.elapsed(), 4500) << "ended at the first tick";
            EXPECT_TRUE(boxes.isEmpty());
        } else {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0].text, U(c.end == End::Refused ? "推送地址未配置" : "推送服务未开启"));
            EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
            EXPECT_EQ(view->m_listInvoice.GetItemCount(), 10) << "the list is left as it was";
        }
        view.reset();
    }
}

// Held replies of the refresh and the push poll: the window goes on, a tick
// is skipped while its request is out, and a page read that comes back after
// the user paged is not shown.
TEST_F(ReverifyAndPush, HeldRepliesNeverStallTheWindow) {
    DevService::Instance().SeedLedger(60);
    // A recheckReads of 100 keeps the page in verification, so timer 1 goes on ticking beside the
    // push.
    DevService::Instance().SetData({{"recheckReads", 100}, {"pushPerPoll", 60}});
    OpenView();
    ReverifyThePage();
    // The finished verification emptied the selection, and a push without one would be refused.
    view->m_vecSelected.Assign(view->m_vecInvoices);
    // Four seconds outlast the three from one push tick to the next, so the second tick finds the
    // first poll still unanswered.
    DevService::Instance().InjectHold("/invoices/getInvoices", 4000);
    DevService::Instance().InjectHold(kPoll, 4000);
    ForgetRequests();
    // Two ticks of each timer: the first one's request is held over the second.
    const WindowTimers& timers = *view->findChild<WindowTimers*>(QString(), Qt::FindDirectChildrenOnly);
    // The counters run on from earlier ticks, so progress is measured from the values at this
    // point.
    const int pushTicks = timers.Ticks(CViewBillManage::kTimerPushProgress);
    const int refreshTicks = timers.Ticks(CViewBillManage::kTimerReverifyRefresh);
    const auto twoTicksEach = [&] {
        return timers.Ticks(CViewBillManage::kTimerPushProgress) >= pushTicks + 2 &&
               timers.Ticks(CViewBillManage::kTimerReverifyRefresh) >= refreshTicks + 2;
    };
    QElapsedTimer clock, sinceLast;
    qint64 longestStall = 0, stallEnd = 0;
    WatchWhileRunning([&] {
        // The watcher should run every 5 ms, so a longer gap between two runs is time in which the
        // window handled no events. The first run has nothing to compare with.
        if (sinceLast.isValid() && sinceLast.elapsed() > longestStall) {
            longestStall = sinceLast.elapsed();
            stallEnd = clock.elapsed();
        }
        sinceLast.start();
        if (!twoTicksEach()) return false;
        // Closes the dialog from inside its own event loop once both timers have ticked twice,
        // without waiting for the held replies.
        view->m_dlgProgress.reject();
        return true;
    });
    clock.start();
    view->m_btnPush.click();
    ASSERT_TRUE(WaitUntil([&] { return twoTicksEach() && !view->m_dlgProgress.isVisible(); }, 15000));
    EXPECT_LT(longestStall, 100) << "milliseconds without an event, ending " << stallEnd << " ms after the push";
    EXPECT_EQ(RequestsTo(kPoll).size(), 1) << "the second tick waited for the held poll";
    EXPECT_EQ(Queries().size(), 1) << "the second refresh waited for the held read";
}

TEST_F(ReverifyAndPush, APageReadComingBackAfterTheUserPagedIsDropped) {
    DevService::Instance().SeedLedger(60);
    // Keeps page 1 in verification, so that timer 1 is still running when the user pages.
    DevService::Instance().SetData({{"recheckReads", 100}});
    OpenView();
    ReverifyThePage();
    DevService::Instance().InjectHold("/invoices/getInvoices", 4000);
    ForgetRequests();
    // The log was emptied after the verification, so this query is the timer's read of page 1, and
    // its reply is still out when Next is clicked.
    ASSERT_TRUE(WaitUntil([&] { return Queries().size() == 1; }, 4000)) << "the tick's read, held";
    view->m_btnNext.click();
    ASSERT_EQ(view->m_nCurPage, 2);
    // The ids of page 2 are noted while the reply for page 1 is held, to be compared once it has
    // come back.
    const QList<int> second = PageIds();
    ASSERT_FALSE(second.isEmpty());
    const double held = ReceivedAt(Queries()[0]);
    // The queries are the held read, the one made by Next and then the next tick's. That third one
    // shows that the timer resumed after the late reply.
    ASSERT_TRUE(WaitUntil([&] { return Queries().size() >= 3; }, 8000)) << "the next tick after the held reply";
    // Ticks that fell within the hold sent nothing, so the third query comes at least the four
    // seconds of the hold after the first.
    EXPECT_GE(ReceivedAt(Queries()[2]) - held, 4.0);
    EXPECT_EQ(view->m_nCurPage, 2);
    // The held reply carried the rows of page 1; had it been shown, these ids would differ.
    EXPECT_EQ(PageIds(), second);
    EXPECT_EQ(Field(Queries()[2], "page"), "2") << "the next tick reads the page shown";
}
