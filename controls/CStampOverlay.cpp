/*
 * Floats a picture over the owner's top-level window. ShowOver works out a square in screen
 * coordinates from the strip and the screen height, ShowAt maps it into the window and shows the
 * overlay, and paintEvent draws the picture at the overlay's current size.
 */
#include "CStampOverlay.h"

#include "CDlgFloatingImage.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

int g_nScreenHeightForTests = 0;

}  // namespace

int GetScreenHeight() {
    if (g_nScreenHeightForTests > 0) return g_nScreenHeightForTests;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().height() : 0;
}

void SetScreenHeightForTests(int height) { g_nScreenHeightForTests = height; }

CStampOverlay::CStampOverlay(QWidget* owner) : QWidget(owner != nullptr ? owner->window() : nullptr) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    // An explicit hide keeps the overlay from appearing together with its window before ShowAt is
    // called.
    hide();
}

void CStampOverlay::ShowAt(const QRect& screenRect, const QString& path) {
    QWidget* frame = parentWidget();
    const QPoint topLeft = frame != nullptr ? frame->mapFromGlobal(screenRect.topLeft()) : screenRect.topLeft();
    setGeometry(QRect(topLeft, screenRect.size()));
    raise();
    show();
    SetImageFile(path);
}

void CStampOverlay::ShowOver(const QWidget& strip, const QString& path) {
    const QRect client(strip.mapToGlobal(QPoint(0, 0)), strip.size());
    const int H = GetScreenHeight();
    // With a screen 1000 high and a strip 800 wide at (200, 300), the stamp is 120 square at (720,
    // 270).
    const int x = static_cast<int>(client.left() + 0.65 * client.width());
    const int y = static_cast<int>(client.top() - 0.03 * H);
    const int side = static_cast<int>(0.12 * H);
    ShowAt(QRect(x, y, side, side), path);
}

void CStampOverlay::SetImageFile(const QString& path) {
    m_strImageFile = path;
    update();
}

void CStampOverlay::paintEvent(QPaintEvent*) {
    QPainter(this).drawImage(0, 0, CDlgFloatingImage::Surface(m_strImageFile, size()));
}
