/*
 * Renders a widget to an image and counts the pixels near a wanted colour, so that a test can
 * check drawing without asking for exact shades.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

// Pixel checks on rendered widgets.
inline QImage Render(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Each channel must be within the tolerance by itself; alpha is ignored.
inline bool IsNear(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Pixels of the area within the tolerance of a colour.
inline int CountNear(const QImage& image, const QRect& area, QColor colour, int tolerance = 40) {
    int count = 0;
    // Keeps pixelColor inside the image; an area wholly outside gives 0.
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (IsNear(image.pixelColor(x, y), colour, tolerance)) ++count;
        }
    }
    return count;
}
