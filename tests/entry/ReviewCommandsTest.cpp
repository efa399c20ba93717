/*
 * Tests the review commands of the purchase view: storing, verifying again, ignoring a warning and
 * binding attachments. A test puts records into the service with StorePurchases, opens the view,
 * ticks rows and clicks a button; RequestsDuring returns the requests that one click made to a
 * given path. The message boxes shown are collected in boxes, and answer is the reply they get, so
 * both are set up before the click. The state of the poll timer is checked too, which is why many
 * tests stop it first. Tests that loop over cases destroy the view at the end of each pass.
 */
#include "EntryCommandsTest.h"

#include <QLabel>
#include <QLineEdit>

#include <optional>

namespace {

using View = CViewBillInputPurchase;
using InvoiceFixtures::StorePurchases;

constexpr const char* kGetPur = "/invoicepur/getPur";
constexpr const char* kPutIn = "/invoicepur/putIn";
constexpr const char* kVerify = "/invoicepur/verInvoicePur";
constexpr const char* kIgnore = "/invoicepur/IgnoreWarning";

// The three questions differ in the company named between the brackets: the first company, the
// second, or nothing when no company is flagged as head.
const char* const kQuestionHead = "存在无归属公司的发票:\r\n    1.确定(此类发票将归属到[示例科技有限公司])\r\n    "
                                  "2.取消(此类发票将禁止入库)";
const char* const kQuestionNoHead = "存在无归属公司的发票:\r\n    1.确定(此类发票将归属到[])\r\n    "
                                    "2.取消(此类发票将禁止入库)";
const char* const kQuestionSecond = "存在无归属公司的发票:\r\n    1.确定(此类发票将归属到[示例科技（北京）有限公司])\r\n    "
                                    "2.取消(此类发票将禁止入库)";
const char* const kFieldError = "入库失败原因:\r\n    1.发票中存在发票必填项缺失.\r\n    2.发票中日期格式不正确.";

// Adds records in particular review states to the fixture of the command tests, and readers for
// the row tips and the page label.
class ReviewCommandsTest : public EntryCommandsTest {
protected:
    // Still being recognised, and staying so.
    static QJsonObject Pending(int id) {
        QJsonObject record = Record(id, 4);
        record["dueAt"] = 1e12;
        return record;
    }
    // Recognised values with the invoice code left empty: every other
    // mandatory field of the type is missing too.
    static QJsonObject MissingFields(int id, int examineState) {
        QJsonObject record = Record(id, examineState);
        record["val"] = QJsonObject{{"invoiceCode", ""}};
        return record;
    }
    // State 1 with a failed autoVer check; its text is what the tip of the row shows.
    static QJsonObject Failed(int id) { return WithChecks(Record(id, 1), {{"autoVer", QJsonArray{2, "查无此票"}}}); }
    QString RowTip(int row) const {
        // Tips are registered under a row number and not under an invoice, so a tip that is not
        // removed would turn up on whatever row takes that number. A row without a tip gives an
        // empty string.
        return view->m_tipCheck.GetToolText(view->m_listInvoice.viewport(), View::kCellTipIdBase + row);
    }
    QString PageLabel() const { return view->GetDlgItem<QLabel>(View::IDC_STATIC_PAGE)->text(); }
};

TEST_F(ReviewCommandsTest, StoreSendsTheVerifiedInvoicesInCheckOrderOrSaysWhyNot) {
    struct Case {
        const char* name;
        QList<QJsonObject> records;
        // Row numbers in the order they are ticked, which the order of the ids sent follows.
        std::initializer_list<int> ticked;
        int answer;
        QList<int> flagged;  // the companies of the configuration flagged as the head company
        QList<Box> boxes;
        // No value means that the click must not send a store request.
        std::optional<std::pair<const char*, const char*>> sent;  // invIds, orgId
    };
    // In the first case rows 1, 2 and 0 are ticked, which are invoices 2, 3 and 1; invoice 3 is in
    // state 1 and drops out, so "2,1" is sent. The orgId sent is that of the flagged company, "1"
    // or "2". With none flagged the request still goes out with "0" and the service's refusal is
    // shown.
    const Case cases[] = {
        {"states 2, 3 and 1, the 3 without a company, OK",
         {Record(1, 2), Record(2, 3, 1, 0), Record(3, 1)}, {1, 2, 0}, IDOK, {0},
         {Warning(kQuestionHead), Plain("入库成功2张！")}, std::pair{"2,1", "1"}},
        {"every storable invoice without a company, Cancel",
         {Record(1, 2, 1, 0), Record(2, 3, 1, 0)}, {0, 1}, IDCANCEL, {0}, {Warning(kQuestionHead)}, std::nullopt},
        {"Cancel keeps back only the invoices without a company",
         {Record(1, 2, 1, 0), Record(2, 3)}, {0, 1}, IDCANCEL, {0},
         {Warning(kQuestionHead), Plain("入库成功1张！")}, std::pair{"2", "1"}},
        {"a mandatory field missing on an invoice that is not storable",
         {Record(1, 2), MissingFields(2, 1)}, {0, 1}, IDOK, {0}, {Warning(kFieldError)}, std::nullopt},
        {"states 1 and 4 only", {Record(1, 1), Pending(2)}, {0, 1}, IDOK, {0},
         {Warning("请勾选[查验已成功]的数据！")}, std::nullopt},
        {"no head company", {Record(1, 2, 1, 0)}, {0}, IDOK, {},
         {Warning(kQuestionNoHead), Error("请先为发票指定公司")}, std::pair{"1", "0"}},
        {"the second company flagged", {Record(1, 2, 1, 0)}, {0}, IDOK, {1},
         {Warning(kQuestionSecond), Plain("入库成功1张！")}, std::pair{"1", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StorePurchases(c.records);
        OpenView();
        ASSERT_EQ(g_AppConfig.Companies.size(), 2);
        // Both companies are set in each pass, so a flag from an earlier case does not carry over.
        for (int i = 0; i < 2; ++i) g_AppConfig.Companies[i].parentId = c.flagged.contains(i) ? 1 : 0;
        ASSERT_EQ(view->m_listInvoice.GetItemCount(), c.records.size());
        Tick(c.ticked);
        // Emptied just before the click, so that the comparison covers the boxes of this command
        // alone, in the order they appeared.
        boxes.clear();
        answer = c.answer;
        const QList<QJsonObject> sent = RequestsDuring(kPutIn, [&] { view->m_btnPutIn.click(); });
        EXPECT_EQ(boxes, c.boxes);
        if (c.sent) {
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(RequestField(sent[0], "invIds"), c.sent->first);
            EXPECT_EQ(RequestField(sent[0], "orgId"), c.sent->second);
        } else {
            EXPECT_TRUE(sent.isEmpty());
        }
        view.reset();
    }
}

// What was not stored stays, with its check; the tips of the rows that went
// are gone with them.
TEST_F(ReviewCommandsTest, AfterStoringTheRestOfThePageIsShownWithoutTheTipsOfTheRowsThatWent) {
    StorePurchases({Record(1, 2), Record(2, 2), Failed(3)});
    OpenView();
    Tick({0, 1, 2});
    // Shows that the tip was on row 2 beforehand; after storing, the same text has to be on row 0.
    ASSERT_EQ(RowTip(2), QString::fromUtf8("查无此票"));
    // Stopped here so that an active timer at the end can only have been started by the store
    // command.
    view->KillPollTimer(View::kTimerPoll);
    view->m_btnPutIn.click();
    EXPECT_EQ(boxes, QList<Box>{Plain("入库成功2张！")});
    // Invoices 1 and 2 are stored and leave. Invoice 3 moves from row 2 to row 0 and takes its
    // check, its tip and the selection with it.
    EXPECT_EQ(ShownIds(), QList<int>{3});
    EXPECT_EQ(view->m_listInvoice.GetItemCount(), 1);
    EXPECT_EQ(TickedRows(), QList<int>{0});
    EXPECT_EQ(CheckedIds(), QList<int>{3});
    EXPECT_EQ(view->m_curInvoice.id, 3);
    EXPECT_EQ(RowTip(0), QString::fromUtf8("查无此票"));
    // Rows 1 and 2 no longer exist, and their tip numbers must have been released.
    EXPECT_EQ(RowTip(1), QString());
    EXPECT_EQ(RowTip(2), QString());
    EXPECT_TRUE(view->IsTimerActive(View::kTimerPoll));
    EXPECT_EQ(view->TimerInterval(View::kTimerPoll), 3000);
}

// The page asked for is past the new last page: the page number goes back at
// once, the rows only with the poll.
TEST_F(ReviewCommandsTest, StoringAllOfTheLastPageShowsTheNewLastPageWithTheFirstPoll) {
    // The view is opened before the records are stored, because the page size is known only once
    // the list has its height.
    OpenView();
    const int pageSize = view->m_nPageSize;
    ASSERT_GE(pageSize, 3);
    // Two full pages and two more: with a page size of 10 that is 22 invoices, the last page
    // holding ids 21 and 22. Once these are stored, 20 remain on 2 pages.
    StorePurchases(Records(1, 2 * pageSize + 2, [](int id) { return Record(id); }));
    view->ReloadFirstPage();
    view->m_btnLast.click();
    ASSERT_EQ(view->m_nCurPage, 3);
    ASSERT_EQ(view->m_listInvoice.GetItemCount(), 2);
    Tick({0, 1});
    view->KillPollTimer(View::kTimerPoll);
    view->m_btnPutIn.click();
    EXPECT_EQ(boxes, QList<Box>{Plain("入库成功2张！")});
    EXPECT_EQ(view->m_nCurPage, 2);
    // The reply to the reload was for page 3, which is now empty, so for a moment the list has no
    // rows although the page number already says 2.
    EXPECT_EQ(view->m_listInvoice.GetItemCount(), 0);
    EXPECT_EQ(view->GetDlgItem<QLineEdit>(View::IDC_EDIT_PAGE)->text(), "2");
    EXPECT_EQ(PageLabel(), QString::fromUtf8("共2页  %1条").arg(2 * pageSize));
    EXPECT_EQ(view->m_curInvoice.id, 0);
    ASSERT_TRUE(view->IsTimerActive(View::kTimerPoll));
    ASSERT_TRUE(WaitUntil([&] { return view->m_listInvoice.GetItemCount() == pageSize; }, 10000));
    // Page 2 starts right after the first full page: with 10 rows, at id 11.
    EXPECT_EQ(view->m_vecInvoice.first().id, pageSize + 1);
}

TEST_F(ReviewCommandsTest, CtrlEnterInThePageEditStores) {
    StorePurchases({Record(1, 2), Record(2, 2)});
    OpenView();
    Tick({1});
    // Return alone in this box jumps to a page; with Ctrl held it has to reach the store command
    // even though the box has the focus.
    auto* pageEdit = view->GetDlgItem<QLineEdit>(View::IDC_EDIT_PAGE);
    pageEdit->setFocus();
    // Focus may arrive only after events are processed, so the test waits for it before sending
    // the key.
    ASSERT_TRUE(WaitUntil([&] { return pageEdit->hasFocus(); }, 5000));
    const QList<QJsonObject> sent =
        RequestsDuring(kPutIn, [&] { QTest::keyClick(pageEdit, Qt::Key_Return, Qt::ControlModifier); });
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(RequestField(sent[0], "invIds"), "2");
    EXPECT_EQ(boxes, QList<Box>{Plain("入库成功1张！")});
}

// Only the verifiable types are sent, each with its own amount, in check
// order; the page comes back with nothing checked and is polled quickly.
TEST_F(ReviewCommandsTest, ReverifySendsTheVerifiableTypesAndReloadsThePageUnchecked) {
    struct Case {
        const char* name;
        std::initializer_list<int> ticked;
        QList<std::pair<QString, QString>> sent;  // invId, totalAmount
    };
    // The first case ticks rows 2 and 3, types 5 and 9, and expects no request. The second ticks
    // row 1 before row 0, so invoice 2 goes first with 600.00 and invoice 1 follows with 678.00,
    // one request for each.
    const Case cases[] = {
        {"types 5 and 9 only", {2, 3}, {}},
        {"types 1 and 15", {1, 0}, {{"2", "600.00"}, {"1", "678.00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StorePurchases({Record(1, 1, 15), Record(2, 1, 1), Record(3, 1, 5), Record(4, 1, 9)});
        OpenView();
        Tick(c.ticked);
        view->KillPollTimer(View::kTimerPoll);
        // Opening the view has already loaded a page, so the reload is measured as exactly one
        // request more.
        const qsizetype pagesBefore = RequestsTo(kGetPur).size();
        const QList<QJsonObject> sent = RequestsDuring(kVerify, [&] { view->m_btnReverify.click(); });
        // Has to stop the test on a mismatch, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(sent.size(), c.sent.size());
        for (qsizetype i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(RequestField(sent[i], "invId"), c.sent[i].first);
            EXPECT_EQ(RequestField(sent[i], "totalAmount"), c.sent[i].second);
            EXPECT_EQ(RequestField(sent[i], "invoiceCode"), "3100232130");
            EXPECT_EQ(RequestField(sent[i], "billingDate"), "2024-03-19");
            EXPECT_EQ(RequestField(sent[i], "uid"), "1001");
            EXPECT_EQ(RequestField(sent[i], "orgId"), "0");
        }
        EXPECT_EQ(RequestsTo(kGetPur).size(), pagesBefore + 1);
        EXPECT_TRUE(boxes.isEmpty());
        EXPECT_EQ(view->m_listInvoice.GetItemCount(), 4);
        EXPECT_TRUE(TickedRows().isEmpty());
        EXPECT_TRUE(view->m_vecChecked.isEmpty());
        // The selection goes back to the first row, whichever rows were ticked.
        EXPECT_EQ(view->m_curInvoice.id, 1);
        ASSERT_TRUE(view->IsTimerActive(View::kTimerPoll));
        // Shorter than the 3000 expected after storing.
        EXPECT_EQ(view->TimerInterval(View::kTimerPoll), 2000);
        view.reset();
    }
}

TEST_F(ReviewCommandsTest, ReverifyWithNothingCheckedOrARefusedReloadSaysSoAndKeepsTheRows) {
    StorePurchases({Record(1, 1), Record(2, 1)});
    OpenView();
    view->KillPollTimer(View::kTimerPoll);
    // The whole log is measured, not one path, so a request of any kind would show.
    const qsizetype logBefore = Log().size();
    view->m_btnReverify.click();
    EXPECT_EQ(boxes, QList<Box>{Warning("请勾选[待审核]的数据！")});
    EXPECT_EQ(Log().size(), logBefore) << "nothing sent";

    Tick({1});
    boxes.clear();
    // The fault is on the list path and not on the verify path, so it is the reload that is
    // refused. Unlike a refused filter choice, which empties the list, this keeps the rows and
    // their checks.
    DevService::Instance().InjectFault(kGetPur, "code", 20020, QString::fromUtf8("服务繁忙"));
    view->m_btnReverify.click();
    EXPECT_EQ(boxes, QList<Box>{Error("服务繁忙")});
    EXPECT_EQ(ShownIds(), (QList<int>{1, 2}));
    EXPECT_EQ(TickedRows(), QList<int>{1});
    EXPECT_EQ(CheckedIds(), QList<int>{2});
    // The timer was stopped before the first click, and a refused reload must not start it again.
    EXPECT_FALSE(view->IsTimerActive(View::kTimerPoll));
}

// The warning of the selected invoice is accepted; the page is reloaded and
// the invoice selected again where the page still holds it.
TEST_F(ReviewCommandsTest, IgnoreWarningReloadsAndSelectsTheInvoiceAgainWhileThePageHoldsIt) {
    struct Case {
        const char* name;
        const char* examineStateFilter;
        QList<int> shownAfter;
        int currentAfter;
        int selectedRowAfter;
    };
    // Invoice 2 is ignored in both cases. Without a filter it stays and is selected again in row
    // 1; under filter "1" it no longer belongs to the page, which leaves 1 and 3, and the
    // selection falls to row 0.
    const Case cases[] = {
        {"still on the page", "", {1, 2, 3}, 2, 1},
        {"gone from the page of failed invoices", "1", {1, 3}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StorePurchases({Failed(1), WithChecks(Record(2, 1), {{"repeatEntry", QJsonArray{6, "发票已录入"}}}), Failed(3)});
        OpenView();
        // Set directly on the member and not through the filter box, so the reload that follows is
        // needed to put it in force.
        view->m_strExamineState = c.examineStateFilter;
        view->ReloadFirstPage();
        Tick({1});
        // The second argument is the state and the third the mask of the bits to change. Selecting
        // the row is what makes invoice 2 and its warning current, as the asserts below require.
        view->m_listInvoice.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ASSERT_EQ(view->m_curInvoice.id, 2);
        ASSERT_EQ(view->m_curCheckItem.checkKey, "repeatEntry");
        ASSERT_FALSE(view->m_btnIgnore.isHidden());
        const qsizetype pagesBefore = RequestsTo(kGetPur).size();
        const QList<QJsonObject> sent = RequestsDuring(kIgnore, [&] { view->m_btnIgnore.click(); });
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(RequestField(sent[0], "invId"), "2");
        EXPECT_EQ(RequestField(sent[0], "warnFlag"), "repeatEntry");
        EXPECT_EQ(RequestField(sent[0], "uid"), "1001");
        EXPECT_EQ(RequestsTo(kGetPur).size(), pagesBefore + 1);
        EXPECT_EQ(ShownIds(), c.shownAfter);
        EXPECT_EQ(view->m_curInvoice.id, c.currentAfter);
        EXPECT_EQ(SelectedRow(), c.selectedRowAfter);
        if (c.currentAfter == 2) {
            // The check starts with code 6 and has to come back from the service with code 5. An
            // invoice without this check gives false, so a lost check fails the test too.
            const auto ignored = [](const InvoiceInfo& invoice) {
                for (const CheckItem& check : invoice.linkInfo)
                    if (check.checkKey == QLatin1String("repeatEntry")) return check.code == 5;
                return false;
            };
            EXPECT_TRUE(ignored(view->m_curInvoice));
            ASSERT_EQ(CheckedIds(), QList<int>{2});
            // The reload has to replace the copy in m_vecChecked as well, or the set would go on
            // holding the invoice with its old code 6.
            EXPECT_TRUE(ignored(view->m_vecChecked.first())) << "the checked copy is the fresh one";
        }
        // The timer is not stopped anywhere in this test, so neither opening the view nor ignoring
        // the warning may leave it running.
        EXPECT_FALSE(view->IsTimerActive(View::kTimerPoll));
        EXPECT_TRUE(boxes.isEmpty());
        view.reset();
    }
}

TEST_F(ReviewCommandsTest, IgnoreWarningWithoutASelectedCheckOrRefusedChangesNothing) {
    StorePurchases({WithChecks(Record(1, 1), {{"repeatEntry", QJsonArray{6, "发票已录入"}}}), Failed(2)});
    OpenView();
    // Opening the view has already selected the first invoice and its check, so no row needs to be
    // selected here.
    ASSERT_EQ(view->m_curCheckItem.checkKey, "repeatEntry");
    DevService::Instance().InjectFault(kIgnore, "code", 20015, QString::fromUtf8("该检测项不存在"));
    const qsizetype pagesBefore = RequestsTo(kGetPur).size();
    view->m_btnIgnore.click();
    EXPECT_EQ(boxes, QList<Box>{Error("该检测项不存在")});
    // A refusal shows the service's text and does not reload the page.
    EXPECT_EQ(RequestsTo(kGetPur).size(), pagesBefore);

    // An empty panel leaves no check selected, and the click then does nothing at all: no request
    // and no message.
    view->BuildCheckPanel({});
    boxes.clear();
    const qsizetype logBefore = Log().size();
    view->m_btnIgnore.click();
    EXPECT_EQ(Log().size(), logBefore) << "nothing sent";
    EXPECT_TRUE(boxes.isEmpty());
}

// The service's text is shown after the reload, in a box without icon.
TEST_F(ReviewCommandsTest, AutoBindReloadsPollsAndShowsTheServicesText) {
    // A record of type 101, which is not listed as an invoice of its own: the page shows invoice 1
    // alone, and after binding the attachment's id 9 is in that invoice's annexid.
    QJsonObject attachment = Record(9, 2, 101);
    attachment["origFileName"] = "00000001_合同.jpg";
    StorePurchases({Record(1), attachment});
    OpenView();
    view->KillPollTimer(View::kTimerPoll);
    const QList<QJsonObject> pages = RequestsDuring(kGetPur, [&] { view->m_btnAutoBind.click(); });
    EXPECT_EQ(boxes, QList<Box>{Plain("自动关联完成,共关联1张附件")});
    EXPECT_EQ(pages.size(), 1);
    ASSERT_EQ(ShownIds(), QList<int>{1});
    EXPECT_EQ(view->m_vecInvoice.first().annexid, "9");
    EXPECT_TRUE(view->IsTimerActive(View::kTimerPoll));

    view->KillPollTimer(View::kTimerPoll);
    boxes.clear();
    // A refused binding shows the error, and the page is neither reloaded nor polled.
    DevService::Instance().InjectFault("/invoicepur/autobind", "code", 20017, QString::fromUtf8("发票识别中,请稍后"));
    EXPECT_TRUE(RequestsDuring(kGetPur, [&] { view->m_btnAutoBind.click(); }).isEmpty());
    EXPECT_EQ(boxes, QList<Box>{Error("发票识别中,请稍后")});
    EXPECT_FALSE(view->IsTimerActive(View::kTimerPoll));
}

}  // namespace
