#pragma once

// The C library allocator's settings the program runs with, set once at its
// start (the application's main and the scale benchmark's, which measures
// what the application does). Under the address or thread sanitizer malloc
// and free are the sanitizer's, which these settings do not reach, so there
// they do nothing (GCC says so with a macro, clang through __has_feature).

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTOREL_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#define VANTOREL_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace vantorel {

// Blocks of 128 KiB and more are mapped from the system and given back when
// freed. glibc otherwise raises that size after each such block is freed, up
// to 32 MiB, and from then on keeps large blocks (a page's body, a list while
// it grows, a row's text) in the threads' arenas, where what is freed stays
// resident between the long-lived records a scan builds.
void keepLargeBlocksMapped();

// Hands what the threads' arenas hold freed back to the system, where a
// phase of work has ended and its threads' records are gone. Safe from
// several threads at once.
void handFreedMemoryBack();

} // namespace vantorel
