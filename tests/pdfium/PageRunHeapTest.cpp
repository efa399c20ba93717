// The heap of a run of page renders, read through the C library's own
// accounting and the process's resident memory.
#include <PageRunHeap.h>

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Larger than any block the C library would keep in its heap on its own.
constexpr size_t kPageBlock = size_t(64) << 20;
// Small enough for the heap once the C library has raised its settings.
constexpr size_t kTableBlock = size_t(16) << 20;

size_t MappedApart() { return mallinfo2().hblkhd; }

size_t ResidentBytes() {
    long total = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    if (std::fscanf(statm, "%ld %ld", &total, &resident) != 2) resident = 0;
    std::fclose(statm);
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

// A block written through as a rendered page is (the last byte through a
// volatile store, so that the compiler keeps the block).
void* WrittenBlock(size_t bytes = kPageBlock) {
    void* block = std::malloc(bytes);
    if (block == nullptr) return nullptr;
    std::memset(block, 0x5A, bytes - 1);
    static_cast<volatile char*>(block)[bytes - 1] = 0x5A;
    return block;
}

// Within a run (and within a run inside it) a page-sized block freed is the
// memory the next one gets, never mapped apart; after the run such a block
// is mapped apart again, the memory kept during the run is given back, and
// blocks of a few MiB stay in the heap as the C library keeps them once it
// has adapted to a program's blocks.
TEST(PageRunHeap, KeepsPageSizedBlocksForTheNextPageOnlyWhileTheRunLasts) {
    size_t residentInRun = 0;
    {
        const PageRunHeap run;
        const size_t mappedBefore = MappedApart();
        void* first = WrittenBlock();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(MappedApart(), mappedBefore) << "taken from the heap";
        std::free(first);
        EXPECT_GE(mallinfo2().fordblks, kPageBlock) << "kept in the heap once freed";
        {
            const PageRunHeap inner;
        }
        void* second = WrittenBlock();
        EXPECT_EQ(second, first) << "the next page reuses the memory of the one before";
        std::free(second);
        residentInRun = ResidentBytes();
    }
    EXPECT_LT(ResidentBytes() + kPageBlock / 2, residentInRun) << "given back when the run ends";
    const size_t mappedAfter = MappedApart();
    void* outside = WrittenBlock();
    ASSERT_NE(outside, nullptr);
    EXPECT_GE(MappedApart(), mappedAfter + kPageBlock) << "mapped apart outside a run";
    std::free(outside);
    void* table = WrittenBlock(kTableBlock);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(MappedApart(), mappedAfter) << "a block of a few MiB comes from the heap";
    std::free(table);
}

}  // namespace
