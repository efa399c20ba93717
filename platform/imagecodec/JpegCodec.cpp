#include "DecodedSizeBounds.h"
#include "FormatCodecs.h"
#include "PixelMapping.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace ImageCodec::detail {

namespace {

// libjpeg reports fatal errors by calling error_exit, which must not return:
// it jumps back to the guard of the call. The guarded functions keep every C++
// object in the job, outside the frames the jump crosses.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JumpToGuard(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

// Warnings (a cut-off file, a bad marker) are not errors: the decoder goes on.
void KeepQuiet(j_common_ptr) {}

void InstallErrors(jpeg_common_struct& info, JpegErrors& errors) {
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpToGuard;
    errors.manager.output_message = KeepQuiet;
}

struct DecodeJob {
    Bytes bytes;
    ImageRaster& raster;
    bool asColour;
    std::vector<uint8_t> cmykRow;
};

ImageResolution ResolutionOf(const jpeg_decompress_struct& info) {
    if (info.saw_JFIF_marker && info.density_unit == 1) return {double(info.X_density), double(info.Y_density)};
    if (info.saw_JFIF_marker && info.density_unit == 2)
        return {std::round(info.X_density * 2.54), std::round(info.Y_density * 2.54)};
    return {kDefaultDpi, kDefaultDpi};
}

// Adobe writes CMYK inverted (255 = no ink); other writers do not.
void CmykRowToBgr(const uint8_t* cmyk, int width, bool inverted, uint8_t* bgr) {
    for (int x = 0; x < width; ++x) {
        int c = cmyk[4 * x], m = cmyk[4 * x + 1], y = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        bgr[3 * x] = uint8_t(y * k / 255);
        bgr[3 * x + 1] = uint8_t(m * k / 255);
        bgr[3 * x + 2] = uint8_t(c * k / 255);
    }
}

// The header read, and whether its size is one the decoder takes on.
bool ReadBelievableHeader(jpeg_decompress_struct& info, Bytes bytes) {
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (info.image_width > unsigned(kMaxImageSide) || info.image_height > unsigned(kMaxImageSide)) return false;
    // Arithmetic coding has no such floor; a file that breaks off early still ends the decode at its end.
    return info.arith_code || DecodedSizeBounds::Fits(int64_t(info.image_width) * info.image_height, bytes.size(),
                                                      DecodedSizeBounds::kJpegPixelsPerByte);
}

bool DecodesGrey(const jpeg_decompress_struct& info, bool asColour) {
    return info.jpeg_color_space == JCS_GRAYSCALE && !asColour;
}

bool RunDecode(jpeg_decompress_struct& info, DecodeJob& job) {
    if (!ReadBelievableHeader(info, job.bytes)) return false;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool grey = DecodesGrey(info, job.asColour);
    info.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    // Every row is written below before the decode counts as done.
    if (!job.raster.Allocate(int(info.output_width), int(info.output_height), grey ? 8 : 24, RowPadding::FourBytes,
                             PixelClearing::Uncleared))
        return false;
    job.raster.resolution = ResolutionOf(info);
    if (cmyk) job.cmykRow.resize(size_t(info.output_width) * 4);
    while (info.output_scanline < info.output_height) {
        uint8_t* row = job.raster.Row(int(info.output_scanline));
        JSAMPROW target = cmyk ? job.cmykRow.data() : row;
        jpeg_read_scanlines(&info, &target, 1);
        if (cmyk) CmykRowToBgr(job.cmykRow.data(), job.raster.width, info.saw_Adobe_marker, row);
    }
    jpeg_finish_decompress(&info);
    return true;
}

// What a decode would give for the size and resolution, as far as the
// header tells: a size the decode would not take on, or not allocate, is
// refused here too.
bool RunReadHeader(jpeg_decompress_struct& info, Bytes bytes, ImageHeader& header) {
    if (!ReadBelievableHeader(info, bytes)) return false;
    const int64_t rowBytes = RowBytes(int(info.image_width), DecodesGrey(info, false) ? 8 : 24, RowPadding::FourBytes);
    if (info.image_width < 1 || info.image_height < 1 || rowBytes * info.image_height > kMaxPixelBytes) return false;
    header = {int(info.image_width), int(info.image_height), ResolutionOf(info)};
    return true;
}

template <typename Run>
bool GuardedRead(jpeg_decompress_struct& info, JpegErrors& errors, const Run& run) {
    InstallErrors(*reinterpret_cast<jpeg_common_struct*>(&info), errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    const bool read = run();
    jpeg_destroy_decompress(&info);
    return read;
}

struct EncodeJob {
    const ImageView& image;
    int quality;
    std::vector<uint8_t> greyRow;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
};

uint16_t DensityOf(double dpi) { return uint16_t(std::fmax(0.0, std::fmin(dpi, 65535.0))); }

void RunEncode(jpeg_compress_struct& info, EncodeJob& job) {
    const ImageView& image = job.image;
    jpeg_mem_dest(&info, &job.output, &job.outputSize);
    info.image_width = JDIMENSION(image.width);
    info.image_height = JDIMENSION(image.height);
    info.input_components = image.bitCount == 24 ? 3 : 1;
    info.in_color_space = image.bitCount == 24 ? JCS_EXT_BGR : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, job.quality, TRUE);
    info.write_JFIF_header = TRUE;
    info.density_unit = 1;
    info.X_density = DensityOf(image.resolution.x);
    info.Y_density = DensityOf(image.resolution.y);
    if (image.bitCount == 1) job.greyRow.resize(size_t(image.width));
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const uint8_t* row = image.Row(int(info.next_scanline));
        if (image.bitCount == 1) {
            RowToGrey(row, image.width, 1, job.greyRow.data());
            row = job.greyRow.data();
        }
        JSAMPROW source = const_cast<uint8_t*>(row);
        jpeg_write_scanlines(&info, &source, 1);
    }
    jpeg_finish_compress(&info);
}

bool GuardedEncode(jpeg_compress_struct& info, JpegErrors& errors, EncodeJob& job) {
    InstallErrors(*reinterpret_cast<jpeg_common_struct*>(&info), errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    RunEncode(info, job);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

bool DecodeJpeg(Bytes bytes, ImageRaster& raster, bool asColour) {
    DecodeJob job{bytes, raster, asColour, {}};
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    return GuardedRead(info, errors, [&] { return RunDecode(info, job); });
}

bool ReadJpegHeader(Bytes bytes, ImageHeader& header) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    return GuardedRead(info, errors, [&] { return RunReadHeader(info, bytes, header); });
}

bool EncodeJpeg(const ImageView& image, int quality, std::vector<uint8_t>& out) {
    EncodeJob job{image, quality, {}};
    jpeg_compress_struct info{};
    JpegErrors errors{};
    const bool encoded = GuardedEncode(info, errors, job);
    if (encoded) out.assign(job.output, job.output + job.outputSize);
    std::free(job.output);
    return encoded;
}

}  // namespace ImageCodec::detail
