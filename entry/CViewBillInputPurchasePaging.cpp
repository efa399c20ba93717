// Paging and the selection across pages.
#include "CViewBillInputPurchase.h"
#include "SelectAllPagesWorkerProc.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CServiceClient.h>
#include <Globals.h>

#include <QCheckBox>
#include <QCoreApplication>

#include <algorithm>

namespace {

// Above this many invoices the user is warned that selecting all takes long.
constexpr int kSelectAllWarningCount = 2000;

}  // namespace

// The settings of the first company go with every request (0 while the
// company list is empty).
CViewBillInputPurchase::ListQuery CViewBillInputPurchase::CurrentListQuery() const {
    const int setId = g_AppConfig.Companies.isEmpty() ? 0 : g_AppConfig.Companies.first().setId;
    return {m_nOrgId, g_CurrentUser.uid, setId, m_strExamineState, m_strCollectionType};
}

int CViewBillInputPurchase::ListQuery::GetPage(int page, int length, QList<InvoiceInfo>& invoices, int& total,
                                               int& totalPages, QString& message) const {
    return g_ServiceClient.GetPur(orgId, uid, setId, examineState, collectionType, page, length, invoices, total,
                                  totalPages, message);
}

void CViewBillInputPurchase::ConnectPagingNotifications() {
    connect(&m_btnFirst, &QAbstractButton::clicked, this, &CViewBillInputPurchase::OnBnClickedFirstPage);
    connect(&m_btnPrev, &QAbstractButton::clicked, this, &CViewBillInputPurchase::OnBnClickedPrevPage);
    connect(&m_btnNext, &QAbstractButton::clicked, this, &CViewBillInputPurchase::OnBnClickedNextPage);
    connect(&m_btnLast, &QAbstractButton::clicked, this, &CViewBillInputPurchase::OnBnClickedLastPage);
    connect(GetDlgItem<QCheckBox>(IDC_CHECK_ALL_PAGES), &QAbstractButton::clicked, this,
            &CViewBillInputPurchase::OnBnClickedSelectAllPages);
}

void CViewBillInputPurchase::OnBnClickedFirstPage() {
    if (m_nCurPage > 1) ShowPage(1);
}

void CViewBillInputPurchase::OnBnClickedPrevPage() {
    if (m_nCurPage > 1) ShowPage(m_nCurPage - 1);
}

void CViewBillInputPurchase::OnBnClickedNextPage() {
    if (m_nCurPage < m_nTotalPages) ShowPage(m_nCurPage + 1);
}

void CViewBillInputPurchase::OnBnClickedLastPage() {
    if (m_nCurPage < m_nTotalPages) ShowPage(m_nTotalPages);
}

void CViewBillInputPurchase::ShowPage(int page) {
    m_nCurPage = page;
    m_listInvoice.DeleteAllItems();
    m_vecInvoice.clear();
    RequestListPage();
    for (const InvoiceInfo& invoice : std::as_const(m_vecInvoice)) AddInvoiceRow(invoice, true, 0);
    SyncCheckedSet();
    UpdatePageLabel();
    StartPollTimer(kTimerPoll, m_nPollPeriod);
    BuildCheckPanel(m_curInvoice.linkInfo);
    ClearPreviewPanes();
}

void CViewBillInputPurchase::OnBnClickedSelectAllPages() {
    if (GetDlgItem<QCheckBox>(IDC_CHECK_ALL_PAGES)->isChecked())
        SelectAllPages();
    else
        ClearAllChecks();
}

void CViewBillInputPurchase::SelectAllPages() {
    if (m_nTotalCount > kSelectAllWarningCount &&
        AppMessageBox(this, QStringLiteral("数据量偏大,全选操作耗时增加！"), MB_OKCANCEL | MB_ICONINFORMATION) ==
            IDCANCEL) {
        GetDlgItem<QCheckBox>(IDC_CHECK_ALL_PAGES)->setChecked(false);
        return;
    }
    EndSelectAllWorker();
    m_dlgWaiting.SetWaiting(1);
    m_dlgWaiting.SetBusy(1);
    m_selectAllWorker = std::jthread(SelectAllPagesWorkerProc, this, CurrentListQuery());
    m_dlgWaiting.exec();
}

void CViewBillInputPurchase::ClearAllChecks() {
    EndSelectAllWorker();
    for (int row = 0; row < m_listInvoice.GetItemCount(); ++row) m_listInvoice.SetCheck(row, false);
    m_listInvoice.viewport()->update();
    m_vecChecked.clear();
}

// A worker whose wait the user ended with Esc stops after its current
// request; it is waited for, and its end delivered, before the checks are
// cleared or a new wait begins, so that its late end can neither tick rows
// again nor end the new wait.
void CViewBillInputPurchase::EndSelectAllWorker() {
    if (!m_selectAllWorker.joinable()) return;
    m_selectAllWorker.join();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// Ticks the rows shown whose invoices the worker loaded, then lets the
// waiting dialog end.
void CViewBillInputPurchase::OnSelectAllPagesLoaded(const QList<InvoiceInfo>& loaded) {
    m_vecChecked = loaded;
    for (int row = 0; row < m_vecInvoice.size(); ++row) {
        const int id = m_vecInvoice[row].id;
        if (std::any_of(loaded.cbegin(), loaded.cend(), [id](const InvoiceInfo& invoice) { return invoice.id == id; }))
            m_listInvoice.SetCheck(row, true);
    }
    SyncCheckedSet();
    m_dlgWaiting.SetBusy(0);
}
