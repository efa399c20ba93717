/*
 * Fills its whole area with white and writes its object name, set by the constructor, in grey at
 * the centre.
 */
#include "CViewPlaceholder.h"

#include <QPainter>

CViewPlaceholder::CViewPlaceholder(const QString& className, QWidget* parent) : QWidget(parent) {
    setObjectName(className);
}

void CViewPlaceholder::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(0xB4, 0xB4, 0xB4));
    painter.drawText(rect(), Qt::AlignCenter, objectName());
}
