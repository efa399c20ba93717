// Bitmaps of the C interface and page rendering into them.
#include "PdfHandles.h"

#include <poppler-image.h>
#include <poppler-page-renderer.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr int64_t kMaxBitmapBytes = int64_t(1) << 30;

// poppler's ARGB32 pixels are 32-bit values 0xAARRGGBB, i.e. blue, green, red
// and alpha in memory on this byte order: the bitmap's layout, row by row.
static_assert(std::endian::native == std::endian::little);

struct Span {
    int first = 0;  // first pixel inside both
    int count = 0;
};

// The part of [start, start + length) that lies inside [0, limit).
Span Clip(int start, int length, int limit) {
    const int64_t first = std::max<int64_t>(start, 0);
    const int64_t end = std::min<int64_t>(int64_t(start) + length, limit);
    if (end <= first) return {};
    return {int(first), int(end - first)};
}

poppler::rotation_enum RotationOf(int quarterTurns) {
    static constexpr poppler::rotation_enum kRotations[] = {poppler::rotate_0, poppler::rotate_90, poppler::rotate_180,
                                                            poppler::rotate_270};
    return kRotations[((quarterTurns % 4) + 4) % 4];
}

poppler::image RenderBox(const PdfPage& page, int width, int height, int rotate) {
    ShownSize shown = ShownSizeOf(*page.page);
    if (rotate % 2 != 0) std::swap(shown.width, shown.height);
    if (shown.width <= 0 || shown.height <= 0) return {};
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    renderer.set_image_format(poppler::image::format_argb32);
    return renderer.render_page(page.page.get(), 72.0 * width / shown.width, 72.0 * height / shown.height, 0, 0, width,
                                height, RotationOf(rotate));
}

void CopyInto(PdfBitmap& bitmap, const poppler::image& image, int left, int top) {
    const Span columns = Clip(left, image.width(), bitmap.width);
    const Span rows = Clip(top, image.height(), bitmap.height);
    const char* source = image.const_data();
    for (int y = rows.first; y < rows.first + rows.count; ++y) {
        const char* sourceRow = source + int64_t(y - top) * image.bytes_per_row() + int64_t(columns.first - left) * 4;
        std::memcpy(bitmap.Row(y) + int64_t(columns.first) * 4, sourceRow, size_t(columns.count) * 4);
    }
}

}  // namespace

extern "C" {

PdfBitmap* FPDFBitmap_Create(int width, int height, int) {
    if (width < 1 || height < 1 || int64_t(width) * height * PdfBitmap::kBytesPerPixel > kMaxBitmapBytes) return nullptr;
    return Guarded<PdfBitmap*>(nullptr, [&]() -> PdfBitmap* {
        auto* pixels = static_cast<uint8_t*>(std::calloc(size_t(width) * size_t(height), PdfBitmap::kBytesPerPixel));
        if (pixels == nullptr) return nullptr;
        auto* bitmap = new PdfBitmap{width, height, {}};
        bitmap->pixels.reset(pixels);
        return bitmap;
    });
}

void FPDFBitmap_FillRect(PdfBitmap* bitmap, int left, int top, int width, int height, unsigned long color) {
    if (bitmap == nullptr) return;
    const Span columns = Clip(left, width, bitmap->width);
    const Span rows = Clip(top, height, bitmap->height);
    const uint8_t pixel[PdfBitmap::kBytesPerPixel] = {uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16),
                                                      uint8_t(color >> 24)};
    for (int y = rows.first; y < rows.first + rows.count; ++y) {
        uint8_t* row = bitmap->Row(y) + int64_t(columns.first) * PdfBitmap::kBytesPerPixel;
        for (int x = 0; x < columns.count; ++x) std::memcpy(row + int64_t(x) * PdfBitmap::kBytesPerPixel, pixel, sizeof pixel);
    }
}

void* FPDFBitmap_GetBuffer(PdfBitmap* bitmap) { return bitmap ? bitmap->pixels.get() : nullptr; }

void FPDFBitmap_Destroy(PdfBitmap* bitmap) { delete bitmap; }

void FPDF_RenderPageBitmap(PdfBitmap* bitmap, PdfPage* page, int left, int top, int width, int height, int rotate, int) {
    if (bitmap == nullptr || page == nullptr || width < 1 || height < 1) return;
    Guarded([&] {
        const poppler::image image = RenderBox(*page, width, height, rotate);
        if (image.is_valid() && image.format() == poppler::image::format_argb32) CopyInto(*bitmap, image, left, top);
    });
}

}  // extern "C"
