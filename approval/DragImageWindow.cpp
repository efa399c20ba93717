/*
 * Draws a picture beside the cursor during a drag. MoveTo stores the newest place and posts one
 * queued call, which moves the window to whatever place is stored by then.
 */
#include "DragImageWindow.h"

#include <QPainter>

DragImageWindow::DragImageWindow(const QPixmap& picture, const QPoint& hotSpot, const QPoint& globalCursor)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                           Qt::WindowDoesNotAcceptFocus),
      m_picture(picture),
      m_ptHotSpot(hotSpot) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setGeometry(QRect(PlaceFor(globalCursor), picture.deviceIndependentSize().toSize()));
}

void DragImageWindow::MoveTo(const QPoint& globalCursor) {
    m_ptPending = PlaceFor(globalCursor);
    if (m_bMovePending) return;
    m_bMovePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the move, so a MoveTo arriving from here on posts a new call.
            m_bMovePending = false;
            move(m_ptPending);
        },
        Qt::QueuedConnection);
}

void DragImageWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}
