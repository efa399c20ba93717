#pragma once

#include "CBrush.h"
#include "CFont.h"
#include "CPen.h"
#include "GdiDefs.h"

#include <QSize>
#include <QString>

// One drawing call of a device context in recording mode, with the state it
// drew in. `box` is the text box, the rectangle, the picture's destination,
// or for a line its start (left, top) and end (right, bottom); TextOut puts
// its point into left and top.
struct DcRecord {
    QString call;  // "DrawText", "TextOut", "LineTo", "Rectangle", "RoundRect", "FillRect", "DrawPicture"
    QString text;
    CRect box;
    UINT format = 0;
    FontSpec font;
    int fontPixelSize = 0;  // the em the font was made with
    COLORREF textColour = 0;
    int bkMode = 0;
    PenSpec pen;
    BrushSpec brush;  // the selected brush; FillRect's own
    CRect source;     // pictures: the source rectangle
    QSize pictureSize;
    bool pictureAlpha = false;
};
