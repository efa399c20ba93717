#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

// The picture that follows the cursor during a drag: a small frameless window
// that takes no input, so the window under it keeps receiving the mouse.
class DragImageWindow : public QWidget {
    Q_OBJECT
public:
    // The hot spot is the point of the picture that is held at the cursor.
    DragImageWindow(const QPixmap& picture, const QPoint& hotSpot);

    // Places the hot spot 3 pixels right of and below the cursor.
    void MoveTo(const QPoint& globalCursor);
    const QPixmap& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QPoint m_ptHotSpot;
};
