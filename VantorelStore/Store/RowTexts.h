#pragma once

// The texts of rows about to be written, made on worker threads ahead of
// the one thread that writes them. A save of ten thousand pages spends as
// long writing their snapshots' and findings' JSON as SQLite spends storing
// it; made here, they are ready when the writer comes to them, and the
// writer only binds and steps.

#include <VantorelCore/Support/BoundedTaskGroup.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace vantorel {

// Value number i is make(i), for i below count, handed out by next() in that
// order. `make` runs on the workers, so it must be safe to call on several
// threads at once and must not touch the writer's connection. Only a few
// tasks' worth of values wait at any time, however many rows there are. A
// value whose making threw is thrown by next() when its turn comes, as
// making the rows one by one would throw there. The values are made and
// handed out on the calling thread alone when there are too few for a
// worker to pay.
template <typename Value>
class RowTexts {
public:
    using Make = std::function<Value(std::size_t index)>;

    RowTexts(std::size_t count, Make make, std::size_t rowsPerTask)
        : m_count(count)
        , m_make(std::move(make))
        , m_rowsPerTask(std::max<std::size_t>(rowsPerTask, 1)) {
        const std::size_t width =
            std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, maximumWidth);
        const std::size_t tasks = (count + m_rowsPerTask - 1) / m_rowsPerTask;
        if (width == 1 || tasks < 2)
            return;
        const std::size_t workers = std::min(width, tasks);
        m_window = workers * tasksAheadPerWorker;
        m_slots.resize(m_window);
        m_group.emplace(workers, m_stop.get_token());
        for (std::size_t worker = 0; worker < workers; ++worker)
            m_group->post([this](std::stop_token stop) { work(stop); });
    }

    // Stops the workers, without making what nobody asked for, and waits
    // for them.
    ~RowTexts() {
        {
            std::lock_guard lock(m_mutex);
            m_stop.request_stop();
        }
        m_slotFree.notify_all();
        m_group.reset();
    }

    RowTexts(const RowTexts&) = delete;
    RowTexts& operator=(const RowTexts&) = delete;

    // The next value; it stays valid until the next call. Not to be called
    // more than count times.
    Value& next() {
        const std::size_t index = m_handedOut++;
        if (!m_group) {
            m_inline.emplace(m_make(index));
            return *m_inline;
        }
        const std::size_t task = index / m_rowsPerTask;
        Slot& slot = m_slots[task % m_window];
        if (index % m_rowsPerTask == 0) {
            std::unique_lock lock(m_mutex);
            // The task before is done with: its slot may take a later task.
            if (task > 0) {
                m_consumedTasks = task;
                if (m_idleWorkers > 0)
                    m_slotFree.notify_one();
            }
            m_writerWaits = true;
            m_taskDone.wait(lock, [&] { return slot.task == task && slot.done; });
            m_writerWaits = false;
        }
        const std::size_t offset = index % m_rowsPerTask;
        if (slot.error && offset == slot.failedAt)
            std::rethrow_exception(slot.error);
        return slot.values[offset];
    }

private:
    static constexpr std::size_t maximumWidth = 8;
    // How far the workers may run ahead of the writer, in tasks per worker:
    // enough that a slow row does not leave them idle.
    static constexpr std::size_t tasksAheadPerWorker = 4;

    struct Slot {
        std::size_t task = 0;
        bool done = false;
        std::vector<Value> values;
        std::exception_ptr error;
        std::size_t failedAt = 0;
    };

    void work(const std::stop_token& stop) {
        for (;;) {
            std::size_t task = 0;
            Slot* slot = nullptr;
            {
                std::unique_lock lock(m_mutex);
                ++m_idleWorkers;
                m_slotFree.wait(lock, [&] {
                    return stop.stop_requested() || m_nextTask * m_rowsPerTask >= m_count ||
                           m_nextTask < m_consumedTasks + m_window;
                });
                --m_idleWorkers;
                if (stop.stop_requested() || m_nextTask * m_rowsPerTask >= m_count)
                    return;
                task = m_nextTask++;
                slot = &m_slots[task % m_window];
                slot->task = task;
                slot->done = false;
            }
            slot->values.clear();
            slot->error = nullptr;
            const std::size_t first = task * m_rowsPerTask;
            const std::size_t end = std::min(m_count, first + m_rowsPerTask);
            for (std::size_t index = first; index < end && !stop.stop_requested(); ++index) {
                try {
                    slot->values.push_back(m_make(index));
                } catch (...) {
                    // The rows after it are never reached.
                    slot->error = std::current_exception();
                    slot->failedAt = index - first;
                    break;
                }
            }
            bool wake = false;
            {
                std::lock_guard lock(m_mutex);
                slot->done = true;
                wake = m_writerWaits;
            }
            // Only the writer waits for tasks, and most often it need not.
            if (wake)
                m_taskDone.notify_one();
        }
    }

    const std::size_t m_count;
    const Make m_make;
    const std::size_t m_rowsPerTask;
    std::size_t m_handedOut = 0; // the writer's own
    std::optional<Value> m_inline;

    std::mutex m_mutex;
    std::condition_variable m_slotFree;
    std::condition_variable m_taskDone;
    std::size_t m_window = 0;
    std::vector<Slot> m_slots;
    std::size_t m_nextTask = 0;      // the next task a worker takes
    std::size_t m_consumedTasks = 0; // tasks the writer is done with
    std::size_t m_idleWorkers = 0;   // waiting for a free slot
    bool m_writerWaits = false;
    std::stop_source m_stop;
    // Last, so that its workers are gone before what they use.
    std::optional<BoundedTaskGroup> m_group;
};

} // namespace vantorel
