// Manual entry: typed invoices, checked and sent by the dialog.
#include "CViewBillInputPurchase.h"

#include "CDlgBillInputManualInput.h"

void CViewBillInputPurchase::OnBnClickedManualInput() {
    m_nInputKind = 3;
    StartManualInput();
}

// The dialog only ends with IDCANCEL: nothing follows it.
void CViewBillInputPurchase::StartManualInput() {
    CDlgBillInputManualInput dlgManual;
    dlgManual.m_nMode = CDlgBillInputManualInput::kModePurchase;
    dlgManual.m_pParentView = this;
    dlgManual.m_nOrgId = DefaultCaptureOrgId();
    dlgManual.DoModal();
}
