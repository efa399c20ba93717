#pragma once

#include <QString>

#include <cstdint>

class CDib;

// A file's size and resolutions as a reader tells them from its header.
struct DibHeader {
    int32_t width = 0;
    int32_t height = 0;
    int32_t xDpi = 0;
    int32_t yDpi = 0;
};

// Reads a file into an image and writes an image to a file; each image owns
// one (a CDibRWOri).
class CDibReaderWriter {
public:
    virtual ~CDibReaderWriter() = default;
    // Non-zero when the image was read.
    virtual int Read(CDib& image, const QString& strFileName, int nFrame) = 0;
    // Positive when the file was written.
    virtual int Write(const CDib& image, const QString& strFileName, int nParam) = 0;
    // What Read would give for the size and resolutions, where the header
    // alone tells it; false where only Read can.
    virtual bool ReadHeader(const QString& /*strFileName*/, DibHeader& /*header*/) { return false; }

protected:
    // The name's last three characters, compared without regard to case.
    static bool EndsWith(const QString& strFileName, const char* szExtension) {
        return strFileName.right(3).compare(QLatin1String(szExtension), Qt::CaseInsensitive) == 0;
    }
};
