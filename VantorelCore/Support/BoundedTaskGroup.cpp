#include <VantorelCore/Support/BoundedTaskGroup.h>

#include <algorithm>
#include <atomic>

namespace vantorel {

BoundedTaskGroup::BoundedTaskGroup(std::size_t width, std::stop_token stop)
    : m_stop(std::move(stop)) {
    width = std::max<std::size_t>(width, 1);
    m_workers.reserve(width);
    for (std::size_t i = 0; i < width; ++i)
        m_workers.emplace_back([this] { workerLoop(); });
}

BoundedTaskGroup::~BoundedTaskGroup() {
    {
        std::lock_guard lock(m_mutex);
        m_shuttingDown = true;
    }
    m_taskQueued.notify_all();
    for (auto& worker : m_workers)
        worker.join();
}

bool BoundedTaskGroup::add(Task task) {
    std::unique_lock lock(m_mutex);
    // Wakes on a stop request as well as on a free worker.
    const bool free =
        m_taskFinished.wait(lock, m_stop, [&] { return m_accepted < m_workers.size(); });
    if (!free || m_stop.stop_requested())
        return false;
    queue(std::move(task), lock);
    return true;
}

bool BoundedTaskGroup::post(Task task) {
    std::unique_lock lock(m_mutex);
    if (m_stop.stop_requested())
        return false;
    queue(std::move(task), lock);
    return true;
}

void BoundedTaskGroup::queue(Task task, std::unique_lock<std::mutex>& lock) {
    m_queued.push_back(std::move(task));
    ++m_accepted;
    lock.unlock();
    m_taskQueued.notify_one(); // one worker is enough
}

std::size_t BoundedTaskGroup::waitForFreeWorker() {
    std::unique_lock lock(m_mutex);
    m_taskFinished.wait(lock, [&] { return m_accepted < m_workers.size(); });
    return m_accepted;
}

void BoundedTaskGroup::wait() {
    std::unique_lock lock(m_mutex);
    m_taskFinished.wait(lock, [&] { return m_accepted == 0; });
    if (m_firstError) {
        auto error = m_firstError;
        m_firstError = nullptr;
        std::rethrow_exception(error);
    }
}

void BoundedTaskGroup::workerLoop() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(m_mutex);
            // A task accepted before the group goes still runs.
            m_taskQueued.wait(lock, [&] { return !m_queued.empty() || m_shuttingDown; });
            if (m_queued.empty())
                return;
            task = std::move(m_queued.front());
            m_queued.pop_front();
        }

        std::exception_ptr error;
        try {
            task(m_stop);
        } catch (...) {
            error = std::current_exception();
        }
        task = nullptr; // release what the task captured before reporting it done

        {
            std::lock_guard lock(m_mutex);
            if (error && !m_firstError)
                m_firstError = error;
            --m_accepted;
        }
        m_taskFinished.notify_all();
    }
}

void parallelForEach(std::size_t count, std::size_t width, std::stop_token stop,
                     const std::function<void(std::size_t, std::stop_token)>& body) {
    // Each worker takes the next index itself as soon as it is done with
    // one: handing indices out one at a time would make every short body
    // wait for the caller to be scheduled again.
    const std::size_t workers = std::min(width, std::max<std::size_t>(count, 1));
    std::atomic<std::size_t> next{0};
    std::mutex errorMutex;
    std::exception_ptr firstError;
    {
        BoundedTaskGroup group(workers, stop);
        for (std::size_t worker = 0; worker < workers; ++worker) {
            const bool posted = group.post([&](std::stop_token token) {
                while (!token.stop_requested()) {
                    const std::size_t index = next.fetch_add(1);
                    if (index >= count)
                        return;
                    // A failing index leaves the others to run, as tasks of
                    // their own would.
                    try {
                        body(index, token);
                    } catch (...) {
                        std::lock_guard lock(errorMutex);
                        if (!firstError)
                            firstError = std::current_exception();
                    }
                }
            });
            if (!posted)
                break;
        }
        group.wait();
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

} // namespace vantorel
