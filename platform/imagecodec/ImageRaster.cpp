/*
 * Allocates and frees the pixel memory of rasters and computes their row sizes.
 * ImageRaster::Allocate checks the dimensions, then takes a zeroed or an uncleared buffer; the
 * deleter stored with the buffer later returns it the way it was obtained. Requests below
 * kMappedBufferBytes use calloc, larger ones mmap or, when uncleared, a buffer kept by
 * PixelBufferReuse.
 */
#include "ImageRaster.h"

#include "PixelBufferReuse.h"

#include <sys/mman.h>

#include <cstring>

namespace {

// Pages of 2 MiB for page-sized images: turning a page walks its rows
// crosswise, which with small pages misses the address cache on every row.
constexpr size_t kMappedBufferBytes = size_t(4) << 20;
constexpr size_t kHugePage = size_t(2) << 20;

// Whole huge pages, so that buffers of nearly the same size can be reused.
size_t MappedSize(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

PixelBuffer MapPixels(size_t bytes) {
    // Rounded up to whole huge pages: a request for 5 MiB maps 6 MiB.
    const size_t mappedBytes = MappedSize(bytes);
    void* mapped = mmap(nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return PixelBuffer();
    // Only a hint, so its result is not checked; the mapping works with small pages too.
    madvise(mapped, mappedBytes, MADV_HUGEPAGE);
    // The deleter gets the rounded size, since munmap and PixelBufferReuse need the length of the
    // mapping and not the length asked for.
    return PixelBuffer(static_cast<uint8_t*>(mapped), PixelBufferDeleter{mappedBytes});
}

void ClearRowPadding(const ImageRaster& raster) {
    const int64_t pixelBytes = RowBytes(raster.width, raster.bitCount, RowPadding::None);
    if (pixelBytes == raster.bytesPerLine) return;
    for (int y = 0; y < raster.height; ++y)
        std::memset(raster.Row(y) + pixelBytes, 0, size_t(raster.bytesPerLine - pixelBytes));
}

}  // namespace

void PixelBufferDeleter::operator()(uint8_t* pixels) const {
    if (!mappedBytes)
        std::free(pixels);
    else if (!PixelBufferReuse::Keep(pixels, mappedBytes))
        munmap(pixels, mappedBytes);
}

PixelBuffer AllocatePixels(size_t bytes) {
    if (bytes < kMappedBufferBytes) return PixelBuffer(static_cast<uint8_t*>(std::calloc(bytes, 1)));
    return MapPixels(bytes);
}

PixelBuffer AllocateUnclearedPixels(size_t bytes) {
    if (bytes < kMappedBufferBytes) return AllocatePixels(bytes);
    // Take replaces mappedBytes with the kept buffer's real size, which may be one huge page
    // larger, and the deleter must carry that size.
    size_t mappedBytes = MappedSize(bytes);
    if (uint8_t* kept = PixelBufferReuse::Take(mappedBytes)) return PixelBuffer(kept, PixelBufferDeleter{mappedBytes});
    return MapPixels(bytes);
}

int64_t RowBytes(int width, int bitCount, RowPadding padding) {
    int64_t bits = 0;
    switch (bitCount) {
    case 1: bits = width; break;
    case 8: bits = int64_t(width) * 8; break;
    case 24: bits = int64_t(width) * 24; break;
    default: return 0;
    }
    const int64_t alignBits = padding == RowPadding::FourBytes ? 32 : 8;
    // Rounds up to whole units of 8 or 32 bits. A 1-bit row 33 pixels wide takes (33 + 31) / 32 *
    // 4 = 8 bytes with FourBytes and (33 + 7) / 8 = 5 with None.
    return (bits + alignBits - 1) / alignBits * (alignBits / 8);
}

bool ImageRaster::Allocate(int newWidth, int newHeight, int newBitCount, RowPadding padding, PixelClearing clearing) {
    // The old buffer goes first, so the two never take up memory together and a refused size
    // leaves no pixels behind. The resolution is not touched.
    pixels.reset();
    width = height = bitCount = bytesPerLine = 0;
    if (newWidth < 1 || newHeight < 1 || newWidth > kMaxImageSide || newHeight > kMaxImageSide) return false;
    const int64_t rowBytes = RowBytes(newWidth, newBitCount, padding);
    // Computed in 64 bits: 30000 × 30000 at 24 bits is 2.7e9 bytes, beyond an int and refused
    // here, while the same size at 8 bits (9e8) passes.
    if (rowBytes == 0 || rowBytes * newHeight > kMaxPixelBytes) return false;
    const size_t bytes = size_t(rowBytes * newHeight);
    pixels = clearing == PixelClearing::Zeroed ? AllocatePixels(bytes) : AllocateUnclearedPixels(bytes);
    if (!pixels) return false;
    width = newWidth;
    height = newHeight;
    bitCount = newBitCount;
    bytesPerLine = int(rowBytes);
    // Comes last because it reads the fields set above.
    if (clearing == PixelClearing::Uncleared) ClearRowPadding(*this);
    return true;
}
