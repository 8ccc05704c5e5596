#include <Tests/Support/ManualExecutor.h>

#include <algorithm>

namespace vantorel::testing {

void ManualExecutor::post(Task task) {
    postAfter(std::chrono::milliseconds{0}, std::move(task));
}

void ManualExecutor::postAfter(std::chrono::milliseconds delay, Task task) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back({m_now + delay, m_nextOrder++, std::move(task)});
}

std::size_t ManualExecutor::runPending() {
    std::size_t count = 0;
    for (;;) {
        Task next;
        {
            std::lock_guard lock(m_mutex);
            auto due = std::min_element(
                m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
                    return a.due != b.due ? a.due < b.due : a.order < b.order;
                });
            if (due == m_entries.end() || due->due > m_now)
                return count;
            next = std::move(due->task);
            m_entries.erase(due);
        }
        next();
        ++count;
    }
}

std::size_t ManualExecutor::advance(std::chrono::milliseconds by) {
    {
        std::lock_guard lock(m_mutex);
        m_now += by;
    }
    return runPending();
}

std::chrono::milliseconds ManualExecutor::now() const {
    std::lock_guard lock(m_mutex);
    return m_now;
}

std::size_t ManualExecutor::queuedCount() const {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

} // namespace vantorel::testing
