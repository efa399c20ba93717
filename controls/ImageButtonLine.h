#pragma once

#include <QColor>
#include <QRect>
#include <QString>

// One text line of the large choice button, in button coordinates.
struct ImageButtonLine {
    QString text;
    QColor colour;  // black when invalid
    int fontHeight = 0;
    int fontWeight = 400;
    QString fontFace;
    QRect rect;
};
