/*
 * Checks how the purchase invoice view keeps its open page up to date from its timers: the
 * repeating poll, the single confirming check and the push progress. Some tests hand MergePage a
 * fresh page directly and look at the rows; the others let timers run, or call OnTimer, against
 * the test service and compare the requests it received. The service is given its invoices before
 * OpenView, because opening already loads the page. RowChanges is made once the starting rows are
 * in place, so that it records just what the merge or the ticks did.
 */
#include "EntryViewTest.h"

#include <AppMessageBox.h>
#include <Base64.h>
#include <ServiceRoot.h>
#include <WaitUntil.h>

#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <set>

namespace {

using Fields = CViewBillInputPurchase::PageMergeFields;

// Opening the view requests this path too, so a test either counts that load in or notes the size
// before it acts.
constexpr const char* kGetPur = "/invoicepur/getPur";

// The rows of the list whose cells were written, and rows added or removed,
// from the moment it is made.
class RowChanges {
public:
    // The lambdas write through this, and m_context is the receiver that bounds them: when it is
    // destroyed, Qt drops the three connections.
    explicit RowChanges(const CListCtrlCl& list) {
        const CListCtrlModel* model = &list.Model();
        QObject::connect(model, &QAbstractItemModel::dataChanged, &m_context,
                         [this](const QModelIndex& first, const QModelIndex& last) {
                             // One signal can span several rows and both ends are inclusive.
                             // Several cells written in one row give several signals, which the
                             // set folds into one entry.
                             for (int row = first.row(); row <= last.row(); ++row) rewritten.insert(row);
                         });
        // Qt reports the first and last row inclusively, hence the + 1: one row appended below
        // three arrives as 3 to 3 and counts 1.
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_context,
                         [this](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &m_context,
                         [this](const QModelIndex&, int first, int last) { removed += last - first + 1; });
    }
    // Row numbers as they stood when the cells were written; a later removal does not shift them.
    std::set<int> rewritten;
    int inserted = 0;
    int removed = 0;

private:
    // Declared last and so destroyed first, which ends the connections before the counters they
    // write to are gone.
    QObject m_context;
};

// Two kinds of invoice are built here: StoredInvoice makes the JSON record the service keeps, for
// tests that go through a request, while Shown makes the view's own InvoiceInfo, for tests that
// call MergePage without one.
class PollingTest : public EntryViewTest {
protected:
    // A pending invoice that the stand-in's recognition leaves pending until
    // its clock is moved on by kFarAhead seconds.
    static constexpr qint64 kFarAhead = 1'000'000'000;
    // The number is the id padded to eight digits, so id 3 is stored as 00000003; the polling test
    // relies on that text to tell that recognition replaced it.
    static QJsonObject StoredInvoice(int id, bool pending) {
        QJsonObject invoice{{"id", id}, {"vid", 60000 + id}, {"uid", 1001}, {"orgId", 1}, {"depId", 101},
                            {"invoiceType", 1}, {"collectionType", 1}, {"examineState", 2},
                            {"invoiceCode", "3100232130"}, {"invoiceNumber", QString("%1").arg(id, 8, 10, QChar('0'))},
                            {"billingDate", "2024-03-19"}, {"totalAmount", "600.00"}, {"amountTax", "678.00"},
                            {"checkCode", ""}, {"inputTime", "2024-03-21 09:15:32.0"}, {"imgPath", ""},
                            {"origFileName", QString("page_%1.jpg").arg(id)}, {"annexid", ""}, {"angle", 0},
                            {"checks", QJsonObject{}}, {"mome", QJsonObject{}}, {"val", QJsonObject{}},
                            {"pushState", 0}};
        if (pending) {
            // State 4 is what the merge treats as pending; the 2 set above counts as finished.
            invoice["examineState"] = 4;
            invoice["dueAt"] = double(kFarAhead);
        }
        return invoice;
    }
    // Moves the service's clock on by 2,000,000,000 s, twice the dueAt of a pending record, so
    // every such record is past due. The reply is not looked at; a test sees the effect at its
    // next page request.
    static void RecogniseEverything() {
        const QString body = "seconds=" + CServiceClient::MakeUrlSafe(Base64Encode(QByteArray::number(2 * kFarAhead)));
        g_ServiceClient.PostRequest(GetServiceRoot() + "__test__/advanceClock", body, 5000, true);
    }

    // The stand-in's times of the page requests, in seconds.
    static QList<double> PageRequestTimes() {
        // Taken from the service's own record of each request, so the gaps between them are not
        // stretched by the time the view needs to handle a reply.
        QList<double> times;
        for (const QJsonObject& request : RequestsTo(kGetPur)) times.append(request["receivedAt"].toDouble());
        return times;
    }

    // Entry 0 of m_vecColumns is list column 2, because two list columns come before the
    // configured ones. An unknown key records a failure and yields -1, but the calling test runs
    // on.
    int ColumnOf(const char* key) const {
        for (qsizetype j = 0; j < view->m_vecColumns.size(); ++j)
            if (view->m_vecColumns[j].key == QLatin1String(key)) return int(j) + 2;
        ADD_FAILURE() << "no column " << key;
        return -1;
    }
    QString PageLabel() const { return view->GetDlgItem<QLabel>(CViewBillInputPurchase::IDC_STATIC_PAGE)->text(); }

    // The invoices as the page shows them, one changed as the case says.
    static InvoiceInfo Shown(int id, int state = 2, const char* desc = "查验成功", const char* push = "未推送") {
        InvoiceInfo invoice;
        invoice.id = id;
        invoice.examineState = state;
        invoice.examineStateDesc = QString::fromUtf8(desc);
        invoice.pushState = QString::fromUtf8(push);
        invoice.invoiceNumber = QString::number(id);
        return invoice;
    }
    // Replaces the rows and m_vecInvoice together, so that row i shows entry i, which is the state
    // a merge starts from. The checked set is left alone; a test that needs one sets it itself.
    void ShowInvoices(const QList<InvoiceInfo>& invoices) {
        view->m_listInvoice.DeleteAllItems();
        view->m_vecInvoice = invoices;
        for (const InvoiceInfo& invoice : invoices) view->AddInvoiceRow(invoice, true, 0);
    }
};

// Each tick compares its own fields; a pending invoice or a grown page keeps
// polling; surplus rows go from the bottom; checked copies take the fresh state.
TEST_F(PollingTest, MergeRewritesOnlyTheRowsThatDifferInTheTimersFields) {
    // The row sets and counts are what RowChanges must have seen, and nothingPending is the value
    // MergePage must return. A grown page returns false even with no invoice pending, which keeps
    // the poll going.
    struct Case {
        const char* name;
        Fields fields;
        QList<InvoiceInfo> fresh;
        std::set<int> rewritten;
        int inserted;
        int removed;
        bool nothingPending;
    };
    // Every case starts from these three finished invoices in rows 0 to 2. In the last case the
    // fresh page is 2, 3: row 0 changes from 1 to 2 and row 1 from 2 to 3, so both are rewritten,
    // and the surplus row 2 is removed.
    const QList<InvoiceInfo> shown{Shown(1), Shown(2), Shown(3)};
    const Case cases[] = {
        {"state recognised", Fields::State, {Shown(1), Shown(2), Shown(3, 1, "查验失败")}, {2}, 0, 0, true},
        {"still pending", Fields::StateAndDescription, {Shown(1, 4, "识别中"), Shown(2), Shown(3)}, {0}, 0, 0, false},
        {"description only, timer 1", Fields::StateAndDescription, {Shown(1), Shown(2, 2, "已查验"), Shown(3)},
         {1}, 0, 0, true},
        {"description only, timer 2", Fields::State, {Shown(1), Shown(2, 2, "已查验"), Shown(3)}, {}, 0, 0, true},
        {"push state, timer 3", Fields::StateAndPush, {Shown(1), Shown(2), Shown(3, 2, "查验成功", "推送成功")},
         {2}, 0, 0, true},
        {"push state, timer 1", Fields::StateAndDescription,
         {Shown(1), Shown(2), Shown(3, 2, "查验成功", "推送成功")}, {}, 0, 0, true},
        {"page grew", Fields::StateAndDescription, {Shown(1), Shown(2), Shown(3), Shown(4)}, {3}, 1, 0, false},
        {"first invoice gone", Fields::StateAndDescription, {Shown(2), Shown(3)}, {0, 1}, 0, 1, true},
    };
    // One invoice is enough to get an open view with its columns; ShowInvoices replaces the rows
    // in each case.
    Seed(1);
    OpenView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowInvoices(shown);
        // Invoice 3 is in every fresh page and must be refreshed; 99 is in none, like an invoice
        // checked on another page, and must stay in the set.
        view->m_vecChecked = {Shown(3), Shown(99)};
        // Made after ShowInvoices, whose own deletions and insertions would otherwise be counted.
        RowChanges changes(view->m_listInvoice);
        EXPECT_EQ(view->MergePage(c.fresh, c.fields), c.nothingPending);
        EXPECT_EQ(changes.rewritten, c.rewritten);
        EXPECT_EQ(changes.inserted, c.inserted);
        EXPECT_EQ(changes.removed, c.removed);
        ASSERT_EQ(view->m_listInvoice.GetItemCount(), c.fresh.size());
        // Comparing the invoice number row by row shows that each row holds the right invoice,
        // also where rows moved up or were added.
        for (qsizetype row = 0; row < c.fresh.size(); ++row)
            EXPECT_EQ(view->m_listInvoice.GetItemText(int(row), ColumnOf("invoiceNumber")), c.fresh[row].invoiceNumber);
        const auto fresh3 = std::find_if(c.fresh.cbegin(), c.fresh.cend(), [](auto& i) { return i.id == 3; });
        ASSERT_NE(fresh3, c.fresh.cend());
        // The checked copy is refreshed whichever fields the timer compares. With the push state
        // changed under timer 1 no row is rewritten, yet the copy of invoice 3 must carry the new
        // push state.
        EXPECT_EQ(view->m_vecChecked[0].examineStateDesc, fresh3->examineStateDesc);
        EXPECT_EQ(view->m_vecChecked[0].pushState, fresh3->pushState);
        EXPECT_EQ(view->m_vecChecked[1].id, 99);
    }
}

// A row that now shows another invoice is ticked only when that invoice is
// checked, so that the next sync cannot check an invoice nobody ticked.
TEST_F(PollingTest, MergedRowsAreTickedByTheInvoiceTheyNowShow) {
    // checkedIds is both the starting set and the set expected after the sync, since a merge must
    // neither check nor uncheck an invoice.
    struct Case {
        const char* name;
        QList<int> checkedIds;
        QList<InvoiceInfo> fresh;
        QList<int> tickedRows;
    };
    // In the first case row 1 showed the checked invoice 2 and now shows 3, so no row may be
    // ticked, while 2 stays in the set although no row shows it any more.
    const Case cases[] = {
        {"checked invoice gone, the next moved up", {2}, {Shown(1), Shown(3)}, {}},
        {"checked invoice moved up", {3}, {Shown(1), Shown(3)}, {1}},
        {"checked invoice stays", {2}, {Shown(1), Shown(2, 1, "查验失败"), Shown(3)}, {1}},
    };
    Seed(1);
    OpenView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->m_vecChecked.clear();
        for (int id : c.checkedIds) view->m_vecChecked.append(Shown(id));
        ShowInvoices({Shown(1), Shown(2), Shown(3)});
        view->MergePage(c.fresh, Fields::StateAndDescription);
        QList<int> ticked;
        for (int row = 0; row < view->m_listInvoice.GetItemCount(); ++row)
            if (view->m_listInvoice.GetCheck(row)) ticked.append(row);
        EXPECT_EQ(ticked, c.tickedRows);
        // The sync brings the set in line with the ticks of the rows. A tick left behind on row 1
        // in the first case would add invoice 3 here.
        view->SyncCheckedSet();
        QList<int> checkedIds;
        for (const InvoiceInfo& invoice : std::as_const(view->m_vecChecked)) checkedIds.append(invoice.id);
        EXPECT_EQ(checkedIds, c.checkedIds);
    }
}

// While an invoice is pending the page is asked every 3 s; the tick that
// finds nothing pending hands over to one check 5 s later, then polling stops.
TEST_F(PollingTest, PollsEveryThreeSecondsWhilePendingThenOnceAfterFiveThenStops) {
    // Only invoice 3, in row 2, is pending, so that is the one row a tick may rewrite.
    DevService::Instance().SetData(
        {{"purInvoices", QJsonArray{StoredInvoice(1, false), StoredInvoice(2, false), StoredInvoice(3, true)}}});
    OpenView();
    ASSERT_EQ(view->m_listInvoice.GetItemCount(), 3);
    RowChanges changes(view->m_listInvoice);
    // Started straight after the opening, because the first gap checked below runs from the
    // opening's load to the first tick.
    view->StartPollTimer(CViewBillInputPurchase::kTimerPoll, view->m_nPollPeriod);
    // The first tick finds invoice 3 still pending.
    ASSERT_TRUE(WaitUntil([] { return PageRequestTimes().size() == 2; }, 6000));
    EXPECT_TRUE(view->IsTimerActive(CViewBillInputPurchase::kTimerPoll));
    EXPECT_TRUE(changes.rewritten.empty());
    // Done between two ticks: the first has already seen the invoice pending, and the next, about
    // 3 s later, finds it recognised.
    RecogniseEverything();
    // 6 s: recognised, nothing pending; 11 s: confirmed; then both timers stop,
    // so that nothing can come after the checks below.
    ASSERT_TRUE(WaitUntil(
        [this] {
            // Both timers have to be off. Waiting for the poll timer alone would end at the
            // handover, with the confirming request still to come.
            return !view->IsTimerActive(CViewBillInputPurchase::kTimerPoll) &&
                   !view->IsTimerActive(CViewBillInputPurchase::kTimerConfirm);
        },
        15000));

    const QList<double> times = PageRequestTimes();  // the opening's load, then the ticks
    // The opening, the tick that found invoice 3 pending, the tick that found it recognised, and
    // the confirming check.
    ASSERT_EQ(times.size(), 4);
    EXPECT_NEAR(times[1] - times[0], 3.0, 0.6);
    EXPECT_NEAR(times[2] - times[1], 3.0, 0.6);
    // The ranges do not overlap, 2.4 to 3.6 s against 4.4 to 5.6 s, so an ordinary poll tick
    // cannot pass for the confirming check.
    EXPECT_NEAR(times[3] - times[2], 5.0, 0.6);
    EXPECT_FALSE(view->IsTimerActive(CViewBillInputPurchase::kTimerPoll));
    EXPECT_FALSE(view->IsTimerActive(CViewBillInputPurchase::kTimerConfirm));
    // Three merges ran, but just the recognised row was written; the tick that found nothing new
    // wrote no cell.
    EXPECT_EQ(changes.rewritten, std::set<int>{2});
    EXPECT_EQ(changes.inserted + changes.removed, 0);
    // The recognised fields reached the rewritten row.
    EXPECT_NE(view->m_vecInvoice[2].invoiceNumber, "00000003");
    EXPECT_EQ(view->m_listInvoice.GetItemText(2, ColumnOf("invoiceNumber")), view->m_vecInvoice[2].invoiceNumber);
    EXPECT_EQ(view->m_vecInvoice[2].examineState, 2);
}

// A page request that fails keeps the rows, the counts and the running timer;
// an empty page is an answer and empties the list.
TEST_F(PollingTest, AFailedPollKeepsRowsCountsAndTheTimer) {
    struct Case {
        const char* name;
        const char* kind;
        int code;
        const char* msg;
        bool stillPolling;
    };
    // The first three cases inject a fault into the page request; the last empties the store
    // instead, so the service itself answers that there is no data.
    const Case cases[] = {
        {"service error", "code", 20001, "系统繁忙", true},
        {"code 0 without success", "message", 0, "处理中", true},
        {"no reply", "noreply", -1, "", true},
        {"empty page", "message", -90003, "暂无数据", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seed(5);
        OpenView();
        // Read after the opening and before the fault, as the text that a failed poll must leave
        // in place.
        const QString label = PageLabel();
        view->StartPollTimer(CViewBillInputPurchase::kTimerPoll, view->m_nPollPeriod);
        if (c.stillPolling)
            DevService::Instance().InjectFault(kGetPur, c.kind, c.code, QString::fromUtf8(c.msg));
        else
            Seed(0);
        // Calls the tick directly instead of waiting a period. The fault or the empty store is set
        // after OpenView, since otherwise the opening's load would meet it first.
        view->OnTimer(CViewBillInputPurchase::kTimerPoll);
        EXPECT_EQ(view->IsTimerActive(CViewBillInputPurchase::kTimerPoll), c.stillPolling);
        // An empty page has nothing pending, so it takes the normal way out: the poll stops and
        // the confirming check is started. A failure says nothing about the invoices and must not
        // cause that handover.
        EXPECT_EQ(view->IsTimerActive(CViewBillInputPurchase::kTimerConfirm), !c.stillPolling);
        EXPECT_EQ(view->m_listInvoice.GetItemCount(), c.stillPolling ? 5 : 0);
        EXPECT_EQ(view->m_vecInvoice.size(), c.stillPolling ? 5 : 0);
        EXPECT_EQ(PageLabel(), c.stillPolling ? label : QString::fromUtf8("共0页  0条"));
        // Ends this case's view, and with it the timer still running, before the next case seeds
        // the service.
        view.reset();
    }
}

// Timer 3 follows the push: each tick shows the progress, and the tick that
// finds it over reloads the page, rewriting the pushed rows, and stops.
TEST_F(PollingTest, PushProgressShowsEachTickAndReloadsWhenThePushIsOver) {
    Seed(3);
    DevService::Instance().SetData({{"pushPerPoll", 1}});  // one invoice a tick, so that each tick shows
    OpenView();
    QString message;
    // Pushes the invoices in rows 0 and 2 and leaves the middle one out, so that the reload can be
    // seen to skip an unchanged row.
    ASSERT_EQ(g_ServiceClient.PurDataPush("1,3", 1, message), 0);
    RowChanges changes(view->m_listInvoice);
    const qsizetype loadsBefore = RequestsTo(kGetPur).size();
    QStringList shownTexts;
    // Runs inside the dialog's event loop and reads its labels every 20 ms. With a tick every 300
    // ms each text is seen many times, and the contains check keeps it once, in order of
    // appearance.
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        for (const QLabel* label : view->m_dlgProgress.findChildren<QLabel*>())
            if (label->text().startsWith(QString::fromUtf8("已处理")) && !shownTexts.contains(label->text()))
                shownTexts.append(label->text());
    });
    sampler.start(20);
    // Reject makes exec return something other than IDOK, so running into this limit fails the
    // test.
    QTimer::singleShot(10000, &view->m_dlgProgress, &QDialog::reject);  // never hang
    view->m_dlgProgress.SetRange(0, 2);
    view->StartPollTimer(CViewBillInputPurchase::kTimerPushProgress, 300);
    EXPECT_EQ(view->m_dlgProgress.exec(), IDOK);
    // Counting starts once the timer is off, when no further tick can add a request.
    ASSERT_TRUE(WaitUntil([&] { return !view->IsTimerActive(CViewBillInputPurchase::kTimerPushProgress); }));
    sampler.stop();

    EXPECT_EQ(shownTexts, QStringList({QString::fromUtf8("已处理 0 张,共有 2 张"),
                                       QString::fromUtf8("已处理 1 张,共有 2 张"),
                                       QString::fromUtf8("已处理 2 张,共有 2 张")}));
    // Progress ticks do not ask for the page; the single extra load is the reload at the end of
    // the push.
    EXPECT_EQ(RequestsTo(kGetPur).size(), loadsBefore + 1);
    EXPECT_EQ(changes.rewritten, (std::set<int>{0, 2}));
    EXPECT_EQ(view->m_vecInvoice[0].pushState, QString::fromUtf8("推送成功"));
}

// The service's message must reach the user in one box, the dialog must end as cancelled, and the
// page must not be reloaded, because nothing is known about the push.
TEST_F(PollingTest, AFailedPushProgressIsShownEndsTheDialogAndStops) {
    Seed(3);
    OpenView();
    QStringList boxes;
    // Answers the box at once, so no real one opens and blocks the test, and keeps its text for
    // the check.
    SetAppMessageBoxHook([&](const QMessageBox& box) {
        boxes.append(box.text());
        return IDOK;
    });
    DevService::Instance().InjectFault("/invoicepur/pushDataProcess", "code", 20020, QString::fromUtf8("推送服务不可用"));
    const qsizetype loadsBefore = RequestsTo(kGetPur).size();
    view->StartPollTimer(CViewBillInputPurchase::kTimerPushProgress, 100);
    // The limit ends the dialog with accept, the opposite of the expected IDCANCEL, so that a
    // timeout cannot pass as the right result.
    QTimer::singleShot(5000, &view->m_dlgProgress, &QDialog::accept);  // never hang
    EXPECT_EQ(view->m_dlgProgress.exec(), IDCANCEL);
    // The hook refers to the local list of texts, so it is taken out before that list goes out of
    // scope.
    SetAppMessageBoxHook({});
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8("推送服务不可用")});
    EXPECT_FALSE(view->IsTimerActive(CViewBillInputPurchase::kTimerPushProgress));
    EXPECT_EQ(RequestsTo(kGetPur).size(), loadsBefore);
}

}  // namespace
