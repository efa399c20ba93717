/*
 * Sends each read, header query and write to the JPEG 2000 functions or to a temporary
 * CDibRWGdiPlus, according to the last three letters of the name.
 */
#include "CDibRWOri.h"

#include "CDib.h"
#include "CDibRWGdiPlus.h"
#include "J2kFile.h"

int CDibRWOri::Read(CDib& image, const QString& strFileName, int nFrame) {
    if (EndsWith(strFileName, "j2k")) return ReadJ2kFile(image, strFileName, nFrame);
    return CDibRWGdiPlus().Read(image, strFileName, nFrame);
}

bool CDibRWOri::ReadHeader(const QString& strFileName, DibHeader& header) {
    // For "j2k" names the answer is false, so the caller has to load the image to learn its size.
    return !EndsWith(strFileName, "j2k") && CDibRWGdiPlus().ReadHeader(strFileName, header);
}

int CDibRWOri::Write(const CDib& image, const QString& strFileName, int nParam) {
    if (image.IsEmpty()) return 0;
    if (image.m_nBitCount != 1 && image.m_nBitCount != 8 && image.m_nBitCount != 24) return -1;
    if (EndsWith(strFileName, "j2k")) return WriteJ2kFile(image, strFileName, nParam);
    return CDibRWGdiPlus().Write(image, strFileName, nParam);
}
