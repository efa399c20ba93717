// Saving a custom value typed into a list cell through the in-place edit.
#include "CViewBillInputPurchase.h"

#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <EditedCustomValues.h>

#include <QScopedValueRollback>

namespace {

constexpr int kPurchaseMome = 1;
constexpr int kListNumber = 1;
constexpr int kMaxCaptionLength = 256;

}  // namespace

// Every custom value of the invoice goes with the edited one. Fields changed
// by the company meanwhile bring the columns up to date and keep the edit
// open with its text; other refusals drop the text silently.
void CViewBillInputPurchase::OnEnKillfocusCellEdit() {
    if (m_bCommittingCell) return;
    const QScopedValueRollback committing(m_bCommittingCell, true);
    if (m_nEditRow < 0 || m_nEditRow >= m_vecInvoice.size()) {
        m_editCell.hide();
        return;
    }
    const InvoiceInfo invoice = m_vecInvoice[m_nEditRow];
    const QString caption = m_listInvoice.GetHeaderText(m_nEditCol).left(kMaxCaptionLength);
    const std::optional<QString> mome = EditedCustomValues(invoice.mome, caption, m_editCell.text());
    if (!mome) {
        m_editCell.hide();
        return;
    }
    QString message;
    const int code = g_ServiceClient.UpdateMome(invoice.id, *mome, kPurchaseMome, message);
    if (code == CServiceClient::kCustomFieldsChanged) {
        CAppUtility::SyncCustomFields();
        CAppUtility::GetColumnGroups(m_vecColumnGroups, kListNumber);
        RefillList();
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    if (code == 0) ReloadSelecting(invoice.id, true, false);
    m_editCell.hide();
    m_nEditRow = -1;
}
