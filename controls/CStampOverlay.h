#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

// The state stamp that a title pane floats over its form: a child of the
// main frame above the work areas (window systems such as Wayland do not let
// a program place a window of its own on the screen), placed by screen
// coordinates, drawn as the floating picture window draws it and transparent
// to the mouse.
class CStampOverlay : public QWidget {
    Q_OBJECT
public:
    // The overlay lies in the top-level window of the owner.
    explicit CStampOverlay(QWidget* owner);

    // Moves it onto the screen rectangle, shows it above its siblings and
    // shows the picture (nothing for an empty or unreadable path).
    void ShowAt(const QRect& screenRect, const QString& path);
    // The title strips' stamp: a square of 12% of the screen height from 65%
    // of the strip's width, reaching 3% of the screen height above the
    // strip, whatever the strip's own height; shown as ShowAt shows it.
    void ShowOver(const QWidget& strip, const QString& path);
    void SetImageFile(const QString& path);
    const QString& ImageFile() const { return m_strImageFile; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strImageFile;
};

// The screen's height in pixels, the vertical resolution the stamps are
// sized by; a height set for tests stands in for it until cleared with 0.
int GetScreenHeight();
void SetScreenHeightForTests(int height);
