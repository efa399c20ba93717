#include "CDlgBillInputModify.h"

#include "CDlgEditAnnex.h"

#include <AcceleratorTable.h>
#include <CAppConfig.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <PostedMessage.h>

#include <QApplication>
#include <QKeyEvent>

// The keys of the table are taken before any control sees them (at the
// shortcut request, so that the frame's shortcuts do not see them either) and
// acted on once, where they start. Other keys go on, Esc to the dialog's own
// handling, which ends it with the cancel code. Keys typed in the field
// editor are the editor's: it passes on what the dialog is to do.
bool CDlgBillInputModify::PreTranslateMessage(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    QWidget* focus = QApplication::focusWidget();
    if (watched != (focus != nullptr ? focus : this)) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget == &m_dlgEdit || m_dlgEdit.isAncestorOf(widget)) return m_dlgEdit.PreTranslateMessage(event);
    if (type == QEvent::KeyRelease) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (m_hAccel == nullptr || !m_hAccel->Contains(key)) return false;
    if (event->type() == QEvent::KeyPress) TranslateAccelerator(key);
    event->accept();
    return event->type() == QEvent::KeyPress;
}

void CDlgBillInputModify::TranslateAccelerator(const QKeyEvent& key) {
    if (key.modifiers() & Qt::ControlModifier) {
        if (key.key() == Qt::Key_S) OnCommand(IDC_BTN_SAVE_AS);
        else if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) OnCommand(IDC_BTN_SAVE_AUDIT);
        return;
    }
    if (key.key() == Qt::Key_PageDown && NextAllowed()) OnCommand(IDC_BTN_NEXT);
    else if (key.key() == Qt::Key_PageUp && PreviousAllowed()) OnCommand(IDC_BTN_PREV);
}

void CDlgBillInputModify::customEvent(QEvent* event) {
    if (event->type() != CPostedMessageEvent::EventType()) return QDialog::customEvent(event);
    const auto* message = static_cast<CPostedMessageEvent*>(event);
    switch (message->message()) {
    case WM_FORM_SHORTCUT: OnFormShortcut(message->wParam(), message->lParam()); break;
    case WM_ADD_ANNEX: OnAddAnnex(message->wParam(), message->lParam()); break;
    default: break;
    }
}

// The keys that the field editor passes on.
long CDlgBillInputModify::OnFormShortcut(quintptr wParam, qintptr lParam) {
    if (wParam == 17 && lParam == 'S') OnCommand(IDC_BTN_SAVE_AS);
    else if (wParam == 17 && lParam == 13) OnCommand(IDC_BTN_SAVE_AUDIT);
    else if (wParam == 0 && lParam == 34 && NextAllowed()) OnCommand(IDC_BTN_NEXT);
    else if (wParam == 0 && lParam == 33 && PreviousAllowed()) OnCommand(IDC_BTN_PREV);
    else if (wParam == 0 && lParam == 27) OnCommand(IDC_BTN_CANCEL);
    return 0;
}

// The attachments are edited in their own dialog; afterwards, whatever it
// ended with, the list the dialog came from is loaded again and the tabs are
// rebuilt for the invoice as it now stands. The replies are not shown.
long CDlgBillInputModify::OnAddAnnex(quintptr, qintptr) {
    {
        CDlgEditAnnex dlgAnnex;
        if (m_nSource == 2) dlgAnnex.m_nBid = m_nBillId;
        dlgAnnex.SetData(m_invoices, m_curInvoice, m_nSource);
        dlgAnnex.DoModal();
    }
    m_invoices.clear();
    QString message;
    if (m_nSource == 2) {
        g_ServiceClient.GetReim(m_nBillId, m_nStateFilter, m_formInvoices, m_invoices, message, m_formSort);
    } else if (m_nSource == 1) {
        const int setId = g_AppConfig.Companies.isEmpty() ? 0 : g_AppConfig.Companies.first().setId;
        int total = 0, totalPage = 0;
        g_ServiceClient.GetPur(m_nOrgId, g_CurrentUser.uid, setId, m_strExamineState, m_strCollectionType, m_nPage,
                               m_nPageLength, m_invoices, total, totalPage, message);
    }
    for (const InvoiceInfo& invoice : std::as_const(m_invoices)) {
        if (invoice.id == m_curInvoice.id) {
            m_curInvoice = invoice;
            break;
        }
    }
    LoadAttachmentTabs();
    m_pictureTabs.HideTabPages();
    m_pageVirtual.hide();
    m_pageImage.show();
    m_tab.SetCurSel(0);
    m_nPrevTab = 0;
    UpdateViewButtons();
    update();
    return 0;
}
