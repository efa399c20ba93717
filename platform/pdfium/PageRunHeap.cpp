#include "PageRunHeap.h"

#include <malloc.h>

#include <limits>
#include <mutex>

namespace {

// The C library's own settings, which hold outside a run.
constexpr int kDefaultMappedBlocks = 65536;
constexpr int kDefaultTrimThreshold = 128 * 1024;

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
    mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
    malloc_trim(0);
}
