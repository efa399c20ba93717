#pragma once

#include <QString>

class CDib;

// Reads a file into an image and writes an image to a file; each image owns
// one (a CDibRWOri).
class CDibReaderWriter {
public:
    virtual ~CDibReaderWriter() = default;
    // Non-zero when the image was read.
    virtual int Read(CDib& image, const QString& strFileName, int nFrame) = 0;
    // Positive when the file was written.
    virtual int Write(const CDib& image, const QString& strFileName, int nParam) = 0;

protected:
    // The name's last three characters, compared without regard to case.
    static bool EndsWith(const QString& strFileName, const char* szExtension) {
        return strFileName.right(3).compare(QLatin1String(szExtension), Qt::CaseInsensitive) == 0;
    }
};
