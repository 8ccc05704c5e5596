#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace vantorel {

// Runs tasks on at most `width` threads at once. add() waits for a free
// worker, so a caller that picks its next piece of work at that moment (the
// crawl frontier) sees the results of the tasks that finished before.
// The first exception a task throws is rethrown by wait().
class BoundedTaskGroup {
public:
    using Task = std::function<void(std::stop_token)>;

    BoundedTaskGroup(std::size_t width, std::stop_token stop);
    ~BoundedTaskGroup();

    BoundedTaskGroup(const BoundedTaskGroup&) = delete;
    BoundedTaskGroup& operator=(const BoundedTaskGroup&) = delete;

    // Starts the task once a worker is free. Gives false, without running the
    // task, when a stop was requested before it could start.
    bool add(Task task);

    // Waits until a worker is free or every worker is idle, whichever the
    // caller needs: returns the number of tasks still running.
    std::size_t waitForFreeWorker();

    // Waits for every task added so far; rethrows the first task exception.
    void wait();

    std::size_t width() const { return m_workers.size(); }

private:
    void workerLoop();

    std::stop_token m_stop;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    Task m_pending;
    bool m_hasPending = false;
    std::size_t m_running = 0;
    bool m_shuttingDown = false;
    std::exception_ptr m_firstError;
    std::vector<std::thread> m_workers;
};

// Calls body(index, stop) for every index in [0, count) on at most `width`
// threads; stops starting new indices once a stop is requested.
void parallelForEach(std::size_t count, std::size_t width, std::stop_token stop,
                     const std::function<void(std::size_t, std::stop_token)>& body);

} // namespace vantorel
