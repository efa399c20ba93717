#pragma once

#include "ImageButtonLine.h"

#include <QAbstractButton>
#include <QImage>

#include <array>
#include <vector>

// The large choice button of the file conflict dialog: an icon at the left
// and several text lines, each with its own font, colour and rectangle,
// inside a rounded frame that lights up under the mouse. A line too wide for
// its rectangle wraps inside it.
class CImageButtonOneEx : public QAbstractButton {
    Q_OBJECT
public:
    explicit CImageButtonOneEx(QWidget* parent = nullptr);

    void SetIconIndex(int index) { m_nIconIndex = index; }
    void AddLine(const ImageButtonLine& line) { m_vecLines.push_back(line); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void DrawLine(QPainter& painter, const ImageButtonLine& line, int textOffset) const;

    std::array<QImage, 4> m_icons;
    int m_nIconIndex = 0;
    bool m_bHovered = false;
    std::vector<ImageButtonLine> m_vecLines;
};
