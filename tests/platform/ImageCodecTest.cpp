/*
 * Encodes small rasters of 1, 8 and 24 bits as PNG and reads them back twice, through Qt as an
 * independent judge and through the codec's own decoder.
 */
#include <ImageCodec.h>

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// PNG is written only through the codec layer (for re-saving downloads in
// their own format): each depth stays what it is and Qt reads the same pixels
// and resolution back.
TEST(ImageCodec, PngKeepsDepthPixelsAndResolution) {
    struct Case {
        int bitCount;
    };
    for (const Case& c : {Case{1}, Case{8}, Case{24}}) {
        ImageRaster raster;
        ASSERT_TRUE(raster.Allocate(9, 3, c.bitCount));
        raster.resolution = {300, 200};
        uint8_t* row = raster.Row(1);
        // Pixel 8 is the highest bit of the second byte, and a set bit means black.
        if (c.bitCount == 1) row[1] = 0x80;  // pixel (8, 1) black
        if (c.bitCount == 8) std::memset(row, 200, 9), row[8] = 10;
        // Pixel 8 starts at byte 8 × 3 = 24. The bytes are in blue, green, red order, so Qt must
        // report red 0x33.
        if (c.bitCount == 24) row[24] = 0x11, row[25] = 0x22, row[26] = 0x33;  // pixel (8, 1)
        std::vector<uint8_t> png;
        // The view only points into the raster's pixels, so the raster has to outlive it.
        const ImageView view{raster.width, raster.height, raster.bitCount, raster.bytesPerLine, raster.pixels.get(),
                             raster.resolution};
        ASSERT_TRUE(ImageCodec::Encode(view, ImageCodec::ImageFormat::Png, {}, png));

        QImage read;
        ASSERT_TRUE(read.loadFromData(png.data(), int(png.size()), "PNG"));
        EXPECT_EQ(read.size(), QSize(9, 3));
        // PNG stores dots per metre: 300 / 0.0254 is 11811 and 200 / 0.0254 is 7874.
        EXPECT_EQ(read.dotsPerMeterX(), 11811);
        EXPECT_EQ(read.dotsPerMeterY(), 7874);
        if (c.bitCount == 1) {
            EXPECT_EQ(read.depth(), 1);
            EXPECT_EQ(read.pixelColor(8, 1), QColor(Qt::black));
            EXPECT_EQ(read.pixelColor(7, 1), QColor(Qt::white));
        }
        if (c.bitCount == 8) {
            EXPECT_TRUE(read.isGrayscale());
            EXPECT_EQ(qGray(read.pixel(8, 1)), 10);
            EXPECT_EQ(qGray(read.pixel(0, 1)), 200);
        }
        if (c.bitCount == 24) {
            EXPECT_EQ(read.pixelColor(8, 1), QColor(0x33, 0x22, 0x11));
        }

        ImageRaster decoded;
        ASSERT_TRUE(ImageCodec::Decode(png, decoded));
        EXPECT_EQ(decoded.bitCount, c.bitCount);
        EXPECT_EQ(decoded.resolution.x, 300);
        EXPECT_EQ(decoded.resolution.y, 200);
        // Compares just the bytes that hold pixels, 27 at 24 bits, and leaves out any row padding.
        EXPECT_EQ(std::memcmp(decoded.Row(1), raster.Row(1), size_t(RowBytes(9, c.bitCount, RowPadding::None))), 0);
    }
}

}  // namespace
