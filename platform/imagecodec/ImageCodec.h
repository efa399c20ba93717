#pragma once

#include "ImageRaster.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

// Reading and writing image files with the Linux codecs (libjpeg-turbo, libpng,
// libtiff, giflib and our own BMP), in the image model's layouts.
//
// Reading picks the decoder by the file's signature, takes the first frame and
// maps the pixels: bilevel images become 1 bit, grey images and grey palettes
// 8 bits, everything else (colour palettes included) 24 bits; transparency is
// laid over white. The resolution is the file's own (pixels-per-metre and
// per-centimetre values rounded to the nearest dpi); a file without one reports
// 96 dpi. Damaged files fail, except a cut-off JPEG that still decodes in part.
//
// Writing keeps the depth: 1 bit stays bilevel, 8 bits a grey palette, 24 bits
// colour (a GIF gets a palette chosen from the colours).
namespace ImageCodec {

enum class ImageFormat { Unknown, Bmp, Gif, Jpeg, Png, Tiff };

enum class TiffCompression { None, Lzw, CcittGroup3, CcittGroup4 };

struct EncodeOptions {
    int jpegQuality = 75;
    TiffCompression tiffCompression = TiffCompression::None;
};

constexpr double kDefaultDpi = 96;

struct ImageHeader {
    int width = 0;
    int height = 0;
    ImageResolution resolution;
};

ImageFormat FormatOfSignature(std::span<const uint8_t> bytes);

bool Decode(std::span<const uint8_t> bytes, ImageRaster& raster);
// The size and resolution Decode gives a JPEG, read from its header alone:
// false for other data and for a header whose size Decode refuses (a decode
// can still fail later on damaged pixels).
bool ReadJpegHeader(std::span<const uint8_t> bytes, ImageHeader& header);
// A JPEG decoded to 24 bits whatever its colour space.
bool DecodeJpegAsColour(std::span<const uint8_t> bytes, ImageRaster& raster);
bool Encode(const ImageView& image, ImageFormat format, const EncodeOptions& options, std::vector<uint8_t>& bytes);

// Paths are the platform's file names (UTF-8).
bool ReadFileBytes(const QString& path, std::vector<uint8_t>& bytes);
bool WriteFileBytes(const QString& path, std::span<const uint8_t> bytes);

}  // namespace ImageCodec
