#include "ImageTestSupport.h"

#include <CRotateProcessor.h>
#include <CRotator.h>
#include <FreeTurn.h>
#include <QuarterTurn.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>

namespace {

using ImageRotation = ImageTest;

constexpr double kPrintAngle = 1.5705;

// Pixel value as a number at any depth.
uint32_t ValueAt(const CDib& image, int x, int y) {
    const uint8_t* row = image.m_ppRows[size_t(y)];
    if (image.m_nBitCount == 1) return ImageTest::IsBlackAt(image, x, y);
    if (image.m_nBitCount == 8) return row[x];
    return uint32_t(row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16);
}

CRawImage Pattern(int width, int height, int bits) {
    CRawImage image;
    image.Create(width, height, bits, 200);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int v = (x * 31 + y * 17 + x * y) % 251;
            if (bits == 1 && v % 3 == 0) ImageTest::SetBlack(image, x, y);
            if (bits == 8) image.m_ppRows[size_t(y)][x] = uint8_t(v);
            if (bits == 24) ImageTest::SetColour(image, x, y, QColor(v, 255 - v, (v * 7) % 256));
        }
    return image;
}

TEST_F(ImageRotation, AQuarterTurnClockwiseOfAbcDefGivesDaEbFc) {
    CRawImage image;
    image.Create(3, 2, 8, 300);
    std::memcpy(image.m_ppRows[0], "ABC", 3);
    std::memcpy(image.m_ppRows[1], "DEF", 3);
    ASSERT_EQ(image.Rotate(nullptr, 1, 0), 1);
    ASSERT_EQ(image.GetWidth(), 2);
    ASSERT_EQ(image.GetHeight(), 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(image.m_ppRows[0]), 2), "DA");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(image.m_ppRows[1]), 2), "EB");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(image.m_ppRows[2]), 2), "FC");
}

// Every pixel lands where the turn puts it, at every depth, with widths that
// are not whole bytes at 1 bit and sizes that span several blocks.
TEST_F(ImageRotation, ExactTurnsMoveEveryPixel) {
    using Target = std::function<std::pair<int, int>(int x, int y, int w, int h)>;
    const std::pair<int, Target> turns[] = {
        {1, [](int x, int y, int, int h) { return std::pair{h - 1 - y, x}; }},
        {2, [](int x, int y, int w, int h) { return std::pair{w - 1 - x, h - 1 - y}; }},
        {3, [](int x, int y, int w, int) { return std::pair{y, w - 1 - x}; }},
    };
    for (const int bits : {1, 8, 24})
        for (const auto& [width, height] : {std::pair{10, 7}, {131, 70}})
            for (const auto& [mode, target] : turns) {
                CRawImage source = Pattern(width, height, bits);
                source.m_nYDpi = 600;
                CRawImage turned;
                ASSERT_EQ(source.Rotate(&turned, mode, 0), 1);
                EXPECT_EQ(turned.m_nXDpi, 200);
                EXPECT_EQ(turned.m_nYDpi, 200);
                ASSERT_EQ(turned.m_nBitCount, bits);
                bool allMoved = true;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const auto [tx, ty] = target(x, y, width, height);
                        allMoved = allMoved && ValueAt(turned, tx, ty) == ValueAt(source, x, y);
                    }
                EXPECT_TRUE(allMoved) << "mode " << mode << " bits " << bits << " " << width << "x" << height;
                CRawImage inPlace = source;
                ASSERT_EQ(inPlace.Rotate(nullptr, mode, 0), 1);
                EXPECT_EQ(inPlace.GetWidth(), turned.GetWidth());
                EXPECT_EQ(ValueAt(inPlace, 5, 6), ValueAt(turned, 5, 6));
            }
}

// Every pixel holds its own position (up to 4096 × 4096), so that any pixel
// put in the wrong place shows.
CRawImage Numbered(int width, int height) {
    CRawImage image;
    image.Create(width, height, 24, 300);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = image.m_ppRows[size_t(y)] + 3 * x;
            pixel[0] = uint8_t(x);
            pixel[1] = uint8_t(y);
            pixel[2] = uint8_t(x >> 8 | (y >> 8) << 4);
        }
    return image;
}

// The block turn writes exactly the portable turn's pixels: sizes with
// ragged edges, narrower or lower than a block, and wider than a band.
TEST_F(ImageRotation, TheBlockTurnGivesThePortableTurnsPixels) {
    if (FastestTurnKernel() != TurnKernel::Avx2) GTEST_SKIP() << "this processor has no AVX2";
    const std::pair<int, int> sizes[] = {{8, 8}, {9, 17}, {17, 9}, {7, 300}, {300, 7}, {523, 30}, {1030, 19}};
    for (const auto& [width, height] : sizes)
        for (const TurnDirection direction : {TurnDirection::Clockwise, TurnDirection::Anticlockwise}) {
            const CRawImage source = Numbered(width, height);
            // Different leftovers in the two results, so that a pixel
            // neither turn writes shows too.
            CRawImage byBlocks, portable;
            ASSERT_EQ(byBlocks.Create(height, width, 24, 300), 1);
            ASSERT_EQ(portable.Create(height, width, 24, 300), 1);
            const size_t bytes = size_t(width) * size_t(byBlocks.m_nBytesPerLine);
            std::memset(byBlocks.m_pBits.get(), 0x5A, bytes);
            std::memset(portable.m_pBits.get(), 0xA5, bytes);
            TurnQuarterPixels(source, byBlocks, direction, TurnKernel::Avx2);
            TurnQuarterPixels(source, portable, direction, TurnKernel::Portable);
            int differentRows = 0;
            for (int y = 0; y < width; ++y)
                differentRows += std::memcmp(byBlocks.m_ppRows[size_t(y)], portable.m_ppRows[size_t(y)], size_t(3 * height)) != 0;
            EXPECT_EQ(differentRows, 0) << width << "x" << height << " clockwise " << (direction == TurnDirection::Clockwise);
        }
}

// A destination that already has the turned layout is written whole: every
// pixel from the source, its row padding cleared as a new image has it.
TEST_F(ImageRotation, TurningIntoAPreviousResultReplacesItWhole) {
    for (const int bits : {8, 24}) {
        CRawImage source = Pattern(6, 5, bits);
        CRawImage turned;
        ASSERT_EQ(source.Rotate(&turned, 1, 0), 1);
        std::memset(turned.m_pBits.get(), 0x77, size_t(turned.m_nHeight) * size_t(turned.m_nBytesPerLine));
        ASSERT_EQ(source.Rotate(&turned, 3, 0), 1);
        bool allMoved = true;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) allMoved = allMoved && ValueAt(turned, y, 5 - x) == ValueAt(source, x, y);
        EXPECT_TRUE(allMoved) << bits;
        const int pixelBytes = 5 * bits / 8;
        ASSERT_LT(pixelBytes, turned.m_nBytesPerLine);
        for (int y = 0; y < 6; ++y)
            for (int b = pixelBytes; b < turned.m_nBytesPerLine; ++b)
                EXPECT_EQ(turned.m_ppRows[size_t(y)][b], 0) << bits << " row " << y;
    }
}

TEST_F(ImageRotation, NothingToTurnLeavesImagesAsTheyWere) {
    CRawImage source = Pattern(12, 9, 8);
    CRawImage destination = Pattern(5, 5, 24);
    EXPECT_EQ(source.Rotate(&destination, 0, 0), 1);
    EXPECT_EQ(destination.GetWidth(), 5);
    EXPECT_EQ(destination.m_nBitCount, 24);
    EXPECT_EQ(source.RotateEx(nullptr, 7, 1e-8, 1, 0, 1), 1);
    EXPECT_EQ(source.GetWidth(), 12);
    EXPECT_EQ(ValueAt(source, 3, 4), ValueAt(Pattern(12, 9, 8), 3, 4));

    CRawImage empty;
    EXPECT_EQ(empty.Rotate(&destination, 1, 0), 0);
    EXPECT_EQ(empty.RotateEx(&destination, 0, kPrintAngle, 1, 0, 1), 0);
    EXPECT_EQ(empty.Rotate(nullptr, 1, 0), 1);
    EXPECT_EQ(empty.RotateEx(nullptr, 0, kPrintAngle, 1, 0, 1), 1);
    EXPECT_TRUE(empty.IsEmpty());
}

// The free turn's canvas holds the turned rectangle through the corner
// pixels' centres, at 300 dpi, with clockwise turns for positive angles.
TEST_F(ImageRotation, FreeTurnsGiveTheBoundingSizeAt300Dpi) {
    struct Case {
        int width;
        int height;
        double angle;
        int turnedWidth;
        int turnedHeight;
    };
    const Case cases[] = {{1000, 600, kPrintAngle, 599, 999},
                          {2480, 3508, kPrintAngle, 3508, 2480},
                          {100, 50, kPrintAngle, 49, 99},
                          {100, 50, std::numbers::pi / 4, 105, 105}};
    for (const Case& c : cases) {
        CRawImage picture = ColourQuarters(c.width, c.height, 200);
        CRawImage turned;
        ASSERT_EQ(picture.RotateEx(&turned, 0, c.angle, 1, 0, 1), 1);
        EXPECT_EQ(turned.GetWidth(), c.turnedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(turned.GetHeight(), c.turnedHeight) << c.width << "x" << c.height;
        EXPECT_EQ(turned.m_nXDpi, 300);
        EXPECT_EQ(turned.m_nYDpi, 300);
    }
    // Red was top left: a quarter turn clockwise puts it top right, blue
    // (bottom left) top left.
    CRawImage picture = ColourQuarters(100, 50);
    ASSERT_EQ(picture.RotateEx(nullptr, 0, kPrintAngle, 1, 0, 1), 1);
    EXPECT_EQ(ColourAt(picture, 40, 10), QColor(Qt::red));
    EXPECT_EQ(ColourAt(picture, 10, 10), QColor(Qt::blue));
    EXPECT_EQ(ColourAt(picture, 10, 90), QColor(Qt::white));
}

// The blend of the four neighbours of each point, as the turn has always
// given it, within 1 per channel: pixels on the edges of the destination, on
// either side of its 64-pixel squares, and where a point a hair past the
// source's first row or column pushes the blend out of a byte's range.
TEST_F(ImageRotation, FreeTurnsBlendTheFourNeighboursOfEachPoint) {
    struct Case {
        int bits;
        double angle;
        int keepSize;
        int x, y;
        int red, green, blue;  // at 8 bits the grey is the red
    };
    const double kEighth = std::numbers::pi / 4;
    const Case cases[] = {{24, kPrintAngle, 0, 0, 0, 123, 131, 144},      {24, kPrintAngle, 0, 88, 148, 105, 149, 159},
                          {24, kPrintAngle, 0, 63, 63, 131, 123, 83},     {24, kPrintAngle, 0, 64, 64, 168, 86, 155},
                          {24, kPrintAngle, 0, 63, 64, 124, 130, 103},    {24, kPrintAngle, 0, 40, 100, 91, 163, 131},
                          {24, kPrintAngle, 0, 88, 70, 157, 97, 149},     {24, kPrintAngle, 0, 5, 147, 107, 147, 132},
                          {8, kPrintAngle, 0, 0, 0, 123, 0, 0},           {8, kPrintAngle, 0, 88, 148, 105, 0, 0},
                          {8, kPrintAngle, 0, 64, 64, 168, 0, 0},         {8, kPrintAngle, 0, 63, 64, 124, 0, 0},
                          {8, kPrintAngle, 0, 88, 70, 157, 0, 0},         {24, kEighth, 0, 88, 148, 136, 118, 177},
                          {24, kEighth, 0, 63, 63, 176, 78, 206},         {24, kEighth, 0, 120, 70, 84, 170, 181},
                          {24, kEighth, 0, 0, 0, 255, 255, 255},          {24, kEighth, 0, 5, 147, 255, 255, 255},
                          {24, kEighth, 1, 13, 0, 255, 0, 173},           {24, kEighth, 1, 10, 3, 0, 255, 232}};
    for (const Case& c : cases) {
        CRawImage picture = Pattern(150, 90, c.bits);
        ASSERT_EQ(picture.RotateEx(nullptr, 0, c.angle, 1, c.keepSize, c.keepSize ? 0 : 1), 1);
        const uint32_t value = ValueAt(picture, c.x, c.y);
        const int channels = c.bits / 8;
        const int expected[] = {c.bits == 8 ? c.red : c.blue, c.green, c.red};
        for (int b = 0; b < channels; ++b)
            EXPECT_NEAR(int(value >> (8 * b) & 0xFF), expected[b], 1)
                << c.bits << " bits, angle " << c.angle << " at " << c.x << "," << c.y << " channel " << b;
    }
}

// The AVX2 kernel writes exactly the portable kernel's pixels, and leaves
// the same pixels unwritten: angles near a quarter turn and far from it,
// sizes narrower than eight pixels, ragged against the 64-pixel squares.
TEST_F(ImageRotation, TheAvx2FreeTurnGivesThePortablePixels) {
    if (FastestTurnKernel() != TurnKernel::Avx2) GTEST_SKIP() << "this processor has no AVX2";
    const std::pair<int, int> sizes[] = {{150, 90}, {7, 30}, {301, 5}, {1, 1}};
    for (const int bits : {8, 24})
        for (const auto& [width, height] : sizes)
            for (const double angle : {kPrintAngle, std::numbers::pi / 4, -0.3, 0.05, 2.0}) {
                CRawImage source = Pattern(width, height, bits);
                CRotateProcessor sizing(&source);
                sizing.SetValue(angle);
                sizing.SetKeepSize(0);
                int turnedWidth = 0, turnedHeight = 0;
                sizing.GetOutputSize(turnedWidth, turnedHeight);
                if (turnedWidth == 0 || turnedHeight == 0) continue;
                CRawImage byEights, portable;
                ASSERT_EQ(byEights.Create(turnedWidth, turnedHeight, bits, 300), 1);
                ASSERT_EQ(portable.Create(turnedWidth, turnedHeight, bits, 300), 1);
                const size_t bytes = size_t(turnedHeight) * size_t(byEights.m_nBytesPerLine);
                std::memset(byEights.m_pBits.get(), 0x5A, bytes);
                std::memset(portable.m_pBits.get(), 0x5A, bytes);
                TurnFreePixels(source, byEights, angle, true, TurnKernel::Avx2);
                TurnFreePixels(source, portable, angle, true, TurnKernel::Portable);
                EXPECT_EQ(std::memcmp(byEights.m_pBits.get(), portable.m_pBits.get(), bytes), 0)
                    << bits << " bits " << width << "x" << height << " angle " << angle;
            }
}

TEST_F(ImageRotation, KeepingTheSizeFillsTheCornersWithTheFillColour) {
    for (const int bits : {1, 8, 24})
        for (const int white : {1, 0}) {
            CRawImage picture = Pattern(60, 40, bits);
            ASSERT_EQ(picture.RotateEx(nullptr, 0, std::numbers::pi / 4, 1, 1, white), 1);
            ASSERT_EQ(picture.GetWidth(), 60);
            ASSERT_EQ(picture.GetHeight(), 40);
            const uint32_t expected = bits == 1 ? (white ? 0 : 1) : white ? (bits == 8 ? 0xFF : 0xFFFFFF) : 0;
            EXPECT_EQ(ValueAt(picture, 0, 0), expected) << bits << " " << white;
            EXPECT_EQ(ValueAt(picture, 59, 39), expected) << bits << " " << white;
        }
}

// A line one pixel wide stays unbroken: a pixel turns black once black
// neighbours weigh more than 0.3.
TEST_F(ImageRotation, ThinBilevelLinesSurviveTheInterpolatedTurn) {
    CRawImage page;
    page.Create(200, 60, 1, 300);
    for (int x = 0; x < 200; ++x) SetBlack(page, x, 30);
    ASSERT_EQ(page.RotateEx(nullptr, 0, 0.05, 1, 1, 1), 1);
    for (int x = 20; x < 180; ++x) {
        int black = 0;
        for (int y = 0; y < 60; ++y) black += IsBlackAt(page, x, y);
        EXPECT_GE(black, 1) << "column " << x;
    }
}

TEST_F(ImageRotation, SkewTurnsFollowTheSlope) {
    // At slope 1 a black pixel 20 right of the centre moves up-left on screen.
    CRawImage page;
    page.Create(100, 60, 1, 300);
    SetBlack(page, 70, 30);
    CRawImage turned;
    ASSERT_EQ(page.Rotate(&turned, 0, 1.0), 1);
    int black = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) black += IsBlackAt(turned, x, y);
    EXPECT_EQ(black, 1);
    EXPECT_TRUE(IsBlackAt(turned, 64, 15));

    // Grey images grow by the slope on both axes and keep their ink.
    for (const double slope : {0.5, -0.5}) {
        CRawImage grey;
        grey.Create(40, 20, 8, 300);
        int ink = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) grey.m_ppRows[size_t(y)][x] = (x + y) % 4 == 0 ? (++ink, 0) : 255;
        ASSERT_EQ(grey.Rotate(&turned, 0, slope), 1);
        ASSERT_EQ(turned.GetWidth(), 50) << slope;
        ASSERT_EQ(turned.GetHeight(), 40) << slope;
        int turnedInk = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 50; ++x) turnedInk += turned.m_ppRows[size_t(y)][x] == 0;
        EXPECT_NEAR(turnedInk, ink, ink / 5) << slope;
        EXPECT_EQ(turned.m_ppRows[0][0], 255);
    }
}

// A turn whose result cannot be made reports 0 and keeps the picture.
TEST_F(ImageRotation, AFailedTurnInPlaceKeepsThePicture) {
    CRawImage strip = Pattern(30000, 2, 24);
    EXPECT_EQ(strip.RotateEx(nullptr, 0, std::numbers::pi / 4, 1, 0, 1), 0);
    EXPECT_EQ(strip.GetWidth(), 30000);
    EXPECT_FALSE(strip.IsEmpty());
    EXPECT_EQ(ValueAt(strip, 29999, 1), ValueAt(Pattern(30000, 2, 24), 29999, 1));
}

}  // namespace
