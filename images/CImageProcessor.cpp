#include "CImageProcessor.h"

#include "CDib.h"
#include "QuarterTurn.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr double kNoTurn = 1e-7;

// As Create, except that a destination that already has the layout keeps
// its pixels uncleared: the 8- and 24-bit turns write every one of them, and
// clearing a page first would cost a whole extra pass over it.
bool PrepareForAllPixels(CDib& destination, int nWidth, int nHeight, int nBitCount, int nDpi) {
    if (destination.IsEmpty() || destination.m_nWidth != nWidth || destination.m_nHeight != nHeight ||
        destination.m_nBitCount != nBitCount)
        return destination.Create(nWidth, nHeight, nBitCount, nDpi) != 0;
    const size_t nPixelBytes = size_t(nWidth) * size_t(nBitCount / 8);
    const size_t nPadding = size_t(destination.m_nBytesPerLine) - nPixelBytes;
    for (int y = 0; y < nHeight; ++y) std::memset(destination.m_ppRows[size_t(y)] + nPixelBytes, 0, nPadding);
    return true;
}

// Calls visit(x, y) for every black pixel, skipping white bytes whole.
template <typename Visit>
void ForEachBlackPixel(const CDib& image, Visit visit) {
    const int nWholeBytes = image.m_nWidth / 8;
    for (int y = 0; y < image.m_nHeight; ++y) {
        const uint8_t* row = image.m_ppRows[size_t(y)];
        for (int nByte = 0; nByte < nWholeBytes; ++nByte) {
            const uint8_t bits = row[nByte];
            if (bits == 0) continue;
            for (int nBit = 0; nBit < 8; ++nBit)
                if (bits & (0x80 >> nBit)) visit(nByte * 8 + nBit, y);
        }
        for (int x = nWholeBytes * 8; x < image.m_nWidth; ++x)
            if (row[x >> 3] & (0x80 >> (x & 7))) visit(x, y);
    }
}

void SetBlack(CDib& image, int x, int y) { image.m_ppRows[size_t(y)][x >> 3] |= uint8_t(0x80 >> (x & 7)); }

int TurnQuarter(const CDib& source, CDib& destination, TurnDirection direction) {
    const int nWidth = source.m_nWidth, nHeight = source.m_nHeight;
    if (source.m_nBitCount != 1) {
        if (!PrepareForAllPixels(destination, nHeight, nWidth, source.m_nBitCount, source.m_nXDpi)) return 0;
        TurnQuarterPixels(source, destination, direction);
        return 1;
    }
    if (!destination.Create(nHeight, nWidth, 1, source.m_nXDpi)) return 0;
    const bool bClockwise = direction == TurnDirection::Clockwise;
    ForEachBlackPixel(source, [&](int x, int y) {
        if (bClockwise)
            SetBlack(destination, nHeight - 1 - y, x);
        else
            SetBlack(destination, y, nWidth - 1 - x);
    });
    return 1;
}

void ReverseRow(const uint8_t* in, int nWidth, int nBytesPerPixel, uint8_t* out) {
    for (int x = 0; x < nWidth; ++x)
        std::memcpy(out + size_t(nWidth - 1 - x) * size_t(nBytesPerPixel), in + size_t(x) * size_t(nBytesPerPixel),
                    size_t(nBytesPerPixel));
}

// The turned pixels replace the source's. Its resolution changes as creating
// the result in the source would change it: not when size and depth stay.
void ReplacePixels(CDib& source, CDib& turned) {
    const bool bSameLayout = source.m_nWidth == turned.m_nWidth && source.m_nHeight == turned.m_nHeight &&
                             source.m_nBitCount == turned.m_nBitCount;
    if (!bSameLayout) {
        source.m_nXDpi = turned.m_nXDpi;
        source.m_nYDpi = turned.m_nYDpi;
    }
    std::swap(source.m_ppRows, turned.m_ppRows);
    std::swap(source.m_pBits, turned.m_pBits);
    source.m_nWidth = turned.m_nWidth;
    source.m_nHeight = turned.m_nHeight;
    source.m_nBitCount = turned.m_nBitCount;
    source.m_nBytesPerLine = turned.m_nBytesPerLine;
    source.m_nAllocKind = turned.m_nAllocKind;
}

}  // namespace

// The turn goes into a new image, so that a failed turn leaves the source whole.
int CImageProcessor::ProcessInPlace() {
    if (m_pSource->IsEmpty()) return 1;
    CDib turned;
    const int nResult = Process(turned);
    if (nResult && !turned.IsEmpty()) ReplacePixels(*m_pSource, turned);
    return nResult;
}

int CImageProcessor::ProcessByMode(CDib& destination, int nMode, double dValue) {
    if (m_pSource->IsEmpty()) return 0;
    // Turning an image into itself would overwrite pixels still to be read.
    if (&destination == m_pSource) return ProcessInPlace();
    switch (nMode) {
    case kModeTurnRight: return TurnRight(destination);
    case kModeTurnHalf: return TurnHalf(destination);
    case kModeTurnLeft: return TurnLeft(destination);
    default: break;
    }
    if (std::fabs(dValue) < kNoTurn) return 1;
    return FreeTurn(destination);
}

int CImageProcessor::TurnRight(CDib& destination) const {
    return TurnQuarter(*m_pSource, destination, TurnDirection::Clockwise);
}

int CImageProcessor::TurnLeft(CDib& destination) const {
    return TurnQuarter(*m_pSource, destination, TurnDirection::Anticlockwise);
}

int CImageProcessor::TurnHalf(CDib& destination) const {
    const CDib& source = *m_pSource;
    if (!destination.Create(source.m_nWidth, source.m_nHeight, source.m_nBitCount, source.m_nXDpi)) return 0;
    const int nWidth = source.m_nWidth, nHeight = source.m_nHeight;
    if (source.m_nBitCount == 1) {
        ForEachBlackPixel(source, [&](int x, int y) { SetBlack(destination, nWidth - 1 - x, nHeight - 1 - y); });
        return 1;
    }
    for (int y = 0; y < nHeight; ++y)
        ReverseRow(source.m_ppRows[size_t(y)], nWidth, source.m_nBitCount / 8, destination.m_ppRows[size_t(nHeight - 1 - y)]);
    return 1;
}
