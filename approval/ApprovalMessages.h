#pragma once

#include <PostedMessage.h>

#include <QCoreApplication>

// The approval work area's private messages between its page and panes.
// Panes send them to the page (and to each other) synchronously: the
// receiver has handled one before the send returns.
inline constexpr unsigned WM_LIST_COLUMN_ORDER = 0x4c9;     // the invoice list, to itself after a header drag
inline constexpr unsigned WM_OPEN_INVOICE_DETAIL = 0x592;   // (invoice index, unused) to the invoice list
inline constexpr unsigned WM_APPROVAL_RELOAD_TREE = 0x596;  // (decided form's bid, unused) to the page

// Delivers the message to the target at once, on the calling (user-interface) thread.
inline void SendAppMessage(QObject* target, unsigned message, quintptr wParam = 0, qintptr lParam = 0) {
    if (target == nullptr) return;
    CPostedMessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(target, &event);
}
