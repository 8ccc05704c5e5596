#include <VantorelCore/Support/AllocatorSettings.h>

#include <cstddef>
#include <cstdlib>
#include <gtest/gtest.h>
#include <latch>
#include <malloc.h>
#include <thread>
#include <vector>

namespace vantorel {
namespace {

// Seen by the compiler as used, so it keeps each malloc and free.
void* volatile lastBlock = nullptr;

// glibc's count of the blocks it has mapped from the system: before, while
// and after an 8 MiB block is held, once a 16 MiB one was freed. Freeing
// that mapped block would raise glibc's own mapping size to 16 MiB.
struct MappedBlocks {
    std::size_t before = 0;
    std::size_t with = 0;
    std::size_t after = 0;
};

MappedBlocks mappedAroundALargeBlock() {
    // No free space earlier tests left could hold the block below.
    malloc_trim(0);
    lastBlock = std::malloc(16 * 1024 * 1024);
    EXPECT_NE(lastBlock, nullptr);
    std::free(lastBlock);

    MappedBlocks mapped;
    mapped.before = mallinfo2().hblks;
    lastBlock = std::malloc(8 * 1024 * 1024);
    EXPECT_NE(lastBlock, nullptr);
    mapped.with = mallinfo2().hblks;
    std::free(lastBlock);
    mapped.after = mallinfo2().hblks;
    return mapped;
}

#ifndef VANTOREL_SANITIZER_ALLOCATOR

// Without the setting the 8 MiB block would come from the arena, where it
// stays resident once freed; with it the block is still mapped and handed
// back.
TEST(AllocatorSettings, LargeBlocksStayMappedAfterALargerOneWasFreed) {
    keepLargeBlocksMapped();
    const MappedBlocks mapped = mappedAroundALargeBlock();
    EXPECT_EQ(mapped.with, mapped.before + 1);
    EXPECT_EQ(mapped.after, mapped.before);
}

#else

// Under a sanitizer the blocks come from the sanitizer's allocator, which the
// C library's settings do not reach: glibc maps nothing for them, with the
// setting or without.
TEST(AllocatorSettings, UnderASanitizerLargeBlocksBypassTheCLibrarysAllocator) {
    keepLargeBlocksMapped();
    const MappedBlocks mapped = mappedAroundALargeBlock();
    EXPECT_EQ(mapped.with, mapped.before) << "the sanitizer serves malloc, not the C library";
    EXPECT_EQ(mapped.after, mapped.before);
}

#endif

// Scans that end together hand memory back together, each from its own
// thread, and may be the process's first to do so.
TEST(AllocatorSettings, MemoryIsHandedBackFromManyThreadsAtOnce) {
    constexpr int threads = 8;
    std::latch ready(threads);
    std::vector<std::jthread> handing;
    for (int i = 0; i < threads; ++i)
        handing.emplace_back([&] {
            ready.arrive_and_wait();
            handFreedMemoryBack();
        });
}

} // namespace
} // namespace vantorel
