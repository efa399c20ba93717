/*
 * Checks two things CImageButtonOneEx paints: a long text line that must wrap and stay inside its
 * rectangle, and the colours that come with the mouse and go when it leaves. Both grab the button
 * without showing it; the first measures the extent of dark pixels with InkOf, the second sends
 * enter and leave events itself.
 */
#include <CImageButtonOneEx.h>

#include <QCoreApplication>
#include <QEnterEvent>

#include <gtest/gtest.h>

namespace {

// Rows and the rightmost column that hold dark (text) pixels.
struct Ink {
    int top = -1, bottom = -1, right = -1;
};

Ink InkOf(const QImage& shot, const QRect& area) {
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 100) {
                // Rows are scanned downwards, so the first hit is the top and the latest the
                // bottom; the right edge needs a maximum because columns start again in each row.
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

}  // namespace

TEST(CImageButtonOneEx, WrapsALineThatIsTooWideInsideItsRectangle) {
    CImageButtonOneEx button;
    button.resize(400, 120);
    // The text has no blanks, so wrapping has to break inside the path.
    const QString longName = QStringLiteral("/srv/export/").repeated(6) + QString::fromUtf8("增值税专用发票.pdf");
    const QRect line(0, 20, 400, 80);
    button.AddLine({longName, Qt::black, 14, 600, QString::fromUtf8("宋体"), line});
    const QImage shot = button.grab().toImage();

    // 0.08 * 400 + 10 = 42, so the scan covers columns 42 to 395.
    const int offset = static_cast<int>(0.08 * 400 + 10);
    const Ink ink = InkOf(shot, QRect(offset, 0, 400 - offset - 4, 120));
    // Also fails when nothing dark was found, as top is then -1.
    ASSERT_GE(ink.top, line.top());
    EXPECT_LT(ink.right, 400 - offset - 10);             // never past the line's right edge
    EXPECT_GT(ink.bottom - ink.top, 2 * 14);              // on several lines
    EXPECT_LE(ink.bottom, line.bottom());                 // a line that does not fit whole is left out
}

TEST(CImageButtonOneEx, LightsUpUnderTheMouse) {
    CImageButtonOneEx button;
    button.resize(300, 80);
    const QPoint inside(150, 40);
    EXPECT_EQ(button.grab().toImage().pixelColor(inside), QColor(Qt::white));
    const QPointF at(inside);
    QEnterEvent enter(at, at, at);
    QCoreApplication::sendEvent(&button, &enter);
    QImage shot = button.grab().toImage();
    EXPECT_EQ(shot.pixelColor(inside), QColor(240, 240, 200));
    EXPECT_EQ(shot.pixelColor(150, 0), QColor(0, 0, 200));  // the frame
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.grab().toImage().pixelColor(inside), QColor(Qt::white));
}
