#include "CRotateProcessor.h"

#include "CDib.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kResultDpi = 300;
constexpr double kBlackWeight = 0.3;

// Where one destination pixel samples the source: the top-left neighbour,
// the right and lower neighbours (the same at the last column and row) and the
// fractions towards them.
struct Sample {
    int x0, y0, x1, y1;
    double fx, fy;
};

bool IsBlack(const CDib& image, int x, int y) { return image.m_ppRows[size_t(y)][x >> 3] & (0x80 >> (x & 7)); }

void SetBit(CDib& image, int x, int y, bool black) {
    uint8_t& byte = image.m_ppRows[size_t(y)][x >> 3];
    const auto mask = uint8_t(0x80 >> (x & 7));
    byte = black ? byte | mask : byte & uint8_t(~mask);
}

double Blend(const Sample& s, double p00, double p10, double p01, double p11) {
    return ((1 - s.fx) * p00 + s.fx * p10) * (1 - s.fy) + s.fy * ((1 - s.fx) * p01 + s.fx * p11);
}

uint8_t BlendBytes(const Sample& s, const uint8_t* row0, const uint8_t* row1, int nBytes, int nOffset) {
    const double v = Blend(s, row0[s.x0 * nBytes + nOffset], row0[s.x1 * nBytes + nOffset],
                           row1[s.x0 * nBytes + nOffset], row1[s.x1 * nBytes + nOffset]);
    return uint8_t(std::min(v, 255.0));
}

void PutPixel(const CDib& source, CDib& destination, int j, int i, const Sample& s, bool bInterpolate) {
    if (source.m_nBitCount == 1) {
        const bool black = bInterpolate ? Blend(s, IsBlack(source, s.x0, s.y0), IsBlack(source, s.x1, s.y0),
                                                IsBlack(source, s.x0, s.y1), IsBlack(source, s.x1, s.y1)) > kBlackWeight
                                         : IsBlack(source, s.x0, s.y0);
        SetBit(destination, j, i, black);
        return;
    }
    const int nBytes = source.m_nBitCount / 8;
    const uint8_t* row0 = source.m_ppRows[size_t(s.y0)];
    const uint8_t* row1 = source.m_ppRows[size_t(s.y1)];
    uint8_t* out = destination.m_ppRows[size_t(i)] + size_t(j) * size_t(nBytes);
    for (int b = 0; b < nBytes; ++b) out[b] = bInterpolate ? BlendBytes(s, row0, row1, nBytes, b) : row0[s.x0 * nBytes + b];
}

}  // namespace

void CRotateProcessor::GetOutputSize(int& nWidth, int& nHeight) const {
    const int w = m_pSource->m_nWidth, h = m_pSource->m_nHeight;
    if (m_bKeepSize) {
        nWidth = w, nHeight = h;
        return;
    }
    const double c = std::cos(m_dValue), s = std::sin(m_dValue);
    nWidth = int(std::trunc(std::max(std::fabs(c * (w - 1) - s * (h - 1)), std::fabs(c * (w - 1) + s * (h - 1))) + 0.5));
    nHeight = int(std::trunc(std::max(std::fabs(c * (h - 1) + s * (w - 1)), std::fabs(c * (h - 1) - s * (w - 1))) + 0.5));
}

int CRotateProcessor::FreeTurn(CDib& destination) {
    const CDib& source = *m_pSource;
    const int nBitCount = source.m_nBitCount;
    if (nBitCount != 1 && nBitCount != 8 && nBitCount != 24) return 0;
    int nOutWidth = 0, nOutHeight = 0;
    GetOutputSize(nOutWidth, nOutHeight);
    if (!destination.Create(nOutWidth, nOutHeight, nBitCount, kResultDpi)) return 0;
    const bool bWhite = m_bWhiteFill != 0;
    const uint8_t fill = (nBitCount == 1) != bWhite ? 255 : 0;
    std::memset(destination.m_pBits.get(), fill, size_t(nOutHeight) * size_t(destination.m_nBytesPerLine));

    const int w = source.m_nWidth, h = source.m_nHeight;
    const double c = std::cos(m_dValue), s = std::sin(m_dValue);
    const int cx = (w - 1) / 2, cy = (h - 1) / 2;
    const double dcx = (nOutWidth - 1) / 2.0, dcy = (nOutHeight - 1) / 2.0;
    for (int i = 0; i < nOutHeight; ++i)
        for (int j = 0; j < nOutWidth; ++j) {
            const double X = c * (j - dcx) + s * (i - dcy) + cx + 0.5;
            const double Y = c * (i - dcy) - s * (j - dcx) + cy + 0.5;
            const double sx = std::trunc(X), sy = std::trunc(Y);
            if (sx + 1 > w || sy + 1 > h || sx < 0 || sy < 0) continue;
            Sample sample{int(sx), int(sy), int(sx) + 1, int(sy) + 1, X - sx, Y - sy};
            if (sample.x1 == w) --sample.x1;
            if (sample.y1 == h) --sample.y1;
            PutPixel(source, destination, j, i, sample, m_bInterpolate != 0);
        }
    return 1;
}
