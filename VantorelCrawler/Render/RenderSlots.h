#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace vantorel {

// A first-in-first-out limit on renders running at once, shared by every
// scan of the process. Waiters are served strictly in arrival order.
class RenderSlots {
public:
    explicit RenderSlots(std::size_t limit);

    // Waits, without a time limit and without regard to cancellation, until
    // a slot is free. Every render ahead ends within its time-out.
    void acquire();
    // Hands the slot to the earliest waiter, or frees it.
    void release();

    std::size_t inUse() const;
    std::size_t waiting() const;

private:
    const std::size_t m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_inUse = 0;
    // Tickets: waiters take the next number and go when it is served.
    std::uint64_t m_nextTicket = 0;
    std::uint64_t m_nowServing = 0;
};

} // namespace vantorel
