// The picture of the selected invoice in the form pane: fetched on a worker
// for each selection, shown once the newest selection's download reports.
#include "CViewExpenseList.h"
#include "CViewExpenseShowTable.h"

#include <CHeaderCtrlCl.h>
#include <CPageBillInputShowImage.h>

void CViewExpenseList::ConnectArrivals() {
    connect(m_listInvoice.GetHeaderCtrl(), &CHeaderCtrlCl::HDN_ITEMCLICK, this, &CViewExpenseList::OnHeaderItemClick);
    connect(&m_listInvoice, &CListCtrlCl::LVN_ITEMCHANGED, this, &CViewExpenseList::OnLvnItemchangedInvoiceList);
}

void CViewExpenseList::OnLvnItemchangedInvoiceList(const NMLISTVIEW& change) {
    // Only the change from unselected to selected counts, so a lost selection or a focus change on
    // a selected row does not reach the preview.
    const bool selected = (change.uChanged & LVIF_STATE) != 0 && (change.uNewState & LVIS_SELECTED) != 0 &&
                          (change.uOldState & LVIS_SELECTED) == 0;
    // The row number serves as the invoice's index. OnPollTick adds rows before it stores the
    // fresh list, so a row can briefly lie beyond m_bill.invoices.
    if (!selected || change.iItem < 0 || change.iItem >= m_bill.invoices.size()) return;
    m_preview.Select(m_bill.invoices[change.iItem]);
}

void CViewExpenseList::OnInvoiceImageLoaded(quint64 serial, int result) {
    // A report that TakeReport turns down leaves the picture and the reject reasons as they are.
    if (!m_preview.TakeReport(serial, result)) return;
    m_preview.TakeFirstPicture();
    auto* formPane = qobject_cast<CViewExpenseShowTable*>(m_pFormPane);
    if (formPane == nullptr) return;
    if (formPane->m_pageImage != nullptr) m_preview.ShowOn(*formPane->m_pageImage);
    formPane->ShowRejectReasons(m_bill.errorInfo, m_bill.operatorName);
}
