#pragma once

#include "Pdfium.h"

#include <poppler-document.h>
#include <poppler-page.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

// What the opaque handles of the C interface hold.

struct PdfDocument {
    std::shared_ptr<poppler::document> document;
};

// A page keeps its document alive, so that closing them in either order is safe.
struct PdfPage {
    std::shared_ptr<poppler::document> document;
    std::unique_ptr<poppler::page> page;
};

struct PdfTextPage {};

// The crop box's size in points as the page is shown, after its own rotation.
struct ShownSize {
    double width = 0;
    double height = 0;
};
ShownSize ShownSizeOf(const poppler::page& page);

// Small pixel blocks come from calloc, page-sized ones are mapped
// (mappedBytes); the caller's own pixels are left alone (borrowed).
struct PixelsDeleter {
    size_t mappedBytes = 0;
    bool borrowed = false;
    void operator()(uint8_t* pixels) const;
};

// A rectangle of the bitmap, already clipped to it.
struct PixelBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct PdfBitmap {
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes from one row to the next
    std::unique_ptr<uint8_t[], PixelsDeleter> pixels;
    // The last fill, not yet written: a page drawn over it next writes every
    // pixel of its box, so only what lies outside that box is ever filled.
    std::optional<PixelBox> pendingFill;
    uint32_t pendingColour = 0;

    static constexpr int kBytesPerPixel = 4;
    uint8_t* Row(int y) const { return pixels.get() + int64_t(y) * stride; }
};

// Runs the body of an entry point; an exception becomes the fallback result.
template <typename Result, typename Body>
Result Guarded(Result fallback, Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

template <typename Body>
void Guarded(Body body) noexcept {
    try {
        body();
    } catch (...) {
    }
}
