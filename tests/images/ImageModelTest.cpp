/*
 * Checks how an image lays out, copies, loads and paints its pixels, by reading its public fields
 * and the canvases it draws on. Each test builds its own small images in memory, or loads files
 * that Qt has just written, so no test relies on another having run. Mind the return values:
 * Create, CreateUnpadded and Copy give 1 on success and 0 on failure, while Load and Draw give 0
 * on success.
 */
#include "ImageTestSupport.h"

#include <OpaqueRgb32.h>

#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstring>

namespace {

using ImageModel = ImageTest;

TEST_F(ImageModel, CreateLaysOutRowsForEachDepth) {
    struct Case {
        int bits;
        int padded;
        int unpadded;
    };
    // Ten pixels at 1 bit need 2 bytes, at 8 bits 10, at 24 bits 30; padding to a multiple of four
    // makes these 4, 12 and 32.
    for (const Case& c : {Case{1, 4, 2}, Case{8, 12, 10}, Case{24, 32, 30}}) {
        CRawImage image;
        ASSERT_EQ(image.Create(10, 5, c.bits, 200), 1);
        EXPECT_EQ(image.m_nBytesPerLine, c.padded) << c.bits;
        EXPECT_EQ(image.m_nAllocKind, 1);
        EXPECT_EQ(image.m_nXDpi, 200);
        EXPECT_EQ(image.m_ppRows[4], image.m_pBits.get() + 4 * c.padded);
        ASSERT_EQ(image.CreateUnpadded(10, 5, c.bits), 1);
        EXPECT_EQ(image.m_nBytesPerLine, c.unpadded) << c.bits;
        EXPECT_EQ(image.m_nAllocKind, 2);
        EXPECT_EQ(image.m_ppRows[4], image.m_pBits.get() + 4 * c.unpadded);
    }
    CRawImage image;
    // Refused in turn for an unsupported depth, a zero width, a negative width, a side over the
    // limit, and a total size of 1.2 billion bytes although neither side alone is refused.
    for (const auto& [width, height, bits] : {std::tuple{10, 5, 4}, {0, 5, 8}, {-3, 5, 8}, {30001, 2, 8}, {20000, 20000, 24}}) {
        EXPECT_EQ(image.Create(width, height, bits, 200), 0) << width << "x" << height << "x" << bits;
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_EQ(image.GetWidth(), 0);
    }
}

TEST_F(ImageModel, CreateWithTheSameSizeOnlyClearsThePixels) {
    CRawImage image;
    image.Create(10, 5, 8, 200);
    const uint8_t* pixels = image.m_pBits.get();
    // The mark shows that the second Create clears the kept buffer; its 600 dpi is ignored, as the
    // resolution stays 200.
    image.m_ppRows[2][3] = 77;
    ASSERT_EQ(image.Create(10, 5, 8, 600), 1);
    EXPECT_EQ(image.m_pBits.get(), pixels);
    EXPECT_EQ(image.m_ppRows[2][3], 0);
    EXPECT_EQ(image.m_nXDpi, 200);
}

TEST_F(ImageModel, CopiesShareNothingAndAssignmentTakesTheFileName) {
    CRawImage source = ColourQuarters(6, 4, 150);
    // The two resolutions differ here so that Copy can be seen to give the horizontal 150 to both
    // axes.
    source.m_nYDpi = 600;
    source.m_szFileName = QString(200, QChar('n'));

    CRawImage copied;
    ASSERT_EQ(copied.Copy(source), 1);
    EXPECT_TRUE(copied.m_szFileName.isEmpty());
    EXPECT_EQ(copied.m_nXDpi, 150);
    EXPECT_EQ(copied.m_nYDpi, 150);
    EXPECT_NE(copied.m_pBits.get(), source.m_pBits.get());
    EXPECT_EQ(std::memcmp(copied.m_pBits.get(), source.m_pBits.get(), size_t(4 * source.m_nBytesPerLine)), 0);

    CRawImage assigned;
    assigned = source;
    EXPECT_EQ(assigned.m_szFileName.size(), 200);
    // Painting the assigned image must leave the source red, which holds only if the two have
    // separate pixel buffers.
    SetColour(assigned, 0, 0, Qt::black);
    EXPECT_EQ(ColourAt(source, 0, 0), QColor(Qt::red));

    // An empty source makes Copy return 0, and the target loses its earlier picture instead of
    // keeping it.
    const CRawImage empty;
    EXPECT_EQ(copied.Copy(empty), 0);
    EXPECT_TRUE(copied.IsEmpty());
    assigned = empty;
    EXPECT_TRUE(assigned.IsEmpty());
}

// Clearing a padded image of the same size in place and then copying unpadded
// rows into it would leave a row table that does not match the rows.
TEST_F(ImageModel, CopyOfUnpaddedRowsTakesTheirLayout) {
    CRawImage source;
    source.CreateUnpadded(10, 3, 24);
    std::memset(source.m_pBits.get(), 0x5A, size_t(3 * source.m_nBytesPerLine));
    CRawImage target;
    target.Create(10, 3, 24, 300);
    ASSERT_EQ(target.Copy(source), 1);
    EXPECT_EQ(target.m_nAllocKind, 2);
    EXPECT_EQ(target.m_nBytesPerLine, 30);
    // Row 2 starts at 2 × 30 = 60; with the target's former padded rows of 32 bytes it would start
    // at 64.
    EXPECT_EQ(target.m_ppRows[2], target.m_pBits.get() + 60);
    EXPECT_EQ(target.m_ppRows[2][29], 0x5A);
}

TEST_F(ImageModel, AnEmptyImageDrawsAndSavesNothing) {
    CRawImage image;
    QImage canvas(4, 4, QImage::Format_RGB32);
    QPainter painter(&canvas);
    EXPECT_EQ(image.Draw(painter, 0, 0, 4, 4, 0), -1);
    EXPECT_EQ(image.Save(PathOf("empty.bmp"), 3), 1);
    EXPECT_FALSE(QFile::exists(PathOf("empty.bmp")));
    EXPECT_EQ(image.Load(PathOf("missing.jpg")), 1);
    EXPECT_EQ(image.GetWidth(), 0);
    // The name is recorded even though the load failed and left the image empty.
    EXPECT_EQ(image.m_szFileName, PathOf("missing.jpg"));
}

// The files come from Qt's own writers; the horizontal resolution alone
// decides whether both become 300.
TEST_F(ImageModel, LoadKeepsResolutionsFrom75To1200Dpi) {
    struct Case {
        int xDpi;
        int yDpi;
        int expectedX;
        int expectedY;
    };
    // With 1201 × 100 the valid vertical value is replaced too, and with 300 × 50 the vertical 50
    // stays although it is below the range.
    const Case cases[] = {{74, 74, 300, 300}, {75, 600, 75, 600}, {1200, 1200, 1200, 1200}, {1201, 100, 300, 300},
                          {300, 50, 300, 50}};
    for (const char* format : {"png", "bmp", "jpg"}) {
        for (const Case& c : cases) {
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::gray);
            // An inch is 0.0254 m, so 300 dpi becomes 11811 dots per metre, which is 299.9994 dpi;
            // the exact values expected below need rounding on the way back as well.
            picture.setDotsPerMeterX(qRound(c.xDpi / 0.0254));
            picture.setDotsPerMeterY(qRound(c.yDpi / 0.0254));
            const QString path = PathOf(QString("dpi%1.%2").arg(c.xDpi).arg(format));
            ASSERT_TRUE(picture.save(path, format));
            CRawImage image;
            ASSERT_EQ(image.Load(path), 0) << path.toStdString();
            EXPECT_EQ(image.m_nXDpi, c.expectedX) << format << " " << c.xDpi;
            EXPECT_EQ(image.m_nYDpi, c.expectedY) << format << " " << c.xDpi;
            // The flag is set even where the file's own resolution was replaced by 300.
            EXPECT_EQ(image.m_bDpiValid, 1);
        }
    }
}

TEST_F(ImageModel, DrawPaintsEachDepthInItsOwnColours) {
    CRawImage colour = ColourQuarters(4, 4);
    CRawImage grey;
    // Create leaves all bytes zero, which is black at 8 bits but white at 1 bit, where a set bit
    // is black.
    grey.Create(4, 4, 8, 300);
    grey.m_ppRows[3][3] = 200;
    CRawImage bilevel;
    bilevel.Create(4, 4, 1, 300);
    SetBlack(bilevel, 3, 3);

    QImage canvas(8, 8, QImage::Format_RGB32);
    canvas.fill(Qt::yellow);
    QPainter painter(&canvas);
    EXPECT_EQ(colour.Draw(painter, 0, 0, 8, 8, 1), 0);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(7, 0), QColor(Qt::green));
    EXPECT_EQ(canvas.pixelColor(0, 7), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(7, 7), QColor(Qt::white));

    painter.begin(&canvas);
    grey.Draw(painter, 0, 0, 4, 4, 0);
    // Drawn at offset 4, 4, so canvas pixel 7, 7 shows the black pixel 3, 3 and the grey picture
    // in the top left quarter stays untouched.
    bilevel.Draw(painter, 4, 4, 4, 4, 0);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(canvas.pixelColor(3, 3), QColor(200, 200, 200));
    EXPECT_EQ(canvas.pixelColor(4, 4), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(7, 7), QColor(Qt::black));
}

// The widening that the PDF output of every print takes: pixel for pixel
// Qt's own conversion, at widths around the eight pixels done at once and
// with rows padded to four bytes.
TEST_F(ImageModel, OpaqueRgb32IsQtsOwnConversionAtEveryWidth) {
    // A fixed seed makes every run use the same bytes. They are taken from bit 16 upwards because
    // the low bits of such a generator repeat after short periods.
    uint32_t seed = 12345;
    for (const int width : {1, 2, 7, 8, 9, 15, 16, 17, 33}) {
        SCOPED_TRACE(width);
        CRawImage image;
        ASSERT_EQ(image.Create(width, 3, 24, 300), 1);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3 * width; ++x) image.m_ppRows[size_t(y)][x] = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
        // This QImage only refers to the image's buffer, so the image must outlive it, and it
        // needs the row length passed in: 7 pixels take 21 bytes but the row 24.
        const QImage wrapped(image.m_pBits.get(), width, 3, image.m_nBytesPerLine, QImage::Format_BGR888);
        const QImage widened = OpaqueRgb32(image);
        ASSERT_EQ(widened.format(), QImage::Format_RGB32);
        const QImage expected = wrapped.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < 3; ++y)  // the bytes themselves, the unused fourth included
            EXPECT_EQ(std::memcmp(widened.constScanLine(y), expected.constScanLine(y), size_t(4 * width)), 0) << y;
    }
    CRawImage grey;
    grey.Create(4, 4, 8, 300);
    EXPECT_TRUE(OpaqueRgb32(grey).isNull());
}

// A black page drawn below half its width is painted in the grey of its
// boxes' black counts: box 3 (10 levels) gives 255 − 9 × 255 / 10, box 16
// (256 levels) 255 − 255 × 255 / 256.
TEST_F(ImageModel, BilevelPagesDrawnSmallAreReducedToGreys) {
    CRawImage page;
    page.Create(2480, 3508, 1, 300);
    std::memset(page.m_pBits.get(), 0xFF, size_t(page.m_nHeight) * size_t(page.m_nBytesPerLine));
    struct Case {
        int width;
        int height;
        int grey;
    };
    // 1240 is exactly half of 2480, so the page stays pure black. At 1239 the reduction starts:
    // 3508 / 1169 is about 3, giving 25.5, rounded to 26; 3508 / 200 is about 17.5, yet the grey
    // expected is that of box 16, 0.996, rounded to 1.
    for (const Case& c : {Case{1240, 1754, 0}, Case{1239, 1169, 26}, Case{1239, 200, 1}}) {
        // One spare pixel on each side keeps a red border, so painting beyond the requested
        // rectangle would show.
        QImage canvas(c.width + 2, c.height + 2, QImage::Format_RGB32);
        canvas.fill(Qt::red);
        QPainter painter(&canvas);
        EXPECT_EQ(page.Draw(painter, 1, 1, c.width, c.height, 0), 0);
        painter.end();
        EXPECT_EQ(canvas.pixelColor(c.width / 2, c.height / 2), QColor(c.grey, c.grey, c.grey)) << c.width << "x" << c.height;
        EXPECT_EQ(canvas.pixelColor(c.width - 10, c.height - 10), QColor(c.grey, c.grey, c.grey));
        EXPECT_EQ(canvas.pixelColor(c.width + 1, c.height + 1), QColor(Qt::red));
    }
}

}  // namespace
