#include "CCDlgBillManageModify.h"

#include <AcceleratorTable.h>
#include <PostedMessage.h>

#include <QApplication>
#include <QKeyEvent>

// The keys of the table are taken before any control sees them and acted on
// once, where they start. Enter ends the dialog with OK wherever the focus
// is, since the dialog has no default button; Esc goes on to the dialog's own
// handling, which ends it with the cancel code.
bool CCDlgBillManageModify::PreTranslateMessage(QObject* watched, QEvent* event) {
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    QWidget* focus = QApplication::focusWidget();
    if (!isKey || watched != (focus != nullptr ? focus : this)) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const bool enter = (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
                       (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool inTable = m_hAccel != nullptr && m_hAccel->Contains(key);
    if (!inTable && !enter) return false;
    if (event->type() == QEvent::KeyPress) {
        if (inTable) TranslateAccelerator(key);
        else accept();
    }
    event->accept();
    return event->type() == QEvent::KeyPress;
}

void CCDlgBillManageModify::TranslateAccelerator(const QKeyEvent& key) {
    if (key.modifiers() & Qt::ControlModifier) {
        if (key.key() == Qt::Key_S) OnCommand(IDC_BTN_SAVE_AS);
        else if (key.key() == Qt::Key_P) OnCommand(IDC_BTN_PRINT);
        return;
    }
    if (key.key() == Qt::Key_PageDown && NextAllowed()) OnCommand(IDC_BTN_NEXT);
    else if (key.key() == Qt::Key_PageUp && PreviousAllowed()) OnCommand(IDC_BTN_PREV);
}

void CCDlgBillManageModify::customEvent(QEvent* event) {
    if (event->type() != CPostedMessageEvent::EventType()) return QDialog::customEvent(event);
    const auto* message = static_cast<CPostedMessageEvent*>(event);
    if (message->message() == WM_ADD_ANNEX_LEDGER) OnAddAnnexLedger(message->wParam(), message->lParam());
}
