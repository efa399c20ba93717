#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

// What creating a child control at run time does: it becomes a visible child
// at the rectangle, known by its control id (the widget's object name).
inline void PlaceControl(QWidget& control, QWidget* parent, const QRect& rect, int id) {
    control.setParent(parent);
    control.setObjectName(QString::number(id));
    control.setGeometry(rect);
    control.show();
}
