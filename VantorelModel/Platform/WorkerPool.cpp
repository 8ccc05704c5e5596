/*
 * Feeds jobs from one mutex-guarded deque to a fixed set of threads, until the stop flag, set
 * under the same mutex, ends each thread's loop.
 */
#include <VantorelModel/Platform/WorkerPool.h>

#include <utility>

namespace vantorel {

WorkerPool::WorkerPool(std::size_t threads) {
    m_threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    std::deque<Job> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_jobs);
    }
    m_changed.notify_all();
    for (auto& thread : m_threads)
        thread.join();
    // The dropped jobs go here, outside the lock: their captures may own
    // things whose destruction calls back.
}

void WorkerPool::run(Job job) {
    {
        std::lock_guard lock(m_mutex);
        // A job given once destruction has begun is dropped unrun.
        if (m_stopping)
            return;
        m_jobs.push_back(std::move(job));
    }
    m_changed.notify_one();
}

void WorkerPool::work() {
    for (;;) {
        // Declared per round and outside the lock, so a finished job's captures are gone before
        // the thread waits again.
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

} // namespace vantorel
