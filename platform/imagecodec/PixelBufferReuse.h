#pragma once

#include <cstddef>
#include <cstdint>

// While one of these exists (a print turning page after page of the same
// size), a few page-sized pixel buffers given back are kept instead of being
// unmapped, for AllocateUnclearedPixels: a fresh mapping costs the kernel a
// clearing of every page on first touch. When the last one goes, the kept
// buffers are unmapped.
class PixelBufferReuse {
public:
    PixelBufferReuse();
    ~PixelBufferReuse();
    PixelBufferReuse(const PixelBufferReuse&) = delete;
    PixelBufferReuse& operator=(const PixelBufferReuse&) = delete;

    // Keeps a mapping of mappedBytes; false when nothing is kept now or the
    // kept ones are full, and the caller unmaps it.
    static bool Keep(uint8_t* pixels, size_t mappedBytes);
    // A kept mapping of at least mappedBytes and at most one huge page more,
    // with its size in mappedBytes; nullptr when none fits.
    static uint8_t* Take(size_t& mappedBytes);
};
