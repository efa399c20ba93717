#include "CDlgBillInputModifyEdit.h"

namespace {
bool g_failNextInitialisation = false;
}

CDlgBillInputModifyEdit::CDlgBillInputModifyEdit(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::number(IDD));
}

void CDlgBillInputModifyEdit::FailNextInitialisationForTest() { g_failNextInitialisation = true; }

void CDlgBillInputModifyEdit::Create(QWidget* parent) {
    setParent(parent);
    OnInitDialog();
}

void CDlgBillInputModifyEdit::OnInitDialog() {
    m_initialized = g_failNextInitialisation ? 0 : 1;
    g_failNextInitialisation = false;
}

void CDlgBillInputModifyEdit::SetInvoice(InvoiceInfo invoice, int reimType, bool editable, int source) {
    m_invoice = std::move(invoice);
    m_nReimType = reimType;
    m_bEditable = editable;
    m_nSource = source;
}
