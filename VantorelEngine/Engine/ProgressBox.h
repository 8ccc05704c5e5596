#pragma once

#include <VantorelEngine/Engine/ScanProgress.h>

#include <mutex>

namespace vantorel {

// One running scan's live progress, written by the crawl's tasks (several at
// once during the resource phase) and read by the engine's progress queries.
// The lock is held only for a copy or an assignment, so neither side ever
// waits on the other's work.
class ProgressBox {
public:
    ScanProgress current() const {
        std::lock_guard lock(m_lock);
        return m_current;
    }

    void set(ScanProgress progress) {
        std::lock_guard lock(m_lock);
        m_current = std::move(progress);
    }

    // The counts stay as the crawl left them; the current URL goes.
    void enter(ScanProgress::Phase phase) {
        std::lock_guard lock(m_lock);
        m_current.phase = phase;
        m_current.currentURL.reset();
    }

private:
    mutable std::mutex m_lock;
    ScanProgress m_current;
};

} // namespace vantorel
