/*
 * Scans a picture once and then blends only what the scan kept. The constructor packs the non-zero
 * pixels into m_pixels, indexed by m_runs and m_rowStarts; BlendOnto checks the painter, finds its
 * image and walks the visible rows, with FetchRow running a few rows ahead of BlendRow. Both clip
 * each run to the page and add a shift to turn picture columns into page columns. A caller that
 * gets false still has the whole picture to draw.
 */
#include "SparsePicture.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace {

// Each channel × alpha / 255 as Qt's raster blend rounds it.
QRgb ByteMul(QRgb pixel, unsigned alpha) {
    // Spreads blue, red, green and alpha over four 16-bit lanes, so one multiplication scales them
    // all; 255 × 255 still fits a lane.
    quint64 t = ((quint64(pixel) | (quint64(pixel) << 24)) & 0x00ff00ff00ff00ffULL) * alpha;
    // Adding the product's high byte and a half makes the shift divide by 255, not 256: 200 × 128
    // = 25600, plus 100 and 128, shifted, gives 100.
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return QRgb(t) | QRgb(t >> 24);
}

void BlendPixel(QRgb& page, QRgb picture) {
    // Values from 0xff000000 up have alpha 255. Otherwise picture channel 128 at alpha 128 over
    // page 255 gives 128 + 127 = 255; no channel carries into the next while the picture's
    // channels do not exceed their alpha.
    if (picture >= 0xff000000u) page = picture;
    else if (picture != 0) page = picture + ByteMul(page, qAlpha(~picture));
}

// The same blend, four pixels at once: an opaque picture pixel multiplies the
// page by 0 and a transparent one by 255, which is exact, so no pixel needs a
// case of its own.
void BlendPixels(QRgb* page, const QRgb* picture, int count) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i lowBytes = _mm_set1_epi32(0x00ff00ff);
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i full = _mm_set1_epi16(0xff);
    const auto byteMul = [&](__m128i channels, __m128i alpha) {
        const __m128i product = _mm_mullo_epi16(channels, alpha);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(product, _mm_srli_epi16(product, 8)), half), 8);
    };
    for (; x + 4 <= count; x += 4) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(picture + x));
        const __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i*>(page + x));
        // 255 − alpha in both 16-bit halves of each pixel.
        const __m128i alpha = _mm_srli_epi32(source, 24);
        const __m128i rest = _mm_sub_epi16(full, _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16)));
        const __m128i redBlue = byteMul(_mm_and_si128(target, lowBytes), rest);
        const __m128i alphaGreen = byteMul(_mm_and_si128(_mm_srli_epi16(target, 8), lowBytes), rest);
        const __m128i scaled = _mm_or_si128(redBlue, _mm_slli_epi16(alphaGreen, 8));
        // A 32-bit add matches BlendPixel's own sum, so a pixel comes out the same here or in the
        // tail loop.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(page + x), _mm_add_epi32(source, scaled));
    }
#endif
    for (; x < count; ++x) BlendPixel(page[x], picture[x]);
}

bool IsWholePixelShift(const QTransform& transform) {
    return transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx()) &&
           transform.dy() == std::floor(transform.dy());
}

QImage* RasterImageOf(QPainter& painter) {
    QPaintDevice* device = painter.device();
    if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
    if (painter.paintEngine() == nullptr || painter.paintEngine()->type() != QPaintEngine::Raster) return nullptr;
    auto* image = static_cast<QImage*>(device);
    // Straight-alpha ARGB32 is left out, since the blend arithmetic holds only for premultiplied
    // or opaque pages.
    const bool blendable = image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied;
    // A shared image would be copied by the write below and part from the
    // buffer the painter draws into.
    return blendable && image->isDetached() ? image : nullptr;
}

}  // namespace

SparsePicture::SparsePicture(const QImage& picture) : m_picture(picture) {
    // Leaves m_rowStarts empty, which BlendOnto answers with false.
    if (m_picture.format() != QImage::Format_ARGB32_Premultiplied) return;
    m_rowStarts.reserve(size_t(m_picture.height()) + 1);
    for (int y = 0; y < m_picture.height(); ++y) {
        m_rowStarts.push_back(m_runs.size());
        const auto* row = reinterpret_cast<const QRgb*>(m_picture.constScanLine(y));
        for (int x = 0; x < m_picture.width();) {
            while (x < m_picture.width() && row[x] == 0) ++x;
            const int left = x;
            while (x < m_picture.width() && row[x] != 0) ++x;
            if (x == left) continue;
            // A first row of 0, 0, A, B, 0, C yields the runs {2, 4, 0} and {5, 6, 2}.
            m_runs.push_back({left, x, m_pixels.size()});
            m_pixels.insert(m_pixels.end(), row + left, row + x);
        }
    }
    // The closing entry gives the last row an end, so y + 1 is a valid index for every row.
    m_rowStarts.push_back(m_runs.size());
}

bool SparsePicture::BlendOnto(QPainter& painter, QPoint topLeft) const {
    if (m_rowStarts.empty() || !painter.isActive() || painter.hasClipping() ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0 ||
        !IsWholePixelShift(painter.deviceTransform()))
        return false;
    QImage* page = RasterImageOf(painter);
    if (page == nullptr) return false;
    const QPoint origin = topLeft + QPoint(int(painter.deviceTransform().dx()), int(painter.deviceTransform().dy()));
    // An origin 5 rows above the page starts at picture row 5; a picture wholly off the page
    // leaves an empty range and still returns true.
    const int firstRow = std::max(0, -origin.y());
    const int lastRow = std::min(m_picture.height(), page->height() - origin.y());
    uchar* const bits = page->bits();
    const auto pageRow = [&](int y) { return reinterpret_cast<QRgb*>(bits + qsizetype(origin.y() + y) * page->bytesPerLine()); };
    // The runs are short and far apart, so the page's lines under them are
    // asked for a few rows early: waiting for each in turn costs more than
    // the blend.
    constexpr int kRowsAhead = 4;
    // Covers the first rows, which the loop below does not fetch, as it asks only for rows four
    // further on.
    for (int y = firstRow; y < std::min(lastRow, firstRow + kRowsAhead); ++y) FetchRow(y, pageRow(y), origin.x(), page->width());
    for (int y = firstRow; y < lastRow; ++y) {
        if (y + kRowsAhead < lastRow) FetchRow(y + kRowsAhead, pageRow(y + kRowsAhead), origin.x(), page->width());
        BlendRow(y, pageRow(y), origin.x(), page->width());
    }
    return true;
}

void SparsePicture::FetchRow(int pictureRow, const QRgb* pageRow, int shift, int pageWidth) const {
#if defined(__SSE2__)
    constexpr int kPixelsPerLine = 64 / int(sizeof(QRgb));
    for (size_t index = m_rowStarts[size_t(pictureRow)]; index < m_rowStarts[size_t(pictureRow) + 1]; ++index) {
        const int left = std::max(m_runs[index].left, -shift);
        const int right = std::min(m_runs[index].right, pageWidth - shift);
        if (right <= left) continue;
        for (int x = left; x < right; x += kPixelsPerLine)
            _mm_prefetch(reinterpret_cast<const char*>(pageRow + x + shift), _MM_HINT_T0);
        // A run need not start on a cache line boundary: 20 pixels from byte 60 of a line are
        // stepped at bytes 60 and 124, but end in the third line.
        _mm_prefetch(reinterpret_cast<const char*>(pageRow + right - 1 + shift), _MM_HINT_T0);
    }
#else
    (void)pictureRow, (void)pageRow, (void)shift, (void)pageWidth;
#endif
}

void SparsePicture::BlendRow(int pictureRow, QRgb* pageRow, int shift, int pageWidth) const {
    for (size_t index = m_rowStarts[size_t(pictureRow)]; index < m_rowStarts[size_t(pictureRow) + 1]; ++index) {
        const Run& run = m_runs[index];
        const int left = std::max(run.left, -shift);
        const int right = std::min(run.right, pageWidth - shift);
        // A run from 10 to 30 with shift -15 is cut to start at column 15, so its first 5 stored
        // pixels are skipped and writing starts at page column 0.
        if (right > left) BlendPixels(pageRow + left + shift, m_pixels.data() + run.first + (left - run.left), right - left);
    }
}
