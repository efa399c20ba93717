#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

// The picture that follows the cursor during a drag: a small frameless window
// that takes no input, so the window under it keeps receiving the mouse.
class DragImageWindow : public QWidget {
    Q_OBJECT
public:
    // The hot spot is the point of the picture that is held 3 pixels right
    // of and below the cursor.
    DragImageWindow(const QPixmap& picture, const QPoint& hotSpot, const QPoint& globalCursor);

    // The window follows once the events come round: moving a window is the
    // platform's work, and of several moves in a row only the last matters.
    void MoveTo(const QPoint& globalCursor);
    const QPixmap& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint PlaceFor(const QPoint& globalCursor) const { return globalCursor + QPoint(3, 3) - m_ptHotSpot; }

    QPixmap m_picture;
    QPoint m_ptHotSpot;
    QPoint m_ptPending;
    bool m_bMovePending = false;
};
