#include "SparsePicture.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Each channel × alpha / 255 as Qt's raster blend rounds it.
QRgb ByteMul(QRgb pixel, unsigned alpha) {
    quint64 t = ((quint64(pixel) | (quint64(pixel) << 24)) & 0x00ff00ff00ff00ffULL) * alpha;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return QRgb(t) | QRgb(t >> 24);
}

void BlendPixel(QRgb& page, QRgb picture) {
    if (picture >= 0xff000000u) page = picture;
    else if (picture != 0) page = picture + ByteMul(page, qAlpha(~picture));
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
    const bool blendable = image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied;
    // A shared image would be copied by the write below and part from the
    // buffer the painter draws into.
    return blendable && image->isDetached() ? image : nullptr;
}

}  // namespace

SparsePicture::SparsePicture(const QImage& picture) : m_picture(picture) {
    if (m_picture.format() != QImage::Format_ARGB32_Premultiplied) return;
    m_rowStarts.reserve(size_t(m_picture.height()) + 1);
    for (int y = 0; y < m_picture.height(); ++y) {
        m_rowStarts.push_back(m_runs.size());
        const auto* row = reinterpret_cast<const QRgb*>(m_picture.constScanLine(y));
        for (int x = 0; x < m_picture.width();) {
            while (x < m_picture.width() && row[x] == 0) ++x;
            const int left = x;
            while (x < m_picture.width() && row[x] != 0) ++x;
            if (x > left) m_runs.push_back({left, x});
        }
    }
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
    const int firstRow = std::max(0, -origin.y());
    const int lastRow = std::min(m_picture.height(), page->height() - origin.y());
    uchar* const bits = page->bits();
    for (int y = firstRow; y < lastRow; ++y)
        BlendRow(y, reinterpret_cast<QRgb*>(bits + qsizetype(origin.y() + y) * page->bytesPerLine()), origin.x(),
                 page->width());
    return true;
}

void SparsePicture::BlendRow(int pictureRow, QRgb* pageRow, int shift, int pageWidth) const {
    const auto* row = reinterpret_cast<const QRgb*>(m_picture.constScanLine(pictureRow));
    for (size_t run = m_rowStarts[size_t(pictureRow)]; run < m_rowStarts[size_t(pictureRow) + 1]; ++run) {
        const int left = std::max(m_runs[run].left, -shift);
        const int right = std::min(m_runs[run].right, pageWidth - shift);
        for (int x = left; x < right; ++x) BlendPixel(pageRow[x + shift], row[x]);
    }
}
