// A double click on an invoice of the form opens its detail dialog: the
// entry-side one that edits while the form may change, else the ledger-side
// one that shows; the list is read again afterwards.
#include "CViewExpenseList.h"
#include "CViewExpenseShowTable.h"

#include <CCDlgBillManageModify.h>
#include <CDlgBillInputModify.h>
#include <CServiceClient.h>
#include <Globals.h>

namespace {

constexpr int kNotSubmitted = 1;
constexpr int kFromForm = 2;

}  // namespace

void CViewExpenseList::OnNMDblclkInvoiceList(const NMITEMACTIVATE& item) {
    m_nEditRow = item.iItem;
    m_nEditColumn = item.iSubItem;
    const QString caption = m_listInvoice.GetHeaderText(m_nEditColumn).left(256).remove(QLatin1Char(' '));
    const bool editedInPlace = caption == QStringLiteral("事由") || caption == QStringLiteral("实报金额") ||
                               caption == QStringLiteral("费用类型") || IsCustomColumnCaption(caption);
    if (editedInPlace || m_nEditRow < 0 || m_nEditRow >= m_bill.invoices.size()) return;
    if (m_bill.reimbursementState == kNotSubmitted) OpenEntryDetail(m_nEditRow);
    else OpenLedgerDetail(m_nEditRow);
}

void CViewExpenseList::OpenEntryDetail(int row) {
    CDlgBillInputModify dialog(this);
    dialog.m_curInvoice = m_bill.invoices[row];
    dialog.m_nSource = kFromForm;
    dialog.m_nBillId = m_bill.bid;
    dialog.m_invoices = m_vecAllInvoices;
    dialog.m_nReimType = m_bill.reimbursementType;
    dialog.m_formInvoices = m_bill.invoices;
    dialog.m_nStateFilter = m_nExamineFilter;
    dialog.m_formSort = m_mapSort;
    const int result = dialog.DoModal();
    QString message;
    g_ServiceClient.GetReim(m_bill.bid, m_nExamineFilter, m_bill.invoices, m_vecAllInvoices, message,
                            QMap<QString, int>(m_mapSort));
    if (result == IDOK && dialog.m_nSaveResult == CServiceClient::kCustomFieldsChanged) RebuildCustomColumns();
    ShowAgainSelecting(row);
    m_vecIncompleteIds.removeIf([this](int id) {
        for (int r = 0; r < m_bill.invoices.size(); ++r)
            if (m_bill.invoices[r].id == id) return HasEmptyRequiredField(m_bill, r) == 0;
        return false;
    });
    MarkIncompleteRows();
}

// Without a parent, as the ledger opens it; OK leaves the list as it is.
void CViewExpenseList::OpenLedgerDetail(int row) {
    CCDlgBillManageModify dialog;
    dialog.m_curInvoice = m_bill.invoices[row];
    dialog.m_allInvoices = m_vecAllInvoices;
    dialog.m_nSource = kFromForm;
    dialog.m_invoices = m_bill.invoices;
    if (dialog.DoModal() == IDOK) return;
    QString message;
    g_ServiceClient.GetReim(m_bill.bid, m_nExamineFilter, m_bill.invoices, m_vecAllInvoices, message, {});
    ShowAgainSelecting(row);
}

void CViewExpenseList::ShowAgainSelecting(int row) {
    ShowBill(ReimburseBillInfo(m_bill), true);
    // Focused is the list's selection mark as well.
    if (row < m_listInvoice.GetItemCount())
        m_listInvoice.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ShowFormInFormPane();
}
