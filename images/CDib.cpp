/*
 * Holds a bitmap as one pixel block with a table of row pointers, and creates, copies, loads,
 * saves and paints it. New pixels come in through TakePixels, which replaces block, row table and
 * measures together, so that they agree. Files go through the image's own reader/writer, which
 * fills the image by the same route. Painting wraps the block in a QImage, except for strongly
 * reduced 1-bit pages, which are first counted down to grey.
 */
#include "CDib.h"

#include "CDibRWOri.h"
#include "OpaqueRgb32.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kMinKeptDpi = 75;
constexpr int kMaxKeptDpi = 1200;
constexpr int kFallbackDpi = 300;

// The horizontal resolution decides for both: 72 × 72 becomes 300 × 300, and so does 0 × 0 from a
// file that states none.
void KeepPlausibleDpi(int32_t& xDpi, int32_t& yDpi) {
    if (xDpi < kMinKeptDpi || xDpi > kMaxKeptDpi) xDpi = yDpi = kFallbackDpi;
}

// Colour pixels are stored blue first, hence BGR888 for 24 bits.
QImage::Format QtFormatOf(int nBitCount) {
    switch (nBitCount) {
    case 1: return QImage::Format_Mono;
    case 8: return QImage::Format_Grayscale8;
    default: return QImage::Format_BGR888;
    }
}

}  // namespace

CDib::CDib() : m_pReaderWriter(std::make_unique<CDibRWOri>()) {}

// Delegating first gives the copy a reader/writer of its own; the assignment does not transfer the
// source's.
CDib::CDib(const CDib& other) : CDib() { *this = other; }

// The file name is taken over here because Copy leaves it alone. An empty source empties this
// image too.
CDib& CDib::operator=(const CDib& other) {
    m_szFileName = other.m_szFileName;
    if (&other == this) return *this;
    if (!other.IsEmpty())
        Copy(other);
    else if (!IsEmpty())
        Free();
    return *this;
}

CDib::~CDib() = default;

// The raster is allocated before anything is replaced, so a failure at this point leaves the
// present pixels as they are.
bool CDib::Allocate(int nWidth, int nHeight, int nBitCount, RowPadding padding, PixelClearing clearing) {
    ImageRaster raster;
    if (!raster.Allocate(nWidth, nHeight, nBitCount, padding, clearing)) return false;
    TakePixels(std::move(raster));
    return true;
}

// The row pointers are taken while the raster still owns its block; moving the buffer hands over
// that same block, so they stay valid. The resolution is not touched, and callers set it
// themselves.
void CDib::TakePixels(ImageRaster&& raster) {
    Free();
    m_ppRows = std::make_unique<uint8_t*[]>(size_t(raster.height));
    for (int i = 0; i < raster.height; ++i) m_ppRows[size_t(i)] = raster.Row(i);
    m_pBits = std::move(raster.pixels);
    m_nWidth = raster.width;
    m_nHeight = raster.height;
    m_nBitCount = raster.bitCount;
    m_nBytesPerLine = raster.bytesPerLine;
    m_nAllocKind = 1;
}

ImageView CDib::View() const {
    return {m_nWidth, m_nHeight, m_nBitCount, m_nBytesPerLine, m_pBits.get(), {double(m_nXDpi), double(m_nYDpi)}};
}

int CDib::Create(int nWidth, int nHeight, int nBitCount, int nDpi, PixelClearing clearing) {
    const bool sameSize = !IsEmpty() && nWidth == m_nWidth && nHeight == m_nHeight && nBitCount == m_nBitCount;
    // Reusing the block keeps the old resolution: nDpi takes effect only when new pixels are
    // allocated.
    if (sameSize && clearing == PixelClearing::Zeroed) {
        std::memset(m_pBits.get(), 0, size_t(m_nHeight) * size_t(m_nBytesPerLine));
        return 1;
    }
    // Freeing first avoids holding two pages in memory and leaves the image empty if the
    // allocation fails.
    Free();
    m_nAllocKind = 1;
    if (!Allocate(nWidth, nHeight, nBitCount, RowPadding::FourBytes, clearing)) return 0;
    m_nXDpi = m_nYDpi = nDpi;
    return 1;
}

int CDib::CreateUnpadded(int nWidth, int nHeight, int nBitCount) {
    Free();
    if (!Allocate(nWidth, nHeight, nBitCount, RowPadding::None)) return 0;
    // Set after Allocate, because TakePixels resets the kind to 1.
    m_nAllocKind = 2;
    return 1;
}

// The resolution, the allocation kind and the file name survive, which CreateUnpadded relies on to
// keep the resolution.
void CDib::Free() {
    m_ppRows.reset();
    m_pBits.reset();
    m_nWidth = m_nHeight = m_nBitCount = m_nBytesPerLine = 0;
}

int CDib::Copy(const CDib& source) {
    if (source.IsEmpty()) {
        Free();
        return 0;
    }
    if (&source == this) return 1;
    // Clearing in place is only right when the rows have the same layout.
    if (m_nAllocKind != source.m_nAllocKind) Free();
    const int created = source.m_nAllocKind == 2
                            ? CreateUnpadded(source.m_nWidth, source.m_nHeight, source.m_nBitCount)
                            : Create(source.m_nWidth, source.m_nHeight, source.m_nBitCount, source.m_nXDpi);
    if (!created) return 0;
    // Both images now have the same size, depth and padding, so the whole block can be copied at
    // once.
    std::memcpy(m_pBits.get(), source.m_pBits.get(), size_t(m_nHeight) * size_t(m_nBytesPerLine));
    return 1;
}

// The result is the reverse of the reader's: 0 means success. Freeing first means that a failed
// read does not leave the previous picture showing, though the new name is recorded either way.
int CDib::Load(const QString& strFileName) {
    Free();
    const bool read = m_pReaderWriter->Read(*this, strFileName, 0) != 0;
    m_szFileName = strFileName.left(kMaxFileNameLength);
    KeepPlausibleDpi(m_nXDpi, m_nYDpi);
    return read ? 0 : 1;
}

bool CDib::ReadHeader(const QString& strFileName, DibHeader& header) const {
    if (!m_pReaderWriter->ReadHeader(strFileName, header)) return false;
    KeepPlausibleDpi(header.xDpi, header.yDpi);
    return true;
}

int CDib::Save(const QString& strFileName, int nParam) {
    if (IsEmpty()) return 1;
    // The writer's 0 and its negative results both count as failure.
    return m_pReaderWriter->Write(*this, strFileName, nParam) > 0 ? 1 : 0;
}

int CDib::Draw(QPainter& painter, int nLeft, int nTop, int nWidth, int nHeight, int bHalftone) const {
    if (IsEmpty()) return -1;
    // A page 2480 pixels wide is reduced this way when drawn 1239 or fewer wide; at 1240 Qt
    // stretches it.
    if (m_nBitCount == 1 && nWidth < m_nWidth / 2) {
        DrawReduced(painter, nLeft, nTop, nWidth, nHeight);
        return 0;
    }
    // The pixels are wrapped, not copied.
    QImage image(m_pBits.get(), m_nWidth, m_nHeight, m_nBytesPerLine, QtFormatOf(m_nBitCount));
    // A set bit is black, so index 0 must be white and index 1 black.
    if (m_nBitCount == 1) image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // Qt's PDF writer, which also drives printers, makes any grey or colour
    // picture but a 32-bit one ARGB32 and then reads every pixel looking for
    // transparency; an opaque RGB32 copy skips that pass.
    if (m_nBitCount != 1 && painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf)
        image = m_nBitCount == 24 ? OpaqueRgb32(*this) : image.convertToFormat(QImage::Format_RGB32);
    // The hint stays set on the painter after the call.
    if (bHalftone) painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(nLeft, nTop, nWidth, nHeight), image, QRect(0, 0, m_nWidth, m_nHeight));
    return 0;
}

// A page shown at less than half its width: each box of b × b pixels becomes
// one grey level by its count of black pixels, so that thin strokes stay
// visible instead of being dropped by the stretch.
void CDib::DrawReduced(QPainter& painter, int nLeft, int nTop, int nWidth, int nHeight) const {
    if (nHeight <= 0 || nWidth <= 0) return;
    // The box side comes from the heights: 3508 rows drawn on 877 give boxes of 4 × 4 and 17
    // levels. With 8 black pixels the grey is 255 - 8 * 255 / 17 = 135, with all 16 it is 15.
    // Sides stop at 16, where 257 levels are cut to 256.
    int nBox = m_nHeight / nHeight;
    int nLevels = nBox * nBox + 1;
    if (nBox > 16) nBox = 16, nLevels = 256;
    if (nLevels > 256) nLevels = 256;

    // Rows are rounded up to 4 bytes, so a width of 601 takes 604.
    const int nRowBytes = (nWidth + 3) / 4 * 4;
    std::vector<uint8_t> greys(size_t(nRowBytes) * size_t(nHeight));
    for (int i = 0; i < nHeight; ++i) {
        // The product is formed in 64 bits because row times height could overflow an int on large
        // pages.
        const int nTopRow = int(int64_t(i) * m_nHeight / nHeight);
        // Boxes at the lower and right edges are clipped so that counting stays inside the pixels.
        const int nRowEnd = std::min(nTopRow + nBox, m_nHeight);
        for (int j = 0; j < nWidth; ++j) {
            const int nLeftColumn = int(int64_t(j) * m_nWidth / nWidth);
            const int nColumnEnd = std::min(nLeftColumn + nBox, m_nWidth);
            int nBlack = 0;
            for (int y = nTopRow; y < nRowEnd; ++y)
                for (int x = nLeftColumn; x < nColumnEnd; ++x) nBlack += (m_ppRows[size_t(y)][x >> 3] >> (7 - (x & 7))) & 1;
            nBlack = std::min(nBlack, nLevels - 1);
            greys[size_t(i) * size_t(nRowBytes) + size_t(j)] = uint8_t(255 - nBlack * 255 / nLevels);
        }
    }
    const QImage image(greys.data(), nWidth, nHeight, nRowBytes, QImage::Format_Grayscale8);
    painter.drawImage(QPoint(nLeft, nTop), image);
}
