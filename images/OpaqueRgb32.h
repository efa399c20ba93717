#pragma once

#include <QImage>

class CDib;

// A 24-bit image's pixels as Qt's opaque 32-bit ones (0xffRRGGBB), byte for
// byte what Qt's own conversion gives but several times faster: the form in
// which Qt's PDF writer, which also drives the printers, takes a picture
// without a pass of its own. Null for another depth or an empty image.
QImage OpaqueRgb32(const CDib& image);
