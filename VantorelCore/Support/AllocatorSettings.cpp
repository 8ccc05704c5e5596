#include <VantorelCore/Support/AllocatorSettings.h>

#include <malloc.h>

namespace vantorel {

void keepLargeBlocksMapped() {
    // Setting the sizes at all fixes them; these are glibc's own starting
    // values. The free space kept at the top of a heap follows the mapped
    // size when it rises, so it is fixed too.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
}

void handFreedMemoryBack() {
    malloc_trim(0);
}

} // namespace vantorel
