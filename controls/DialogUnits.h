#pragma once

#include <QRect>
#include <QSizeF>
#include <QString>

// Dialog layouts are given in dialog units of their dialog font: a horizontal
// unit is a quarter of the font's average character width, a vertical unit
// an eighth of its height.

// The 8-point dialog font: 6 by 13 pixels at 96 dpi, both grown with the
// screen scale factor.
QRect DialogUnitsToPixels(int x, int y, int width, int height);

// The average character width and the height in pixels of the font of that
// face and point size on the screen, as a template with that font measures
// them.
QSizeF DialogBaseUnits(const QString& face, int pointSize);

// The rectangle in dialog units, in pixels of a dialog with those base units.
QRect MapDialogRect(const QRect& units, const QSizeF& baseUnits);
