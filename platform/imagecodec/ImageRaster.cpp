#include "ImageRaster.h"

#include <sys/mman.h>

namespace {

// Pages of 2 MiB for page-sized images: turning a page walks its rows
// crosswise, which with small pages misses the address cache on every row.
constexpr size_t kMappedBufferBytes = size_t(4) << 20;

}  // namespace

void PixelBufferDeleter::operator()(uint8_t* pixels) const {
    if (mappedBytes)
        munmap(pixels, mappedBytes);
    else
        std::free(pixels);
}

PixelBuffer AllocatePixels(size_t bytes) {
    if (bytes < kMappedBufferBytes) return PixelBuffer(static_cast<uint8_t*>(std::calloc(bytes, 1)));
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return PixelBuffer();
    madvise(mapped, bytes, MADV_HUGEPAGE);
    return PixelBuffer(static_cast<uint8_t*>(mapped), PixelBufferDeleter{bytes});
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
    return (bits + alignBits - 1) / alignBits * (alignBits / 8);
}

bool ImageRaster::Allocate(int newWidth, int newHeight, int newBitCount, RowPadding padding) {
    pixels.reset();
    width = height = bitCount = bytesPerLine = 0;
    if (newWidth < 1 || newHeight < 1 || newWidth > kMaxImageSide || newHeight > kMaxImageSide) return false;
    const int64_t rowBytes = RowBytes(newWidth, newBitCount, padding);
    if (rowBytes == 0 || rowBytes * newHeight > kMaxPixelBytes) return false;
    pixels = AllocatePixels(size_t(rowBytes * newHeight));
    if (!pixels) return false;
    width = newWidth;
    height = newHeight;
    bitCount = newBitCount;
    bytesPerLine = int(rowBytes);
    return true;
}
