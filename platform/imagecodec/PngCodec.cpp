/*
 * Decodes PNG data into a raster and encodes image views as PNG through libpng. DecodePng and
 * EncodePng create the libpng structs and a job, run the work behind a setjmp guard and then
 * destroy the structs, whether or not the guard was jumped to. libpng reaches the input and output
 * bytes through callbacks that get the job as their io pointer. Decoding takes one of three
 * routes, for palette images, opaque 1-bit grey and the rest, and each sets its transformations
 * before the row size is read and the raster allocated.
 */
#include "DecodedSizeBounds.h"
#include "FormatCodecs.h"
#include "PixelMapping.h"

#include <cstring>

#include <png.h>

namespace ImageCodec::detail {

namespace {

// libpng reports errors by calling the error function, which jumps back to the
// guard of the call; the guarded functions keep every C++ object in the job.
[[noreturn]] void JumpToGuard(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Installed as the warning handler: warnings are dropped and libpng carries on.
void KeepQuiet(png_structp, png_const_charp) {}

// Lives in DecodePng's frame, above the guard, so its vectors are still destroyed normally after
// an error jump.
struct DecodeJob {
    Bytes bytes;
    size_t offset = 0;
    ImageRaster& raster;
    std::vector<uint8_t> decoded;  // rows before conversion, when they need one
    std::vector<png_bytep> rows;
};

void ReadFromJob(png_structp png, png_bytep out, size_t length) {
    auto* job = static_cast<DecodeJob*>(png_get_io_ptr(png));
    // offset never exceeds the size, so the subtraction cannot wrap, whereas offset + length
    // could. png_error does not return, so the copy below runs only when the bytes are there.
    if (length > job->bytes.size() - job->offset) png_error(png, "cut off");
    std::memcpy(out, job->bytes.data() + job->offset, length);
    job->offset += length;
}

ImageResolution ResolutionOf(png_structp png, png_infop info) {
    png_uint_32 x = 0, y = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    // A pHYs chunk with an unknown unit gives only the pixel's aspect ratio, so it counts as no
    // resolution.
    if (png_get_pHYs(png, info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER)
        return {DpiFromPerMetre(x), DpiFromPerMetre(y)};
    return {kDefaultDpi, kDefaultDpi};
}

// Transparent entries are laid over white, so that the palette alone gives the
// colours.
Palette PaletteOf(png_structp png, png_infop info) {
    Palette palette;
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &entries, &count);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    // Without a tRNS chunk alphaCount stays 0, which makes each entry opaque below.
    png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
    palette.Resize(count);
    for (int i = 0; i < palette.Count(); ++i) {
        // tRNS may list fewer alphas than there are colours; the remaining entries are opaque. A
        // black entry with alpha 128 becomes (0 + 255 * 127 + 127) / 255 = 127.
        const uint8_t alpha = i < alphaCount ? alphas[i] : 255;
        palette.Set(i, {BlendOnWhite(entries[i].red, alpha), BlendOnWhite(entries[i].green, alpha),
                        BlendOnWhite(entries[i].blue, alpha)});
    }
    return palette;
}

// Reads every pass into rows of rowBytes: into the raster itself when
// `direct`, else into the job's buffer.
void ReadRows(png_structp png, png_infop info, DecodeJob& job, bool direct) {
    // Valid only after png_read_update_info, when it includes the transformations; the raster must
    // be allocated by then too, as its height is used here.
    const size_t rowBytes = png_get_rowbytes(png, info);
    const int height = job.raster.height;
    if (!direct) job.decoded.resize(rowBytes * size_t(height));
    // The row pointers stay in the job after the read, and RunDecode converts from them.
    job.rows.resize(size_t(height));
    for (int y = 0; y < height; ++y)
        job.rows[size_t(y)] = direct ? job.raster.Row(y) : job.decoded.data() + rowBytes * size_t(y);
    // Takes pointers to the whole image at once because the passes of an interlaced file each fill
    // in parts of rows across its height.
    png_read_image(png, job.rows.data());
}

void BlendRowOnWhite(const uint8_t* source, int width, int channels, uint8_t* out) {
    const int colours = channels - 1;
    for (int x = 0; x < width; ++x) {
        // Alpha is the last channel: grey and alpha for 2 channels, blue, green, red and alpha for
        // 4. The output has one channel fewer.
        const uint8_t alpha = source[x * channels + colours];
        for (int c = 0; c < colours; ++c) out[x * colours + c] = BlendOnWhite(source[x * channels + c], alpha);
    }
}

bool RunDecode(png_structp png, png_infop info, DecodeJob& job) {
    png_set_read_fn(png, &job, ReadFromJob);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    // Checked while still unsigned, before the casts to int and before the products below.
    if (width > unsigned(kMaxImageSide) || height > unsigned(kMaxImageSide)) return false;
    // Each row as stored: its filter byte and its samples, before any interlacing.
    const int64_t storedRowBytes = 1 + (int64_t(width) * png_get_channels(png, info) * bitDepth + 7) / 8;
    // Weighs the size the header claims against the file's length before any pixel memory is
    // taken. Ten pixels of 4 bits count as 1 + (10 * 4 + 7) / 8 = 6 bytes a row.
    if (!DecodedSizeBounds::Fits(storedRowBytes * height, job.bytes.size(), DecodedSizeBounds::kDeflateBytesPerByte))
        return false;
    const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_interlace_handling(png);

    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        // Palette has no destructor work to do, so an error jump out of ReadRows may pass over it;
        // an object owning memory would have to go in the job.
        const Palette palette = PaletteOf(png, info);
        // Spreads indexes of 1, 2 or 4 bits to one byte each, the form MapRow reads.
        png_set_packing(png);
        png_read_update_info(png, info);
        if (!job.raster.Allocate(int(width), int(height), palette.TargetBitCount(bitDepth == 1))) return false;
        ReadRows(png, info, job, false);
        for (int y = 0; y < job.raster.height; ++y)
            palette.MapRow(job.rows[size_t(y)], job.raster.width, job.raster.bitCount, job.raster.Row(y));
    } else if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth == 1 && !transparent) {
        // PNG stores white as 1, the raster black as 1. Apart from that the packed bits agree, so
        // libpng can write straight into the raster's rows.
        png_set_invert_mono(png);
        png_read_update_info(png, info);
        if (!job.raster.Allocate(int(width), int(height), 1)) return false;
        ReadRows(png, info, job, true);
    } else {
        const bool colour = colourType & PNG_COLOR_MASK_COLOR;
        const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) || transparent;
        // Samples of 16 bits are cut to 8. png_set_expand then widens grey below 8 bits to 8 and
        // turns a tRNS colour into an alpha channel, so the rows have 1 to 4 channels of one byte.
        png_set_strip_16(png);
        png_set_expand(png);
        // Gives the raster's blue, green, red order; an alpha channel stays last.
        if (colour) png_set_bgr(png);
        png_read_update_info(png, info);
        if (!job.raster.Allocate(int(width), int(height), colour ? 24 : 8)) return false;
        // Rows with alpha are wider than the raster's, 4 bytes a pixel against 3 or 2 against 1,
        // so they must go through the job's buffer; read directly they would run past the raster's
        // rows.
        ReadRows(png, info, job, !alpha);
        if (alpha)
            for (int y = 0; y < job.raster.height; ++y)
                BlendRowOnWhite(job.rows[size_t(y)], job.raster.width, colour ? 4 : 2, job.raster.Row(y));
    }
    // pHYs has to precede the image data in a PNG, so png_read_info has already read it.
    job.raster.resolution = ResolutionOf(png, info);
    return true;
}

bool GuardedDecode(png_structp png, png_infop info, DecodeJob& job) {
    // An error in RunDecode comes back here as a second, nonzero return from setjmp. The call must
    // stay in this function, because the jump is valid only while the frame that called setjmp is
    // active.
    if (setjmp(png_jmpbuf(png))) return false;
    return RunDecode(png, info, job);
}

struct EncodeJob {
    const ImageView& image;
    std::vector<uint8_t>& out;
};

void WriteToJob(png_structp png, png_bytep data, size_t length) {
    auto* job = static_cast<EncodeJob*>(png_get_io_ptr(png));
    // Appends to what is there: Encode clears the vector beforehand, and after an error it keeps
    // the part already written.
    job->out.insert(job->out.end(), data, data + length);
}

// libpng replaces a null flush function with its default, which treats the io pointer as a FILE*;
// here that pointer is a job.
void FlushNothing(png_structp) {}

void RunEncode(png_structp png, png_infop info, EncodeJob& job) {
    const ImageView& image = job.image;
    png_set_write_fn(png, &job, WriteToJob, FlushNothing);
    const int colourType = image.bitCount == 24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), image.bitCount == 1 ? 1 : 8,
                 colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // 300 dpi is written as 11811 per metre and decodes as 300 again; a resolution that is not
    // positive is written as 0.
    png_set_pHYs(png, info, PerMetreFromDpi(image.resolution.x), PerMetreFromDpi(image.resolution.y),
                 PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // The reverse of the decoder's steps: set = black becomes PNG's 0 = black, and blue, green,
    // red becomes red, green, blue. libpng applies both to its own copy, so the caller's pixels
    // stay unchanged.
    if (image.bitCount == 1) png_set_invert_mono(png);
    if (image.bitCount == 24) png_set_bgr(png);
    // libpng takes only the bytes that width and depth call for, so padding at the end of the
    // view's rows is not written.
    for (int y = 0; y < image.height; ++y) png_write_row(png, image.Row(y));
    png_write_end(png, info);
}

bool GuardedEncode(png_structp png, png_infop info, EncodeJob& job) {
    if (setjmp(png_jmpbuf(png))) return false;
    RunEncode(png, info, job);
    return true;
}

}  // namespace

bool DecodePng(Bytes bytes, ImageRaster& raster) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpToGuard, KeepQuiet);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    DecodeJob job{bytes, 0, raster, {}, {}};
    const bool decoded = info && GuardedDecode(png, info, job);
    // Reached after success and failure alike, since the guard turns an error into a plain false;
    // a null info is accepted.
    png_destroy_read_struct(&png, &info, nullptr);
    return decoded;
}

bool EncodePng(const ImageView& image, std::vector<uint8_t>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpToGuard, KeepQuiet);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    EncodeJob job{image, out};
    // Without an info struct nothing is written and the call fails, but the write struct is still
    // destroyed below.
    const bool encoded = info && GuardedEncode(png, info, job);
    png_destroy_write_struct(&png, &info);
    return encoded;
}

}  // namespace ImageCodec::detail
