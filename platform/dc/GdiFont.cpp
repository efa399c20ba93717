/*
 * Maps a GDI font request onto a QFont sized in pixels. Height is settled before width, because
 * the stretch is worked out from the average character width at the final size.
 */
#include "GdiFont.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

QFont MakeGdiFont(const QString& face, int height, int width, int weight, bool italic, bool underline) {
    QFont font(face);
    font.setWeight(static_cast<QFont::Weight>(weight <= 0 ? 400 : weight));
    font.setItalic(italic);
    font.setUnderline(underline);
    if (height < 0) {
        font.setPixelSize(-height);
    } else if (height > 0) {
        // Qt sizes the em square; scale it so that ascent + descent is the height.
        constexpr int probe = 100;
        font.setPixelSize(probe);
        const QFontMetricsF metrics(font);
        const qreal cell = metrics.ascent() + metrics.descent();
        // With a probe cell of 125, a height of 20 gives 16.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * probe / cell))));
    }
    if (width > 0) {
        const double average = QFontMetricsF(font).averageCharWidth();
        // Width 6 against an average of 8 gives 75; QFont takes 1 to 4000.
        if (average > 0) font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * width / average)), 1, 4000));
    }
    return font;
}
