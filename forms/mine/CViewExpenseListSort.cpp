// Header clicks: column 0 ticks or clears every row, another column sorts the
// form by it. The worker sorts copies of both invoice lists; the pane stores
// them on its own thread, where the poll ticks change the lists too.
#include "CViewExpenseList.h"
#include "CViewExpenseShowTable.h"
#include "CViewExpenseTitle.h"

#include <CAppUtility.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <InvoiceListRow.h>
#include <PostedMessage.h>

namespace {

QList<InvoiceInfo> SortedWithAttachmentsBehind(QList<InvoiceInfo> invoices, const QMap<QString, int>& sortRules) {
    g_AppUtility.SortInvoices(invoices, sortRules);
    return CServiceClient::OrderInvoicesWithAnnexes(std::move(invoices));
}

}  // namespace

void CViewExpenseList::OnHeaderItemClick(const NMHEADER& header) {
    m_listInvoice.SetRedraw(false);
    if (header.iItem == 0 && m_listInvoice.HasCheckBoxes()) {
        const bool all = !m_listInvoice.GetHeaderCheck();
        m_listInvoice.SetHeaderCheck(all);
        OnCheckAllClicked(all);
    } else if (header.iItem != 0 && !m_bSortRunning) {
        SortByColumn(header.iItem);
    }
    m_listInvoice.SetRedraw(true);
}

// A new column sorts descending first, the same column again flips.
void CViewExpenseList::SortByColumn(int column) {
    const QString key = InvoiceListRow::StandardColumnKey(m_listInvoice.GetHeaderText(column));
    InvoiceListRow::ToggleSortRule(m_mapSort, key);
    if (m_bill.invoices.isEmpty()) return;
    m_listInvoice.SetSortImage(column, m_mapSort.value(key) != 0 ? kImageAscending : kImageDescending,
                               kImageUnsorted);
    m_bSortRunning = true;
    m_dlgWaiting.SetWaiting(1);
    m_dlgWaiting.SetBusy(1);
    m_sortWorker = std::jthread(&CViewExpenseList::SortWorkerProc, this, m_bill.bid, m_bill.invoices, m_vecAllInvoices,
                                m_mapSort);
    m_dlgWaiting.exec();
}

// Whether it sorted or gave up, the worker reports back, which ends the sort
// for the poll ticks.
void CViewExpenseList::SortWorkerProc(CViewExpenseList* view, int bid, QList<InvoiceInfo> shown,
                                      QList<InvoiceInfo> all, QMap<QString, int> sortRules) {
    if (view->m_dlgWaiting.IsWaiting() == 0) {
        PostCall(view, [view] { view->m_bSortRunning = false; });
        view->m_dlgWaiting.SetBusy(0);
        return;
    }
    if (view->m_sortWorkerHold) view->m_sortWorkerHold();
    all = SortedWithAttachmentsBehind(std::move(all), sortRules);
    shown = SortedWithAttachmentsBehind(std::move(shown), sortRules);
    PostCall(view, [view, bid, shown = std::move(shown), all = std::move(all)] {
        view->HandOverSorted(bid, shown, all);
    });
    view->m_dlgWaiting.SetBusy(0);
}

// The stamp, the rows and the form pane follow the sorted lists; a form that
// another one replaced while the worker ran stays replaced.
void CViewExpenseList::HandOverSorted(int bid, const QList<InvoiceInfo>& shown, const QList<InvoiceInfo>& all) {
    m_bSortRunning = false;
    if (bid != m_bill.bid) return;
    m_bill.invoices = shown;
    m_vecAllInvoices = all;
    if (auto* title = qobject_cast<CViewExpenseTitle*>(m_pTitlePane)) title->ShowStamp(m_bill.reimbursementState);
    ShowBill(ReimburseBillInfo(m_bill), false);
    if (auto* formPane = qobject_cast<CViewExpenseShowTable*>(m_pFormPane))
        formPane->ShowBill(ReimburseBillInfo(m_bill), QList<InvoiceInfo>(m_vecAllInvoices), true);
}
