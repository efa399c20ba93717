#pragma once

#include "CDibReaderWriter.h"

// The reader/writer every image owns: names ending in "j2k" go to the JPEG 2000
// code-stream codec, all others to the image codecs.
class CDibRWOri : public CDibReaderWriter {
public:
    int Read(CDib& image, const QString& strFileName, int nFrame) override;
    // 0 for an empty image, -1 for a depth the writers do not take.
    int Write(const CDib& image, const QString& strFileName, int nParam) override;
    bool ReadHeader(const QString& strFileName, DibHeader& header) override;
};
