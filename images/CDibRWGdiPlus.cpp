/*
 * Turns image files into CDib pixels and back by way of ImageCodec, working on the whole file in
 * memory. Read decodes by content and hands the raster to the image, then sets its resolution;
 * Write picks the format and compression from the name, the depth and the packed parameter.
 * ReadHeader must give the same measures as Read, so it declines where it cannot promise that.
 */
#include "CDibRWGdiPlus.h"

#include "CDib.h"
#include "CJpegLoader.h"

#include <ImageCodec.h>

#include <climits>
#include <cmath>
#include <vector>

using ImageCodec::ImageFormat;
using ImageCodec::TiffCompression;

namespace {

constexpr int kParamJpegQuality = 2;
constexpr int kParamTiffCompression = 1;
constexpr int kTiffCodeGroup4 = 3;
constexpr int kTiffCodeGroup3 = 9;
constexpr int kTiffCodeLzw = 2;

// Clamped before the cast, since converting a double outside int's range is undefined. Fractions
// are dropped: 299.9 becomes 299.
int32_t TruncateDpi(double dpi) {
    if (std::isnan(dpi)) return 0;
    return int32_t(std::fmax(double(INT_MIN), std::fmin(dpi, double(INT_MAX))));
}

bool IsJpegData(const std::vector<uint8_t>& bytes) {
    return ImageCodec::FormatOfSignature(bytes) == ImageFormat::Jpeg;
}

// Just the last three characters count, so "a.jpeg" yields "peg" and no format.
ImageFormat FormatOfName(const QString& strFileName) {
    const QString strExtension = strFileName.right(3).toLower();
    if (strExtension == "jpg") return ImageFormat::Jpeg;
    if (strExtension == "tif") return ImageFormat::Tiff;
    if (strExtension == "bmp") return ImageFormat::Bmp;
    if (strExtension == "gif") return ImageFormat::Gif;
    return ImageFormat::Unknown;
}

// The codes depend on the depth: 3 means group 4 at 1 bit but no compression at 8 or 24 bits,
// where 2 selects LZW.
TiffCompression TiffCompressionOf(int nBitCount, int nKind, int nValue) {
    if (nKind != kParamTiffCompression) return TiffCompression::None;
    if (nBitCount == 1) {
        if (nValue == kTiffCodeGroup4) return TiffCompression::CcittGroup4;
        if (nValue == kTiffCodeGroup3) return TiffCompression::CcittGroup3;
        return TiffCompression::None;
    }
    return nValue == kTiffCodeLzw ? TiffCompression::Lzw : TiffCompression::None;
}

}  // namespace

int CDibRWGdiPlus::Read(CDib& image, const QString& strFileName, int nFrame) {
    std::vector<uint8_t> bytes;
    if (!ImageCodec::ReadFileBytes(strFileName, bytes)) return 0;
    // Scanners have written JPEG data under TIFF names; those pages are read
    // as 24-bit colour without a resolution, as they always were.
    if (EndsWith(strFileName, "tif") && IsJpegData(bytes)) {
        if (!CJpegLoader().Load(image, strFileName, nFrame)) return 0;
        image.m_nXDpi = image.m_nYDpi = 0;
        image.m_bDpiValid = 0;
        return 1;
    }
    ImageRaster raster;
    if (!ImageCodec::Decode(bytes, raster)) return 0;
    // Read out before the raster is moved from.
    const int32_t nXDpi = TruncateDpi(raster.resolution.x), nYDpi = TruncateDpi(raster.resolution.y);
    image.TakePixels(std::move(raster));
    image.m_nXDpi = nXDpi;
    image.m_nYDpi = nYDpi;
    image.m_bDpiValid = nXDpi != 0 || nYDpi != 0 ? 1 : 0;
    return 1;
}

bool CDibRWGdiPlus::ReadHeader(const QString& strFileName, DibHeader& header) {
    std::vector<uint8_t> bytes;
    ImageCodec::ImageHeader jpeg;
    // TIFF names are refused because Read drops the resolution of JPEG data found under them, so
    // the header's values would differ.
    if (EndsWith(strFileName, "tif") || !ImageCodec::ReadFileBytes(strFileName, bytes) ||
        !ImageCodec::ReadJpegHeader(bytes, jpeg))
        return false;
    header = {jpeg.width, jpeg.height, TruncateDpi(jpeg.resolution.x), TruncateDpi(jpeg.resolution.y)};
    return true;
}

int CDibRWGdiPlus::Write(const CDib& image, const QString& strFileName, int nParam) {
    if (image.IsEmpty()) return 0;
    // The kind is the top byte and the value the lowest: 0x02000050 asks for JPEG at quality 80.
    const int nKind = (nParam >> 24) & 0xFF, nValue = nParam & 0xFF;
    const bool bJpegQuality = nKind == kParamJpegQuality;
    ImageFormat format = FormatOfName(strFileName);
    // A quality request outranks the name for 8 and 24 bits, so even "a.bmp" then receives JPEG
    // data. A 1-bit image keeps the format of its name.
    if (bJpegQuality && image.m_nBitCount != 1) format = ImageFormat::Jpeg;
    if (format == ImageFormat::Unknown) return 0;

    ImageCodec::EncodeOptions options;
    if (bJpegQuality) options.jpegQuality = nValue;
    options.tiffCompression = TiffCompressionOf(image.m_nBitCount, nKind, nValue);
    std::vector<uint8_t> bytes;
    if (!ImageCodec::Encode(image.View(), format, options, bytes)) return 0;
    return ImageCodec::WriteFileBytes(strFileName, bytes) ? 1 : 0;
}
