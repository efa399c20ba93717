#include "GdiFont.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

QFont MakeGdiFont(const QString& face, int cellHeight, int width) {
    QFont font(face);
    if (cellHeight <= 0) return font;
    font.setPixelSize(cellHeight);
    // Qt sizes the em square; scale it so that ascent + descent is the height.
    const double measured = QFontMetricsF(font).height();
    if (measured > 0) font.setPixelSize(std::max(1, static_cast<int>(std::lround(cellHeight * cellHeight / measured))));
    if (width > 0) {
        const double average = QFontMetricsF(font).averageCharWidth();
        if (average > 0) font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * width / average)), 1, 4000));
    }
    return font;
}
