#include "ImageRaster.h"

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
    pixels.reset(static_cast<uint8_t*>(std::calloc(size_t(rowBytes * newHeight), 1)));
    if (!pixels) return false;
    width = newWidth;
    height = newHeight;
    bitCount = newBitCount;
    bytesPerLine = int(rowBytes);
    return true;
}
