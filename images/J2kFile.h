#pragma once

#include <QString>

class CDib;

// JPEG 2000 code streams (the "j2k" files) through OpenJPEG.

// Three components of equal sampling become a 24-bit image (component 0 red),
// one component an 8-bit grey image, both at 300 dpi; samples of another
// precision are scaled to 8 bits. 1 when read, else 0.
int ReadJ2kFile(CDib& image, const QString& strFileName, int nFrame);
// 8- and 24-bit images, irreversible 9-7 wavelet, one quality layer keeping
// every coding pass. 1 when written, else 0 (1-bit images cannot be written).
int WriteJ2kFile(const CDib& image, const QString& strFileName, int nParam);
