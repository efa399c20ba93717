/*
 * Sizes the destination and fills it with the background, then has TurnFreePixels write over it,
 * so pixels whose point falls off the source keep the fill.
 */
#include "CRotateProcessor.h"

#include "CDib.h"
#include "FreeTurn.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kResultDpi = 300;

}  // namespace

void CRotateProcessor::GetOutputSize(int& nWidth, int& nHeight) const {
    const int w = m_pSource->m_nWidth, h = m_pSource->m_nHeight;
    if (m_bKeepSize) {
        nWidth = w, nHeight = h;
        return;
    }
    const double c = std::cos(m_dValue), s = std::sin(m_dValue);
    // The wider diagonal decides: 101 by 51 pixels at 30 degrees give 86.6 + 25 = 111.6, so 112
    // wide, and 43.3 + 50 = 93.3, so 93 high.
    nWidth = int(std::trunc(std::max(std::fabs(c * (w - 1) - s * (h - 1)), std::fabs(c * (w - 1) + s * (h - 1))) + 0.5));
    nHeight = int(std::trunc(std::max(std::fabs(c * (h - 1) + s * (w - 1)), std::fabs(c * (h - 1) - s * (w - 1))) + 0.5));
}

int CRotateProcessor::FreeTurn(CDib& destination) {
    const CDib& source = *m_pSource;
    const int nBitCount = source.m_nBitCount;
    if (nBitCount != 1 && nBitCount != 8 && nBitCount != 24) return 0;
    int nOutWidth = 0, nOutHeight = 0;
    GetOutputSize(nOutWidth, nOutHeight);
    if (!destination.Create(nOutWidth, nOutHeight, nBitCount, kResultDpi, PixelClearing::Uncleared)) return 0;
    const bool bWhite = m_bWhiteFill != 0;
    // A set bit is black at 1 bit, so white is 0 there but 255 at 8 and 24.
    const uint8_t fill = (nBitCount == 1) != bWhite ? 255 : 0;
    std::memset(destination.m_pBits.get(), fill, size_t(nOutHeight) * size_t(destination.m_nBytesPerLine));

    TurnFreePixels(source, destination, m_dValue, m_bInterpolate != 0);
    return 1;
}
