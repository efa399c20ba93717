#include "DecodedSizeBounds.h"
#include "FormatCodecs.h"
#include "PixelMapping.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <tiffio.h>

namespace ImageCodec::detail {

namespace {

// The file's bytes for libtiff, read from the caller's buffer or written into
// a growing one.
struct MemoryStream {
    const uint8_t* readData = nullptr;
    std::vector<uint8_t>* written = nullptr;
    uint64_t size = 0;
    uint64_t position = 0;
};

MemoryStream& StreamOf(thandle_t handle) { return *static_cast<MemoryStream*>(handle); }

tmsize_t ReadStream(thandle_t handle, void* out, tmsize_t length) {
    MemoryStream& stream = StreamOf(handle);
    if (length < 0 || stream.position >= stream.size) return 0;
    const uint64_t count = std::min<uint64_t>(uint64_t(length), stream.size - stream.position);
    const uint8_t* data = stream.written ? stream.written->data() : stream.readData;
    std::memcpy(out, data + stream.position, size_t(count));
    stream.position += count;
    return tmsize_t(count);
}

tmsize_t WriteStream(thandle_t handle, void* data, tmsize_t length) {
    MemoryStream& stream = StreamOf(handle);
    if (!stream.written || length < 0) return -1;
    const uint64_t end = stream.position + uint64_t(length);
    if (end > stream.written->size()) stream.written->resize(size_t(end));
    std::memcpy(stream.written->data() + stream.position, data, size_t(length));
    stream.position = end;
    stream.size = std::max(stream.size, end);
    return length;
}

toff_t SeekStream(thandle_t handle, toff_t offset, int whence) {
    MemoryStream& stream = StreamOf(handle);
    const uint64_t base = whence == SEEK_CUR ? stream.position : whence == SEEK_END ? stream.size : 0;
    stream.position = base + offset;
    return stream.position;
}

int CloseStream(thandle_t) { return 0; }
toff_t SizeOfStream(thandle_t handle) { return StreamOf(handle).size; }
int MapNothing(thandle_t, void**, toff_t*) { return 0; }
void UnmapNothing(thandle_t, void*, toff_t) {}

int KeepQuiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

TiffHandle OpenStream(MemoryStream& stream, const char* mode) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, KeepQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, KeepQuiet, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxPixelBytes));
    TiffHandle tiff(TIFFClientOpenExt("image", mode, &stream, ReadStream, WriteStream, SeekStream, CloseStream,
                                      SizeOfStream, MapNothing, UnmapNothing, options));
    TIFFOpenOptionsFree(options);
    return tiff;
}

template <typename T>
T FieldOr(TIFF* tiff, uint32_t tag, T fallback) {
    T value{};
    return TIFFGetField(tiff, tag, &value) ? value : fallback;
}

ImageResolution ResolutionOf(TIFF* tiff) {
    float x = 0, y = 0;
    if (!TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x)) return {kDefaultDpi, kDefaultDpi};
    if (!TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y)) y = x;
    if (FieldOr<uint16_t>(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) == RESUNIT_CENTIMETER)
        return {std::round(x * 2.54), std::round(y * 2.54)};
    return {x, y};
}

struct Layout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bitsPerSample = 1;
    uint16_t samplesPerPixel = 1;
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    bool tiled = false;
    Palette palette;

    bool IsGrey() const { return photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK; }
    bool IsPalette() const { return photometric == PHOTOMETRIC_PALETTE; }

    int TargetBitCount() const {
        if (IsPalette()) return palette.TargetBitCount(bitsPerSample == 1);
        if (IsGrey()) return bitsPerSample == 1 && samplesPerPixel == 1 ? 1 : 8;
        return 24;
    }
    // One sample of 1 or 8 bits per pixel in strips: read row by row as it is.
    bool ReadsByScanline() const {
        if (tiled || samplesPerPixel != 1) return false;
        if (IsGrey()) return bitsPerSample == 1 || bitsPerSample == 8;
        return IsPalette() && bitsPerSample == 8;
    }
};

// Whether the file is long enough to hold the image its header declares, at
// the best ratio of its compression.
bool HoldsDeclaredImage(TIFF* tiff, const Layout& layout, size_t fileBytes) {
    using namespace DecodedSizeBounds;
    const int64_t rowBytes = (int64_t(layout.width) * layout.samplesPerPixel * layout.bitsPerSample + 7) / 8;
    const int64_t imageBytes = rowBytes * layout.height;
    switch (FieldOr<uint16_t>(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE)) {
    case COMPRESSION_NONE: return Fits(imageBytes, fileBytes, 1);
    case COMPRESSION_PACKBITS: return Fits(imageBytes, fileBytes, kPackBitsBytesPerByte);
    case COMPRESSION_LZW: return Fits(imageBytes, fileBytes, kLzwBytesPerByte);
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE: return Fits(imageBytes, fileBytes, kDeflateBytesPerByte);
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return Fits(layout.height, fileBytes, kFaxRowsPerByte);
    case COMPRESSION_OJPEG:
    case COMPRESSION_JPEG: return Fits(int64_t(layout.width) * layout.height, fileBytes, kJpegPixelsPerByte);
    default: return Fits(imageBytes, fileBytes, kAnyCompressionBytesPerByte);
    }
}

Palette PaletteOf(TIFF* tiff, uint16_t bitsPerSample) {
    Palette palette;
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (bitsPerSample > 8 || !TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) return palette;
    palette.Resize(1 << bitsPerSample);
    for (int i = 0; i < palette.Count(); ++i)
        palette.Set(i, {uint8_t(red[i] >> 8), uint8_t(green[i] >> 8), uint8_t(blue[i] >> 8)});
    return palette;
}

Layout LayoutOf(TIFF* tiff) {
    Layout layout;
    layout.width = FieldOr<uint32_t>(tiff, TIFFTAG_IMAGEWIDTH, 0);
    layout.height = FieldOr<uint32_t>(tiff, TIFFTAG_IMAGELENGTH, 0);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samplesPerPixel);
    layout.photometric = FieldOr<uint16_t>(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    layout.tiled = TIFFIsTiled(tiff);
    if (layout.IsPalette()) layout.palette = PaletteOf(tiff, layout.bitsPerSample);
    return layout;
}

bool ReadScanlines(TIFF* tiff, const Layout& layout, ImageRaster& raster) {
    const tmsize_t scanlineSize = TIFFScanlineSize(tiff);
    if (scanlineSize < RowBytes(raster.width, layout.bitsPerSample, RowPadding::None)) return false;
    std::vector<uint8_t> scanline(static_cast<size_t>(scanlineSize));
    for (int y = 0; y < raster.height; ++y) {
        if (TIFFReadScanline(tiff, scanline.data(), uint32_t(y), 0) < 0) return false;
        uint8_t* row = raster.Row(y);
        if (layout.IsPalette()) {
            layout.palette.MapRow(scanline.data(), raster.width, raster.bitCount, row);
            continue;
        }
        const auto count = size_t(RowBytes(raster.width, raster.bitCount, RowPadding::None));
        std::memcpy(row, scanline.data(), count);
        // The model's 1-bit pixels are set for black and its grey levels are
        // 0 for black: the opposite ends of the two grey photometrics.
        const bool setIsBlack = raster.bitCount == 1;
        if ((layout.photometric == PHOTOMETRIC_MINISWHITE) != setIsBlack) InvertBytes(row, int64_t(count));
    }
    return true;
}

// libtiff's RGBA interface decodes every other layout (colour, 16 bits,
// YCbCr, old JPEG, alpha, tiles, planes); it is read a band of rows at a time.
bool ReadThroughRgba(TIFF* tiff, ImageRaster& raster) {
    char message[1024] = {};
    TIFFRGBAImage image{};
    if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&image, tiff, 1, message)) return false;
    image.req_orientation = ORIENTATION_TOPLEFT;
    constexpr int kBandRows = 64;
    std::vector<uint32_t> band(size_t(raster.width) * kBandRows);
    std::vector<uint8_t> grey(static_cast<size_t>(raster.width));
    bool read = true;
    for (int top = 0; read && top < raster.height; top += kBandRows) {
        const int rows = std::min(kBandRows, raster.height - top);
        image.row_offset = top;
        read = TIFFRGBAImageGet(&image, band.data(), uint32_t(raster.width), uint32_t(rows));
        for (int y = 0; read && y < rows; ++y) {
            const uint32_t* pixels = band.data() + size_t(y) * size_t(raster.width);
            uint8_t* row = raster.Row(top + y);
            for (int x = 0; x < raster.width; ++x) {
                // Alpha comes premultiplied: laying it over white adds 255 − alpha.
                const uint32_t pixel = pixels[x];
                const int uncovered = 255 - int(TIFFGetA(pixel));
                const auto over = [uncovered](uint32_t value) { return uint8_t(std::min(255, int(value) + uncovered)); };
                if (raster.bitCount == 24) {
                    row[3 * x] = over(TIFFGetB(pixel));
                    row[3 * x + 1] = over(TIFFGetG(pixel));
                    row[3 * x + 2] = over(TIFFGetR(pixel));
                } else {
                    grey[size_t(x)] = over(TIFFGetR(pixel));
                }
            }
            if (raster.bitCount != 24) GreyRowToDepth(grey.data(), raster.width, raster.bitCount, row);
        }
    }
    TIFFRGBAImageEnd(&image);
    return read;
}

uint16_t CompressionTag(TiffCompression compression) {
    switch (compression) {
    case TiffCompression::Lzw: return COMPRESSION_LZW;
    case TiffCompression::CcittGroup3: return COMPRESSION_CCITTFAX3;
    case TiffCompression::CcittGroup4: return COMPRESSION_CCITTFAX4;
    case TiffCompression::None: break;
    }
    return COMPRESSION_NONE;
}

bool WriteDirectory(TIFF* tiff, const ImageView& image, TiffCompression compression) {
    const bool colour = image.bitCount == 24;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(image.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(image.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(image.bitCount == 1 ? 1 : 8));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(colour ? 3 : 1));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 colour ? PHOTOMETRIC_RGB : image.bitCount == 1 ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
    if (!TIFFSetField(tiff, TIFFTAG_COMPRESSION, CompressionTag(compression))) return false;
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(image.resolution.x));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(image.resolution.y));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));

    const auto rowBytes = size_t(RowBytes(image.width, image.bitCount, RowPadding::None));
    std::vector<uint8_t> row(rowBytes);
    for (int y = 0; y < image.height; ++y) {
        // libtiff may work in the buffer it is given, so it gets a copy.
        if (colour)
            RowToRgb(image.Row(y), image.width, 24, row.data());
        else
            std::memcpy(row.data(), image.Row(y), rowBytes);
        if (TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) < 0) return false;
    }
    return TIFFFlush(tiff) == 1;
}

}  // namespace

bool DecodeTiff(Bytes bytes, ImageRaster& raster) {
    MemoryStream stream{bytes.data(), nullptr, bytes.size(), 0};
    const TiffHandle tiff = OpenStream(stream, "rm");
    if (!tiff) return false;
    const Layout layout = LayoutOf(tiff.get());
    if (layout.width > unsigned(kMaxImageSide) || layout.height > unsigned(kMaxImageSide)) return false;
    if (!HoldsDeclaredImage(tiff.get(), layout, bytes.size())) return false;
    if (layout.IsPalette() && layout.palette.Count() == 0) return false;
    if (!raster.Allocate(int(layout.width), int(layout.height), layout.TargetBitCount())) return false;
    raster.resolution = ResolutionOf(tiff.get());
    return layout.ReadsByScanline() ? ReadScanlines(tiff.get(), layout, raster) : ReadThroughRgba(tiff.get(), raster);
}

bool EncodeTiff(const ImageView& image, TiffCompression compression, std::vector<uint8_t>& out) {
    out.clear();
    MemoryStream stream{nullptr, &out, 0, 0};
    bool written = false;
    {
        const TiffHandle tiff = OpenStream(stream, "w");
        written = tiff && WriteDirectory(tiff.get(), image, compression);
    }
    out.resize(size_t(stream.size));
    return written;
}

}  // namespace ImageCodec::detail
