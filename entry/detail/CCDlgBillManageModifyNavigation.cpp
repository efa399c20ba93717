#include "CCDlgBillManageModify.h"

void CCDlgBillManageModify::OnBnClickedPrev() { Step(-1); }

void CCDlgBillManageModify::OnBnClickedNext() { Step(1); }

// The neighbour of the last entry with the shown id, or the first entry when
// none has it; a step that would leave the list is not taken.
void CCDlgBillManageModify::Step(int direction) {
    qsizetype shown = -1;
    for (qsizetype i = 0; i < m_invoices.size(); ++i)
        if (m_invoices[i].id == m_curInvoice.id) shown = i;
    const qsizetype target = shown < 0 ? 0 : shown + direction;
    if (target < 0 || target >= m_invoices.size()) return;
    m_curInvoice = m_invoices[target];
    BuildCheckPanel(m_curInvoice.linkInfo);
    LoadInvoicePicture();
    m_pageVirtual.SetInvoice(m_curInvoice);
    ShowRecheckResult();
    ShowDetailText(m_curInvoice);
    ShowFormOfInvoice();
    PlaceEdits();
    UpdateNavigationButtons();
    LoadAttachmentTabs();
    UpdateViewButtons();
    repaint();
    m_editDetail.setFocus();
}
