/*
 * Converts dialog units to pixels by rounded proportion, with base units either scaled from the
 * 8-point font or measured from a named one.
 */
#include "DialogUnits.h"

#include <CAppUtility.h>

#include <QFont>
#include <QFontMetricsF>

#include <cmath>

namespace {

int Scaled(int units, double base, int perBase) { return static_cast<int>(std::lround(units * base / perBase)); }

}  // namespace

QRect DialogUnitsToPixels(int x, int y, int width, int height) {
    const double scale = g_AppUtility.GetScale();
    return MapDialogRect(QRect(x, y, width, height), QSizeF(6 * scale, 13 * scale));
}

// The average width is that of the 52 Latin letters, rounded, as the
// template's measurement takes it.
QSizeF DialogBaseUnits(const QString& face, int pointSize) {
    QFont font(face);
    font.setPointSize(pointSize);
    const QFontMetricsF metrics(font);
    const double letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // letters / 26 is twice the average width, so adding 1 and halving rounds to the nearest
    // pixel: 338 gives 13, then 7 for an average of 6.5.
    return QSizeF(std::floor((letters / 26 + 1) / 2), std::ceil(metrics.height()));
}

QRect MapDialogRect(const QRect& units, const QSizeF& baseUnits) {
    // Position and size round separately: with base width 6, x 1 and width 1 both become 2.
    return QRect(Scaled(units.x(), baseUnits.width(), 4), Scaled(units.y(), baseUnits.height(), 8),
                 Scaled(units.width(), baseUnits.width(), 4), Scaled(units.height(), baseUnits.height(), 8));
}
