// The review tree as the host of its export engine.
#include "CViewExpenseManageTree.h"

FormExportState CViewExpenseManageTree::ExportFormState() const {
    FormExportState state;
    state.bQueryMode = m_bQueryMode;
    if (!m_bQueryMode) state.vecNormalForms = m_vecMonthBills;
    state.nExportedBid = m_nSelBillId;
    return state;
}

// The query tree's form is found through its company's name, the month
// tree's among the forms the month loads fetched.
void CViewExpenseManageTree::OnExportInvoices() {
    const QTreeWidgetItem* node = ActiveTree().GetSelectedItem();
    if (node == nullptr || GetItemLevel(node) != kLevelForm) return;
    if (m_bQueryMode) {
        const ReimburseBillInfo* form = FindQueryBill(node);
        if (form == nullptr) return;
        m_nQuerySelBillId = form->bid;
        ExportBillInvoices(form->invoices);
        return;
    }
    const ReimburseBillInfo* form = FindMonthBill(node->data(0, kRoleData).toInt());
    if (form == nullptr) return;
    m_nSelBillId = form->bid;
    ExportBillInvoices(form->invoices);
}

void CViewExpenseManageTree::ExportBillInvoices(QList<InvoiceInfo> invoices) { m_exporter.ExportInvoices(invoices); }
