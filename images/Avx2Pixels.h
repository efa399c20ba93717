#pragma once

// Pixel moves shared by the AVX2 kernels of the turns.

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstdint>

// Eight 24-bit pixels widened to 32 bits, four in each half. Reads exactly
// the 24 bytes of the pixels: the second half is loaded from byte 8.
__attribute__((target("avx2"))) inline __m256i LoadEightPixels(const uint8_t* pixels) {
    const __m256i widen = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                           4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    const __m256i both = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 8)), 1);
    return _mm256_shuffle_epi8(both, widen);
}

// Narrows eight 32-bit pixels back to 24 bytes and writes exactly those.
__attribute__((target("avx2"))) inline void StoreEightPixels(uint8_t* pixels, __m256i wide) {
    const __m256i narrow = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                            0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i packed =
        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(wide, narrow), _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm256_castsi256_si128(packed));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels + 16), _mm256_extracti128_si256(packed, 1));
}

// Eight bytes widened to 32 bits.
__attribute__((target("avx2"))) inline __m256i LoadEightBytes(const uint8_t* bytes) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes)));
}

// Writes the low bytes of eight 32-bit values as eight bytes.
__attribute__((target("avx2"))) inline void StoreEightBytes(uint8_t* bytes, __m256i wide) {
    const __m256i lowBytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                              0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i packed =
        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(wide, lowBytes), _mm256_setr_epi32(0, 4, 1, 2, 3, 5, 6, 7));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes), _mm256_castsi256_si128(packed));
}

#endif
