/*
 * Declares the decoders and encoders for JPEG, PNG, TIFF, GIF and BMP. Decoders take a span, which
 * does not own its bytes, and fill a raster; encoders take a view and fill a byte vector. Success
 * comes back as a bool.
 */
#pragma once

#include "ImageCodec.h"

// One decoder and one encoder per format; ImageCodec.cpp dispatches to them.
namespace ImageCodec::detail {

using Bytes = std::span<const uint8_t>;

bool DecodeJpeg(Bytes bytes, ImageRaster& raster, bool asColour);
bool EncodeJpeg(const ImageView& image, int quality, std::vector<uint8_t>& out);
bool ReadJpegHeader(Bytes bytes, ImageHeader& header);

bool DecodePng(Bytes bytes, ImageRaster& raster);
bool EncodePng(const ImageView& image, std::vector<uint8_t>& out);

bool DecodeTiff(Bytes bytes, ImageRaster& raster);
bool EncodeTiff(const ImageView& image, TiffCompression compression, std::vector<uint8_t>& out);

// After false the raster may already be allocated but not filled.
bool DecodeGif(Bytes bytes, ImageRaster& raster);
bool EncodeGif(const ImageView& image, std::vector<uint8_t>& out);

bool DecodeBmp(Bytes bytes, ImageRaster& raster);
bool EncodeBmp(const ImageView& image, std::vector<uint8_t>& out);

}  // namespace ImageCodec::detail
