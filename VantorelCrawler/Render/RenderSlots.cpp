#include <VantorelCrawler/Render/RenderSlots.h>

#include <algorithm>

namespace vantorel {

RenderSlots::RenderSlots(std::size_t limit)
    : m_limit(std::max<std::size_t>(limit, 1)) {}

void RenderSlots::acquire() {
    std::unique_lock lock(m_mutex);
    const std::uint64_t ticket = m_nextTicket++;
    m_changed.wait(lock, [&] { return ticket == m_nowServing && m_inUse < m_limit; });
    ++m_nowServing;
    ++m_inUse;
    lock.unlock();
    // The next ticket may be able to go as well.
    m_changed.notify_all();
}

void RenderSlots::release() {
    {
        std::lock_guard lock(m_mutex);
        if (m_inUse > 0)
            --m_inUse;
    }
    m_changed.notify_all();
}

std::size_t RenderSlots::inUse() const {
    std::lock_guard lock(m_mutex);
    return m_inUse;
}

std::size_t RenderSlots::waiting() const {
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(m_nextTicket - m_nowServing);
}

} // namespace vantorel
