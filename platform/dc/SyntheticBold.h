#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

// Bold asked of a face that has no bold of its own (the regular script and
// Song faces the Windows names map onto). GDI emboldens such a face from
// weight 600 on, at every size; Qt emboldens only from 700, and not at the
// sizes it draws as outlines, so the device context draws these texts as
// outlines widened by a stroke, as FreeType's emboldening widens them.
class SyntheticBold {
public:
    static bool Needed(const QFont& font);
    // The text with its baseline's left end at the point.
    static void Draw(QPainter& painter, const QPointF& baseline, const QString& text, const QFont& font,
                     const QColor& colour);
};
