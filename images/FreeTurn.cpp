#include "FreeTurn.h"

#include "Avx2Pixels.h"
#include "CDib.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr double kBlackWeight = 0.3;

// Where one destination pixel samples the source: the top-left neighbour,
// the right and lower neighbours (the same at the last column and row) and the
// fractions towards them. A point less than a pixel left of or above the
// source keeps its first column or row, with a negative fraction.
struct Sample {
    int x0, y0, x1, y1;
    double fx, fy;
};

// The sampling points, added up term by term in the order of the formula;
// each column's and each row's products are made once.
class TurnGeometry {
public:
    TurnGeometry(double dAngle, const CDib& source, const CDib& destination)
        : m_nWidth(source.m_nWidth), m_nHeight(source.m_nHeight), m_cx((m_nWidth - 1) / 2),
          m_cy((m_nHeight - 1) / 2) {
        const double c = std::cos(dAngle), s = std::sin(dAngle);
        const double dcx = (destination.m_nWidth - 1) / 2.0, dcy = (destination.m_nHeight - 1) / 2.0;
        for (int j = 0; j < destination.m_nWidth; ++j) {
            m_columnX.push_back(c * (j - dcx));
            m_columnY.push_back(s * (j - dcx));
        }
        for (int i = 0; i < destination.m_nHeight; ++i) {
            m_rowX.push_back(s * (i - dcy));
            m_rowY.push_back(c * (i - dcy));
        }
    }

    double X(int j, int i) const { return m_columnX[size_t(j)] + m_rowX[size_t(i)] + m_cx + 0.5; }
    double Y(int j, int i) const { return m_rowY[size_t(i)] - m_columnY[size_t(j)] + m_cy + 0.5; }

    // False when the point of pixel (j, i) lies off the source.
    bool SampleOf(int j, int i, Sample& sample) const {
        const double x = X(j, i), y = Y(j, i);
        if (!(x > -1 && x < m_nWidth && y > -1 && y < m_nHeight)) return false;
        // Converting to int cuts toward zero, as trunc does, in this range.
        const int sx = int(x), sy = int(y);
        sample = {sx, sy, std::min(sx + 1, m_nWidth - 1), std::min(sy + 1, m_nHeight - 1), x - sx, y - sy};
        return true;
    }

    int m_nWidth, m_nHeight;
    double m_cx, m_cy;
    std::vector<double> m_columnX, m_columnY, m_rowX, m_rowY;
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

// Weights in 1/2048: a blend's four weights add up to 2^22, and 2^22 × 255
// still fits in 32 bits. Rounding a fraction moves a value by less than 0.13.
constexpr int kWeightBits = 11;
constexpr uint32_t kWeightOne = 1u << kWeightBits;

uint32_t Weight(double fraction) { return uint32_t(fraction * kWeightOne + 0.5); }

template <int Bytes>
void BlendInFixedPoint(const Sample& s, const uint8_t* row0, const uint8_t* row1, uint8_t* out) {
    const uint32_t wx = Weight(s.fx), wy = Weight(s.fy);
    const uint32_t w00 = (kWeightOne - wx) * (kWeightOne - wy), w10 = wx * (kWeightOne - wy);
    const uint32_t w01 = (kWeightOne - wx) * wy, w11 = wx * wy;
    const uint8_t *p00 = row0 + s.x0 * Bytes, *p10 = row0 + s.x1 * Bytes;
    const uint8_t *p01 = row1 + s.x0 * Bytes, *p11 = row1 + s.x1 * Bytes;
    for (int b = 0; b < Bytes; ++b)
        out[b] = uint8_t((w00 * p00[b] + w10 * p10[b] + w01 * p01[b] + w11 * p11[b]) >> (2 * kWeightBits));
}

// A negative fraction reaches past the first pixel, and the blend may leave
// the range of a byte on either side.
template <int Bytes>
void BlendPastTheEdge(const Sample& s, const uint8_t* row0, const uint8_t* row1, uint8_t* out) {
    for (int b = 0; b < Bytes; ++b) {
        const double v = Blend(s, row0[s.x0 * Bytes + b], row0[s.x1 * Bytes + b], row1[s.x0 * Bytes + b],
                               row1[s.x1 * Bytes + b]);
        out[b] = uint8_t(std::clamp(v, 0.0, 255.0));
    }
}

template <int Bytes, bool Interpolate>
void PutBytes(const CDib& source, CDib& destination, int j, int i, const Sample& s) {
    const uint8_t* row0 = source.m_ppRows[size_t(s.y0)];
    const uint8_t* row1 = source.m_ppRows[size_t(s.y1)];
    uint8_t* out = destination.m_ppRows[size_t(i)] + size_t(j) * Bytes;
    if constexpr (!Interpolate)
        std::memcpy(out, row0 + s.x0 * Bytes, Bytes);
    else if (s.fx >= 0 && s.fy >= 0)
        BlendInFixedPoint<Bytes>(s, row0, row1, out);
    else
        BlendPastTheEdge<Bytes>(s, row0, row1, out);
}

template <bool Interpolate>
void PutBit(const CDib& source, CDib& destination, int j, int i, const Sample& s) {
    const bool black = Interpolate ? Blend(s, IsBlack(source, s.x0, s.y0), IsBlack(source, s.x1, s.y0),
                                           IsBlack(source, s.x0, s.y1), IsBlack(source, s.x1, s.y1)) > kBlackWeight
                                   : IsBlack(source, s.x0, s.y0);
    SetBit(destination, j, i, black);
}

using PutPixel = void (*)(const CDib&, CDib&, int, int, const Sample&);

template <PutPixel Put>
void TurnSpan(const CDib& source, CDib& destination, const TurnGeometry& geometry, int i, int nLeft, int nRight) {
    for (int j = nLeft; j < nRight; ++j)
        if (Sample sample; geometry.SampleOf(j, i, sample)) Put(source, destination, j, i, sample);
}

using TurnRowSpan = void (*)(const CDib&, CDib&, const TurnGeometry&, int i, int nLeft, int nRight);

// The source is read in squares of this many destination pixels: near a
// quarter turn a destination row runs down a source column, and a square's
// source rows then stay in the core's cache from one destination row to the
// next.
constexpr int kTile = 64;

// Calls turnSpan(i, nLeft, nRight) for every row of every tile.
template <typename Span>
void TurnByTiles(const CDib& destination, int nTile, Span turnSpan) {
    const int nOutWidth = destination.m_nWidth, nOutHeight = destination.m_nHeight;
    for (int nTop = 0; nTop < nOutHeight; nTop += nTile)
        for (int nLeft = 0; nLeft < nOutWidth; nLeft += nTile) {
            const int nBottom = std::min(nTop + nTile, nOutHeight), nRight = std::min(nLeft + nTile, nOutWidth);
            for (int i = nTop; i < nBottom; ++i) turnSpan(i, nLeft, nRight);
        }
}

template <bool Interpolate>
TurnRowSpan PortableSpan(int nBitCount) {
    switch (nBitCount) {
    case 1: return TurnSpan<PutBit<Interpolate>>;
    case 8: return TurnSpan<PutBytes<1, Interpolate>>;
    default: return TurnSpan<PutBytes<3, Interpolate>>;
    }
}

#if defined(__x86_64__)

// Where source pixel (x, y) lies in the pixels the AVX2 kernel reads: at
// byte x × column step + y × row step + origin, the last byte from which a
// 32-bit word can still be read whole, and the step in x and y to the source
// pixel that follows in memory.
struct PixelLayout {
    const uint8_t* pBits;
    int nColumnStep, nRowStep, nOrigin;
    int nLastWordOffset;
    int nAlongX, nAlongY;
};

// Byte offsets are 32-bit words.
bool OffsetsFit(const CDib& image) {
    return size_t(image.m_nHeight) * size_t(image.m_nBytesPerLine) < size_t(std::numeric_limits<int>::max());
}

int LastWordOffset(const CDib& image) { return int(size_t(image.m_nHeight) * size_t(image.m_nBytesPerLine)) - 4; }

PixelLayout LayoutOf(const CDib& source) {
    return {source.m_pBits.get(), source.m_nBitCount / 8, source.m_nBytesPerLine, 0, LastWordOffset(source), 1, 0};
}

// The source turned a quarter clockwise: its column x is row x of the copy,
// its row y column H − 1 − y.
PixelLayout LayoutOfQuarterTurn(const CDib& source, const CDib& turned) {
    const int nBytes = source.m_nBitCount / 8;
    return {turned.m_pBits.get(), turned.m_nBytesPerLine, -nBytes, (source.m_nHeight - 1) * nBytes,
            LastWordOffset(turned), 0, -1};
}

// The points of destination pixels j to j + 7 of row i as two halves of
// four doubles, summed exactly as the portable turn sums them: their whole
// parts, their fractions as weights in 1/2048 as Weight rounds them, and,
// when asked, one bit per pixel whose point lies in [0, width) × [0, height).
struct EightPoints {
    __m256i sx, sy, wx, wy;
    int nInside;
};

template <bool FindInside>
__attribute__((target("avx2"))) EightPoints PointsOfEight(const TurnGeometry& geometry, int j, int i) {
    const __m256d half = _mm256_set1_pd(0.5), zero = _mm256_setzero_pd();
    const __m256d weightOne = _mm256_set1_pd(kWeightOne);
    const __m256d width = _mm256_set1_pd(geometry.m_nWidth), height = _mm256_set1_pd(geometry.m_nHeight);
    const __m256d rowX = _mm256_set1_pd(geometry.m_rowX[size_t(i)]), rowY = _mm256_set1_pd(geometry.m_rowY[size_t(i)]);
    const __m256d cx = _mm256_set1_pd(geometry.m_cx), cy = _mm256_set1_pd(geometry.m_cy);
    __m128i sx[2], sy[2], wx[2], wy[2];
    int nInside = 0;
    for (int h = 0; h < 2; ++h) {
        const size_t k = size_t(j + 4 * h);
        const __m256d x =
            _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(&geometry.m_columnX[k]), rowX), cx), half);
        const __m256d y =
            _mm256_add_pd(_mm256_add_pd(_mm256_sub_pd(rowY, _mm256_loadu_pd(&geometry.m_columnY[k])), cy), half);
        if constexpr (FindInside) {
            const __m256d inside = _mm256_and_pd(
                _mm256_and_pd(_mm256_cmp_pd(x, zero, _CMP_GE_OQ), _mm256_cmp_pd(x, width, _CMP_LT_OQ)),
                _mm256_and_pd(_mm256_cmp_pd(y, zero, _CMP_GE_OQ), _mm256_cmp_pd(y, height, _CMP_LT_OQ)));
            nInside |= _mm256_movemask_pd(inside) << (4 * h);
        }
        sx[h] = _mm256_cvttpd_epi32(x);
        sy[h] = _mm256_cvttpd_epi32(y);
        const __m256d fx = _mm256_sub_pd(x, _mm256_cvtepi32_pd(sx[h]));
        const __m256d fy = _mm256_sub_pd(y, _mm256_cvtepi32_pd(sy[h]));
        wx[h] = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(fx, weightOne), half));
        wy[h] = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(fy, weightOne), half));
    }
    return {_mm256_set_m128i(sx[1], sx[0]), _mm256_set_m128i(sy[1], sy[0]), _mm256_set_m128i(wx[1], wx[0]),
            _mm256_set_m128i(wy[1], wy[0]), nInside};
}

// Eight destination pixels of one row at a time: their points; the four
// neighbours gathered as 32-bit words at their byte offsets, and the same
// fixed-point blend. The pixels it does not blend keep what they held: those
// whose point lies off the source, and those left to the portable code (a
// negative fraction, or a word that would reach past the last byte).
template <int Bytes>
struct EightPixels {
    const TurnGeometry& geometry;
    PixelLayout layout;

    __attribute__((target("avx2"))) static __m256i LanesOf(int bits) {
        const __m256i lane = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
        return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(bits), lane), lane);
    }

    __attribute__((target("avx2"))) static __m256i Term(__m256i pixels, __m256i weight, int nShift) {
        return _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(pixels, nShift), _mm256_set1_epi32(0xFF)), weight);
    }

    __attribute__((target("avx2"))) static __m256i Channel(__m256i p00, __m256i p10, __m256i p01, __m256i p11,
                                                           const __m256i weights[4], int nShift) {
        const __m256i sum =
            _mm256_add_epi32(_mm256_add_epi32(Term(p00, weights[0], nShift), Term(p10, weights[1], nShift)),
                             _mm256_add_epi32(Term(p01, weights[2], nShift), Term(p11, weights[3], nShift)));
        return _mm256_srli_epi32(sum, 2 * kWeightBits);
    }

    // Whether the eight pixels follow each other in memory.
    __attribute__((target("avx2"))) static bool SideBySide(__m256i offsets) {
        const __m256i first = _mm256_broadcastd_epi32(_mm256_castsi256_si128(offsets));
        const __m256i ramp = _mm256_setr_epi32(0, Bytes, 2 * Bytes, 3 * Bytes, 4 * Bytes, 5 * Bytes, 6 * Bytes, 7 * Bytes);
        return _mm256_movemask_epi8(_mm256_cmpeq_epi32(offsets, _mm256_add_epi32(first, ramp))) == -1;
    }

    // Pixels side by side are loaded at once: gathers are slow on some processors.
    __attribute__((target("avx2"))) __m256i Fetch(__m256i offsets, __m256i mask, bool bSideBySide) const {
        if (bSideBySide) {
            const uint8_t* pixels = layout.pBits + _mm256_cvtsi256_si32(offsets);
            return Bytes == 3 ? LoadEightPixels(pixels) : LoadEightBytes(pixels);
        }
        return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(layout.pBits), offsets,
                                           mask, 1);
    }

    // The bits of the pixels it did not blend.
    __attribute__((target("avx2"))) int Turn(uint8_t* out, int j, int i) const {
        const EightPoints p = PointsOfEight<true>(geometry, j, i);
        const __m256i one = _mm256_set1_epi32(1);
        const __m256i x1 = _mm256_min_epi32(_mm256_add_epi32(p.sx, one), _mm256_set1_epi32(geometry.m_nWidth - 1));
        const __m256i y1 = _mm256_min_epi32(_mm256_add_epi32(p.sy, one), _mm256_set1_epi32(geometry.m_nHeight - 1));
        const __m256i rowStep = _mm256_set1_epi32(layout.nRowStep), columnStep = _mm256_set1_epi32(layout.nColumnStep);
        const __m256i origin = _mm256_set1_epi32(layout.nOrigin);
        const __m256i row0 = _mm256_add_epi32(_mm256_mullo_epi32(p.sy, rowStep), origin);
        const __m256i row1 = _mm256_add_epi32(_mm256_mullo_epi32(y1, rowStep), origin);
        const __m256i column0 = _mm256_mullo_epi32(p.sx, columnStep), column1 = _mm256_mullo_epi32(x1, columnStep);
        const __m256i o00 = _mm256_add_epi32(row0, column0), o10 = _mm256_add_epi32(row0, column1);
        const __m256i o01 = _mm256_add_epi32(row1, column0), o11 = _mm256_add_epi32(row1, column1);
        const __m256i last = _mm256_max_epi32(_mm256_max_epi32(o00, o10), _mm256_max_epi32(o01, o11));
        const __m256i inReach = _mm256_cmpgt_epi32(_mm256_set1_epi32(layout.nLastWordOffset + 1), last);
        const int nBlendable = p.nInside & _mm256_movemask_ps(_mm256_castsi256_ps(inReach));
        const __m256i mask = LanesOf(nBlendable);
        const bool bSideBySide = nBlendable == 0xFF && SideBySide(o00) && SideBySide(o10) && SideBySide(o01) && SideBySide(o11);
        const __m256i p00 = Fetch(o00, mask, bSideBySide), p10 = Fetch(o10, mask, bSideBySide);
        const __m256i p01 = Fetch(o01, mask, bSideBySide), p11 = Fetch(o11, mask, bSideBySide);
        const __m256i full = _mm256_set1_epi32(kWeightOne);
        const __m256i restX = _mm256_sub_epi32(full, p.wx), restY = _mm256_sub_epi32(full, p.wy);
        const __m256i weights[4] = {_mm256_mullo_epi32(restX, restY), _mm256_mullo_epi32(p.wx, restY),
                                    _mm256_mullo_epi32(restX, p.wy), _mm256_mullo_epi32(p.wx, p.wy)};
        __m256i pixels = Channel(p00, p10, p01, p11, weights, 0);
        for (int b = 1; b < Bytes; ++b)
            pixels = _mm256_or_si256(pixels, _mm256_slli_epi32(Channel(p00, p10, p01, p11, weights, 8 * b), 8 * b));
        if constexpr (Bytes == 3)
            StoreEightPixels(out, nBlendable == 0xFF ? pixels : _mm256_blendv_epi8(LoadEightPixels(out), pixels, mask));
        else
            StoreEightBytes(out, nBlendable == 0xFF ? pixels : _mm256_blendv_epi8(LoadEightBytes(out), pixels, mask));
        return ~nBlendable & 0xFF;
    }
};

// The columns [nLeft, nRight) of a destination row whose points lie neither
// left of nor above the source's first pixel and short of its last column
// and row: there each of the four neighbours is the one a pixel on, and the
// blend takes the fixed-point form. Each coordinate moves one way along a
// row, so each bound holds on one stretch of it.
struct Interior {
    int nLeft = 0, nRight = 0;
};

// The stretch of [nLeft, nRight) where the condition, true on one side of a
// single point of the row, holds.
template <typename Condition>
Interior StretchWhere(int nLeft, int nRight, Condition holds) {
    if (nLeft >= nRight) return {};
    const bool bLeft = holds(nLeft), bRight = holds(nRight - 1);
    if (bLeft == bRight) return bLeft ? Interior{nLeft, nRight} : Interior{};
    int nLow = nLeft, nHigh = nRight - 1;  // holds(nLow) == bLeft, holds(nHigh) == bRight
    while (nHigh - nLow > 1) {
        const int nMiddle = nLow + (nHigh - nLow) / 2;
        (holds(nMiddle) == bLeft ? nLow : nHigh) = nMiddle;
    }
    return bLeft ? Interior{nLeft, nHigh} : Interior{nHigh, nRight};
}

Interior InteriorOfRow(const TurnGeometry& geometry, int i, int nWidth) {
    Interior span{0, nWidth};
    span = StretchWhere(span.nLeft, span.nRight, [&](int j) { return geometry.X(j, i) >= 0; });
    span = StretchWhere(span.nLeft, span.nRight, [&](int j) { return geometry.X(j, i) < geometry.m_nWidth - 1; });
    span = StretchWhere(span.nLeft, span.nRight, [&](int j) { return geometry.Y(j, i) >= 0; });
    return StretchWhere(span.nLeft, span.nRight, [&](int j) { return geometry.Y(j, i) < geometry.m_nHeight - 1; });
}

// Where channel b of each pixel of LoadHalves' 24 bytes goes: the low or
// the high 16 bits of the pixel's 32-bit lane.
struct ChannelPicks {
    alignas(32) int8_t bytes[32];
};

constexpr ChannelPicks ChannelPicksOf(int b, bool bHigh) {
    ChannelPicks picks{};
    for (int8_t& byte : picks.bytes) byte = -1;
    for (int k = 0; k < 4; ++k) {
        picks.bytes[4 * k + (bHigh ? 2 : 0)] = int8_t(3 * k + b);
        picks.bytes[16 + 4 * k + (bHigh ? 2 : 0)] = int8_t(4 + 3 * k + b);
    }
    return picks;
}

constexpr ChannelPicks kLowPicks[3] = {ChannelPicksOf(0, false), ChannelPicksOf(1, false), ChannelPicksOf(2, false)};
constexpr ChannelPicks kHighPicks[3] = {ChannelPicksOf(0, true), ChannelPicksOf(1, true), ChannelPicksOf(2, true)};

// Eight 24-bit pixels of the interior whose neighbours of each kind follow
// each other in memory, with the same fixed-point blend regrouped: each
// channel's pairs of neighbours side by side are weighted in 16 bits,
//   h = (2048 − wx) p00 + wx p10,   out = ((2048 − wy) h0 + wy h1) >> 22,
// which is the four-weight sum exactly.
struct InteriorEights {
    const TurnGeometry& geometry;
    PixelLayout layout;

    // The 24 bytes from `pixels` with bytes 8 to 23 in the upper half.
    __attribute__((target("avx2"))) static __m256i LoadHalves(const uint8_t* pixels) {
        return _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 8)), 1);
    }

    __attribute__((target("avx2"))) static __m256i Pick(__m256i halves, const ChannelPicks& picks) {
        return _mm256_shuffle_epi8(halves, _mm256_load_si256(reinterpret_cast<const __m256i*>(picks.bytes)));
    }

    // The eight pixels' points, when they lie side by side; false leaves the
    // group to the general kernel.
    __attribute__((target("avx2"))) bool Turn(uint8_t* out, int j, int i) const {
        const EightPoints p = PointsOfEight<false>(geometry, j, i);
        const __m256i ramp = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const int nX = _mm256_cvtsi256_si32(p.sx), nY = _mm256_cvtsi256_si32(p.sy);
        const __m256i alongX = _mm256_add_epi32(_mm256_set1_epi32(nX), _mm256_sign_epi32(ramp, _mm256_set1_epi32(layout.nAlongX)));
        const __m256i alongY = _mm256_add_epi32(_mm256_set1_epi32(nY), _mm256_sign_epi32(ramp, _mm256_set1_epi32(layout.nAlongY)));
        const __m256i same = _mm256_and_si256(_mm256_cmpeq_epi32(p.sx, alongX), _mm256_cmpeq_epi32(p.sy, alongY));
        if (_mm256_movemask_epi8(same) != -1) return false;

        const uint8_t* p00 = layout.pBits + (nX * layout.nColumnStep + nY * layout.nRowStep + layout.nOrigin);
        const __m256i h00 = LoadHalves(p00), h10 = LoadHalves(p00 + layout.nColumnStep);
        const __m256i h01 = LoadHalves(p00 + layout.nRowStep), h11 = LoadHalves(p00 + layout.nRowStep + layout.nColumnStep);
        const __m256i full = _mm256_set1_epi32(kWeightOne);
        const __m256i pairX = _mm256_or_si256(_mm256_sub_epi32(full, p.wx), _mm256_slli_epi32(p.wx, 16));
        const __m256i restY = _mm256_sub_epi32(full, p.wy);
        __m256i pixels = _mm256_setzero_si256();
        for (int b = 0; b < 3; ++b) {
            const __m256i top = _mm256_madd_epi16(_mm256_or_si256(Pick(h00, kLowPicks[b]), Pick(h10, kHighPicks[b])), pairX);
            const __m256i bottom =
                _mm256_madd_epi16(_mm256_or_si256(Pick(h01, kLowPicks[b]), Pick(h11, kHighPicks[b])), pairX);
            const __m256i sum = _mm256_add_epi32(_mm256_mullo_epi32(top, restY), _mm256_mullo_epi32(bottom, p.wy));
            pixels = _mm256_or_si256(pixels, _mm256_slli_epi32(_mm256_srli_epi32(sum, 2 * kWeightBits), 8 * b));
        }
        StoreEightPixels(out, pixels);
        return true;
    }
};

template <int Bytes>
__attribute__((target("avx2"))) void TurnSpanByEights(const CDib& source, CDib& destination,
                                                      const EightPixels<Bytes>& eight, Interior interior, int i,
                                                      int nLeft, int nRight) {
    constexpr TurnRowSpan portable = TurnSpan<PutBytes<Bytes, true>>;
    const TurnGeometry& geometry = eight.geometry;
    const InteriorEights inner{geometry, eight.layout};
    uint8_t* row = destination.m_ppRows[size_t(i)];
    int j = nLeft;
    for (; j + 8 <= nRight; j += 8) {
        uint8_t* out = row + size_t(j) * Bytes;
        if constexpr (Bytes == 3)
            if (j >= interior.nLeft && j + 8 <= interior.nRight && inner.Turn(out, j, i)) continue;
        for (int rest = eight.Turn(out, j, i); rest != 0; rest &= rest - 1) {
            const int k = j + __builtin_ctz(unsigned(rest));
            portable(source, destination, geometry, i, k, k + 1);
        }
    }
    portable(source, destination, geometry, i, j, nRight);
}

template <int Bytes>
void TurnByEights(const CDib& source, CDib& destination, const TurnGeometry& geometry, PixelLayout layout, int nTile) {
    const EightPixels<Bytes> eight{geometry, layout};
    // Only 24-bit pixels take the interior kernel.
    std::vector<Interior> interiors(size_t(destination.m_nHeight));
    if constexpr (Bytes == 3)
        for (int i = 0; i < destination.m_nHeight; ++i) interiors[size_t(i)] = InteriorOfRow(geometry, i, destination.m_nWidth);
    TurnByTiles(destination, nTile, [&](int i, int nLeft, int nRight) {
        TurnSpanByEights<Bytes>(source, destination, eight, interiors[size_t(i)], i, nLeft, nRight);
    });
}

// Near a quarter turn a destination row runs down a source column: read from
// a copy turned a quarter clockwise, where that column is a row, eight
// neighbours of one kind mostly lie side by side, and whole destination rows
// read whole rows of the copy, one after the other.
void TurnByEights(const CDib& source, CDib& destination, const TurnGeometry& geometry, double dAngle) {
    const auto turn = source.m_nBitCount == 8 ? TurnByEights<1> : TurnByEights<3>;
    CDib turned;
    if (std::fabs(std::sin(dAngle)) > std::fabs(std::cos(dAngle)) &&
        turned.Create(source.m_nHeight, source.m_nWidth, source.m_nBitCount, source.m_nXDpi, PixelClearing::Uncleared) &&
        OffsetsFit(turned)) {
        TurnQuarterPixels(source, turned, TurnDirection::Clockwise, TurnKernel::Avx2);
        return turn(source, destination, geometry, LayoutOfQuarterTurn(source, turned), destination.m_nWidth);
    }
    turn(source, destination, geometry, LayoutOf(source), kTile);
}

#endif

}  // namespace

void TurnFreePixels(const CDib& source, CDib& destination, double dAngle, bool bInterpolate,
                    [[maybe_unused]] TurnKernel kernel) {
    const TurnGeometry geometry(dAngle, source, destination);
#if defined(__x86_64__)
    if (kernel == TurnKernel::Avx2 && bInterpolate && source.m_nBitCount != 1 && OffsetsFit(source))
        return TurnByEights(source, destination, geometry, dAngle);
#endif
    const TurnRowSpan turnSpan =
        bInterpolate ? PortableSpan<true>(source.m_nBitCount) : PortableSpan<false>(source.m_nBitCount);
    TurnByTiles(destination, kTile, [&](int i, int nLeft, int nRight) {
        turnSpan(source, destination, geometry, i, nLeft, nRight);
    });
}
