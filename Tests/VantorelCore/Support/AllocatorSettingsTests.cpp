#include <VantorelCore/Support/AllocatorSettings.h>

#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>

namespace vantorel {
namespace {

// Seen by the compiler as used, so it keeps each malloc and free.
void* volatile lastBlock = nullptr;

// Freeing a mapped block of 16 MiB would raise glibc's own mapping size to
// 16 MiB, and an 8 MiB block would then come from the arena, where it stays
// resident once freed; with the setting it is still mapped and handed back.
TEST(AllocatorSettings, LargeBlocksStayMappedAfterALargerOneWasFreed) {
    keepLargeBlocksMapped();
    // No free space earlier tests left could hold the block below.
    malloc_trim(0);
    lastBlock = std::malloc(16 * 1024 * 1024);
    ASSERT_NE(lastBlock, nullptr);
    std::free(lastBlock);

    const auto mappedBefore = mallinfo2().hblks;
    lastBlock = std::malloc(8 * 1024 * 1024);
    ASSERT_NE(lastBlock, nullptr);
    const auto mappedWith = mallinfo2().hblks;
    std::free(lastBlock);
    EXPECT_EQ(mappedWith, mappedBefore + 1);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore);
}

} // namespace
} // namespace vantorel
