#pragma once

#include <QRect>

// Dialog layouts are given in dialog units of the 8-point dialog font: a
// horizontal unit is a quarter of its average character width (6 pixels at
// 96 dpi), a vertical unit an eighth of its height (13 pixels), both grown
// with the screen scale factor.
QRect DialogUnitsToPixels(int x, int y, int width, int height);
