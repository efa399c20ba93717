#include "PageRunHeap.h"

#include <malloc.h>

#include <limits>
#include <mutex>

namespace {

// Outside a run the C library's settings hold as it raises them by itself
// while mapped blocks are freed, up to blocks of 32 MiB coming from the heap
// and twice that kept free at its top. Setting them stops that raising, so
// a run leaves them at its ceiling.
constexpr int kDefaultMappedBlocks = 65536;
constexpr int kAdaptedMappingThreshold = 32 << 20;
constexpr int kAdaptedTrimThreshold = 2 * kAdaptedMappingThreshold;

std::mutex g_runMutex;
int g_runs = 0;

}  // namespace

PageRunHeap::PageRunHeap() {
    const std::lock_guard lock(g_runMutex);
    if (g_runs++ > 0) return;
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

PageRunHeap::~PageRunHeap() {
    const std::lock_guard lock(g_runMutex);
    if (--g_runs > 0) return;
    mallopt(M_MMAP_MAX, kDefaultMappedBlocks);
    mallopt(M_MMAP_THRESHOLD, kAdaptedMappingThreshold);
    mallopt(M_TRIM_THRESHOLD, kAdaptedTrimThreshold);
    malloc_trim(0);
}
