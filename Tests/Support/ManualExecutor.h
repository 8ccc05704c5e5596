#pragma once

#include <VantorelCore/Support/MainExecutor.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vantorel::testing {

// A main executor for tests: tasks run only when the test drains the queue,
// and delayed tasks run when the test advances the virtual clock.
class ManualExecutor final : public MainExecutor {
public:
    void post(Task task) override;
    void postAfter(std::chrono::milliseconds delay, Task task) override;

    // Runs every task that is due, including tasks those tasks post; gives the number run.
    std::size_t runPending();
    // Moves the virtual clock forward and runs what became due.
    std::size_t advance(std::chrono::milliseconds by);

    std::chrono::milliseconds now() const;
    std::size_t queuedCount() const;

private:
    struct Entry {
        std::chrono::milliseconds due;
        std::uint64_t order;
        Task task;
    };

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    std::chrono::milliseconds m_now{0};
    std::uint64_t m_nextOrder = 0;
};

} // namespace vantorel::testing
