/*
 * Paints text as a filled outline with a stroke of the same colour around it, for fonts of weight
 * 600 or more whose family offers no style that heavy. Needed makes that decision; Draw paints
 * without asking it again.
 */
#include "SyntheticBold.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int kFirstBoldWeight = 600;
// FreeType widens an outline by an em / 24 in all.
constexpr double kStrokePerEm = 1.0 / 24;

bool HasOwnBold(const QString& family) {
    static QHash<QString, bool> known;
    const auto found = known.constFind(family);
    // The answer is kept for each family name, so the styles of a family are enumerated once per
    // process.
    if (found != known.cend()) return *found;
    bool bold = false;
    for (const QString& style : QFontDatabase::styles(family))
        bold = bold || QFontDatabase::weight(family, style) >= kFirstBoldWeight;
    known.insert(family, bold);
    return bold;
}

}  // namespace

bool SyntheticBold::Needed(const QFont& font) {
    // QFontInfo gives the family Qt really matched, which can differ from the one the font asks
    // for.
    return font.weight() >= kFirstBoldWeight && !HasOwnBold(QFontInfo(font).family());
}

void SyntheticBold::Draw(QPainter& painter, const QPointF& baseline, const QString& text, const QFont& font,
                         const QColor& colour) {
    QFont outline = font;
    outline.setWeight(QFont::Normal);  // the outline itself, not Qt's own emboldening on top
    QPainterPath path;
    path.addText(baseline, outline, text);
    const qreal em = QFontInfo(font).pixelSize();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is centred on the outline, so half of it lies outside: at 48 pixels per em the
    // pen is 2 pixels wide and each edge moves out by 1.
    painter.setPen(QPen(colour, em * kStrokePerEm, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(colour);
    painter.drawPath(path);
    if (font.underline()) {
        const QFontMetricsF metrics(outline);
        const qreal y = baseline.y() + metrics.underlinePos();
        painter.setPen(QPen(colour, std::max<qreal>(1, metrics.lineWidth() * 1.5)));
        painter.drawLine(QPointF(baseline.x(), y), QPointF(baseline.x() + metrics.horizontalAdvance(text), y));
    }
    painter.restore();
}
