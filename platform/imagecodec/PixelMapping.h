#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Conversions shared by the decoders and encoders.
namespace ImageCodec::detail {

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// A palette of 256 entries; entries the file does not define are black, so
// that any index byte can be looked up.
class Palette {
public:
    void Set(int index, Rgb colour) { m_entries[std::size_t(index & 0xFF)] = colour; }
    const Rgb& operator[](uint8_t index) const { return m_entries[index]; }
    void Resize(int count) { m_count = count < 0 ? 0 : count > 256 ? 256 : count; }
    int Count() const { return m_count; }

    bool IsGrey() const;
    // The model depth of pixels given as indexes into this palette: colour
    // palettes become 24 bits, grey ones keep their grey levels in 8 bits,
    // black and white ones of a 1-bit file are bilevel.
    int TargetBitCount(bool bilevelFile) const;
    // Writes one row of indexes in the target depth.
    void MapRow(const uint8_t* indexes, int width, int bitCount, uint8_t* out) const;

private:
    std::array<Rgb, 256> m_entries{};
    int m_count = 0;
};

inline uint8_t BlendOnWhite(uint8_t value, uint8_t alpha) {
    return uint8_t((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

inline bool IsDark(uint8_t grey) { return grey < 128; }

inline void SetBlack(uint8_t* row, int x) { row[x >> 3] |= uint8_t(0x80 >> (x & 7)); }
inline bool IsBlack(const uint8_t* row, int x) { return row[x >> 3] & (0x80 >> (x & 7)); }

// One row of grey levels in the target depth (1 bit: dark is black).
void GreyRowToDepth(const uint8_t* grey, int width, int bitCount, uint8_t* out);
// One row of the model's pixels as grey levels (1 bit: black 0, white 255).
void RowToGrey(const uint8_t* row, int width, int bitCount, uint8_t* grey);
// Red, green, blue planes of one row of the model's pixels.
void RowToRgb(const uint8_t* row, int width, int bitCount, uint8_t* rgb);

void InvertBytes(uint8_t* bytes, int64_t count);

double DpiFromPerMetre(double perMetre);
uint32_t PerMetreFromDpi(double dpi);

}  // namespace ImageCodec::detail
