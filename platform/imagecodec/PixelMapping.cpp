/*
 * Converts rows of pixels between palette indexes, grey levels, RGB and the raster's 1, 8 and 24
 * bit layouts, and resolutions between dpi and dots per metre. The functions work on one row at a
 * time and keep no state, so the caller supplies an output row large enough for the target depth.
 * For palettes, TargetBitCount is asked first and its answer is passed to MapRow.
 */
#include "PixelMapping.h"

#include <cmath>
#include <cstring>

namespace ImageCodec::detail {

constexpr double kMetresPerInch = 0.0254;

bool Palette::IsGrey() const {
    // Only the first m_count entries are examined, so an empty palette counts as grey.
    for (int i = 0; i < m_count; ++i) {
        const Rgb& entry = m_entries[size_t(i)];
        if (entry.red != entry.green || entry.green != entry.blue) return false;
    }
    return true;
}

int Palette::TargetBitCount(bool bilevelFile) const {
    if (!IsGrey()) return 24;
    // One level between black and white is enough to need 8 bits: a 1-bit file whose entries are 0
    // and 128 would lose the 128 as a bilevel image.
    for (int i = 0; i < m_count; ++i)
        if (m_entries[size_t(i)].red != 0 && m_entries[size_t(i)].red != 255) return 8;
    return bilevelFile ? 1 : 8;
}

void Palette::MapRow(const uint8_t* indexes, int width, int bitCount, uint8_t* out) const {
    if (bitCount == 24) {
        for (int x = 0; x < width; ++x) {
            const Rgb& entry = m_entries[indexes[x]];
            out[3 * x] = entry.blue;
            out[3 * x + 1] = entry.green;
            out[3 * x + 2] = entry.red;
        }
        return;
    }
    if (bitCount == 8) {
        // Red stands for the grey level, which holds only for palettes where IsGrey is true.
        for (int x = 0; x < width; ++x) out[x] = m_entries[indexes[x]].red;
        return;
    }
    // SetBlack only sets bits, so the row must start out as all white.
    std::memset(out, 0, size_t((width + 7) / 8));
    for (int x = 0; x < width; ++x)
        if (IsDark(m_entries[indexes[x]].red)) SetBlack(out, x);
}

void GreyRowToDepth(const uint8_t* grey, int width, int bitCount, uint8_t* out) {
    if (bitCount == 8) {
        std::memcpy(out, grey, size_t(width));
    } else if (bitCount == 24) {
        for (int x = 0; x < width; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = grey[x];
    } else {
        std::memset(out, 0, size_t((width + 7) / 8));
        for (int x = 0; x < width; ++x)
            if (IsDark(grey[x])) SetBlack(out, x);
    }
}

void RowToGrey(const uint8_t* row, int width, int bitCount, uint8_t* grey) {
    if (bitCount == 8) {
        std::memcpy(grey, row, size_t(width));
    } else if (bitCount == 24) {
        // The weights for blue, green and red add up to 1000, so white stays 255; the 500 rounds
        // to nearest. Pure red gives (255 * 299 + 500) / 1000 = 76.
        for (int x = 0; x < width; ++x)
            grey[x] = uint8_t((row[3 * x] * 114 + row[3 * x + 1] * 587 + row[3 * x + 2] * 299 + 500) / 1000);
    } else {
        for (int x = 0; x < width; ++x) grey[x] = IsBlack(row, x) ? 0 : 255;
    }
}

void RowToRgb(const uint8_t* row, int width, int bitCount, uint8_t* rgb) {
    if (bitCount == 24) {
        for (int x = 0; x < width; ++x) {
            rgb[3 * x] = row[3 * x + 2];
            rgb[3 * x + 1] = row[3 * x + 1];
            rgb[3 * x + 2] = row[3 * x];
        }
        return;
    }
    for (int x = 0; x < width; ++x) {
        const uint8_t grey = bitCount == 8 ? row[x] : IsBlack(row, x) ? 0 : 255;
        rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = grey;
    }
}

void InvertBytes(uint8_t* bytes, int64_t count) {
    for (int64_t i = 0; i < count; ++i) bytes[i] = uint8_t(~bytes[i]);
}

// Rounding recovers whole dpi values from whole dots per metre: 11811 * 0.0254 = 299.9994 becomes
// 300.
double DpiFromPerMetre(double perMetre) { return std::round(perMetre * kMetresPerInch); }

uint32_t PerMetreFromDpi(double dpi) {
    // Written as a negation so that NaN gives 0 too, not just zero and negative values.
    if (!(dpi > 0)) return 0;
    // The cap keeps the result within 32 bits. 96 dpi gives 3779.53, stored as 3780, which
    // DpiFromPerMetre turns back into 96.
    return uint32_t(std::lround(std::fmin(dpi / kMetresPerInch, 4.0e9)));
}

}  // namespace ImageCodec::detail
