#include "CGdipButton.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Row vector times a matrix that scales red, green and blue and adds an
// offset to each; alpha stays as it is.
QImage TransformColours(const QImage& picture, double scale, double offset) {
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    const auto channel = [&](int value) {
        return std::clamp(static_cast<int>(std::lround(value * scale + offset * 255)), 0, 255);
    };
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(channel(qRed(p)), channel(qGreen(p)), channel(qBlue(p)), qAlpha(p));
        }
    }
    return result;
}

// Grey by the luminance of each pixel, lightened halfway towards white so that
// the button reads as unavailable; alpha stays as it is.
QImage Greyed(const QImage& picture) {
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = line[x];
            const double luminance = 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
            const int grey = static_cast<int>(std::lround((luminance + 255) / 2));
            line[x] = qRgba(grey, grey, grey, qAlpha(p));
        }
    }
    return result;
}

// The hot look of the alternate set is lifted less than the standard one.
constexpr double kStdHotOffset = 0.1;
constexpr double kAltHotOffset = 0.05;

}  // namespace

CGdipButton::CGdipButton(QWidget* parent) : QAbstractButton(parent) {
    connect(this, &QAbstractButton::pressed, this, &CGdipButton::OnPressed);
}

bool CGdipButton::LoadStdImage(int id, const QString& type) { return LoadImage(m_std, id, type); }

bool CGdipButton::LoadAltImage(int id, const QString& type) {
    m_bHasAlt = true;
    return LoadImage(m_alt, id, type);
}

bool CGdipButton::LoadImage(LookSet& set, int id, const QString& type) {
    set.looks = {};
    m_bLooksBuilt = false;
    const bool loaded = set.picture.Load(id, type);
    update();
    return loaded;
}

void CGdipButton::EnableToggle(bool toggle) {
    if (m_bHasAlt) m_bToggle = toggle;
}

void CGdipButton::SetAltState(bool alternate) {
    m_bAltShown = alternate;
    update();
}

void CGdipButton::SetEnabledLook(bool enabled) {
    m_bDisabledLook = !enabled;
    update();
}

void CGdipButton::OnPressed() {
    if (m_bToggle) m_bAltShown = !m_bAltShown;
}

// The looks are made once, at the size the button has when it first paints
// after a picture was loaded.
void CGdipButton::BuildLooks() {
    if (m_bLooksBuilt || !m_std.picture.IsLoaded()) return;
    BuildSet(m_std, size(), kStdHotOffset);
    if (m_bHasAlt) BuildSet(m_alt, size(), kAltHotOffset);
    m_bLooksBuilt = true;
}

void CGdipButton::BuildSet(LookSet& set, const QSize& size, double hotOffset) {
    if (!set.picture.IsLoaded() || !set.looks[Normal].isNull()) return;
    const QImage& picture = set.picture.Image();
    const auto stretched = [&](const QImage& look) {
        return look.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    set.looks[Normal] = stretched(TransformColours(picture, 1.0, 0));
    set.looks[Pressed] = stretched(TransformColours(picture, 0.9, 0));
    set.looks[Hot] = stretched(TransformColours(picture, 1.05, hotOffset));
    set.looks[Disabled] = stretched(Greyed(picture));
}

void CGdipButton::paintEvent(QPaintEvent*) {
    BuildLooks();
    // A toggle button flipped its set when the press began; while it is held
    // down it still shows the pressed look of the set it was pressed in.
    const bool alternate = isDown() && m_bToggle ? !m_bAltShown : m_bAltShown;
    const Look look = m_bDisabledLook ? Disabled : isDown() ? Pressed : m_bHot ? Hot : Normal;
    const QImage& picture = (alternate ? m_alt : m_std).looks[look];
    if (picture.isNull()) return;  // only the parent's background shows
    QPainter(this).drawImage(0, 0, picture);
}

void CGdipButton::enterEvent(QEnterEvent* event) {
    m_bHot = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CGdipButton::leaveEvent(QEvent* event) {
    m_bHot = false;
    update();
    QAbstractButton::leaveEvent(event);
}
