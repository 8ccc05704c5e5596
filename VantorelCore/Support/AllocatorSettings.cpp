#include <VantorelCore/Support/AllocatorSettings.h>

#include <malloc.h>

namespace vantorel {

void keepLargeBlocksMapped() {
#ifndef VANTOREL_SANITIZER_ALLOCATOR
    // Setting the sizes at all fixes them; these are glibc's own starting
    // values. The free space kept at the top of a heap follows the mapped
    // size when it rises, so it is fixed too.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}

void handFreedMemoryBack() {
#ifndef VANTOREL_SANITIZER_ALLOCATOR
    malloc_trim(0);
#else
    // glibc's malloc was never set up where the sanitizer serves malloc, and
    // its trim sets it up without a lock: two scans ending together crashed.
#endif
}

} // namespace vantorel
