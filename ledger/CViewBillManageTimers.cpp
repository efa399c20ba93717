// The view's timers and the progress dialog they and the workers fill: the
// re-verification refresh (1), the deletion permission's countdown (2) and
// the push progress (3). A tick that asks the service does so from the
// view's pool, so that a slow reply never holds up the window.
#include "CViewBillManage.h"

#include <AppMainWindow.h>
#include <CMainFrame.h>
#include <PostedMessage.h>
#include <StartOnPool.h>

#include <QColor>

#include <algorithm>

namespace {

constexpr int kRechecking = 1;

}  // namespace

void CViewBillManage::OnTimer(int nIDEvent) {
    switch (nIDEvent) {
    case kTimerReverifyRefresh: OnReverifyRefreshTick(); break;
    case kTimerDeletePermission: OnDeletePermissionTick(); break;
    case kTimerPushProgress: OnPushProgressTick(); break;
    default: break;
    }
}

long CViewBillManage::OnProgressStart(quintptr, qintptr) {
    m_dlgProgress.exec();
    return 0;
}

// The query that fills the page list and the counts, numbered so that a
// reply asked for before it is not shown after it.
int CViewBillManage::QueryShownPage(const InvoiceLedgerFilter& snapshot, QList<InvoiceInfo>& invoices, int& total,
                                    int& pageCount, int& curPage, QString* message) {
    m_nShownQuery = ++m_nQuerySequence;
    return QueryInvoices(snapshot, invoices, total, pageCount, curPage, message);
}

// The current page as the timers read it again; the reply comes back to this
// thread.
void CViewBillManage::QueryPageInBackground(bool& outstanding) {
    outstanding = true;
    const quint64 asked = ++m_nQuerySequence;
    const InvoiceLedgerFilter snapshot = QuerySnapshot(QString::number(m_nCurPage), m_strPageLength, m_strRecheckState);
    PageReply reply;
    reply.total = m_nTotal;
    reply.pageCount = m_nPageCount;
    reply.curPage = m_nCurPage;
    StartOnPool(m_tickPool, [this, &outstanding, asked, snapshot, reply]() mutable {
        reply.code = QueryInvoices(snapshot, reply.invoices, reply.total, reply.pageCount, reply.curPage);
        PostCall(this, [this, &outstanding, asked, reply]() mutable {
            outstanding = false;
            OnBackgroundPage(asked, reply);
        });
    });
}

// A failed read leaves an empty list; the status line follows the page read.
void CViewBillManage::OnBackgroundPage(quint64 asked, PageReply& reply) {
    if (asked < m_nShownQuery) return;  // a newer page is shown; the next tick asks again
    m_nShownQuery = asked;
    m_vecInvoices.clear();
    if (!IsPageLoaded(reply.code)) {
        m_listInvoice.DeleteAllItems();
        return;
    }
    m_vecInvoices = std::move(reply.invoices);
    m_nTotal = reply.total;
    m_nPageCount = reply.pageCount;
    m_nCurPage = reply.curPage;
    FillList();
    UpdatePageLabel();
    ShowReverifyStatus();
}

// Whichever page is shown decides: one of its invoices still being verified
// keeps the refresh going.
void CViewBillManage::ShowReverifyStatus() {
    const bool rechecking = std::any_of(m_vecInvoices.cbegin(), m_vecInvoices.cend(),
                                        [](const InvoiceInfo& invoice) { return invoice.veragainState == kRechecking; });
    auto* frame = qobject_cast<CMainFrame*>(AppMainWindow());
    if (rechecking) {
        if (frame != nullptr) frame->SetStatusText(QString::fromUtf8("【发票管理】 重审中···"), QColor(255, 0, 0));
        return;
    }
    if (frame != nullptr) frame->SetStatusText(QString::fromUtf8("就绪"), QColor(0, 0, 0));
    m_timers.KillTimer(kTimerReverifyRefresh);
}

void CViewBillManage::OnReverifyRefreshTick() {
    if (!m_bReverifyRefreshOut) QueryPageInBackground(m_bReverifyRefreshOut);
}
