#include <ImageRaster.h>
#include <PixelBufferReuse.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// 1001 pixels of 24 bits: 3003 bytes, one byte of padding per row; 1500 rows
// make a page-sized (mapped) buffer.
constexpr int kWidth = 1001, kHeight = 1500;
constexpr int kPixelBytes = 3 * kWidth;

size_t BytesOf(const ImageRaster& raster) { return size_t(raster.bytesPerLine) * size_t(raster.height); }

// A page-sized raster whose every byte was 0xAB, given back; its address.
const uint8_t* GiveBackDirty() {
    ImageRaster dirty;
    EXPECT_TRUE(dirty.Allocate(kWidth, kHeight, 24));
    std::memset(dirty.pixels.get(), 0xAB, BytesOf(dirty));
    return dirty.pixels.get();
}

bool AllZero(const ImageRaster& raster) {
    return std::all_of(raster.pixels.get(), raster.pixels.get() + BytesOf(raster), [](uint8_t b) { return b == 0; });
}

TEST(PixelBufferReuse, AKeptBufferGoesOnlyToAnUnclearedRasterOfItsSizeWithItsPaddingCleared) {
    {
        const PixelBufferReuse reuse;
        const uint8_t* kept = GiveBackDirty();

        ImageRaster zeroed;
        ASSERT_TRUE(zeroed.Allocate(kWidth, kHeight, 24));
        EXPECT_TRUE(AllZero(zeroed)) << "a zero-filled raster must never get a kept buffer";

        ImageRaster uncleared;
        ASSERT_TRUE(uncleared.Allocate(kWidth, kHeight, 24, RowPadding::FourBytes, PixelClearing::Uncleared));
        ASSERT_EQ(uncleared.bytesPerLine, kPixelBytes + 1);
        EXPECT_EQ(uncleared.pixels.get(), kept);
        for (int y = 0; y < kHeight; ++y) ASSERT_EQ(uncleared.Row(y)[kPixelBytes], 0) << "padding of row " << y;
    }
    // With no reuse going on, what is given back is unmapped.
    GiveBackDirty();
    ImageRaster fresh;
    ASSERT_TRUE(fresh.Allocate(kWidth, kHeight, 24, RowPadding::FourBytes, PixelClearing::Uncleared));
    EXPECT_TRUE(AllZero(fresh));
}

}  // namespace
