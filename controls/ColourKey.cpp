/*
 * Works on a converted copy, so the caller's surface keeps its pixels.
 */
#include "ColourKey.h"

QImage ApplyWhiteColourKey(const QImage& surface, int opacity) {
    QImage keyed = surface.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            const QRgb pixel = line[x];
            const bool white = qRed(pixel) == 255 && qGreen(pixel) == 255 && qBlue(pixel) == 255;
            // The source's own alpha plays no part: half-transparent white is keyed out as well.
            line[x] = white ? qRgba(0, 0, 0, 0) : qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), opacity);
        }
    }
    return keyed;
}
