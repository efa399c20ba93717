/*
 * Copies the rows of a 24-bit CDib into an RGB32 QImage, widening each pixel from three bytes to
 * four. WidenRow picks an AVX2 loop where the processor has it and a portable loop otherwise.
 */
#include "OpaqueRgb32.h"

#include "Avx2Pixels.h"
#include "CDib.h"

#include <cstdint>

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// Blue, green and red bytes to 0xffRRGGBB, which in memory is the same three
// bytes followed by 0xff.
void WidenPortable(const uint8_t* in, uint32_t* out, int from, int width) {
    for (int x = from; x < width; ++x)
        out[x] = kOpaque | uint32_t(in[3 * x + 2]) << 16 | uint32_t(in[3 * x + 1]) << 8 | in[3 * x];
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void WidenAvx2(const uint8_t* in, uint32_t* out, int width) {
    const __m256i opaque = _mm256_set1_epi32(int(kOpaque));
    int x = 0;
    // Runs only while eight whole pixels remain: at width 20 it covers 0 to 15, and WidenPortable
    // finishes 16 to 19.
    for (; x + 8 <= width; x += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_or_si256(LoadEightPixels(in + 3 * x), opaque));
    WidenPortable(in, out, x, width);
}
#endif

void WidenRow(const uint8_t* in, uint32_t* out, int width) {
#if defined(__x86_64__)
    // Static, so the processor is queried once and not for each row.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return WidenAvx2(in, out, width);
#endif
    WidenPortable(in, out, 0, width);
}

}  // namespace

QImage OpaqueRgb32(const CDib& image) {
    if (image.IsEmpty() || image.m_nBitCount != 24) return {};
    QImage widened(image.m_nWidth, image.m_nHeight, QImage::Format_RGB32);
    // Null here means that Qt could not allocate the pixels.
    if (widened.isNull()) return widened;
    for (int y = 0; y < image.m_nHeight; ++y)
        WidenRow(image.m_ppRows[size_t(y)], reinterpret_cast<uint32_t*>(widened.scanLine(y)), image.m_nWidth);
    return widened;
}
