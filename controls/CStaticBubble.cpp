/*
 * Draws the label's text on a filled rounded shape. With the pointer on, the body moves down to
 * make room for it and the text is one elided line; with it off, DrawLines spreads the text's
 * lines over the height.
 */
#include "CStaticBubble.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kArrowDrop = 8;  // the body starts this much lower when the pointer shows

}  // namespace

CStaticBubble::CStaticBubble(QWidget* parent) : QLabel(parent) {}

QPainterPath CStaticBubble::BubblePath(const QRect& rc) const {
    const double r = m_nRadius;
    const double L = rc.left(), T = rc.top(), W = rc.width(), H = rc.height();
    QPainterPath path;
    path.moveTo(L + r, T);
    if (m_nShowArrow) {
        path.lineTo(L + 2 * r, T);
        // The tip lies at y 0, the widget's top edge, not relative to rc; the 8 pixels by which
        // the body was lowered are the pointer's height.
        path.lineTo(L + 2 * r + 6, 0);
        path.lineTo(L + 2 * r + 12, T);
    }
    path.lineTo(L + W - r, T);
    // Qt counts angles anticlockwise, so the negative sweeps follow the outline clockwise. A
    // radius of 0 leaves square corners.
    path.arcTo(L + W - 2 * r, T, 2 * r, 2 * r, 90, -90);
    path.lineTo(L + W, T + H - r);
    path.arcTo(L + W - 2 * r, T + H - 2 * r, 2 * r, 2 * r, 0, -90);
    path.lineTo(L + r, T + H);
    path.arcTo(L, T + H - 2 * r, 2 * r, 2 * r, 270, -90);
    path.lineTo(L, T + r);
    path.arcTo(L, T, 2 * r, 2 * r, 180, -90);
    path.closeSubpath();
    return path;
}

void CStaticBubble::paintEvent(QPaintEvent*) {
    QRect rc = rect();
    if (rc.isEmpty()) return;
    if (m_nShowArrow) rc.setTop(rc.top() + kArrowDrop);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor bubble = ColorFromRef(m_crBubble);
    painter.setPen(QPen(bubble, 1));
    painter.setBrush(bubble);
    // One pixel less in width and height keeps the outline's right and bottom edges inside the
    // widget.
    painter.drawPath(BubblePath(rc.adjusted(0, 0, -1, -1)));

    rc.adjust(2 * m_nRadius, 0, -2 * m_nRadius, 0);
    painter.setPen(ColorFromRef(m_crText));
    painter.setFont(font());
    if (m_nShowArrow) {
        const QString shown = painter.fontMetrics().elidedText(text(), Qt::ElideRight, rc.width());
        painter.drawText(rc, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    } else {
        DrawLines(painter, rc.adjusted(16, 0, -16, 0));
    }
}

void CStaticBubble::DrawLines(QPainter& painter, const QRect& rc) const {
    const QString content = text();
    const int lineHeight = static_cast<int>(1.2 * painter.fontMetrics().height());
    // A text that begins with a line break stays one line.
    const QStringList lines = content.startsWith(QStringLiteral("\r\n")) ? QStringList{content}
                                                                          : content.split(QStringLiteral("\r\n"));
    const int count = static_cast<int>(lines.size());
    // Equal gaps go above, between and below the lines. Two lines of 24 in a height of 100 give a
    // gap of 17 and bands at 17 and 58. If the lines need more than the height, the gap turns
    // negative and the bands overlap.
    const int gap = (rc.height() - count * lineHeight) / (count + 1);
    for (int i = 0; i < count; ++i) {
        const QRect band(rc.left(), rc.top() + (i + 1) * gap + i * lineHeight, rc.width(), lineHeight);
        const QString shown = painter.fontMetrics().elidedText(lines[i], Qt::ElideRight, band.width());
        painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
}
