// The four paging buttons and the page box.
#include "CViewBillManage.h"

#include <QLineEdit>

void CViewBillManage::OnBnClickedFirstPage() {
    m_nPageChecked = 0;
    if (m_nCurPage != 1) ShowPage(1);
}

void CViewBillManage::OnBnClickedPrevPage() {
    m_nPageChecked = 0;
    if (m_nCurPage > 1) ShowPage(m_nCurPage - 1);
}

void CViewBillManage::OnBnClickedNextPage() {
    m_nPageChecked = 0;
    if (m_nCurPage < m_nPageCount) ShowPage(m_nCurPage + 1);
}

void CViewBillManage::OnBnClickedLastPage() {
    m_nPageChecked = 0;
    if (m_nCurPage != m_nPageCount) ShowPage(m_nPageCount);
}

void CViewBillManage::ShowPage(int page) {
    m_nCurPage = page;
    m_vecInvoices.clear();
    QueryPage(QString::number(page), m_strRecheckState);
    FillList();
    UpdatePageLabel();
    SyncSelection();
}

// Enter in the page box: numbers up to 0 mean the first page, numbers above
// the page count the last one; the page shown is not asked for again. A
// failed request leaves the list as it was.
void CViewBillManage::OnPageEditEnter() {
    const int n = GetDlgItem<QLineEdit>(IDC_EDIT_PAGE)->text().toInt();
    if (n == m_nCurPage) return;
    m_nCurPage = n > 0 ? std::min(n, m_nPageCount) : 1;
    m_nPageChecked = 0;
    QList<InvoiceInfo> invoices;
    int total = m_nTotal, pageCount = m_nPageCount, page = m_nCurPage;
    const InvoiceLedgerFilter snapshot = QuerySnapshot(QString::number(m_nCurPage), m_strPageLength, m_strRecheckState);
    if (!IsPageLoaded(QueryShownPage(snapshot, invoices, total, pageCount, page))) return;
    m_vecInvoices = invoices;
    m_nTotal = total;
    m_nPageCount = pageCount;
    m_nCurPage = page;
    FillList();
    UpdatePageLabel();
    SyncSelection();
}
