#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QImage>

#include <array>

// The outcome of one automatic invoice check: a state icon and a caption in
// the state's colour (0 passed, 1 failed, 2 not checked, 3 warning).
class CImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CImageButton(int iconSize, QWidget* parent = nullptr);

    // Places the button in the parent with the control id as its object name.
    bool Create(const QString& caption, const QRect& rect, QWidget* parent, int id, int state, int fontHeight,
                int textGap);
    void SetBkColor(const QColor& colour) { m_clrBackground = colour; }
    // Repaints before it returns.
    void SetSelected(bool selected);
    bool IsSelected() const { return m_bSelected; }
    int State() const { return m_nState; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor TextColour() const;

    bool m_bSelected = false;
    int m_nIconSize;
    std::array<QImage, 4> m_icons;
    QFont m_font;
    int m_nState = 0;
    QColor m_clrBackground = Qt::white;
    int m_nTextGap = 0;
};
