/*
 * Reads uncompressed and bit-field BMP data into an ImageRaster and writes an ImageView as an
 * uncompressed BMP. Decoding checks the header, then the palette for depths up to 8, then that the
 * pixel data is all there; only then does it allocate the raster and read rows without further
 * range checks. Indexed rows go through the palette, while deeper ones become 24-bit BGR. Encoding
 * appends headers, colour table and padded rows to a vector.
 */
#include "FormatCodecs.h"
#include "PixelMapping.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ImageCodec::detail {

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;

// Little-endian fields at fixed offsets; reading past the end gives false.
class FieldReader {
public:
    explicit FieldReader(Bytes bytes) : m_bytes(bytes) {}
    // The sum is made in 64 bits, so a 32-bit offset taken from the header cannot wrap round and
    // pass the test.
    bool Has(uint64_t offset, uint64_t length) const { return offset + length <= m_bytes.size(); }
    uint32_t U32(uint64_t offset) const { return Has(offset, 4) ? Unsigned(offset, 4) : 0; }
    uint16_t U16(uint64_t offset) const { return Has(offset, 2) ? uint16_t(Unsigned(offset, 2)) : 0; }
    int32_t I32(uint64_t offset) const { return int32_t(U32(offset)); }
    // Makes no check of its own: callers test the whole range with Has first.
    const uint8_t* At(uint64_t offset) const { return m_bytes.data() + offset; }

private:
    uint32_t Unsigned(uint64_t offset, int length) const {
        uint32_t value = 0;
        // Starts at the highest byte, so the bytes 36 04 (hex) give 0x0436.
        for (int i = length - 1; i >= 0; --i) value = value << 8 | m_bytes[size_t(offset) + size_t(i)];
        return value;
    }
    Bytes m_bytes;
};

// One colour channel of a 16- or 32-bit pixel, scaled to 8 bits.
class Channel {
public:
    explicit Channel(uint32_t mask = 0)
        : m_mask(mask), m_shift(mask ? std::countr_zero(mask) : 0), m_max(mask ? mask >> m_shift : 0) {}
    // The mask 0x03E0 gives a shift of 5 and a maximum of 31, so a field value of 16 becomes 16 *
    // 255 / 31 = 131. An empty mask gives 0 and avoids the division by zero.
    uint8_t Of(uint32_t pixel) const { return m_max ? uint8_t(((pixel & m_mask) >> m_shift) * 255 / m_max) : 0; }

private:
    uint32_t m_mask;
    int m_shift;
    uint32_t m_max;
};

// A core header sets only sizes and depth, so compression, resolution and coloursUsed keep the
// defaults given here.
struct Header {
    uint32_t pixelOffset = 0;
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0;  // negative: rows from the top
    uint16_t bitCount = 0;
    uint32_t compression = kRgb;
    ImageResolution resolution{kDefaultDpi, kDefaultDpi};
    uint32_t coloursUsed = 0;
    Channel red, green, blue;
};

bool ReadHeader(const FieldReader& file, Header& header) {
    header.pixelOffset = file.U32(10);
    header.headerSize = file.U32(kFileHeaderSize);
    const uint64_t info = kFileHeaderSize;
    if (header.headerSize == kCoreHeaderSize) {
        header.width = file.U16(info + 4);
        header.height = file.U16(info + 6);
        header.bitCount = file.U16(info + 10);
        // The check can come last because fields past the end have merely read as 0.
        return file.Has(info, kCoreHeaderSize);
    }
    if (header.headerSize < kInfoHeaderSize || !file.Has(info, kInfoHeaderSize)) return false;
    header.width = file.I32(info + 4);
    header.height = file.I32(info + 8);
    header.bitCount = file.U16(info + 14);
    header.compression = file.U32(info + 16);
    header.resolution = {DpiFromPerMetre(file.I32(info + 24)), DpiFromPerMetre(file.I32(info + 28))};
    header.coloursUsed = file.U32(info + 32);
    // Masks follow a plain info header and are part of the longer ones.
    const bool bitFields = header.compression == kBitFields;
    if (bitFields && !file.Has(info + kInfoHeaderSize, 12)) return false;
    if (bitFields) {
        header.red = Channel(file.U32(info + 40));
        header.green = Channel(file.U32(info + 44));
        header.blue = Channel(file.U32(info + 48));
    } else if (header.bitCount == 16) {
        header.red = Channel(0x7C00), header.green = Channel(0x03E0), header.blue = Channel(0x001F);
    } else {
        header.red = Channel(0xFF0000), header.green = Channel(0xFF00), header.blue = Channel(0xFF);
    }
    // Other compressions, such as run-length coding, are refused. The depth of an uncompressed
    // image is left for DecodeBmp to check.
    return header.compression == kRgb || (bitFields && (header.bitCount == 16 || header.bitCount == 32));
}

bool ReadPalette(const FieldReader& file, const Header& header, Palette& palette) {
    const bool core = header.headerSize == kCoreHeaderSize;
    const uint64_t entrySize = core ? 3 : 4;
    const uint64_t start = uint64_t(kFileHeaderSize) + header.headerSize;
    // Zero colours used means a full table: 16 entries at 4 bits. DecodeBmp calls this only for
    // depths of 1, 4 and 8, which keeps the shift in range.
    const uint32_t count = header.coloursUsed ? header.coloursUsed : 1u << header.bitCount;
    if (count > (1u << header.bitCount) || !file.Has(start, count * entrySize)) return false;
    palette.Resize(int(count));
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = file.At(start + i * entrySize);
        // Entries are stored blue, green, red; the four-byte kind has one more byte, which is
        // skipped.
        palette.Set(int(i), {entry[2], entry[1], entry[0]});
    }
    return true;
}

void UnpackIndexes(const uint8_t* source, int width, int bitCount, uint8_t* indexes) {
    const int perByte = 8 / bitCount;
    const int mask = (1 << bitCount) - 1;
    for (int x = 0; x < width; ++x) {
        // The leftmost pixel sits in the highest bits: at 4 bits per pixel, x = 0 shifts by 4 and
        // x = 1 by 0.
        const int shift = (perByte - 1 - x % perByte) * bitCount;
        indexes[x] = uint8_t(source[x / perByte] >> shift & mask);
    }
}

void DirectRowToBgr(const uint8_t* source, const Header& header, int width, uint8_t* out) {
    if (header.bitCount == 24) {
        // The file already stores 24-bit pixels as blue, green, red, the order written below for
        // the other depths.
        std::memcpy(out, source, size_t(width) * 3);
        return;
    }
    const int bytes = header.bitCount / 8;
    for (int x = 0; x < width; ++x) {
        const uint8_t* at = source + x * bytes;
        // The fourth byte is made unsigned before its shift, since a value of 128 or more would
        // otherwise reach the sign bit of an int.
        const uint32_t pixel = bytes == 2 ? uint32_t(at[0] | at[1] << 8)
                                          : uint32_t(at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24);
        out[3 * x] = header.blue.Of(pixel);
        out[3 * x + 1] = header.green.Of(pixel);
        out[3 * x + 2] = header.red.Of(pixel);
    }
}

void PutU16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

}  // namespace

bool DecodeBmp(Bytes bytes, ImageRaster& raster) {
    const FieldReader file(bytes);
    Header header;
    if (!ReadHeader(file, header)) return false;
    const uint16_t depth = header.bitCount;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return false;
    // The lower bound on the height also keeps the smallest 32-bit integer, which has no positive
    // counterpart, away from std::abs below.
    if (header.width < 1 || header.height == 0 || header.width > kMaxImageSide || header.height > kMaxImageSide ||
        header.height < -kMaxImageSide)
        return false;
    const int width = header.width, height = std::abs(header.height);
    const bool indexed = depth <= 8;
    Palette palette;
    if (indexed && !ReadPalette(file, header, palette)) return false;
    // Rows are padded to whole groups of 32 bits: 10 pixels at 24 bits are 240 bits, (240 + 31) /
    // 32 = 8 groups, so 32 bytes.
    const uint64_t stride = (uint64_t(width) * depth + 31) / 32 * 4;
    // This one check covers every row read below. It also comes before the allocation, so a short
    // file that declares a huge image is refused without taking the memory.
    if (!file.Has(header.pixelOffset, stride * uint64_t(height))) return false;
    if (!raster.Allocate(width, height, indexed ? palette.TargetBitCount(depth == 1) : 24)) return false;

    std::vector<uint8_t> indexes(indexed ? size_t(width) : 0);
    for (int y = 0; y < height; ++y) {
        // A positive height means the bottom row comes first: with 3 rows, y = 0 reads file row 2.
        const int fileRow = header.height > 0 ? height - 1 - y : y;
        const uint8_t* source = file.At(header.pixelOffset + uint64_t(fileRow) * stride);
        if (!indexed) {
            DirectRowToBgr(source, header, width, raster.Row(y));
            continue;
        }
        if (depth == 8)
            std::memcpy(indexes.data(), source, size_t(width));
        else
            UnpackIndexes(source, width, depth, indexes.data());
        palette.MapRow(indexes.data(), width, raster.bitCount, raster.Row(y));
    }
    raster.resolution = header.resolution;
    return true;
}

bool EncodeBmp(const ImageView& image, std::vector<uint8_t>& out) {
    const uint32_t colours = image.bitCount == 24 ? 0 : image.bitCount == 1 ? 2 : 256;
    const auto stride = uint32_t(RowBytes(image.width, image.bitCount, RowPadding::FourBytes));
    // Gives 54 for 24 bits, 62 for 1 bit and 1078 for 256 greys.
    const uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + colours * 4;
    const uint64_t fileSize = pixelOffset + uint64_t(stride) * uint64_t(image.height);
    // The header's size field has 32 bits, so a larger file cannot be described.
    if (fileSize > 0xFFFFFFFFu) return false;
    out.clear();
    out.reserve(size_t(fileSize));
    out.push_back('B');
    out.push_back('M');
    PutU32(out, uint32_t(fileSize));
    PutU32(out, 0);
    PutU32(out, pixelOffset);
    PutU32(out, kInfoHeaderSize);
    PutU32(out, uint32_t(image.width));
    // The height goes out positive, which promises the bottom-up order of the loop at the end.
    PutU32(out, uint32_t(image.height));
    PutU16(out, 1);
    PutU16(out, uint32_t(image.bitCount));
    PutU32(out, kRgb);
    PutU32(out, stride * uint32_t(image.height));
    PutU32(out, PerMetreFromDpi(image.resolution.x));
    PutU32(out, PerMetreFromDpi(image.resolution.y));
    PutU32(out, colours);
    PutU32(out, 0);
    // 1 bit: index 1 is black, so the model's bits go out as they are.
    for (uint32_t i = 0; i < colours; ++i) {
        const auto grey = uint8_t(image.bitCount == 1 ? (i == 0 ? 255 : 0) : i);
        // The product copies the grey into the three low bytes and leaves the fourth 0: 0x80
        // becomes 0x00808080.
        PutU32(out, uint32_t(grey) * 0x010101u);
    }
    const auto rowBytes = size_t(RowBytes(image.width, image.bitCount, RowPadding::None));
    for (int y = image.height - 1; y >= 0; --y) {
        out.insert(out.end(), image.Row(y), image.Row(y) + rowBytes);
        // resize appends zero bytes, which pad the row to the stride.
        out.resize(out.size() + (stride - rowBytes));
    }
    return true;
}

}  // namespace ImageCodec::detail
