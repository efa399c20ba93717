#pragma once

#include "CDibReaderWriter.h"

// Reads and writes through the platform's image codecs (JPEG, PNG, TIFF, GIF,
// BMP; the decoder is chosen by the file's signature, the encoder by the name).
class CDibRWGdiPlus : public CDibReaderWriter {
public:
    int Read(CDib& image, const QString& strFileName, int nFrame) override;
    // 1 when written, 0 when not (an empty image, a name without an encoder,
    // an encoder or file error).
    int Write(const CDib& image, const QString& strFileName, int nParam) override;
    // For JPEG data under any name but a TIFF one.
    bool ReadHeader(const QString& strFileName, DibHeader& header) override;
};
