#pragma once

#include <QFont>
#include <QString>

// A font as GDI's CreateFont takes it: a face, a height in pixels, an average
// character width (0 for the face's own aspect) and a weight (400 normal, 700
// bold). A positive height is the cell height (ascent plus descent), a
// negative one the character height, 0 the default size. Sizes are device
// pixels: the program runs without Qt's own high-DPI scaling, the views scale
// by the screen scale factor themselves.
QFont MakeGdiFont(const QString& face, int height, int width = 0, int weight = 400);
