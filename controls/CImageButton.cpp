/*
 * Shows a state icon at the left and a caption beside it, both chosen by the state number handed
 * to Create. The constructor loads the icons for one fixed size; Create then supplies state, font
 * and text, and paintEvent reads them all on each repaint.
 */
#include "CImageButton.h"

#include "GdiFont.h"
#include "PlaceControl.h"
#include "StateIcons.h"

#include <QPainter>
#include <QPainterPath>

CImageButton::CImageButton(int iconSize, QWidget* parent)
    : QAbstractButton(parent), m_nIconSize(iconSize), m_icons(LoadStateIcons(iconSize)) {}

bool CImageButton::Create(const QString& caption, const QRect& rect, QWidget* parent, int id, int state,
                          int fontHeight, int textGap) {
    m_nState = state;
    m_nTextGap = textGap;
    m_font = MakeGdiFont(QString::fromUtf8("黑体"), fontHeight);
    setText(caption);
    PlaceControl(*this, parent, rect, id);
    return true;
}

void CImageButton::SetSelected(bool selected) {
    m_bSelected = selected;
    repaint();
}

// State 2 and any unknown number share the grey.
QColor CImageButton::TextColour() const {
    switch (m_nState) {
    case 0: return QColor(10, 200, 10);
    case 1: return QColor(200, 10, 10);
    case 3: return QColor(255, 185, 15);
    default: return QColor(150, 150, 150);
    }
}

void CImageButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int h = height();
    painter.fillRect(rect(), m_clrBackground);
    if (m_bSelected) {
        QPainterPath outline;
        // An eighth of the height: 40 pixels give a radius of 5.
        const qreal corner = 0.25 * h / 2;
        outline.addRoundedRect(QRectF(1, 1, width() - 2, h - 2), corner, corner);
        painter.fillPath(outline, QColor(220, 250, 248));
        painter.strokePath(outline, QPen(QColor(80, 183, 209), 1));
    }
    // The range check guards the array of four; another state shows its caption without an icon.
    if (m_nState >= 0 && m_nState < 4) painter.drawImage(0, (h - m_nIconSize) / 2, m_icons[m_nState]);
    painter.setFont(m_font);
    painter.setPen(TextColour());
    painter.drawText(rect().adjusted(m_nIconSize + m_nTextGap, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
