#pragma once

#include <QString>

class CDib;

// Reads a JPEG file as a 24-bit image at 300 dpi, whatever its colour space.
class CJpegLoader {
public:
    // 1 when read, else 0.
    int Load(CDib& image, const QString& strFileName, int nFrame);
};
