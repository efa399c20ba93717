/*
 * Brings a picture to 32-bit pixels on the way in, after which the image format alone decides how
 * Premultiply and Draw treat it. Load goes through Attach, so both ways in end in the same
 * formats.
 */
#include "CImage.h"

#include "CDC.h"

#include <QImageReader>

bool CImage::Load(const QString& path) {
    QImageReader reader(path);
    QImage picture = reader.read();
    if (picture.isNull()) {
        m_image = QImage();
        return false;
    }
    Attach(picture);
    return true;
}

void CImage::Attach(const QImage& picture) {
    m_image = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

void CImage::Premultiply() {
    // A picture without alpha or already premultiplied stops here, so a second call cannot darken
    // it again.
    if (m_image.format() != QImage::Format_ARGB32) return;
    for (int y = 0; y < m_image.height(); ++y) {
        auto* pixel = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        for (int x = 0; x < m_image.width(); ++x, ++pixel) {
            const int alpha = qAlpha(*pixel);
            *pixel = qRgba(qRed(*pixel) * alpha / 255, qGreen(*pixel) * alpha / 255, qBlue(*pixel) * alpha / 255, alpha);
        }
    }
    // The same bytes, now read as premultiplied: Qt draws them without a second premultiply.
    m_image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
}

void CImage::Draw(CDC& dc, const CRect& dest, const CRect& source) const {
    if (m_image.format() == QImage::Format_ARGB32) {
        // The blend reads every pixel as premultiplied, as GDI's does.
        QImage asPremultiplied = m_image;
        // The format change detaches this copy, so m_image stays straight and a later Premultiply
        // still works.
        asPremultiplied.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        dc.DrawPicture(asPremultiplied, dest, source);
        return;
    }
    dc.DrawPicture(m_image, dest, source);
}
