#pragma once

#include <VantorelModel/Platform/BackgroundExecutor.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace vantorel {

// A fixed number of threads working one queue in order of arrival. Jobs
// that wait (for another scan's start, for a scan to end) hold one thread
// each, so the pool is wider than the work it usually has. Destroying the
// pool drops the jobs not yet started and waits for the running ones.
class WorkerPool final : public BackgroundExecutor {
public:
    explicit WorkerPool(std::size_t threads);
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void run(Job job) override;

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace vantorel
