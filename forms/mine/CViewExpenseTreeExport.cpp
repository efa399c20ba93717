// The my-forms tree as the host of its export engine.
#include "CViewExpenseTree.h"

#include <QMutexLocker>

FormExportState CViewExpenseTree::ExportFormState() {
    FormExportState state;
    state.bQueryMode = m_bQueryMode != 0;
    if (m_bQueryMode == 0) {
        const QMutexLocker lock(&m_lock);
        state.vecNormalForms = m_vecBill;
    }
    state.nExportedBid = m_nSelBillId;
    return state;
}

// The query tree's groups have no company level: its form is found among
// all of them.
void CViewExpenseTree::OnExportInvoices() {
    const QTreeWidgetItem* node = VisibleTree().GetSelectedItem();
    if (node == nullptr || GetItemLevel(node) != kLevelForm) return;
    const int bid = node->data(0, kRoleBid).toInt();
    if (m_bQueryMode != 0) {
        const ReimburseBillInfo* form = FindQueryBill(bid);
        if (form == nullptr) return;
        m_nQuerySelBillId = bid;
        ExportBillInvoices(form->invoices);
        return;
    }
    ReimburseBillInfo form;
    if (!CachedBill(bid, form)) return;
    m_nSelBillId = bid;
    ExportBillInvoices(form.invoices);
}

void CViewExpenseTree::ExportBillInvoices(QList<InvoiceInfo> invoices) { m_exporter.ExportInvoices(invoices); }
