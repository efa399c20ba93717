/*
 * The setters only store colours, font, caption and layout choices and ask for a repaint; the
 * drawing happens in paintEvent, which does not use the painting of QGroupBox. It measures the
 * caption, lets one of two styles draw the frame and fill the area behind the caption, and then
 * writes the text into the rectangle that style returned. Both styles work inside the widget's
 * rectangle less one pixel on each side.
 */
#include "CXPGroupBox.h"

#include <QPainter>

namespace {

// Takes the place of both the border and the caption band colour while the box is disabled.
const QColor kDisabledLine(188, 188, 188);
constexpr int kCornerRadius = 5;  // a 10 × 10 corner ellipse

}  // namespace

// The colours and the font are read once here; a later change of the widget's palette or font does
// not reach these members.
CXPGroupBox::CXPGroupBox(QWidget* parent)
    : QGroupBox(parent),
      m_crBorder(palette().color(QPalette::Dark)),
      m_crCaptionBand(palette().color(QPalette::Button)),
      m_crClient(palette().color(QPalette::Button)),
      m_crCaptionText(palette().color(QPalette::WindowText)),
      m_captionFont(font()) {}

CXPGroupBox& CXPGroupBox::Repaint() {
    update();
    // The group style leaves the inside of the frame unfilled, so the parent's area beneath it is
    // repainted too.
    if (parentWidget() != nullptr) parentWidget()->update(geometry());
    return *this;
}

CXPGroupBox& CXPGroupBox::SetBorderColor(COLORREF colour) {
    m_crBorder = ColorFromRef(colour);
    return Repaint();
}

CXPGroupBox& CXPGroupBox::SetLineThickness(int thickness) {
    m_nLineThickness = thickness;
    return Repaint();
}

CXPGroupBox& CXPGroupBox::SetCaptionTextColor(COLORREF colour) {
    m_crCaptionText = ColorFromRef(colour);
    return Repaint();
}

CXPGroupBox& CXPGroupBox::SetBackgroundColors(COLORREF captionBand, COLORREF client) {
    // The client colour shows only in the window style; the group style uses just the band colour,
    // behind its caption.
    m_crCaptionBand = ColorFromRef(captionBand);
    m_crClient = ColorFromRef(client);
    return Repaint();
}

CXPGroupBox& CXPGroupBox::SetBackgroundColor(COLORREF colour) {
    return SetBackgroundColors(colour, colour);
}

CXPGroupBox& CXPGroupBox::SetGroupStyle(int style) {
    m_nGroupStyle = style;
    return Repaint();
}

CXPGroupBox& CXPGroupBox::SetText(const QString& text) {
    m_strText = text;
    // The padding keeps the frame line off the letters. An empty text gives a caption of two
    // spaces, which is not empty, so paintEvent does not fall back to title() after this.
    m_strCaption = QStringLiteral(" ") + text + QStringLiteral(" ");
    return Repaint();
}

CXPGroupBox& CXPGroupBox::SetFontBold(bool bold) {
    m_captionFont.setWeight(bold ? QFont::Bold : QFont::Normal);
    return Repaint();
}

CXPGroupBox& CXPGroupBox::SetFontName(const QString& face) {
    // A GDI face name holds 31 characters and a terminator; longer names are cut to that.
    m_captionFont.setFamilies({face.left(31)});
    return Repaint();
}

CXPGroupBox& CXPGroupBox::SetFontUnderline(bool underline) {
    m_captionFont.setUnderline(underline);
    return Repaint();
}

CXPGroupBox& CXPGroupBox::SetFontItalic(bool italic) {
    m_captionFont.setItalic(italic);
    return Repaint();
}

CXPGroupBox& CXPGroupBox::SetFontSize(int points) {
    // Qt ignores a size of zero or less with a warning, and the earlier size stays.
    m_captionFont.setPointSize(points);
    return Repaint();
}

CXPGroupBox& CXPGroupBox::SetFont(const QFont& font) {
    // Replaces the whole font, including weight, face, size and slant set before.
    m_captionFont = font;
    return Repaint();
}

CXPGroupBox& CXPGroupBox::SetAlignment(int alignment) {
    // Values other than 1 and 2 fall back to left.
    m_nAlignment = alignment == 1 || alignment == 2 ? alignment : 0;
    return Repaint();
}

void CXPGroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect rc = rect().adjusted(1, 1, -1, -1);
    painter.setFont(m_captionFont);
    // A box that was given only a Qt title takes its caption from there.
    if (m_strCaption.isEmpty() && !title().isEmpty()) m_strCaption = QStringLiteral(" ") + title() + QStringLiteral(" ");
    const QFontMetrics metrics(m_captionFont);
    // QSize() is -1 by -1. Without a caption the group frame therefore starts at the very top, as
    // -1 / 2 is 0, and the window style's band is 3 pixels high.
    const QSize caption =
        m_strCaption.isEmpty() ? QSize() : QSize(metrics.horizontalAdvance(m_strCaption), metrics.height());
    const QColor line = isEnabled() ? m_crBorder : kDisabledLine;
    const QColor band = isEnabled() ? m_crCaptionBand : kDisabledLine;
    const QRect captionRect = m_nGroupStyle == 0 ? DrawGroupStyle(painter, rc, caption, line, band)
                                                 : DrawWindowStyle(painter, rc, caption, line, band);
    // The text comes last because both styles fill the area under it.
    painter.setPen(m_crCaptionText);
    painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                     m_strCaption);
}

QRect CXPGroupBox::DrawGroupStyle(QPainter& painter, const QRect& rc, QSize caption, const QColor& line,
                                  const QColor& band) const {
    // For rc starting at x 1 with width 198 and a caption 40 wide, left is 11 when aligned left,
    // 80 when centred and 149 when aligned right.
    int left = rc.left() + 10;
    if (m_nAlignment == 1) left = rc.left() + (rc.width() - caption.width()) / 2;
    if (m_nAlignment == 2) left = rc.left() + rc.width() - 10 - caption.width();
    const QRect captionRect(left, rc.top(), caption.width(), caption.height());
    // The frame starts half a caption height down, so its top line runs through the middle of the
    // text: 8 pixels down for a height of 16.
    const QRect frame = rc.adjusted(0, caption.height() / 2, 0, 0);
    painter.setPen(QPen(line, m_nLineThickness));
    painter.setBrush(Qt::NoBrush);
    // The outline of a one pixel pen reaches one pixel past the rectangle on the right and bottom,
    // hence the -1.
    painter.drawRoundedRect(frame.adjusted(0, 0, -1, -1), kCornerRadius, kCornerRadius);
    painter.fillRect(captionRect, band);  // hides the frame line behind the caption
    return captionRect;
}

QRect CXPGroupBox::DrawWindowStyle(QPainter& painter, const QRect& rc, QSize caption, const QColor& line,
                                   const QColor& band) const {
    // The 4 extra pixels are 2 above and 2 below the caption, matching the offset of the returned
    // rectangle.
    const QRect bandRect(rc.left(), rc.top(), rc.width(), caption.height() + 4);
    painter.setPen(QPen(line, m_nLineThickness));
    painter.setBrush(band);
    // The whole box is filled with the band colour first, and the client rectangle then covers all
    // below the band. Its square corners hide the rounded ones at the bottom, and its top edge
    // forms the line under the band.
    painter.drawRoundedRect(rc.adjusted(0, 0, -1, -1), kCornerRadius, kCornerRadius);
    const QRect client(rc.left(), rc.top() + caption.height() + 4, rc.width(), rc.height() - caption.height() - 4);
    painter.setBrush(m_crClient);
    painter.drawRect(client.adjusted(0, 0, -1, -1));
    int left = bandRect.left() + 2;
    if (m_nAlignment == 1) left = bandRect.left() + (bandRect.width() - caption.width()) / 2;
    if (m_nAlignment == 2) left = rc.left() + rc.width() - 2 - caption.width();
    return QRect(left, bandRect.top() + 2, caption.width(), caption.height());
}
