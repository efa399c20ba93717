#include "CRotator.h"

#include "CDib.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint8_t kWhite = 255;

bool IsBlack(const CDib& image, int x, int y) { return image.m_ppRows[size_t(y)][x >> 3] & (0x80 >> (x & 7)); }
void SetBlack(CDib& image, int x, int y) { image.m_ppRows[size_t(y)][x >> 3] |= uint8_t(0x80 >> (x & 7)); }

// Index trunc(position + 0.5) when it lies before `count`, else -1.
int NearestBefore(double position, int count) {
    const double nearest = std::trunc(position + 0.5);
    return nearest >= 0 && nearest < count ? int(nearest) : -1;
}

// Moves every pixel of one row (or column) to the value found `shift(i)`
// further on, white past the end. Reading ahead of the write keeps it in place.
template <typename Pixel, typename Shift>
void ShearLine(int nCount, Pixel pixel, Shift shift) {
    for (int i = 0; i < nCount; ++i) {
        const int nFrom = NearestBefore(i + shift(i), nCount);
        pixel(i) = nFrom < 0 ? kWhite : pixel(nFrom);
    }
}

}  // namespace

int CRotator::FreeTurn(CDib& destination) {
    switch (m_pSource->m_nBitCount) {
    case 1: return TurnBilevel(destination);
    case 8: return ShearGrey(destination);
    default: return destination.Copy(*m_pSource);  // colour turns are never asked for: an unturned copy
    }
}

int CRotator::TurnBilevel(CDib& destination) const {
    const CDib& source = *m_pSource;
    const int nWidth = source.m_nWidth, nHeight = source.m_nHeight;
    if (!destination.Create(nWidth, nHeight, 1, source.m_nXDpi)) return 0;
    const double dAngle = std::atan(m_dValue), dCos = std::cos(dAngle), dSin = std::sin(dAngle);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            if (!IsBlack(source, x, y)) continue;
            const int dx = x - nWidth / 2, dy = y - nHeight / 2;
            const double dColumn = std::trunc(dx * dCos + dy * dSin + nWidth / 2);
            const double dRow = std::trunc(dy * dCos - dx * dSin + nHeight / 2);
            if (dColumn >= 0 && dColumn < nWidth && dRow >= 0 && dRow < nHeight)
                SetBlack(destination, int(dColumn), int(dRow));
        }
    return 1;
}

// Two shears on a canvas grown by the slope on both axes, white around the
// source: rows first for positive slopes, columns first for negative ones.
int CRotator::ShearGrey(CDib& destination) const {
    const CDib& source = *m_pSource;
    const int nWidth = source.m_nWidth, nHeight = source.m_nHeight;
    const double u = std::fabs(m_dValue);
    const int a = int(std::trunc(nHeight * u)), c = int(std::trunc(nWidth * u));
    const int nCanvasWidth = nWidth + a, nCanvasHeight = nHeight + c;
    if (!destination.Create(nCanvasWidth, nCanvasHeight, 8, source.m_nXDpi)) return 0;
    std::memset(destination.m_pBits.get(), kWhite, size_t(nCanvasHeight) * size_t(destination.m_nBytesPerLine));
    for (int y = 0; y < nHeight; ++y)
        std::memcpy(destination.m_ppRows[size_t(c + y)] + a, source.m_ppRows[size_t(y)], size_t(nWidth));

    const auto shearRows = [&](auto shift) {
        for (int y = 0; y < nCanvasHeight; ++y) {
            uint8_t* row = destination.m_ppRows[size_t(y)];
            ShearLine(nCanvasWidth, [row](int x) -> uint8_t& { return row[x]; }, [&](int x) { return shift(x, y); });
        }
    };
    const auto shearColumns = [&](auto shift) {
        for (int x = 0; x < nCanvasWidth; ++x)
            ShearLine(nCanvasHeight, [&destination, x](int y) -> uint8_t& { return destination.m_ppRows[size_t(y)][x]; },
                      [&](int y) { return shift(x, y); });
    };
    if (m_dValue > 0) {
        shearRows([&](int, int y) { return u * (nHeight + c - y); });
        shearColumns([&](int x, int) { return u * x; });
    } else {
        shearColumns([&](int x, int) { return u * (nWidth + a - x); });
        shearRows([&](int, int y) { return u * y; });
    }
    return 1;
}
