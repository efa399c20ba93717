#include "QuarterTurn.h"

#include "Avx2Pixels.h"
#include "CDib.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Source columns [nLeft, nRight) of rows [nTop, nBottom).
struct SourceArea {
    int nLeft;
    int nTop;
    int nRight;
    int nBottom;
};

// The portable turn takes a band of source columns at a time: every source
// row gives one short run of adjacent pixels, and every destination row of
// the band is written from one end to the other.
constexpr int kBandColumns = 16;

// Kept out of line: with both directions inlined into one caller the
// compiler keeps the inner loop's pointers in memory, a third slower.
template <int BytesPerPixel, TurnDirection direction>
__attribute__((noinline)) void TurnArea(const CDib& source, CDib& destination, SourceArea area) {
    constexpr bool bClockwise = direction == TurnDirection::Clockwise;
    const int nWidth = source.m_nWidth, nHeight = source.m_nHeight;
    const uint8_t* const* sourceRows = source.m_ppRows.get();
    for (int nLeft = area.nLeft; nLeft < area.nRight; nLeft += kBandColumns) {
        const int nColumns = std::min(kBandColumns, area.nRight - nLeft);
        uint8_t* rows[kBandColumns];
        for (int k = 0; k < nColumns; ++k)
            rows[k] = destination.m_ppRows[size_t(bClockwise ? nLeft + k : nWidth - 1 - nLeft - k)];
        const size_t nFromByte = size_t(nLeft) * BytesPerPixel;
        for (int y = area.nTop; y < area.nBottom; ++y) {
            const uint8_t* in = sourceRows[size_t(y)] + nFromByte;
            const size_t nToByte = size_t(bClockwise ? nHeight - 1 - y : y) * BytesPerPixel;
            for (int k = 0; k < nColumns; ++k, in += BytesPerPixel) std::memcpy(rows[k] + nToByte, in, BytesPerPixel);
        }
    }
}

template <int BytesPerPixel>
void TurnArea(const CDib& source, CDib& destination, TurnDirection direction, SourceArea area) {
    if (direction == TurnDirection::Clockwise)
        TurnArea<BytesPerPixel, TurnDirection::Clockwise>(source, destination, area);
    else
        TurnArea<BytesPerPixel, TurnDirection::Anticlockwise>(source, destination, area);
}

#if defined(__x86_64__)

constexpr int kBlock = 8;
// The block turn takes bands this wide: every band row is read as one run of
// 1.5 KB, and the lines of the band's 512 destination rows being filled stay
// in the core's caches until they are whole. Narrower bands read the source
// in short runs; wider ones push the destination lines out half-written.
constexpr int kBlockBandColumns = 512;

// Pixel k of every run `in[r]` becomes pixel r of the run `out[k]`. Inlined
// and unrolled, so that the run pointers and the block stay in registers.
__attribute__((target("avx2"), always_inline)) inline void TransposeBlock(const uint8_t* const in[kBlock],
                                                                          uint8_t* const out[kBlock]) {
    __m256i rows[kBlock];
#pragma GCC unroll 8
    for (int r = 0; r < kBlock; ++r) rows[r] = LoadEightPixels(in[r]);
    // Pairs of rows interleaved pixel by pixel, then pairs of pairs: each
    // half then holds four pixels of one column.
    __m256i pairs[kBlock], quads[kBlock];
#pragma GCC unroll 4
    for (int r = 0; r < kBlock; r += 2) {
        pairs[r] = _mm256_unpacklo_epi32(rows[r], rows[r + 1]);
        pairs[r + 1] = _mm256_unpackhi_epi32(rows[r], rows[r + 1]);
    }
#pragma GCC unroll 2
    for (int r = 0; r < kBlock; r += 4) {
        quads[r] = _mm256_unpacklo_epi64(pairs[r], pairs[r + 2]);
        quads[r + 1] = _mm256_unpackhi_epi64(pairs[r], pairs[r + 2]);
        quads[r + 2] = _mm256_unpacklo_epi64(pairs[r + 1], pairs[r + 3]);
        quads[r + 3] = _mm256_unpackhi_epi64(pairs[r + 1], pairs[r + 3]);
    }
    // quads[c] holds columns c and c + 4 of rows 0–3, quads[c + 4] of rows 4–7.
#pragma GCC unroll 4
    for (int c = 0; c < 4; ++c) {
        StoreEightPixels(out[c], _mm256_permute2x128_si256(quads[c], quads[c + 4], 0x20));
        StoreEightPixels(out[c + 4], _mm256_permute2x128_si256(quads[c], quads[c + 4], 0x31));
    }
}

// Turns the whole blocks of 8 × 8 pixels; the last nWidth % 8 columns and
// nHeight % 8 rows are left to the portable turn.
template <TurnDirection direction>
__attribute__((target("avx2"))) void TurnBlocks(const CDib& source, CDib& destination) {
    constexpr bool bClockwise = direction == TurnDirection::Clockwise;
    const int nWidth = source.m_nWidth, nHeight = source.m_nHeight;
    const int nBlockWidth = nWidth / kBlock * kBlock, nBlockHeight = nHeight / kBlock * kBlock;
    const uint8_t* const* sourceRows = source.m_ppRows.get();
    uint8_t* const* destinationRows = destination.m_ppRows.get();
    for (int nLeft = 0; nLeft < nBlockWidth; nLeft += kBlockBandColumns) {
        const int nRight = std::min(nLeft + kBlockBandColumns, nBlockWidth);
        for (int y = 0; y < nBlockHeight; y += kBlock) {
            // Clockwise, the block's bottom row comes first in its destination runs.
            const uint8_t* rows[kBlock];
#pragma GCC unroll 8
            for (int r = 0; r < kBlock; ++r) rows[r] = sourceRows[size_t(bClockwise ? y + kBlock - 1 - r : y + r)];
            const size_t nToByte = size_t(bClockwise ? nHeight - kBlock - y : y) * 3;
            for (int x = nLeft; x < nRight; x += kBlock) {
                const uint8_t* in[kBlock];
                uint8_t* out[kBlock];
#pragma GCC unroll 8
                for (int k = 0; k < kBlock; ++k) {
                    in[k] = rows[k] + size_t(x) * 3;
                    out[k] = destinationRows[size_t(bClockwise ? x + k : nWidth - 1 - x - k)] + nToByte;
                }
                TransposeBlock(in, out);
            }
        }
    }
}

void TurnByBlocks(const CDib& source, CDib& destination, TurnDirection direction) {
    if (direction == TurnDirection::Clockwise)
        TurnBlocks<TurnDirection::Clockwise>(source, destination);
    else
        TurnBlocks<TurnDirection::Anticlockwise>(source, destination);
    const int nWidth = source.m_nWidth, nHeight = source.m_nHeight;
    const int nBlockWidth = nWidth / kBlock * kBlock, nBlockHeight = nHeight / kBlock * kBlock;
    TurnArea<3>(source, destination, direction, {nBlockWidth, 0, nWidth, nHeight});
    TurnArea<3>(source, destination, direction, {0, nBlockHeight, nBlockWidth, nHeight});
}

#endif

}  // namespace

TurnKernel FastestTurnKernel() {
#if defined(__x86_64__)
    static const TurnKernel kernel = __builtin_cpu_supports("avx2") ? TurnKernel::Avx2 : TurnKernel::Portable;
    return kernel;
#else
    return TurnKernel::Portable;
#endif
}

void TurnQuarterPixels(const CDib& source, CDib& destination, TurnDirection direction,
                       [[maybe_unused]] TurnKernel kernel) {
#if defined(__x86_64__)
    if (source.m_nBitCount == 24 && kernel == TurnKernel::Avx2) return TurnByBlocks(source, destination, direction);
#endif
    const SourceArea whole{0, 0, source.m_nWidth, source.m_nHeight};
    if (source.m_nBitCount == 8)
        TurnArea<1>(source, destination, direction, whole);
    else
        TurnArea<3>(source, destination, direction, whole);
}
