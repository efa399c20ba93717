/*
 * Renders CStaticBubble to an image and finds text, body and pointer by their colours. One test
 * measures the rows of text without a pointer, the other probes single points with it.
 */
#include "WidgetPixels.h"

#include <CStaticBubble.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QColor kBubble(240, 240, 240);

// Rows of the image that hold text pixels (dark on the light bubble).
std::vector<int> InkRows(const QImage& image) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (CountNear(image, QRect(0, y, image.width(), 1), Qt::black, 90) > 0) rows.push_back(y);
    }
    return rows;
}

TEST(StaticBubble, WithoutPointerSpreadsLinesEvenly) {
    CStaticBubble bubble;
    bubble.resize(200, 90);
    bubble.SetShowArrow(false);
    bubble.SetBubbleColor(RGB(240, 240, 240));
    bubble.SetRadius(8);
    bubble.setText("MM\r\nMM");
    bubble.show();
    const QImage image = Render(bubble);
    EXPECT_EQ(image.pixelColor(100, 2), kBubble) << "no pointer: the body starts at the top";

    const std::vector<int> rows = InkRows(image);
    ASSERT_FALSE(rows.empty());
    int bands = 1;
    // Each gap between text rows opens a new band: rows 20, 21, 40, 41 have one gap and so two
    // bands.
    for (size_t i = 1; i < rows.size(); ++i) bands += rows[i] != rows[i - 1] + 1;
    EXPECT_EQ(bands, 2);
    const int above = rows.front();
    // Rows free below the last text row: with a height of 90 and text down to row 70 there are 19.
    const int below = image.height() - 1 - rows.back();
    EXPECT_LE(std::abs(above - below), 3) << "as much room above the lines as below";
}

TEST(StaticBubble, PointerRisesToTheTopAboveALowerBody) {
    CStaticBubble bubble;
    bubble.resize(200, 40);
    bubble.SetBubbleColor(RGB(240, 240, 240));
    bubble.SetRadius(8);
    bubble.setText("MM");
    bubble.show();
    const QImage image = Render(bubble);
    // Gives x 22 for the radius of 8. The pointer is there without being asked for, and the body
    // starts between rows 5 and 10.
    EXPECT_EQ(image.pixelColor(2 * 8 + 6, 2), kBubble) << "inside the pointer";
    EXPECT_NE(image.pixelColor(100, 4), kBubble) << "above the body";
    EXPECT_EQ(image.pixelColor(100, 10), kBubble);
}

}  // namespace
