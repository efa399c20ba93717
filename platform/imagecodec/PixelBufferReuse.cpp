/*
 * Holds a process-wide list of mapped pixel buffers that can be handed out again. Live
 * PixelBufferReuse objects are counted, and buffers are accepted only while the count is above
 * zero; the deleter of a PixelBuffer offers them through Keep, and AllocateUnclearedPixels fetches
 * them through Take. One mutex guards the count and the list, so threads may share them.
 */
#include "PixelBufferReuse.h"

#include <sys/mman.h>

#include <mutex>
#include <vector>

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
// Enough for the buffers of the pages in flight on four workers.
constexpr size_t kMostKept = 6;

struct KeptBuffer {
    uint8_t* pixels;
    size_t mappedBytes;
};

struct KeptBuffers {
    std::mutex mutex;
    int nUsers = 0;
    std::vector<KeptBuffer> buffers;
};

// Never destroyed: a buffer may be given back while statics go.
KeptBuffers& Kept() {
    static auto* kept = new KeptBuffers;
    return *kept;
}

}  // namespace

PixelBufferReuse::PixelBufferReuse() {
    KeptBuffers& kept = Kept();
    const std::lock_guard lock(kept.mutex);
    ++kept.nUsers;
}

PixelBufferReuse::~PixelBufferReuse() {
    KeptBuffers& kept = Kept();
    std::vector<KeptBuffer> released;
    {
        const std::lock_guard lock(kept.mutex);
        // The list is swapped out under the lock and unmapped after it, so other threads do not
        // wait for munmap.
        if (--kept.nUsers == 0) released.swap(kept.buffers);
    }
    for (const KeptBuffer& buffer : released) munmap(buffer.pixels, buffer.mappedBytes);
}

bool PixelBufferReuse::Keep(uint8_t* pixels, size_t mappedBytes) {
    KeptBuffers& kept = Kept();
    const std::lock_guard lock(kept.mutex);
    // On false the caller still owns the mapping; on true the list does.
    if (kept.nUsers == 0 || kept.buffers.size() >= kMostKept) return false;
    kept.buffers.push_back({pixels, mappedBytes});
    return true;
}

uint8_t* PixelBufferReuse::Take(size_t& mappedBytes) {
    KeptBuffers& kept = Kept();
    const std::lock_guard lock(kept.mutex);
    for (auto it = kept.buffers.begin(); it != kept.buffers.end(); ++it)
        if (it->mappedBytes >= mappedBytes && it->mappedBytes <= mappedBytes + kHugePage) {
            const KeptBuffer buffer = *it;
            kept.buffers.erase(it);
            mappedBytes = buffer.mappedBytes;
            return buffer.pixels;
        }
    return nullptr;
}
