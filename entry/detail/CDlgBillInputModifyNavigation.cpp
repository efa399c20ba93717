// Previous and next: the edits of the invoice being left are saved quietly,
// then its neighbour in the navigation list replaces it everywhere.
#include "CDlgBillInputModify.h"

#include <AppMessageBox.h>

void CDlgBillInputModify::OnBnClickedPrev() { StepTo(-1); }

void CDlgBillInputModify::OnBnClickedNext() { StepTo(1); }

// An edited invoice whose save stopped at an empty mandatory field or was
// refused stays, with the reason, so that the corrections are not lost.
bool CDlgBillInputModify::SaveBeforeStep() {
    const bool edited = IsInvoiceEdited();
    const SaveOutcome saved = SaveInvoiceEdits();
    const bool refused = saved.request != SaveOutcome::None && saved.code != 0;
    if (edited && (saved.mandatoryMissing || refused)) {
        AppMessageBox(this, saved.message, MB_OK | MB_ICONERROR);
        return false;
    }
    if (refused && saved.request == SaveOutcome::Reimb) AppMessageBox(this, saved.message, MB_OK | MB_ICONERROR);
    return true;
}

void CDlgBillInputModify::StepTo(int direction) {
    if (!SaveBeforeStep()) return;
    m_editCheck.update();
    if (const QList<InvoiceInfo>* list = NavigationList()) {
        qsizetype index = -1;
        for (qsizetype i = 0; i < list->size(); ++i)
            if ((*list)[i].id == m_curInvoice.id) index = i;
        const qsizetype target = index < 0 ? 0 : index + direction;
        // The reloaded list may have no neighbour any more.
        if (target < 0 || target >= list->size()) {
            UpdateNavigationButtons();
            return;
        }
        m_curInvoice = (*list)[target];
    }
    m_bVerifyOnSave = 1;
    DecideEditable();
    UpdateSaveButton();
    BuildCheckPanel(m_curInvoice.linkInfo);
    const bool loaded = LoadInvoicePicture(true);
    m_pageVirtual.SetInvoice(m_curInvoice);
    const bool picture = !m_curInvoice.imgPath.isEmpty() && loaded;
    m_pictureTabs.ShowPicturePage(picture);
    m_tab.SetCurSel(picture ? 0 : 1);
    UpdateNavigationButtons();
    m_dlgEdit.SetInvoice(m_curInvoice, m_nReimType, m_bEditable != 0, m_nSource);
    m_loadedInvoice = m_curInvoice;
    UpdateViewButtons();
    LoadAttachmentTabs();
    update();
}
