/*
 * Builds a font whose pixel size is derived from a GDI-style height.
 */
#include "GdiFont.h"

#include <QFontMetricsF>

#include <cmath>

QFont MakeGdiFont(const QString& face, int height, int weight) {
    QFont font(face);
    font.setWeight(static_cast<QFont::Weight>(weight));
    if (height < 0) {
        font.setPixelSize(-height);
    } else if (height > 0) {
        // Measures the cell at 100 pixels and scales back: a cell of 125 turns height 20 into 16.
        constexpr int probe = 100;
        font.setPixelSize(probe);
        const QFontMetricsF metrics(font);
        const qreal cell = metrics.ascent() + metrics.descent();
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * probe / cell))));
    }
    return font;
}
