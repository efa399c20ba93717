// Sorting the review list by its header: directions and pictures, the
// attachments behind their invoices, the panes handed the sorted form, and a
// wait ended early while the worker still runs.
#include "ReviewPanesTest.h"

#include <CHeaderCtrlCl.h>
#include <HeaderClicks.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

constexpr int kAttachment = 101;

// Both amounts are empty, so an attachment has no amount of its own to sort by; its place has to
// come from the invoice whose annexid names it.
QJsonObject Attachment(int id) {
    QJsonObject attachment = ReviewTest::FormInvoice(id, 601);
    attachment["invoiceType"] = kAttachment;
    attachment["totalAmount"] = "";
    attachment["trueAmount"] = "";
    return attachment;
}

}  // namespace

class ReviewSort : public ReviewPanesTest {
protected:


    // The columns and the custom field must be in the configuration before OpenForm or OpenList
    // shows a list.
    void SetUp() override {
        ReviewPanesTest::SetUp();
        g_AppConfig.CustomFieldSetup.openMome = 1;
        g_AppConfig.CustomFieldSetup.mome = U(R"({"mome1":"项目编号","mome2":"成本中心"})");
        g_AppConfig.TitleFields = {Column("costType", "费用类型", 1), Column("totalAmount", "金额", 2),
                                   Column("cause", "事由", 3), Column("index", "序号", 4)};
        g_AppConfig.CustomTitleFields = {Column("mome1", "项目编号", 5, true, 0, "")};
    }
    // Invoices 1 to 4 of the amounts 20, 40, 10, 30; attachment 5 belongs
    // to invoice 3, attachment 6 to invoice 2.
    void OpenSortableForm() {
        // The amounts are in neither rising nor falling order, so both directions differ from the
        // order of the ids. Descending gives 40, 30, 20, 10, which is invoices 2, 4, 1, 3 and,
        // with their attachments, 2, 6, 4, 1, 3, 5.
        const char* amounts[] = {"20.00", "40.00", "10.00", "30.00"};
        QJsonArray invoices;
        for (int id = 1; id <= 4; ++id) {
            QJsonObject invoice = Invoice(id, 2);
            invoice["totalAmount"] = U(amounts[id - 1]);
            invoice["cause"] = QStringLiteral("c%1").arg(id);
            if (id == 3) invoice["annexid"] = "5";
            if (id == 2) invoice["annexid"] = "6";
            invoices.append(invoice);
        }
        // The attachments are sent after all four invoices, away from the ones that list them.
        invoices.append(Attachment(5));
        invoices.append(Attachment(6));
        OpenForm(invoices);
    }
    CHeaderCtrlCl* Header() const { return List()->m_list.GetHeaderCtrl(); }
    // Blanks are removed from the header's text before the comparison, so padding in a caption
    // doesn't matter. A caption that is not found gives -1.
    int ColumnOf(const char* caption) const {
        for (int column = 0; column < Header()->GetItemCount(); ++column)
            if (List()->m_list.GetHeaderText(column).remove(' ') == U(caption)) return column;
        return -1;
    }
    int PictureOf(int column) const { return HeaderPictureOf(Header(), column); }
    void ClickHeader(int column) { ClickHeaderSection(Header(), column); }
    static QList<int> Ids(const QList<InvoiceInfo>& invoices) {
        QList<int> ids;
        for (const InvoiceInfo& invoice : invoices) ids.append(invoice.id);
        return ids;
    }
    QList<int> ShownIds() const { return Ids(List()->m_bill.invoices); }
    // Every attachment stands right behind the invoice that lists it.
    static bool AttachmentsBehindTheirInvoices(const QList<InvoiceInfo>& invoices) {
        // The whole annexid is compared with the id that follows, so this suits invoices with one
        // attachment: "5" matches a next id of 5, while a list such as "5,6" would fail. An
        // invoice in last place that names an attachment fails too.
        for (qsizetype i = 0; i < invoices.size(); ++i) {
            if (invoices[i].annexid.isEmpty()) continue;
            if (i + 1 >= invoices.size() || QString::number(invoices[i + 1].id) != invoices[i].annexid) return false;
        }
        return true;
    }
};

TEST_F(ReviewSort, ClicksFlipTheDirectionAndANewColumnStartsDescending) {
    OpenSortableForm();
    const int amount = ColumnOf("金额");
    const int cause = ColumnOf("事由");
    // The configured columns start at 1, so this rejects column 0 as well as the -1 of a missing
    // caption.
    ASSERT_GT(amount, 0);
    ASSERT_GT(cause, 0);
    struct Step {
        int column;
        QMap<QString, int> rules;
        int picture;
        QList<int> ids;  // invoices with their attachments behind
    };
    // In the rules 0 is descending and 1 ascending. Three clicks on the amount go down, up and
    // down again; the click on the cause then starts at 0 with c4, c3, c2, c1, which is 4, 3, 5,
    // 2, 6, 1 with the attachments.
    const Step steps[] = {
        {amount, {{"totalAmount", 0}}, CViewExpenseManageList::kImageDescending, {2, 6, 4, 1, 3, 5}},
        {amount, {{"totalAmount", 1}}, CViewExpenseManageList::kImageAscending, {3, 5, 1, 4, 2, 6}},
        {amount, {{"totalAmount", 0}}, CViewExpenseManageList::kImageDescending, {2, 6, 4, 1, 3, 5}},
        {cause, {{"cause", 0}}, CViewExpenseManageList::kImageDescending, {4, 3, 5, 2, 6, 1}},
    };
    for (const Step& step : steps) {
        ClickHeader(step.column);
        // The rule has changed by the time the click returns, whereas the sorted form may arrive
        // later and is waited for.
        EXPECT_EQ(List()->m_sortRules, step.rules);
        ASSERT_TRUE(WaitUntil([&] { return ShownIds() == step.ids; })) << QDebug::toString(ShownIds()).toStdString();
        EXPECT_EQ(List()->m_list.GetItemCount(), 6);
        EXPECT_EQ(PictureOf(step.column), step.picture);
        EXPECT_TRUE(AttachmentsBehindTheirInvoices(List()->m_allItems));
        EXPECT_EQ(Ids(Verdict()->m_form.invoices), step.ids) << "the verdict pane has the sorted form";
        EXPECT_EQ(Ids(Tabs()->m_bill.invoices), step.ids) << "so do the form tabs";
    }
    EXPECT_EQ(PictureOf(amount), CViewExpenseManageList::kImageUnsorted) << "the other column is reset";
    // The form tabs look the companies up whenever they get a form; the sort
    // itself asks nothing.
    const QJsonArray log = DevService::Instance().Log();
    // OpenForm moved m_logStart past its own requests, so what is looked at here came from the
    // clicks.
    for (qsizetype i = m_logStart; i < log.size(); ++i)
        EXPECT_EQ(log[i]["route"].toString(), "/users/getOrganizations");

    // A custom column sorts by the empty key, the row number by a key no
    // invoice has, which orders as the empty one; attachments stay behind
    // their invoices.
    QList<QList<int>> orders;
    for (const char* unsortable : {"项目编号", "序号"}) {
        // Sorting by amount first gives both columns the same starting order, with invoice 2 of
        // 40.00 in front. Otherwise the second sort would start from the result of the first and
        // the two orders could not be compared.
        ClickHeader(amount);
        ASSERT_TRUE(WaitUntil([&] { return ShownIds().first() == 2; }));
        ClickHeader(ColumnOf(unsortable));
        // The wait ended by itself: the sorted form is on its way.
        QCoreApplication::sendPostedEvents(List(), QEvent::MetaCall);
        EXPECT_TRUE(AttachmentsBehindTheirInvoices(List()->m_bill.invoices)) << unsortable;
        orders.append(ShownIds());
    }
    // One entry is left after all these clicks: a new column replaces the former rule and is not
    // added to it.
    EXPECT_EQ(List()->m_sortRules, (QMap<QString, int>{{"index", 0}}));
    EXPECT_EQ(orders[0], orders[1]);
}

TEST_F(ReviewSort, TheNextFormLoadedArrivesSortedTheSameWay) {
    OpenSortableForm();
    // Two clicks lead to ascending, which differs from what a first click gives, so a direction
    // that fell back to descending would be noticed.
    ClickHeader(ColumnOf("金额"));
    ClickHeader(ColumnOf("金额"));
    ASSERT_TRUE(WaitUntil([&] { return ShownIds() == QList<int>({3, 5, 1, 4, 2, 6}); }));
    Tree()->m_treeMonths.SelectItem(Node({U("员工报销单"), U("示例科技有限公司"), "2022-5"}));
    ASSERT_TRUE(MonthLoadsDone());
    SelectForm();
    // Exactly one read since OpenForm proves that the form came from the service again and the
    // check below is not looking at the old copy.
    ASSERT_EQ(RequestsTo("/reimbillManage/getReimByBid").size(), 1);
    // No wait here: the form has to be in order as soon as it is shown.
    EXPECT_EQ(ShownIds(), QList<int>({3, 5, 1, 4, 2, 6}));
}

TEST_F(ReviewSort, ASortClearsTheReviewMarksSoARejectIsAPlainOne) {
    OpenSortableForm();
    // The marks are set directly on the pane, so that the sort is what clears them.
    Verdict()->m_bScanned = true;
    Verdict()->m_bBrowsed = true;
    ClickHeader(ColumnOf("金额"));
    ASSERT_TRUE(WaitUntil([&] { return ShownIds().first() == 2; }));
    EXPECT_FALSE(Verdict()->m_bScanned);
    EXPECT_FALSE(Verdict()->m_bBrowsed);
    Verdict()->m_editFormReason.insert(U("超标"));
    QTest::mouseClick(&Verdict()->m_btnReject, Qt::LeftButton);
    const QList<QJsonObject> rejects = RequestsTo("/reimbillManage/doReject");
    ASSERT_EQ(rejects.size(), 1);
    // The request itself is checked as well as the flags, since the marks must not find their way
    // into the reject.
    EXPECT_EQ(Field(rejects[0], "examineType"), "0");
}

// Without the other panes nothing at all is asked of the service.
TEST_F(ReviewSort, ASortAloneAsksTheServiceNothing) {
    // Replaces the fixture's columns before the list is made, which puts the amount in column 1.
    g_AppConfig.TitleFields = {Column("totalAmount", "金额", 1)};
    OpenList();
    ReimburseBillInfo form;
    form.bid = 601;
    form.userName = U("李四");
    for (int id : {1, 2}) {
        InvoiceInfo invoice;
        invoice.id = id;
        invoice.invoiceType = 20;
        invoice.totalAmount = QString::number(id * 10);
        form.invoices.append(invoice);
    }
    list->SetBill(form, form.invoices);
    ForgetRequests();
    // There is no work area in this test, so ClickHeader, which goes through it, can't be used.
    // The click lands 5 pixels inside section 1, and the amounts 10 and 20 sorted descending give
    // 2, 1.
    QTest::mouseClick(list->m_list.GetHeaderCtrl()->viewport(), Qt::LeftButton, {},
                      QPoint(list->m_list.GetHeaderCtrl()->sectionViewportPosition(1) + 5, 5));
    ASSERT_TRUE(WaitUntil([&] { return Ids(list->m_bill.invoices) == QList<int>({2, 1}); }));
    EXPECT_EQ(DevService::Instance().Log().size(), m_logStart);
}

TEST_F(ReviewSort, AFormWithoutInvoicesOnlyChangesTheRule) {
    OpenForm({});
    const int amount = ColumnOf("金额");
    // Nothing is waited for, as no sorted form will come; the rule is set but the header keeps its
    // unsorted picture.
    ClickHeader(amount);
    EXPECT_EQ(List()->m_sortRules, (QMap<QString, int>{{"totalAmount", 0}}));
    EXPECT_EQ(PictureOf(amount), CViewExpenseManageList::kImageUnsorted);
    EXPECT_EQ(List()->m_dlgWaiting.IsWaiting(), 0) << "no worker started";
}

// Esc ends the wait while the worker is held: the list is live over the
// form as it was, and the sorted form arrives once the worker is let go.
TEST_F(ReviewSort, EscEndsTheWaitAndTheSortedFormArrivesWhenTheWorkerEnds) {
    OpenSortableForm();
    const QList<int> before = ShownIds();
    // Shared between the worker and the test's thread, hence atomic. The hook refers to these
    // locals, so the worker must be let go before the test returns.
    std::atomic<bool> held{false}, release{false};
    List()->m_sortWorkerHold = [&] {
        held = true;
        while (!release) std::this_thread::yield();
    };
    // The click below doesn't return until the wait ends, so the key press has to be queued
    // beforehand; it runs from the event loop of the wait, once the worker is held and the waiting
    // window is up.
    QTimer::singleShot(0, [&] {
        if (!WaitUntil([&] { return held.load() && List()->m_dlgWaiting.isVisible(); })) return;
        QTest::keyClick(&List()->m_dlgWaiting, Qt::Key_Escape);
    });
    ClickHeader(ColumnOf("金额"));
    EXPECT_FALSE(List()->m_dlgWaiting.isVisible());
    EXPECT_EQ(List()->m_dlgWaiting.IsWaiting(), 0);
    EXPECT_EQ(ShownIds(), before) << "the form stays as it was until the worker ends";
    // The drawn row is checked besides the stored form: "c1" is still on top here, and "c2" of the
    // 40.00 invoice takes its place after the release.
    EXPECT_EQ(List()->m_list.GetItemText(0, ColumnOf("事由")), "c1");
    release = true;
    ASSERT_TRUE(WaitUntil([&] { return ShownIds() == QList<int>({2, 6, 4, 1, 3, 5}); }));
    EXPECT_EQ(List()->m_list.GetItemText(0, ColumnOf("事由")), "c2");
}
