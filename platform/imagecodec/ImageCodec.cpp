/*
 * Chooses a codec for a request and hands the work to the detail functions, so that callers see
 * one interface for the formats. Decode goes by the leading bytes alone, Encode by the format
 * asked for. Rasters and byte vectors passed in for results are emptied before the work starts,
 * and the decoding functions empty the raster again on failure. The file helpers move whole files
 * between disk and memory and know nothing of formats.
 */
#include "ImageCodec.h"

#include "FormatCodecs.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace ImageCodec {

namespace {

// The length is passed separately because some signatures contain zero bytes, where strlen would
// stop: "II*\0" counts as 4 bytes, not 3. Data shorter than the signature is a mismatch and is
// never compared.
bool StartsWith(std::span<const uint8_t> bytes, const char* signature, size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), signature, length) == 0;
}

}  // namespace

ImageFormat FormatOfSignature(std::span<const uint8_t> bytes) {
    if (StartsWith(bytes, "\xFF\xD8", 2)) return ImageFormat::Jpeg;
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n", 8)) return ImageFormat::Png;
    // Both byte orders (II and MM) of classic TIFF, marked by 42 (*), and of BigTIFF, marked by 43
    // (+).
    if (StartsWith(bytes, "II*\0", 4) || StartsWith(bytes, "MM\0*", 4) || StartsWith(bytes, "II+\0", 4) ||
        StartsWith(bytes, "MM\0+", 4))
        return ImageFormat::Tiff;
    if (StartsWith(bytes, "GIF87a", 6) || StartsWith(bytes, "GIF89a", 6)) return ImageFormat::Gif;
    if (StartsWith(bytes, "BM", 2)) return ImageFormat::Bmp;
    return ImageFormat::Unknown;
}

bool Decode(std::span<const uint8_t> bytes, ImageRaster& raster) {
    raster = ImageRaster();
    bool decoded = false;
    switch (FormatOfSignature(bytes)) {
    case ImageFormat::Jpeg: decoded = detail::DecodeJpeg(bytes, raster, false); break;
    case ImageFormat::Png: decoded = detail::DecodePng(bytes, raster); break;
    case ImageFormat::Tiff: decoded = detail::DecodeTiff(bytes, raster); break;
    case ImageFormat::Gif: decoded = detail::DecodeGif(bytes, raster); break;
    case ImageFormat::Bmp: decoded = detail::DecodeBmp(bytes, raster); break;
    case ImageFormat::Unknown: break;
    }
    // A codec can fail after it has allocated the raster and filled some rows; dropping them keeps
    // a false result from coming with half an image.
    if (!decoded) raster = ImageRaster();
    return decoded;
}

bool ReadJpegHeader(std::span<const uint8_t> bytes, ImageHeader& header) {
    // The signature is compared first, so libjpeg is not started on other data and header stays as
    // it was.
    return FormatOfSignature(bytes) == ImageFormat::Jpeg && detail::ReadJpegHeader(bytes, header);
}

bool DecodeJpegAsColour(std::span<const uint8_t> bytes, ImageRaster& raster) {
    raster = ImageRaster();
    // No signature check here: libjpeg itself raises an error on data that lacks the JPEG start
    // marker.
    const bool decoded = detail::DecodeJpeg(bytes, raster, true);
    if (!decoded) raster = ImageRaster();
    return decoded;
}

bool Encode(const ImageView& image, ImageFormat format, const EncodeOptions& options, std::vector<uint8_t>& bytes) {
    bytes.clear();
    // RowBytes doubles as the depth check: it gives 0 for anything but 1, 8 or 24 bits.
    if (!image.pixels || image.width < 1 || image.height < 1 || RowBytes(image.width, image.bitCount, RowPadding::None) == 0)
        return false;
    switch (format) {
    case ImageFormat::Jpeg: return detail::EncodeJpeg(image, std::clamp(options.jpegQuality, 0, 100), bytes);
    case ImageFormat::Png: return detail::EncodePng(image, bytes);
    case ImageFormat::Tiff: return detail::EncodeTiff(image, options.tiffCompression, bytes);
    case ImageFormat::Gif: return detail::EncodeGif(image, bytes);
    case ImageFormat::Bmp: return detail::EncodeBmp(image, bytes);
    case ImageFormat::Unknown: break;
    }
    return false;
}

bool ReadFileBytes(const QString& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 size = file.size();
    if (size < 0) return false;
    bytes.resize(size_t(size));
    // A short read returns false but leaves bytes at the full file size, so only a true result
    // makes the content usable.
    return file.read(reinterpret_cast<char*>(bytes.data()), size) == size;
}

bool WriteFileBytes(const QString& path, std::span<const uint8_t> bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const auto size = qint64(bytes.size());
    return file.write(reinterpret_cast<const char*>(bytes.data()), size) == size;
}

}  // namespace ImageCodec
