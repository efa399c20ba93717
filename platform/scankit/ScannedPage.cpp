/*
 * Checks that a frame's layout can be handled, creates an image for the rows that really arrived,
 * then converts them one by one. The bit count is worked out first because the row length check,
 * the image's creation and the inversion all depend on it.
 */
#include "ScannedPage.h"

#include <cstring>

namespace {

// 16-bit samples are in the machine's order; their high byte is kept.
uint8_t HighByte(const uint8_t* sample) {
    uint16_t wide;
    std::memcpy(&wide, sample, sizeof wide);
    return uint8_t(wide >> 8);
}

void CopyRow(const uint8_t* source, uint8_t* target, const SANE_Parameters& parameters) {
    const int width = parameters.pixels_per_line;
    const bool colour = parameters.format == SANE_FRAME_RGB;
    if (!colour && parameters.depth == 1) {
        // Both sides mark black with a set bit, leftmost pixel in the top bit.
        std::memcpy(target, source, size_t((width + 7) / 8));
    } else if (!colour && parameters.depth == 8) {
        std::memcpy(target, source, size_t(width));
    } else if (!colour) {
        for (int x = 0; x < width; ++x) target[x] = HighByte(source + 2 * x);
    } else if (parameters.depth == 8) {
        for (int x = 0; x < width; ++x, source += 3, target += 3) {
            // Samples arrive red first and are stored blue first, so the outer two change places.
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
        }
    } else {
        for (int x = 0; x < width; ++x, source += 6, target += 3) {
            target[0] = HighByte(source + 4);
            target[1] = HighByte(source + 2);
            target[2] = HighByte(source);
        }
    }
}

void InvertRow(uint8_t* row, int width, int bitCount) {
    const int bytes = bitCount == 1 ? (width + 7) / 8 : width * bitCount / 8;
    for (int i = 0; i < bytes; ++i) row[i] = uint8_t(~row[i]);
    // Clears the unused low bits that the inversion has set: a width of 10 takes 2 bytes, and 0xFF
    // << 6 keeps the top 2 bits of the last.
    if (bitCount == 1 && width % 8 != 0) row[bytes - 1] &= uint8_t(0xFF << (8 - width % 8));
}

int BitCountOf(const SANE_Parameters& parameters) {
    const bool knownDepth = parameters.depth == 8 || parameters.depth == 16;
    // Zero marks a layout that FrameToImage refuses.
    if (parameters.format == SANE_FRAME_GRAY) return parameters.depth == 1 ? 1 : knownDepth ? 8 : 0;
    if (parameters.format == SANE_FRAME_RGB) return knownDepth ? 24 : 0;
    return 0;
}

}  // namespace

bool FrameToImage(const ScanFrame& frame, int dpi, bool invert, CDib& image) {
    const SANE_Parameters& parameters = frame.parameters;
    const int bitCount = BitCountOf(parameters);
    if (bitCount == 0 || !parameters.last_frame || parameters.bytes_per_line <= 0 || parameters.pixels_per_line <= 0)
        return false;
    // The bytes CopyRow reads from each row: 100 colour pixels of 16 bits need 100 * 3 * 2 = 600.
    // A longer row is accepted and its padding skipped.
    const int64_t minimumRowBytes =
        bitCount == 1 ? (parameters.pixels_per_line + 7) / 8
                      : int64_t(parameters.pixels_per_line) * (bitCount / 8) * (parameters.depth / 8);
    if (parameters.bytes_per_line < minimumRowBytes) return false;
    // Counted from the data, not from the height the device announced; an incomplete last row is
    // dropped, so 1050 bytes at 100 a line give 10 lines.
    const int lines = int(frame.bytes.size() / size_t(parameters.bytes_per_line));
    if (lines < 1 || !image.Create(parameters.pixels_per_line, lines, bitCount, dpi)) return false;
    for (int y = 0; y < lines; ++y) {
        uint8_t* row = image.m_ppRows[size_t(y)];
        CopyRow(frame.bytes.data() + int64_t(y) * parameters.bytes_per_line, row, parameters);
        if (invert) InvertRow(row, parameters.pixels_per_line, bitCount);
    }
    return true;
}
