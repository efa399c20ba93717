#pragma once

#include "CDibReaderWriter.h"

#include <ImageRaster.h>

#include <QString>

#include <cstdint>
#include <memory>

class QPainter;

// The device-independent bitmap that every picture pane, scanned page, print
// page and export passes around. Pixels are one block of rows from the top
// (see ImageRaster.h for the 1-, 8- and 24-bit layouts) with a row table, so
// that they can be drawn without conversion. Loading and saving go through the
// image's own reader/writer.
class CDib {
public:
    CDib();
    CDib(const CDib& other);
    CDib& operator=(const CDib& other);
    virtual ~CDib();

    // A zero-filled image (white at 1 bit, black at 8 and 24 bits), rows padded
    // to 4 bytes; when size and depth are the current ones only the pixels are
    // cleared. 1, or 0 (and no pixels) for another depth or an impossible size.
    // Uncleared always takes fresh pixels and leaves them as they come, for a
    // caller that writes them all next; the rows' padding is zero all the same.
    int Create(int nWidth, int nHeight, int nBitCount, int nDpi, PixelClearing clearing = PixelClearing::Zeroed);
    // The same with rows of exactly the pixels' bytes; the resolution stays.
    int CreateUnpadded(int nWidth, int nHeight, int nBitCount);
    void Free();
    // Pixels, size and depth of the source (not its file name); 0 when the
    // source is empty.
    int Copy(const CDib& source);
    // 0 when the file was read, 1 when not. A resolution below 75 or above
    // 1200 dpi becomes 300 × 300.
    int Load(const QString& strFileName);
    // The width, height and resolutions Load would give, read from the file's
    // header alone where that tells them (a JPEG); false where only Load can
    // tell. The image stays as it is.
    bool ReadHeader(const QString& strFileName, DibHeader& header) const;
    // nParam: high byte 2 = JPEG of quality (low byte) for 8 and 24 bits;
    // high byte 1 = TIFF compression (1 bit: 3 CCITT group 4, 9 group 3; 8 and
    // 24 bits: 2 LZW); anything else = uncompressed. The format follows the
    // name's last three letters (jpg, tif, bmp, gif, j2k). 1 when written or
    // when the image is empty, 0 when a non-empty image could not be written.
    int Save(const QString& strFileName, int nParam);
    // Paints the image stretched into the rectangle; -1 when empty, else 0.
    int Draw(QPainter& painter, int nLeft, int nTop, int nWidth, int nHeight, int bHalftone) const;

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int Is24Bit() const { return m_nBitCount == 24 ? 1 : 0; }
    int Is8Bit() const { return m_nBitCount == 8 ? 1 : 0; }

    bool IsEmpty() const { return !m_ppRows || !m_pBits; }
    // Takes over the raster's pixels and size (rows padded to 4 bytes).
    void TakePixels(ImageRaster&& raster);
    ImageView View() const;

    QString m_szFileName;
    std::unique_ptr<uint8_t*[]> m_ppRows;
    PixelBuffer m_pBits;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nBitCount = 0;
    int32_t m_nBytesPerLine = 0;
    int32_t m_nAllocKind = 1;  // 1: rows padded to 4 bytes; 2: unpadded
    int32_t m_bDpiValid = 0;   // the file held a resolution
    int32_t m_nXDpi = 0;
    int32_t m_nYDpi = 0;
    std::unique_ptr<CDibReaderWriter> m_pReaderWriter;

    static constexpr int kMaxFileNameLength = 255;

private:
    bool Allocate(int nWidth, int nHeight, int nBitCount, RowPadding padding,
                  PixelClearing clearing = PixelClearing::Zeroed);
    void DrawReduced(QPainter& painter, int nLeft, int nTop, int nWidth, int nHeight) const;
};
