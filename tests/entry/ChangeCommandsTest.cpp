/*
 * Drives the delete and push buttons of the purchase entry view against the development service
 * and checks what was sent, which boxes appeared and what the list looks like afterwards. A test
 * stores records, opens the view, ticks rows and clicks. The requests are then read back from the
 * service's log, while faults and replies injected beforehand steer the answers. Ticking order
 * matters, because it becomes the order of the ids sent. Several tests stop the poll timer before
 * the click, so that its state afterwards tells what the command itself did. Pushes are followed
 * through their progress dialog by FollowProgress.
 */
#include "EntryCommandsTest.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <optional>

namespace {

using View = CViewBillInputPurchase;
using InvoiceFixtures::StorePurchases;

// The same path selects requests from the service's log and names the target of an injected fault
// or reply.
constexpr const char* kGetPur = "/invoicepur/getPur";
constexpr const char* kDelete = "/invoicepur/deletePur";
constexpr const char* kPush = "/invoicepur/purDataPush";
constexpr const char* kPushProgress = "/invoicepur/pushDataProcess";

class ChangeCommandsTest : public EntryCommandsTest {
protected:
    static QJsonObject WithAttachments(QJsonObject record, const char* annexid) {
        record["annexid"] = annexid;
        return record;
    }
    // A record whose automatic check came back with code 2; the message of that check is what
    // RowTip later finds on its row.
    static QJsonObject Failed(int id) { return WithChecks(Record(id, 1), {{"autoVer", QJsonArray{2, "查无此票"}}}); }
    QCheckBox* AllPagesBox() const { return view->GetDlgItem<QCheckBox>(View::IDC_CHECK_ALL_PAGES); }
    // Tips are registered by row position, not by invoice id, so a tip must move or go when rows
    // do.
    QString RowTip(int row) const {
        return view->m_tipCheck.GetToolText(view->m_listInvoice.viewport(), View::kCellTipIdBase + row);
    }
    // Runs the action, which opens the progress dialog, and follows the
    // dialog until it ends: the texts its labels showed, each once, and its
    // result. The test support's own requests run the event loop, so the
    // dialog may already run while they wait.
    template <typename Action>
    QStringList FollowProgress(Action action, int& result) {
        // Texts are kept in the order they first appear. Sampling every 20 ms sees those that stay
        // up longer than that; the progress texts last until the next reply, which the view asks
        // for every 3000 ms.
        QStringList shown;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            for (const QLabel* label : view->m_dlgProgress.findChildren<QLabel*>())
                if (!label->text().isEmpty() && !shown.contains(label->text())) shown.append(label->text());
        });
        sampler.start(20);
        // -1 means still running, a value neither IDOK nor IDCANCEL shares. Both the sampler and
        // the finished handler must be in place before the action runs, or an early end would go
        // unnoticed.
        result = -1;
        const QMetaObject::Connection ended =
            QObject::connect(&view->m_dlgProgress, &QDialog::finished, [&](int code) { result = code; });
        // Comes before the 25 s limit of the wait below, so a stuck dialog is closed while its end
        // is still being watched. With the dialog as context, the shot is dropped if the dialog is
        // destroyed first.
        QTimer::singleShot(20000, &view->m_dlgProgress, &QDialog::reject);  // never hang
        action();
        EXPECT_TRUE(WaitUntil([&] { return result != -1; }, 25000));
        // The handler writes to the caller's result by reference and the dialog outlives this
        // call, so it must not stay connected.
        QObject::disconnect(ended);
        return shown;
    }
};

// Invoice ids in check order; with every page selected the attachments of
// the checked invoices follow, each once.
TEST_F(ChangeCommandsTest, DeleteSendsTheCheckedIdsAndWithAllPagesTheirAttachmentsOnce) {
    struct Case {
        const char* name;
        bool allPages;
        int runningInputs;
        int answer;
        QList<Box> boxes;
        std::optional<const char*> sent;
    };
    // With all pages selected, the ids 1, 2, 3 come first. Invoice 1 then adds 9, and ",9,10" of
    // invoice 2 adds just 10: the empty entry before the comma and the repeated 9 are dropped.
    // Ticked rows send their own ids without attachments, in the order 2, 1 in which Tick({1, 0})
    // checked them.
    const Case cases[] = {
        {"all pages selected", true, 0, IDOK, {Warning("确定删除所选数据?")}, "1,2,3,9,10"},
        {"rows ticked", false, 0, IDOK, {Warning("确定删除所选数据?")}, "2,1"},
        {"the question cancelled", false, 0, IDCANCEL, {Warning("确定删除所选数据?")}, std::nullopt},
        {"a capture running", false, 1, IDOK, {Warning("当前存在正在审核数据，不能进行删除操作！")}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Five records are stored but the list shows three: 9 and 10 are the attachments and get
        // no row of their own.
        StorePurchases({WithAttachments(Record(1), "9"), WithAttachments(Record(2), ",9,10"), Record(3),
                        Record(9, 2, 101), Record(10, 2, 101)});
        OpenView();
        ASSERT_EQ(view->m_listInvoice.GetItemCount(), 3);
        if (c.allPages) {
            AllPagesBox()->click();
            ASSERT_EQ(CheckedIds(), (QList<int>{1, 2, 3}));
            ASSERT_TRUE(AllPagesBox()->isChecked());
        } else {
            Tick({1, 0});
        }
        // The count alone makes the view believe a capture is running; it goes back to 0 before
        // the view is destroyed.
        view->m_nRunningInputs = c.runningInputs;
        answer = c.answer;
        boxes.clear();
        const QList<QJsonObject> sent = RequestsDuring(kDelete, [&] { view->m_btnDelete.click(); });
        EXPECT_EQ(boxes, c.boxes);
        if (c.sent) {
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(RequestField(sent[0], "invIds"), *c.sent);
            EXPECT_TRUE(view->m_vecChecked.isEmpty());
            EXPECT_TRUE(TickedRows().isEmpty());
        } else {
            EXPECT_TRUE(sent.isEmpty());
            EXPECT_EQ(view->m_listInvoice.GetItemCount(), 3);
        }
        view->m_nRunningInputs = 0;
        view.reset();
    }
}

// Nothing checked ends in a warning without the question. A refusal by the service comes after the
// question and leaves rows and checks as they were, ready for another try.
TEST_F(ChangeCommandsTest, DeleteWithNothingCheckedOrRefusedKeepsTheList) {
    StorePurchases({Record(1), Record(2)});
    OpenView();
    view->m_btnDelete.click();
    EXPECT_EQ(boxes, QList<Box>{Warning("请勾选需要删除的数据！")});
    Tick({0});
    boxes.clear();
    DevService::Instance().InjectFault(kDelete, "code", 20004, QString::fromUtf8("发票不存在或已删除"));
    // Stopped by hand, so finding it still stopped below shows that a refused delete does not
    // restart polling.
    view->KillPollTimer(View::kTimerPoll);
    view->m_btnDelete.click();
    EXPECT_EQ(boxes, (QList<Box>{Warning("确定删除所选数据?"), Error("发票不存在或已删除")}));
    EXPECT_EQ(ShownIds(), (QList<int>{1, 2}));
    EXPECT_EQ(CheckedIds(), QList<int>{1});
    EXPECT_FALSE(view->IsTimerActive(View::kTimerPoll));
}

// The Delete key presses the button wherever the focus is in the view, in
// an edit too.
TEST_F(ChangeCommandsTest, TheDeleteKeyInThePageEditDeletes) {
    StorePurchases({Record(1), Record(2)});
    OpenView();
    Tick({1});
    auto* pageEdit = view->GetDlgItem<QLineEdit>(View::IDC_EDIT_PAGE);
    pageEdit->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return pageEdit->hasFocus(); }, 5000));
    const QList<QJsonObject> sent = RequestsDuring(kDelete, [&] { QTest::keyClick(pageEdit, Qt::Key_Delete); });
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(RequestField(sent[0], "invIds"), "2");
    EXPECT_EQ(ShownIds(), QList<int>{1});
}

// The page is rebuilt from the service: one page back when it came back
// empty, and the rows that went take their tips with them.
TEST_F(ChangeCommandsTest, AfterDeletingThePageIsRebuiltOnePageBackWhenItCameBackEmpty) {
    // The view is opened first because the number of records depends on its page size. With a page
    // size of 10, 22 records put 21 and 22 alone on page 3. Deleting both empties that page, so
    // the view steps back to page 2, whose first id is 11, that is pageSize + 1.
    OpenView();
    const int pageSize = view->m_nPageSize;
    // The second half needs three rows on one page.
    ASSERT_GE(pageSize, 3);
    StorePurchases(Records(1, 2 * pageSize + 2, [](int id) { return Record(id); }));
    view->ReloadFirstPage();
    view->m_btnLast.click();
    ASSERT_EQ(view->m_nCurPage, 3);
    Tick({0, 1});
    view->KillPollTimer(View::kTimerPoll);
    view->m_btnDelete.click();
    EXPECT_EQ(view->m_nCurPage, 2);
    ASSERT_EQ(view->m_listInvoice.GetItemCount(), pageSize);
    EXPECT_EQ(view->m_vecInvoice.first().id, pageSize + 1);
    EXPECT_EQ(view->m_curInvoice.id, pageSize + 1);
    EXPECT_EQ(view->GetDlgItem<QLineEdit>(View::IDC_EDIT_PAGE)->text(), "2");
    EXPECT_TRUE(view->IsTimerActive(View::kTimerPoll));
    EXPECT_EQ(view->TimerInterval(View::kTimerPoll), 3000);

    // Three rows, each with a tip. Once 1 and 2 are gone, invoice 3 moves up to row 0 with its
    // tip, and rows 1 and 2 must not keep theirs.
    StorePurchases({Failed(1), Failed(2), Failed(3)});
    view->ReloadFirstPage();
    ASSERT_EQ(RowTip(2), QString::fromUtf8("查无此票"));
    Tick({0, 1});
    view->m_btnDelete.click();
    EXPECT_EQ(view->m_nCurPage, 1);
    EXPECT_EQ(ShownIds(), QList<int>{3});
    EXPECT_EQ(RowTip(0), QString::fromUtf8("查无此票"));
    EXPECT_EQ(RowTip(1), QString());
    EXPECT_EQ(RowTip(2), QString());

    // Deleting the last row leaves no page to step back to: the list is empty and the current
    // invoice is reset to id 0.
    Tick({0});
    view->m_btnDelete.click();
    EXPECT_EQ(view->m_listInvoice.GetItemCount(), 0);
    EXPECT_TRUE(view->m_vecInvoice.isEmpty());
    EXPECT_EQ(view->m_curInvoice.id, 0);
    EXPECT_EQ(RowTip(0), QString());
}

// The push goes on at the service; its progress shows in the dialog until
// nothing is pending, then the page is merged once and the following ends.
TEST_F(ChangeCommandsTest, PushFollowsTheServicesProgressInTheDialog) {
    StorePurchases({Record(11), Record(12), Record(13)});
    OpenView();
    Tick({0, 1, 2});
    const auto progress = [](int pending, QJsonArray done) {
        return QJsonObject{{"code", 0}, {"msg", "成功"}, {"data", QJsonObject{{"notOverNum", pending}, {"overIdList", done}}}};
    };
    // The replies are used up in the order injected: first one done and two pending, shown as 1 of
    // 3, then all three done and none pending, which ends the following.
    DevService::Instance().InjectReply(kPushProgress, progress(2, {11}));
    DevService::Instance().InjectReply(kPushProgress, progress(0, {11, 12, 13}));
    // Without polling, a page request counted after this point comes from the push, so the count
    // must rise by exactly one.
    view->KillPollTimer(View::kTimerPoll);
    const qsizetype pagesBefore = RequestsTo(kGetPur).size();
    bool following = false;
    int period = 0;
    int result = -1;
    const QStringList shown = FollowProgress(
        [&] {
            // The timer is read right after the click, since it is gone again once the dialog has
            // ended.
            view->m_btnPush.click();
            following = view->IsTimerActive(View::kTimerPushProgress);
            period = view->TimerInterval(View::kTimerPushProgress);
        },
        result);
    EXPECT_TRUE(following);
    EXPECT_EQ(period, 3000);
    const QList<QJsonObject> sent = RequestsTo(kPush);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(RequestField(sent[0], "invoiceIds"), "11,12,13");
    EXPECT_EQ(RequestField(sent[0], "isAsync"), "1");
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shown, QStringList({QString::fromUtf8("发票推送:"), QString::fromUtf8("已处理 1 张,共有 3 张"),
                                  QString::fromUtf8("已处理 3 张,共有 3 张")}));
    EXPECT_EQ(RequestsTo(kPushProgress).size(), 2);
    EXPECT_EQ(RequestsTo(kGetPur).size(), pagesBefore + 1);
    EXPECT_FALSE(view->IsTimerActive(View::kTimerPushProgress));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ChangeCommandsTest, ARefusedPushProgressIsShownAndEndsTheDialog) {
    StorePurchases({Record(1), Record(2)});
    OpenView();
    Tick({0});
    DevService::Instance().InjectFault(kPushProgress, "code", 20020, QString::fromUtf8("推送服务不可用"));
    int result = -1;
    FollowProgress([&] { view->m_btnPush.click(); }, result);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(boxes, QList<Box>{Error("推送服务不可用")});
    EXPECT_FALSE(view->IsTimerActive(View::kTimerPushProgress));
}

// Refusals leave no timer and open no dialog.
TEST_F(ChangeCommandsTest, PushRefusals) {
    // Three clicks, three refusals: nothing checked, a capture running, and the service saying no.
    // The first two stop in the view, hence a single push request in the log.
    StorePurchases({Record(1), Record(2)});
    OpenView();
    view->m_btnPush.click();
    Tick({0});
    view->m_nRunningInputs = 1;
    view->m_btnPush.click();
    view->m_nRunningInputs = 0;
    DevService::Instance().InjectFault(kPush, "code", 20021, QString::fromUtf8("未开启推送"));
    view->m_btnPush.click();
    EXPECT_EQ(boxes, (QList<Box>{Warning("请勾选需要推送的数据！"), Warning("当前存在正在审核数据，不能进行推送操作！"),
                                 Error("未开启推送")}));
    EXPECT_EQ(RequestsTo(kPush).size(), 1);
    // Gives an opening that was merely queued the chance to happen before the dialog is found
    // hidden.
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->m_dlgProgress.isVisible());
    EXPECT_FALSE(view->IsTimerActive(View::kTimerPushProgress));
}

}  // namespace
