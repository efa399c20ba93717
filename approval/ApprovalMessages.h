#pragma once

#include <PostedMessage.h>

#include <QCoreApplication>
#include <QWidget>

// The approval work area's private messages between its page and panes.
// Panes send them to the page (and to each other) synchronously: the
// receiver has handled one before the send returns.
inline constexpr unsigned WM_LIST_COLUMN_ORDER = 0x4c9;     // the invoice list, to itself after a header drag
inline constexpr unsigned WM_OPEN_INVOICE_DETAIL = 0x592;   // (invoice index, unused) to the invoice list
inline constexpr unsigned WM_APPROVAL_LOAD_BILL = 0x593;    // (form's bid, QString* form name) to the page
inline constexpr unsigned WM_APPROVAL_SHOW_LIST = 0x594;    // (QString* month, unused) to the page
inline constexpr unsigned WM_APPROVAL_RESET_FORM = 0x595;   // (unused, unused) to the page
inline constexpr unsigned WM_APPROVAL_RELOAD_TREE = 0x596;  // (decided form's bid, unused) to the page

// Delivers the message to the target at once, on the calling (user-interface) thread.
inline void SendAppMessage(QObject* target, unsigned message, quintptr wParam = 0, qintptr lParam = 0) {
    if (target == nullptr) return;
    CPostedMessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(target, &event);
}

// The approval page that holds the pane, found among its ancestors; null
// outside the page.
inline QWidget* ApprovalPageOf(QWidget* pane) {
    for (QWidget* ancestor = pane == nullptr ? nullptr : pane->parentWidget(); ancestor != nullptr;
         ancestor = ancestor->parentWidget())
        if (ancestor->inherits("CViewReimApproval")) return ancestor;
    return nullptr;
}
