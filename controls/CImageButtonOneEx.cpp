/*
 * Paints a framed button from an icon index and a list of text lines, all read anew on each
 * repaint. paintEvent draws the frame in hover, focus or plain colours, then the icon, then hands
 * each line to DrawLine, which picks single-line or wrapped output by measured width.
 */
#include "CImageButtonOneEx.h"

#include "GdiFont.h"
#include "StateIcons.h"

#include <QPainter>
#include <QTextLayout>

namespace {

constexpr int kIconSize = 32;

// Wraps as an edit control does: at word boundaries, inside a word that is
// longer than the line; a line that does not fit whole is not shown.
void DrawWrapped(QPainter& painter, const QRect& area, const QString& text) {
    // A line has no text or height until its width is set, so each is sized before the height
    // test. With 15 pixel lines in a 40 pixel area two are kept, as the third would end at 45.
    QTextLayout layout(text, painter.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<QTextLine> lines;
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        if (y + line.height() > area.height()) break;
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines.push_back(line);
    }
    layout.endLayout();
    for (const QTextLine& line : lines) line.draw(&painter, area.topLeft());
}

}  // namespace

CImageButtonOneEx::CImageButtonOneEx(QWidget* parent)
    : QAbstractButton(parent), m_icons(LoadStateIcons(kIconSize)) {}

void CImageButtonOneEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = height();
    // Hover wins over focus.
    const QColor pen = m_bHovered ? QColor(0, 0, 200) : hasFocus() ? QColor(0, 0, 192) : QColor(192, 192, 192);
    const QColor fill = m_bHovered ? QColor(240, 240, 200) : QColor(Qt::white);
    painter.setPen(QPen(pen, 2));
    painter.setBrush(fill);
    // The inset of one keeps the 2 pixel pen inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);

    const int iconSide = static_cast<int>(0.08 * w);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_nIconIndex >= 0 && m_nIconIndex < 4)
        painter.drawImage(QRect(5, static_cast<int>((h - 0.08 * w) / 2), iconSide, iconSide), m_icons[m_nIconIndex]);

    // At width 400 the icon is 32 wide and the text starts 42 further right.
    const int textOffset = static_cast<int>(0.08 * w + 10);
    for (const ImageButtonLine& line : m_vecLines) DrawLine(painter, line, textOffset);
}

// The offset comes off both sides, plus 10 more on the right: at offset 42 a 400 pixel rectangle
// leaves 306 for text. An invalid colour means black.
void CImageButtonOneEx::DrawLine(QPainter& painter, const ImageButtonLine& line, int textOffset) const {
    painter.setFont(MakeGdiFont(line.fontFace, line.fontHeight, 0, line.fontWeight));
    painter.setPen(line.colour.isValid() ? line.colour : QColor(Qt::black));
    const QRect area = line.rect.adjusted(textOffset, 0, -(textOffset + 10), 0);
    if (painter.fontMetrics().horizontalAdvance(line.text) > area.width())
        DrawWrapped(painter, area, line.text);
    else
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line.text);
}

void CImageButtonOneEx::enterEvent(QEnterEvent* event) {
    m_bHovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CImageButtonOneEx::leaveEvent(QEvent* event) {
    m_bHovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
