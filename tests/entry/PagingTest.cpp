#include "EntryViewTest.h"

#include <AppMessageBox.h>
#include <WaitUntil.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <set>

namespace {

constexpr const char* kGetPur = "/invoicepur/getPur";

class PagingTest : public EntryViewTest {
protected:
    void TearDown() override {
        SetAppMessageBoxHook({});
        EntryViewTest::TearDown();
    }

    QCheckBox* AllPagesBox() const { return view->GetDlgItem<QCheckBox>(CViewBillInputPurchase::IDC_CHECK_ALL_PAGES); }
    std::set<int> CheckedIds() const {
        std::set<int> ids;
        for (const InvoiceInfo& invoice : std::as_const(view->m_vecChecked)) ids.insert(invoice.id);
        return ids;
    }
    std::set<int> CheckedRows() const {
        std::set<int> rows;
        for (int row = 0; row < view->m_listInvoice.GetItemCount(); ++row)
            if (view->m_listInvoice.GetCheck(row)) rows.insert(row);
        return rows;
    }
    std::set<int> AllRows() const {
        std::set<int> rows;
        for (int row = 0; row < view->m_listInvoice.GetItemCount(); ++row) rows.insert(row);
        return rows;
    }
    // The page requests made while the action ran.
    template <typename Action>
    QList<QJsonObject> RequestsDuring(Action action) {
        const qsizetype before = RequestsTo(kGetPur).size();
        action();
        return RequestsTo(kGetPur).mid(before);
    }
};

// Each page button moves only where there is a page to go to; a move loads
// that page and starts the poll, a button with nowhere to go sends nothing.
TEST_F(PagingTest, PageButtonsLoadTheirPageAndSendNothingAtTheEnds) {
    Seed(80);
    OpenView();
    const int pages = view->m_nTotalPages;
    ASSERT_GE(pages, 3);
    struct Case {
        CGdipButton CViewBillInputPurchase::*button;
        const char* name;
        bool fromLastPage;
        int page;  // the page it loads, 0 for none
    };
    const Case cases[] = {
        {&CViewBillInputPurchase::m_btnFirst, "首页 on page 1", false, 0},
        {&CViewBillInputPurchase::m_btnPrev, "上一页 on page 1", false, 0},
        {&CViewBillInputPurchase::m_btnNext, "下一页 on page 1", false, 2},
        {&CViewBillInputPurchase::m_btnLast, "尾页 on page 1", false, pages},
        {&CViewBillInputPurchase::m_btnNext, "下一页 on the last page", true, 0},
        {&CViewBillInputPurchase::m_btnLast, "尾页 on the last page", true, 0},
        {&CViewBillInputPurchase::m_btnPrev, "上一页 on the last page", true, pages - 1},
        {&CViewBillInputPurchase::m_btnFirst, "首页 on the last page", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (c.fromLastPage ? view->m_btnLast : view->m_btnFirst).click();
        const int startPage = view->m_nCurPage;
        ASSERT_EQ(startPage, c.fromLastPage ? pages : 1);
        view->KillPollTimer(CViewBillInputPurchase::kTimerPoll);
        const QList<QJsonObject> requests = RequestsDuring([&] { (view.get()->*c.button).click(); });
        EXPECT_EQ(view->IsTimerActive(CViewBillInputPurchase::kTimerPoll), c.page != 0);
        if (c.page == 0) {
            EXPECT_TRUE(requests.isEmpty());
            EXPECT_EQ(view->m_nCurPage, startPage);
            continue;
        }
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(RequestField(requests[0], "page"), QString::number(c.page));
        EXPECT_EQ(RequestField(requests[0], "length"), QString::number(view->m_nPageSize));
        EXPECT_EQ(view->m_nCurPage, c.page);
        EXPECT_EQ(view->GetDlgItem<QLineEdit>(CViewBillInputPurchase::IDC_EDIT_PAGE)->text(), QString::number(c.page));
        const int firstId = (c.page - 1) * view->m_nPageSize + 1;
        ASSERT_FALSE(view->m_vecInvoice.isEmpty());
        EXPECT_EQ(view->m_vecInvoice.first().id, firstId);
    }
}

// 151 invoices come in two requests of 150; every invoice of every page is
// checked, the box stays ticked across pages, and unticking clears them all.
TEST_F(PagingTest, SelectAllPagesLoadsEveryPageInRequestsOf150) {
    Seed(151);
    OpenView();
    const QList<QJsonObject> requests = RequestsDuring([&] { AllPagesBox()->click(); });
    ASSERT_EQ(requests.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(RequestField(requests[i], "page"), QString::number(i + 1));
        EXPECT_EQ(RequestField(requests[i], "length"), "150");
    }
    std::set<int> all;
    for (int id = 1; id <= 151; ++id) all.insert(id);
    EXPECT_EQ(view->m_vecChecked.size(), 151);
    EXPECT_EQ(CheckedIds(), all);
    EXPECT_EQ(CheckedRows(), AllRows());
    EXPECT_TRUE(AllPagesBox()->isChecked());

    view->m_btnLast.click();
    EXPECT_EQ(CheckedRows(), AllRows());
    view->m_btnFirst.click();
    EXPECT_EQ(CheckedRows(), AllRows());
    EXPECT_TRUE(AllPagesBox()->isChecked());

    AllPagesBox()->click();
    EXPECT_TRUE(CheckedRows().empty());
    EXPECT_TRUE(view->m_vecChecked.isEmpty());
    view->m_btnLast.click();
    EXPECT_TRUE(CheckedRows().empty());
}

// Above 2000 invoices the user is asked first; Cancel leaves everything
// unchecked and sends nothing.
TEST_F(PagingTest, SelectAllPagesAsksFirstAbove2000Invoices) {
    struct Case {
        int invoices;
        bool asked;
    };
    for (const Case c : {Case{2001, true}, Case{2000, false}}) {
        SCOPED_TRACE(c.invoices);
        QStringList boxes;
        SetAppMessageBoxHook([&](const QMessageBox& box) {
            boxes.append(box.text());
            return IDCANCEL;
        });
        Seed(c.invoices);
        OpenView();
        const QList<QJsonObject> requests = RequestsDuring([&] { AllPagesBox()->click(); });
        if (c.asked) {
            EXPECT_EQ(boxes, QStringList{QString::fromUtf8("数据量偏大,全选操作耗时增加！")});
            EXPECT_TRUE(requests.isEmpty());
            EXPECT_FALSE(AllPagesBox()->isChecked());
            EXPECT_TRUE(view->m_vecChecked.isEmpty());
        } else {
            EXPECT_TRUE(boxes.isEmpty());
            EXPECT_EQ(requests.size(), (c.invoices + 149) / 150);
            EXPECT_EQ(view->m_vecChecked.size(), c.invoices);
            EXPECT_TRUE(AllPagesBox()->isChecked());
        }
    }
}

// Esc ends the wait at once; the worker stops after the request it is in and
// checks what it loaded, which is not every invoice, so the box ends
// unticked. Unticking the box before the worker is done clears its checks too.
TEST_F(PagingTest, EscDuringSelectAllKeepsWhatWasLoaded) {
    for (const bool untickAtOnce : {false, true}) {
        SCOPED_TRACE(untickAtOnce ? "unticked at once" : "left as it is");
        Seed(151);
        const qsizetype before = RequestsTo(kGetPur).size();
        OpenView();
        DevService::Instance().InjectHold(kGetPur, 1000);
        QTimer::singleShot(150, &view->m_dlgWaiting, [this] { QTest::keyClick(&view->m_dlgWaiting, Qt::Key_Escape); });
        QElapsedTimer waited;
        waited.start();
        AllPagesBox()->click();
        EXPECT_LT(waited.elapsed(), 800);  // the dialog did not wait for the reply
        if (untickAtOnce) {
            AllPagesBox()->click();
            // Unticking waits for the worker, whose request is held for a second, and delivers its end.
            EXPECT_GE(waited.elapsed(), 1000) << "the worker was waited for";
            QCoreApplication::sendPostedEvents();
            EXPECT_TRUE(CheckedRows().empty());
            EXPECT_TRUE(view->m_vecChecked.isEmpty());
        } else {
            ASSERT_TRUE(WaitUntil([&] { return CheckedRows() == AllRows(); }, 5000));
            EXPECT_EQ(view->m_vecChecked.size(), 150);
        }
        EXPECT_FALSE(AllPagesBox()->isChecked());
        EXPECT_EQ(RequestsTo(kGetPur).size(), before + 2);  // the opening's and the worker's first
        view.reset();
    }
}

}  // namespace
