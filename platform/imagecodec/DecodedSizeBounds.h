#pragma once

#include <cstddef>
#include <cstdint>

// How much a file of a given length can decode to at the best compression its
// format allows: a header that declares more than that is not believed, so
// that a small broken or hostile file never makes the decoder take hundreds
// of megabytes. Every bound is one that no valid stream can exceed.
namespace DecodedSizeBounds {

// Deflate (PNG, TIFF): a 258-byte match coded in two bits.
inline constexpr int64_t kDeflateBytesPerByte = 1032;
// LZW (GIF, TIFF): codes of at least three bits, each standing for at most
// 4096 pixels or bytes.
inline constexpr int64_t kLzwBytesPerByte = 8 * 4096 / 3 + 1;
// PackBits: 128 bytes from two.
inline constexpr int64_t kPackBitsBytesPerByte = 64;
// Huffman-coded JPEG: at least one bit for each 8 × 8 block.
inline constexpr int64_t kJpegPixelsPerByte = 8 * 64;
// CCITT fax: at least one bit for each row.
inline constexpr int64_t kFaxRowsPerByte = 8;
// Other compressions libtiff may offer (LZMA, Zstandard, …).
inline constexpr int64_t kAnyCompressionBytesPerByte = int64_t(1) << 16;

// Whether `decoded` units can come from a file of `fileBytes` bytes.
inline bool Fits(int64_t decoded, size_t fileBytes, int64_t perByte) {
    return decoded <= int64_t(fileBytes) * perByte;
}

}  // namespace DecodedSizeBounds
