#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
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

    // Queues the task for the next free worker without waiting. For a caller
    // that counts its own unfinished tasks and keeps them within width(): one
    // that learns from a task that it is done has no need to wait for its
    // worker to be free again. Gives false, without running the task, when a
    // stop was requested.
    bool post(Task task);

    // Waits until a worker is free or every worker is idle, whichever the
    // caller needs: returns the number of tasks still running.
    std::size_t waitForFreeWorker();

    // Waits for every task added so far; rethrows the first task exception.
    void wait();

    std::size_t width() const { return m_workers.size(); }

private:
    void queue(Task task, std::unique_lock<std::mutex>& lock);
    void workerLoop();

    std::stop_token m_stop;
    std::mutex m_mutex;
    // Workers wait for tasks on one, callers for finished tasks on the
    // other, so a hand-off wakes one worker and a finish wakes only callers.
    std::condition_variable m_taskQueued;
    std::condition_variable_any m_taskFinished;
    std::deque<Task> m_queued;
    std::size_t m_accepted = 0; // queued or running
    bool m_shuttingDown = false;
    std::exception_ptr m_firstError;
    std::vector<std::thread> m_workers;
};

// Calls body(index, stop) for every index in [0, count) on at most `width`
// threads, the indices started in ascending order; stops starting new
// indices once a stop is requested. An index that throws leaves the others
// to run; the first exception is rethrown once all are done.
void parallelForEach(std::size_t count, std::size_t width, std::stop_token stop,
                     const std::function<void(std::size_t, std::stop_token)>& body);

} // namespace vantorel
