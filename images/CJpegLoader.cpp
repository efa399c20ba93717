/*
 * Reads the whole file into memory, decodes it there and hands over the raster, leaving the image
 * untouched when reading or decoding fails.
 */
#include "CJpegLoader.h"

#include "CDib.h"

#include <ImageCodec.h>

#include <vector>

int CJpegLoader::Load(CDib& image, const QString& strFileName, int /*nFrame*/) {
    constexpr int kLoaderDpi = 300;
    std::vector<uint8_t> bytes;
    ImageRaster raster;
    if (!ImageCodec::ReadFileBytes(strFileName, bytes) || !ImageCodec::DecodeJpegAsColour(bytes, raster)) return 0;
    image.TakePixels(std::move(raster));
    image.m_nXDpi = image.m_nYDpi = kLoaderDpi;
    return 1;
}
