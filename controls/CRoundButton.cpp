/*
 * Paints a caption, with an icon to its left once both state icons are loaded, and fills no
 * background, so whatever the parent draws shows through. The enabled state picks the icon and the
 * text colour at each paint.
 */
#include "CRoundButton.h"

#include "GdiFont.h"
#include "PlaceControl.h"

#include <CAppUtility.h>

#include <QPainter>

CRoundButton::CRoundButton(QWidget* parent)
    : QAbstractButton(parent),
      m_font(MakeGdiFont(QString::fromUtf8("宋体"), static_cast<int>(12 * g_AppUtility.GetScale()))) {}

bool CRoundButton::Create(const QString& caption, const QRect& rect, QWidget* parent, int id) {
    setText(caption);
    PlaceControl(*this, parent, rect, id);
    return true;
}

void CRoundButton::LoadIcons(int enabledId, int disabledId, const QString& type) {
    m_iconEnabled.Load(enabledId, type);
    m_iconDisabled.Load(disabledId, type);
    update();
}

const QPixmap& CRoundButton::CaptureImage() {
    // Grabbing the parent's area takes the background along; without a parent the button grabs
    // just itself. The next call overwrites the returned pixmap.
    m_captured = parentWidget() ? parentWidget()->grab(geometry()) : grab();
    return m_captured;
}

void CRoundButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect caption = rect();
    if (m_iconEnabled.IsLoaded() && m_iconDisabled.IsLoaded()) {
        const QImage& icon = (isEnabled() ? m_iconEnabled : m_iconDisabled).Image();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // In a button 40 high the icon starts at y 8; the caption starts at x 28.
        painter.drawImage(QRect(0, (height() - kIconSize) / 2, kIconSize, kIconSize), icon);
        caption.setLeft(kIconSize + 4);
    }
    painter.setFont(m_font);
    painter.setPen(isEnabled() ? m_clrText : QColor(188, 188, 188));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
