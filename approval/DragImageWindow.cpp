#include "DragImageWindow.h"

#include <QPainter>

DragImageWindow::DragImageWindow(const QPixmap& picture, const QPoint& hotSpot)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                           Qt::WindowDoesNotAcceptFocus),
      m_picture(picture),
      m_ptHotSpot(hotSpot) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(picture.deviceIndependentSize().toSize());
}

void DragImageWindow::MoveTo(const QPoint& globalCursor) { move(globalCursor + QPoint(3, 3) - m_ptHotSpot); }

void DragImageWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}
