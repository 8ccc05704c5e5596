#include <VantorelCore/Support/BoundedTaskGroup.h>

#include <algorithm>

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
    m_changed.notify_all();
    for (auto& worker : m_workers)
        worker.join();
}

bool BoundedTaskGroup::add(Task task) {
    std::unique_lock lock(m_mutex);
    // Wakes on a stop request as well as on a free worker.
    const bool free =
        m_changed.wait(lock, m_stop, [&] { return !m_hasPending && m_running < m_workers.size(); });
    if (!free || m_stop.stop_requested())
        return false;
    m_pending = std::move(task);
    m_hasPending = true;
    ++m_running;
    lock.unlock();
    m_changed.notify_all();
    return true;
}

std::size_t BoundedTaskGroup::waitForFreeWorker() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_hasPending && m_running < m_workers.size(); });
    return m_running;
}

void BoundedTaskGroup::wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_hasPending && m_running == 0; });
    if (m_firstError) {
        auto error = m_firstError;
        m_firstError = nullptr;
        std::rethrow_exception(error);
    }
}

void BoundedTaskGroup::workerLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_hasPending || m_shuttingDown; });
        if (!m_hasPending)
            return;
        Task task = std::move(m_pending);
        m_pending = nullptr;
        m_hasPending = false;
        lock.unlock();
        m_changed.notify_all();

        std::exception_ptr error;
        try {
            task(m_stop);
        } catch (...) {
            error = std::current_exception();
        }
        task = nullptr; // release what the task captured before reporting it done

        lock.lock();
        if (error && !m_firstError)
            m_firstError = error;
        --m_running;
        m_changed.notify_all();
    }
}

void parallelForEach(std::size_t count, std::size_t width, std::stop_token stop,
                     const std::function<void(std::size_t, std::stop_token)>& body) {
    BoundedTaskGroup group(std::min(width, std::max<std::size_t>(count, 1)), stop);
    for (std::size_t index = 0; index < count; ++index) {
        if (!group.add([&body, index](std::stop_token token) { body(index, token); }))
            break;
    }
    group.wait();
}

} // namespace vantorel
