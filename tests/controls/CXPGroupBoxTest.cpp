/*
 * Renders a CXPGroupBox after changes of its state, text, alignment and style, and checks frame,
 * caption and background by their pixels.
 */
#include "WidgetPixels.h"

#include <CXPGroupBox.h>

#include <gtest/gtest.h>

namespace {

const QColor kDisabledGrey(188, 188, 188);

// Every test gets a new box with a blue border, red caption and white ground, so a pixel's colour
// tells which part it belongs to.
class GroupBox : public ::testing::Test {
protected:
    void SetUp() override {
        box.resize(200, 100);
        box.SetBorderColor(RGB(0, 0, 255)).SetCaptionTextColor(RGB(255, 0, 0)).SetBackgroundColor(RGB(255, 255, 255));
        box.show();
    }
    CXPGroupBox box;
};

TEST_F(GroupBox, DisabledBoxGreysLineAndBandButKeepsItsTextColour) {
    box.SetText("标题标题");
    QImage image = Render(box);
    EXPECT_EQ(image.pixelColor(1, 60), QColor(0, 0, 255)) << "left frame line";
    const QRect caption(10, 0, 80, 20);
    EXPECT_GT(CountNear(image, caption, QColor(255, 0, 0)), 5);

    box.setEnabled(false);
    image = Render(box);
    EXPECT_EQ(image.pixelColor(1, 60), kDisabledGrey);
    // Tolerance 0 counts only the exact grey, which leaves out blended edges of the text.
    EXPECT_GT(CountNear(image, caption, kDisabledGrey, 0), 20) << "the caption band";
    EXPECT_GT(CountNear(image, caption, QColor(255, 0, 0)), 5);
}

TEST_F(GroupBox, EmptyCaptionLeavesTheTopLineUnbroken) {
    const QImage image = Render(box);
    // No text was set, so the line must run through where a caption would interrupt it.
    for (int x = 10; x < 190; ++x) ASSERT_EQ(image.pixelColor(x, 1), QColor(0, 0, 255)) << "x " << x;
}

TEST_F(GroupBox, UnknownAlignmentIsLeftAndWindowStyleFillsItsBand) {
    box.SetText("标题");
    box.SetAlignment(0);
    const QImage left = Render(box);
    box.SetAlignment(7);
    EXPECT_EQ(Render(box), left);
    box.SetAlignment(2);
    // Shows that alignment does change the image, so the equality above means something.
    EXPECT_NE(Render(box), left);

    box.SetGroupStyle(1).SetBackgroundColors(RGB(0, 128, 0), RGB(255, 255, 255));
    const QImage window = Render(box);
    EXPECT_EQ(window.pixelColor(100, 4), QColor(0, 128, 0)) << "caption band";
    EXPECT_EQ(window.pixelColor(100, 80), QColor(255, 255, 255)) << "client area";
}

}  // namespace
