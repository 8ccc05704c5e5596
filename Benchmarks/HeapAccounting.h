#pragma once

// Counts every C++ heap allocation of the program, so a benchmark can report
// the peak heap of one run. Replaces the global operator new and delete:
// include it in the one source file of a benchmark program, never in a
// library.

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace heap_accounting {

inline std::atomic<std::int64_t> liveBytes{0};
inline std::atomic<std::int64_t> peakBytes{0};

// Each thread adds its allocations up locally and hands the sum on in
// pieces of this size: one shared counter touched on every allocation made
// the many-threaded decoders spend half their time on its cache line, which
// the program without the accounting never pays. The peak is thus exact to
// within this much per thread.
inline constexpr std::int64_t handOnBytes = 64 * 1024;
inline thread_local std::int64_t pendingBytes = 0;

inline void account(std::int64_t bytes) noexcept {
    pendingBytes += bytes;
    if (pendingBytes < handOnBytes && pendingBytes > -handOnBytes)
        return;
    const auto live = liveBytes.fetch_add(pendingBytes, std::memory_order_relaxed) + pendingBytes;
    pendingBytes = 0;
    if (live > peakBytes.load(std::memory_order_relaxed))
        peakBytes.store(live, std::memory_order_relaxed);
}

inline void* allocate(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    account(static_cast<std::int64_t>(malloc_usable_size(block)));
    return block;
}

inline void release(void* block) noexcept {
    if (!block)
        return;
    account(-static_cast<std::int64_t>(malloc_usable_size(block)));
    std::free(block);
}

// The most heap one run held beyond what was live when it began.
class PeakHeap {
public:
    PeakHeap()
        : m_baseline(liveBytes.load(std::memory_order_relaxed)) {
        peakBytes.store(m_baseline, std::memory_order_relaxed);
    }
    std::int64_t bytes() const { return peakBytes.load(std::memory_order_relaxed) - m_baseline; }

private:
    std::int64_t m_baseline;
};

inline void reportPeak(benchmark::State& state, std::int64_t bytes) {
    state.counters["peak_heap_mib"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

} // namespace heap_accounting

void* operator new(std::size_t size) {
    return heap_accounting::allocate(size);
}
void* operator new[](std::size_t size) {
    return heap_accounting::allocate(size);
}
void operator delete(void* block) noexcept {
    heap_accounting::release(block);
}
void operator delete[](void* block) noexcept {
    heap_accounting::release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    heap_accounting::release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    heap_accounting::release(block);
}
