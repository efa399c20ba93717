/*
 * Paints one picture file as a see-through window. Each paint builds the surface anew from the
 * stored path and the current size, so SetImageFile and resizing need no cached image to be
 * refreshed.
 */
#include "CDlgFloatingImage.h"

#include "ColourKey.h"
#include "DialogUnits.h"

#include <QPainter>

namespace {

constexpr int kOpacity = 150;

}  // namespace

CDlgFloatingImage::CDlgFloatingImage(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("369"));
    setAttribute(Qt::WA_TranslucentBackground);
    resize(DialogUnitsToPixels(0, 0, 316, 182).size());
}

void CDlgFloatingImage::SetImageFile(const QString& path) {
    m_strImageFile = path;
    update();
}

// The picture is read afresh at every paint; the stamps are small.
QImage CDlgFloatingImage::Surface(const QString& path, const QSize& size) {
    QImage surface(size, QImage::Format_ARGB32_Premultiplied);
    // White must go in first: areas the picture leaves transparent, or the whole surface when the
    // file can't be read, then count as white.
    surface.fill(Qt::white);
    const QImage picture(path);
    if (!picture.isNull()) {
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(surface.rect(), picture);
    }
    return ApplyWhiteColourKey(surface, kOpacity);
}

void CDlgFloatingImage::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, Surface(m_strImageFile, size())); }
