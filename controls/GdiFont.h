#pragma once

#include <QFont>
#include <QString>

// A font sized the way the controls' callers give sizes: a cell height in
// pixels (ascent + descent) and an average character width, 0 for the face's
// own aspect. Sizes are device pixels: the program runs without Qt's own
// high-DPI scaling, the views scale by the screen scale factor themselves.
QFont MakeGdiFont(const QString& face, int cellHeight, int width = 0);
