// Bitmaps of the C interface and page rendering into them.
#include "PdfHandles.h"

#include <poppler-image.h>
#include <poppler-page-renderer.h>

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// At 4 bytes a pixel this is 268,435,456 pixels, so 4 × width of an accepted bitmap still fits in
// an int.
constexpr int64_t kMaxBitmapBytes = int64_t(1) << 30;
// Pages of 2 MiB for page-sized bitmaps: a page at 300 dpi then takes a few
// dozen page faults to fill instead of thousands.
constexpr size_t kMappedBitmapBytes = size_t(4) << 20;

// Zero-filled, as calloc gives it.
std::unique_ptr<uint8_t[], PixelsDeleter> AllocatePixels(size_t bytes) {
    // The deleter records how the block was made: mappedBytes of 0 means free, anything else is
    // the length for munmap. A failed calloc comes back as a null pointer for the caller to test.
    if (bytes < kMappedBitmapBytes) return {static_cast<uint8_t*>(std::calloc(bytes, 1)), PixelsDeleter{}};
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, not null, so it is turned into the null the caller tests
    // for.
    if (mapped == MAP_FAILED) return {nullptr, PixelsDeleter{}};
    // Only a hint, so its result is not looked at: refused, the block works the same on ordinary
    // pages.
    madvise(mapped, bytes, MADV_HUGEPAGE);
    return {static_cast<uint8_t*>(mapped), PixelsDeleter{bytes}};
}

// Pixels along one axis, in bitmap coordinates; a count of 0 means nothing to draw.
struct Span {
    int first = 0;  // first pixel inside both
    int count = 0;
};

// The part of [start, start + length) that lies inside [0, limit).
Span Clip(int start, int length, int limit) {
    // Computed in 64 bits because start + length can exceed an int. With limit 30, start -10 and
    // length 50 give first 0 and count 30; start 20 and length 50 give first 20 and count 10. A
    // negative length or a start past the limit gives an empty span.
    const int64_t first = std::max<int64_t>(start, 0);
    const int64_t end = std::min<int64_t>(int64_t(start) + length, limit);
    if (end <= first) return {};
    return {int(first), int(end - first)};
}

// The remainder keeps its sign in C++, so 4 is added before the second one: -1 becomes 3 (270
// degrees), and 5 becomes 1 (90 degrees).
poppler::rotation_enum RotationOf(int quarterTurns) {
    static constexpr poppler::rotation_enum kRotations[] = {poppler::rotate_0, poppler::rotate_90, poppler::rotate_180,
                                                            poppler::rotate_270};
    return kRotations[((quarterTurns % 4) + 4) % 4];
}

// The two resolutions are worked out separately, so the page is stretched to fill the box. A page
// of 612 × 792 points in a box of 1275 × 1650 pixels gets 72 × 1275 / 612 = 150 dpi both ways. A
// page without area gives an invalid image, which FPDF_RenderPageBitmap checks for.
poppler::image RenderBox(const PdfPage& page, int width, int height, int rotate) {
    ShownSize shown = ShownSizeOf(*page.page);
    // An odd number of quarter turns, negative ones included, exchanges the sides that the box is
    // measured against.
    if (rotate % 2 != 0) std::swap(shown.width, shown.height);
    if (shown.width <= 0 || shown.height <= 0) return {};
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    // Without alpha poppler draws straight onto its paper, which is much
    // faster than its ARGB32 output with the paper composited afterwards.
    renderer.set_image_format(poppler::image::format_bgr24);
    return renderer.render_page(page.page.get(), 72.0 * width / shown.width, 72.0 * height / shown.height, 0, 0, width,
                                height, RotationOf(rotate));
}

// The rendered pixels (blue, green, red) into the bitmap, opaque. Each pixel
// but a row's last is moved as one 32-bit word that takes the next pixel's
// first byte along, which the opaque fourth byte then replaces.
void CopyRow(const uint8_t* source, uint8_t* target, int count) {
    // On a little-endian machine the word's top byte is the fourth in memory, which the assertion
    // below makes sure of.
    constexpr uint32_t kOpaque = 0xFF000000;
    static_assert(std::endian::native == std::endian::little);
    for (int x = 0; x + 1 < count; ++x, source += 3, target += PdfBitmap::kBytesPerPixel) {
        uint32_t word;
        std::memcpy(&word, source, sizeof word);
        word |= kOpaque;
        std::memcpy(target, &word, sizeof word);
    }
    // A four-byte read here would go one byte past the pixel, and on the image's last row perhaps
    // past its buffer. A count of 0 copies nothing.
    if (count > 0) {
        std::memcpy(target, source, 3);
        target[3] = 0xFF;
    }
}

// The spans are in bitmap coordinates; subtracting left and top gives the place in the image. An
// image 100 wide at left -10 in a bitmap 50 wide fills columns 0 to 49 from its own columns 10 to
// 59.
void CopyInto(PdfBitmap& bitmap, const poppler::image& image, int left, int top) {
    const Span columns = Clip(left, image.width(), bitmap.width);
    const Span rows = Clip(top, image.height(), bitmap.height);
    for (int y = rows.first; y < rows.first + rows.count; ++y) {
        const auto* source = reinterpret_cast<const uint8_t*>(image.const_data()) +
                             int64_t(y - top) * image.bytes_per_row() + int64_t(columns.first - left) * 3;
        CopyRow(source, bitmap.Row(y) + int64_t(columns.first) * PdfBitmap::kBytesPerPixel, columns.count);
    }
}

// The box must already lie inside the bitmap, as nothing is clipped here. Empty boxes are accepted
// because WritePendingFillAround passes bands that may have no area. The colour goes out lowest
// byte first: 0xFF102030 is stored as 30 20 10 FF, which is blue, green, red, fourth byte.
void Fill(PdfBitmap& bitmap, const PixelBox& box, uint32_t colour) {
    if (box.width <= 0 || box.height <= 0) return;
    const uint8_t pixel[PdfBitmap::kBytesPerPixel] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16),
                                                      uint8_t(colour >> 24)};
    const int64_t offset = int64_t(box.left) * PdfBitmap::kBytesPerPixel;
    uint8_t* first = bitmap.Row(box.top) + offset;
    for (int x = 0; x < box.width; ++x) std::memcpy(first + int64_t(x) * PdfBitmap::kBytesPerPixel, pixel, sizeof pixel);
    const size_t rowBytes = size_t(box.width) * PdfBitmap::kBytesPerPixel;
    // The finished first row serves as the pattern for the others. Rows are found by stride, so
    // bytes between the end of one row and the next stay untouched.
    for (int y = box.top + 1; y < box.top + box.height; ++y) std::memcpy(bitmap.Row(y) + offset, first, rowBytes);
}

// Has to run before the pixels are handed out or another fill is recorded. The reset keeps the old
// fill from later painting over what was drawn since.
void WritePendingFill(PdfBitmap& bitmap) {
    if (bitmap.pendingFill) Fill(bitmap, *bitmap.pendingFill, bitmap.pendingColour);
    bitmap.pendingFill.reset();
}

// The pending fill where the image drawn at (left, top) does not cover it:
// the bands above and below the image, and beside it.
void WritePendingFillAround(PdfBitmap& bitmap, const poppler::image& image, int left, int top) {
    if (!bitmap.pendingFill) return;
    const PixelBox fill = *bitmap.pendingFill;
    bitmap.pendingFill.reset();
    // The image's box is clamped into the fill. For a fill of 100 × 100 at (0, 0) and an image of
    // 50 × 30 at (10, 20), the cover runs from 20 to 50 down and 10 to 60 across. An image wholly
    // above the fill gives a cover of no height at its top, and the band below is then the whole
    // fill.
    const int fillRight = fill.left + fill.width, fillBottom = fill.top + fill.height;
    const int coverTop = std::clamp(top, fill.top, fillBottom);
    const int coverBottom = std::clamp(top + image.height(), coverTop, fillBottom);
    const int coverLeft = std::clamp(left, fill.left, fillRight);
    const int coverRight = std::clamp(left + image.width(), coverLeft, fillRight);
    const uint32_t colour = bitmap.pendingColour;
    // The first two bands take the full width and the side bands only the covered rows, so no
    // pixel is filled twice. In the example they are 100 × 20, 100 × 50, 10 × 30 and 40 × 30.
    Fill(bitmap, {fill.left, fill.top, fill.width, coverTop - fill.top}, colour);
    Fill(bitmap, {fill.left, coverBottom, fill.width, fillBottom - coverBottom}, colour);
    Fill(bitmap, {fill.left, coverTop, coverLeft - fill.left, coverBottom - coverTop}, colour);
    Fill(bitmap, {coverRight, coverTop, fillRight - coverRight, coverBottom - coverTop}, colour);
}

// 16384 × 16384 is exactly at the limit and still passes.
bool FitsInBitmap(int width, int height) {
    return width >= 1 && height >= 1 && int64_t(width) * height * PdfBitmap::kBytesPerPixel <= kMaxBitmapBytes;
}

// Owns the pixels from the call on: if new throws, the parameter's deleter releases them.
PdfBitmap* NewBitmap(int width, int height, int stride, std::unique_ptr<uint8_t[], PixelsDeleter> pixels) {
    auto* bitmap = new PdfBitmap;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->stride = stride;
    bitmap->pixels = std::move(pixels);
    return bitmap;
}

}  // namespace

// borrowed is tested first, since a borrowed block also has mappedBytes 0 and would otherwise go
// to free.
void PixelsDeleter::operator()(uint8_t* pixels) const {
    if (borrowed) return;
    if (mappedBytes)
        munmap(pixels, mappedBytes);
    else
        std::free(pixels);
}

extern "C" {

PdfBitmap* FPDFBitmap_Create(int width, int height, int) {
    if (!FitsInBitmap(width, height)) return nullptr;
    // Lack of memory shows up as null from AllocatePixels but as an exception from new; Guarded
    // makes both a null result.
    return Guarded<PdfBitmap*>(nullptr, [&]() -> PdfBitmap* {
        auto pixels = AllocatePixels(size_t(width) * size_t(height) * PdfBitmap::kBytesPerPixel);
        if (!pixels) return nullptr;
        return NewBitmap(width, height, PdfBitmap::kBytesPerPixel * width, std::move(pixels));
    });
}

PdfBitmap* FPDFBitmap_CreateEx(int width, int height, int format, void* first_scan, int stride) {
    if (format != FPDFBitmap_BGRx && format != FPDFBitmap_BGRA) return nullptr;
    if (first_scan == nullptr) return FPDFBitmap_Create(width, height, 0);
    // Whole-number division: for width 10 a stride of 40 to 43 gives 10 and passes, 39 gives 9 and
    // is refused, as is any negative stride.
    if (!FitsInBitmap(width, height) || stride / PdfBitmap::kBytesPerPixel < width) return nullptr;
    return Guarded<PdfBitmap*>(nullptr, [&] {
        return NewBitmap(width, height, stride,
                         {static_cast<uint8_t*>(first_scan), PixelsDeleter{.mappedBytes = 0, .borrowed = true}});
    });
}

// Only records the clipped rectangle; the pixels are written by the next fill,
// FPDFBitmap_GetBuffer or FPDF_RenderPageBitmap. One fill can be pending at a time, so an earlier
// one is written first, which also keeps the fills in order.
void FPDFBitmap_FillRect(PdfBitmap* bitmap, int left, int top, int width, int height, unsigned long color) {
    if (bitmap == nullptr) return;
    WritePendingFill(*bitmap);
    const Span columns = Clip(left, width, bitmap->width);
    const Span rows = Clip(top, height, bitmap->height);
    if (columns.count == 0 || rows.count == 0) return;
    bitmap->pendingFill = PixelBox{columns.first, rows.first, columns.count, rows.count};
    bitmap->pendingColour = uint32_t(color);
}

void* FPDFBitmap_GetBuffer(PdfBitmap* bitmap) {
    if (bitmap == nullptr) return nullptr;
    WritePendingFill(*bitmap);
    return bitmap->pixels.get();
}

void FPDFBitmap_Destroy(PdfBitmap* bitmap) { delete bitmap; }

void FPDF_RenderPageBitmap(PdfBitmap* bitmap, PdfPage* page, int left, int top, int width, int height, int rotate, int) {
    if (bitmap == nullptr || page == nullptr || width < 1 || height < 1) return;
    Guarded([&] {
        // Rendering comes before any change to the bitmap, so an exception here leaves the pending
        // fill in place.
        const poppler::image image = RenderBox(*page, width, height, rotate);
        // CopyInto reads three bytes a pixel, so another format cannot be copied. The fill is
        // written whole then, and the background still appears.
        if (!image.is_valid() || image.format() != poppler::image::format_bgr24) {
            WritePendingFill(*bitmap);
            return;
        }
        // This also clears the pending fill; left in place, it would later be painted over the
        // page.
        WritePendingFillAround(*bitmap, image, left, top);
        CopyInto(*bitmap, image, left, top);
    });
}

}  // extern "C"
