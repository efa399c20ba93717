#pragma once

#include "ControlDefs.h"

#include <QLabel>

// A speech bubble with rounded corners and an optional pointer on its top
// edge, showing the window text. The setters only store; the caller repaints.
class CStaticBubble : public QLabel {
    Q_OBJECT
public:
    explicit CStaticBubble(QWidget* parent = nullptr);

    void SetShowArrow(bool show) { m_nShowArrow = show ? 1 : 0; }
    void SetTextColor(COLORREF colour) { m_crText = colour; }
    void SetBubbleColor(COLORREF colour) { m_crBubble = colour; }
    void SetRadius(int radius) { m_nRadius = radius; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPainterPath BubblePath(const QRect& rc) const;
    void DrawLines(QPainter& painter, const QRect& rc) const;

    int m_nRadius = 0;
    COLORREF m_crBubble = RGB(255, 255, 255);
    COLORREF m_crText = RGB(0, 0, 0);
    int m_nShowArrow = 1;
};
