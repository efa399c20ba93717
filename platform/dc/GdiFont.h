#pragma once

#include <QFont>
#include <QString>

// A font as GDI's CreateFont takes it: a face, a height in pixels, an average
// character width (0 for the face's own aspect), a weight (0 the face's
// normal weight, 400 normal, 700 bold), italic and underline. A positive
// height is the cell height (ascent plus descent), a negative one the
// character (em) height, 0 the default size. Sizes are device pixels: the
// program runs without Qt's own high-DPI scaling, the views scale by the
// screen scale factor themselves.
QFont MakeGdiFont(const QString& face, int height, int width = 0, int weight = 400, bool italic = false,
                  bool underline = false);
