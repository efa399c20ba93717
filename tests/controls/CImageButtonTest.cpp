/*
 * Checks how CImageButton draws its icon, caption and selection by grabbing the button and
 * counting pixels of an expected colour. CountNear does the counting, and a tolerance of 0 turns
 * it into an exact match, which lets a test demand that a whole area has one colour.
 */
#include <CImageButton.h>

#include <gtest/gtest.h>

namespace {

// How many pixels of the area are close to the colour.
int CountNear(const QImage& shot, const QRect& area, const QColor& colour, int tolerance = 12) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
}

}  // namespace

TEST(CImageButton, DrawsTheStateIconAndTheCaptionInTheStatesColour) {
    struct Case { int state; QColor text; bool icon; };
    const Case cases[] = {
        {0, QColor(10, 200, 10), true},   {1, QColor(200, 10, 10), true},  {2, QColor(150, 150, 150), true},
        {3, QColor(255, 185, 15), true},  {7, QColor(150, 150, 150), false},
    };
    QWidget parent;
    for (const Case& c : cases) {
        CImageButton button(20);
        ASSERT_TRUE(button.Create(QString::fromUtf8("发票代码不符"), QRect(0, 0, 200, 30), &parent, 51000 + c.state,
                                  c.state, 16, 6));
        // Create gives the button its number as object name, and that is how the parent finds it.
        EXPECT_EQ(parent.findChild<CImageButton*>(QString::number(51000 + c.state)), &button);
        const QImage shot = button.grab().toImage();
        const QRect caption(26, 0, 174, 30);
        EXPECT_GT(CountNear(shot, caption, c.text, 8), 10) << "state " << c.state;
        // Counts what is not pure white in the 20 by 20 icon square, which is centred in the
        // height of 30: (30 - 20) / 2 = 5.
        const int iconPixels = 400 - CountNear(shot, QRect(0, 5, 20, 20), Qt::white, 0);
        if (c.icon) {
            EXPECT_GT(iconPixels, 200) << "state " << c.state;
        } else {
            EXPECT_EQ(iconPixels, 0) << "state " << c.state;
        }
        // The button is a local of the loop body, so it is detached before it goes out of scope.
        button.setParent(nullptr);
    }
}

TEST(CImageButton, SelectionDrawsTheRoundedHighlightAndClearingRemovesIt) {
    CImageButton button(20);
    button.Create(QStringLiteral("x"), QRect(0, 0, 200, 30), nullptr, 53200, 0, 16, 6);
    // Differs from plain white, so the corner and the cleared state prove that this colour is
    // used.
    button.SetBkColor(QColor(245, 245, 245));
    const QRect free(60, 3, 130, 24);  // right of the short caption
    button.SetSelected(true);
    QImage shot = button.grab().toImage();
    EXPECT_EQ(CountNear(shot, free, QColor(220, 250, 248), 0), free.width() * free.height());
    EXPECT_EQ(shot.pixelColor(100, 1), QColor(80, 183, 209));  // the frame
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(245, 245, 245));   // outside the rounded corner
    button.SetSelected(false);
    shot = button.grab().toImage();
    // The area reaches the right, top and bottom edges, so a remainder of the frame would lower
    // the count below 140 * 30 = 4200.
    EXPECT_EQ(CountNear(shot, QRect(0, 0, 200, 30).adjusted(60, 0, 0, 0), QColor(245, 245, 245), 0), 140 * 30);
}
