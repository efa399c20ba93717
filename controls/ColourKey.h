#pragma once

#include <QImage>

// What a window with the white colour key and a constant opacity shows of the
// surface: pure white pixels become fully transparent, every other pixel gets
// the given opacity (0-255).
QImage ApplyWhiteColourKey(const QImage& surface, int opacity = 255);
