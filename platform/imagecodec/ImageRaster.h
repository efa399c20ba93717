#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Pixels of one image in the layouts the image model works with, rows from the
// top, one block:
//   1 bit:  eight pixels per byte, most significant bit leftmost, set = black;
//   8 bits: one grey level per pixel, 0 = black;
//   24 bits: blue, green, red.

// Small buffers come from calloc, page-sized ones are mapped (mappedBytes) in
// whole huge pages, and may be kept for reuse (PixelBufferReuse.h).
struct PixelBufferDeleter {
    size_t mappedBytes = 0;
    void operator()(uint8_t* pixels) const;
};
// Zero-filled on allocation; pages cost nothing until touched.
using PixelBuffer = std::unique_ptr<uint8_t[], PixelBufferDeleter>;
PixelBuffer AllocatePixels(size_t bytes);
// For pixels that are all written before they are read: a page-sized buffer
// may be a kept one and hold what it held before.
PixelBuffer AllocateUnclearedPixels(size_t bytes);

enum class RowPadding { FourBytes, None };
// Uncleared: the pixels' bytes are left as they come, only the bytes that pad
// each row are zero.
enum class PixelClearing { Zeroed, Uncleared };

// Sizes in headers are not trusted: nothing larger is ever allocated.
constexpr int kMaxImageSide = 30000;
constexpr int64_t kMaxPixelBytes = int64_t(1) << 30;

struct ImageResolution {
    double x = 0;  // dots per inch
    double y = 0;
};

struct ImageRaster {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    int bytesPerLine = 0;
    PixelBuffer pixels;
    ImageResolution resolution;

    // A zero-filled buffer for width × height at 1, 8 or 24 bits; false (and no
    // pixels) for another depth, a side outside 1 … kMaxImageSide or more than
    // kMaxPixelBytes of pixels, or when memory runs out.
    bool Allocate(int width, int height, int bitCount, RowPadding padding = RowPadding::FourBytes,
                  PixelClearing clearing = PixelClearing::Zeroed);

    uint8_t* Row(int y) const { return pixels.get() + int64_t(y) * bytesPerLine; }
};

// Pixels that belong to someone else, laid out as in ImageRaster.
struct ImageView {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    int bytesPerLine = 0;
    const uint8_t* pixels = nullptr;
    ImageResolution resolution;

    const uint8_t* Row(int y) const { return pixels + int64_t(y) * bytesPerLine; }
};

// Bytes per row for the depth and padding, 0 for a depth other than 1, 8 or 24.
int64_t RowBytes(int width, int bitCount, RowPadding padding);
