/*
 * Decodes the first image of a GIF onto a canvas of the screen's size, and encodes an image as a
 * GIF with one frame, both through giflib. The library reads and writes memory through two
 * callbacks, which find their span or vector in UserData. Decoding collects the frame's indexes
 * first, then lays them over the background row by row and maps them through the palette. Encoding
 * makes all indexes before it opens the writer.
 */
#include "DecodedSizeBounds.h"
#include "FormatCodecs.h"
#include "PixelMapping.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <gif_lib.h>

namespace ImageCodec::detail {

namespace {

// The offset never passes the end of the bytes; the subtraction in ReadFromSource relies on that.
// The object must outlive the GifReader that points to it.
struct GifSource {
    Bytes bytes;
    size_t offset = 0;
};

int ReadFromSource(GifFileType* gif, GifByteType* out, int length) {
    auto* source = static_cast<GifSource*>(gif->UserData);
    // A request beyond the end is cut short: with 3 bytes left and 10 asked for, 3 are copied and
    // returned.
    const size_t count = std::min(size_t(std::max(length, 0)), source->bytes.size() - source->offset);
    std::memcpy(out, source->bytes.data() + source->offset, count);
    source->offset += count;
    return int(count);
}

int WriteToBuffer(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// Owns the giflib handle, which is null when opening failed. Copying is barred because two owners
// would close the same handle.
struct GifReader {
    explicit GifReader(GifSource& source) : gif(DGifOpen(&source, ReadFromSource, nullptr)) {}
    ~GifReader() {
        if (gif) DGifCloseFile(gif, nullptr);
    }
    GifReader(const GifReader&) = delete;
    GifReader& operator=(const GifReader&) = delete;
    GifFileType* gif;
};

// Skips extensions up to the first image; remembers the transparent index of
// the graphic control that precedes it.
bool SeekFirstImage(GifFileType* gif, int& transparentIndex) {
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
        // Reading the descriptor leaves giflib at the start of the pixel data, ready for
        // DGifGetLine.
        if (type == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) != GIF_ERROR;
        if (type != EXTENSION_RECORD_TYPE) return false;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
        GraphicsControlBlock control{};
        // The first byte of a block is its length and the data follow it. A later graphic control
        // replaces the index found by an earlier one.
        if (code == GRAPHICS_EXT_FUNC_CODE && block && DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparentIndex = control.TransparentColor;
        // The remaining sub-blocks have to be read up to the null block before giflib can go on to
        // the next record.
        while (block)
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
}

// The frame's rows in file order (interlaced frames come in four passes).
std::vector<int> RowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    // For 10 rows the passes deliver 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
    constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
    return order;
}

Palette PaletteOf(const ColorMapObject& map, int transparentIndex) {
    Palette palette;
    palette.Resize(map.ColorCount);
    for (int i = 0; i < palette.Count(); ++i)
        palette.Set(i, {map.Colors[i].Red, map.Colors[i].Green, map.Colors[i].Blue});
    // Transparent pixels come out white. This is done before the caller asks the palette for its
    // target depth, so white counts in that choice.
    if (transparentIndex >= 0) palette.Set(transparentIndex, {255, 255, 255});
    return palette;
}

}  // namespace

bool DecodeGif(Bytes bytes, ImageRaster& raster) {
    GifSource source{bytes};
    GifReader reader(source);
    GifFileType* gif = reader.gif;
    if (!gif || gif->SWidth < 1 || gif->SHeight < 1 || gif->SWidth > kMaxImageSide || gif->SHeight > kMaxImageSide)
        return false;
    // The declared screen is checked before memory is taken for it: 100 bytes allow at most 100 *
    // 10923 = 1,092,300 pixels, so 1000 x 1000 passes and 1200 x 1000 does not.
    if (!DecodedSizeBounds::Fits(int64_t(gif->SWidth) * gif->SHeight, bytes.size(), DecodedSizeBounds::kLzwBytesPerByte))
        return false;
    int transparentIndex = NO_TRANSPARENT_COLOR;
    if (!SeekFirstImage(gif, transparentIndex)) return false;
    const GifImageDesc& frame = gif->Image;
    // The frame's own colour map goes before the one shared by the whole file.
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map || frame.Width < 1 || frame.Width > kMaxImageSide || frame.Height > kMaxImageSide) return false;

    const Palette palette = PaletteOf(*map, transparentIndex);
    const int width = gif->SWidth, height = gif->SHeight;
    if (!raster.Allocate(width, height, palette.TargetBitCount(map->BitsPerPixel == 1))) return false;

    // The frame's lines (zero pages: a file that breaks off early touches little).
    const size_t frameWidth = size_t(frame.Width);
    // The extra byte keeps the request above zero for a frame without rows.
    PixelBuffer lines = AllocatePixels(frameWidth * size_t(frame.Height) + 1);
    if (!lines) return false;
    // Each line is stored at the row where it is shown, so interlacing is undone here and the loop
    // below can go from top to bottom.
    for (const int y : RowOrder(frame.Height, frame.Interlace))
        if (DGifGetLine(gif, lines.get() + size_t(y) * frameWidth, frame.Width) == GIF_ERROR) return false;

    // Outside the frame the screen shows the background (or transparency).
    const auto fill = uint8_t(transparentIndex >= 0 ? transparentIndex : gif->SBackGroundColor);
    std::vector<uint8_t> indexes(static_cast<size_t>(width));
    // Cuts off what lies beyond the right edge: on a screen 100 wide, a frame 50 wide at 80 shows
    // 20 columns, and one that starts past the edge shows none.
    const int visibleWidth = std::max(0, std::min(frame.Width, width - frame.Left));
    for (int y = 0; y < height; ++y) {
        std::fill(indexes.begin(), indexes.end(), fill);
        const int frameRow = y - frame.Top;
        if (visibleWidth > 0 && frameRow >= 0 && frameRow < frame.Height)
            std::memcpy(indexes.data() + frame.Left, lines.get() + size_t(frameRow) * frameWidth, size_t(visibleWidth));
        palette.MapRow(indexes.data(), width, raster.bitCount, raster.Row(y));
    }
    raster.resolution = {kDefaultDpi, kDefaultDpi};
    return true;
}

namespace {

// Owns a giflib colour map. GifMakeMapObject accepts only powers of two, which 2 and 256 are, and
// gives null on failure; EncodeGif checks for that before use.
struct ColourMap {
    explicit ColourMap(int count) : map(GifMakeMapObject(count, nullptr)) {}
    ~ColourMap() { GifFreeMapObject(map); }
    ColourMap(const ColourMap&) = delete;
    ColourMap& operator=(const ColourMap&) = delete;
    ColorMapObject* map;
};

// The frame's pixels as indexes into `colours`: 1 bit white/black, 8 bits the
// grey levels, 24 bits a palette chosen from the image's colours.
bool IndexFrame(const ImageView& image, ColourMap& colours, std::vector<uint8_t>& indexes) {
    const size_t count = size_t(image.width) * size_t(image.height);
    indexes.resize(count);
    if (image.bitCount == 24) {
        // GifQuantizeBuffer wants the three colours in separate planes, so the rows are taken
        // apart first.
        std::vector<uint8_t> red(count), green(count), blue(count), rgb(size_t(image.width) * 3);
        for (int y = 0; y < image.height; ++y) {
            RowToRgb(image.Row(y), image.width, 24, rgb.data());
            for (int x = 0; x < image.width; ++x) {
                const size_t at = size_t(y) * size_t(image.width) + size_t(x);
                red[at] = rgb[3 * size_t(x)], green[at] = rgb[3 * size_t(x) + 1], blue[at] = rgb[3 * size_t(x) + 2];
            }
        }
        // The size goes in as the number of colours allowed, and giflib writes the resulting size
        // back to it.
        int size = colours.map->ColorCount;
        return GifQuantizeBuffer(unsigned(image.width), unsigned(image.height), &size, red.data(), green.data(),
                                 blue.data(), indexes.data(), colours.map->Colors) == GIF_OK;
    }
    for (int i = 0; i < colours.map->ColorCount; ++i) {
        // With 1 bit, index 0 is white and index 1 black, to match the indexes made from IsBlack
        // below.
        const auto grey = uint8_t(image.bitCount == 1 ? (i == 0 ? 255 : 0) : i);
        colours.map->Colors[i] = {grey, grey, grey};
    }
    for (int y = 0; y < image.height; ++y) {
        uint8_t* out = indexes.data() + size_t(y) * size_t(image.width);
        if (image.bitCount == 1)
            for (int x = 0; x < image.width; ++x) out[x] = IsBlack(image.Row(y), x) ? 1 : 0;
        else
            std::memcpy(out, image.Row(y), size_t(image.width));
    }
    return true;
}

}  // namespace

bool EncodeGif(const ImageView& image, std::vector<uint8_t>& out) {
    // GIF stores widths and heights in 16 bits.
    if (image.width > 0xFFFF || image.height > 0xFFFF) return false;
    ColourMap colours(image.bitCount == 1 ? 2 : 256);
    std::vector<uint8_t> indexes;
    if (!colours.map || !IndexFrame(image, colours, indexes)) return false;
    out.clear();
    GifFileType* gif = EGifOpen(&out, WriteToBuffer, nullptr);
    if (!gif) return false;
    // The colours go out as the shared map of the screen, so the image descriptor gets none of its
    // own.
    bool written = EGifPutScreenDesc(gif, image.width, image.height, 8, 0, colours.map) == GIF_OK &&
                   EGifPutImageDesc(gif, 0, 0, image.width, image.height, false, nullptr) == GIF_OK;
    for (int y = 0; written && y < image.height; ++y)
        written = EGifPutLine(gif, indexes.data() + size_t(y) * size_t(image.width), image.width) == GIF_OK;
    // Closing comes first in the expression so that it runs even after a failed write: it frees
    // the handle, and it also writes the end of the file, so its result counts too.
    return EGifCloseFile(gif, nullptr) == GIF_OK && written;
}

}  // namespace ImageCodec::detail
