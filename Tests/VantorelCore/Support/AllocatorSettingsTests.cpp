#include <VantorelCore/Support/AllocatorSettings.h>

#include <cstddef>
#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>

// The address and thread sanitizers put an allocator of their own in the
// place of the C library's malloc and free (GCC says so with a macro, clang
// through __has_feature).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTOREL_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#define VANTOREL_SANITIZER_ALLOCATOR 1
#endif
#endif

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

} // namespace
} // namespace vantorel
