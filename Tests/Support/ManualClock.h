#pragma once

#include <VantorelCore/Support/Clock.h>

#include <mutex>

namespace vantorel::testing {

// A clock that moves only when the test moves it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(Date start = Date{std::chrono::seconds{1'700'000'000}})
        : m_now(start) {}

    Date now() const override {
        std::lock_guard lock(m_mutex);
        return m_now;
    }

    void advance(std::chrono::microseconds by) {
        std::lock_guard lock(m_mutex);
        m_now += by;
    }

    void set(Date date) {
        std::lock_guard lock(m_mutex);
        m_now = date;
    }

private:
    mutable std::mutex m_mutex;
    Date m_now;
};

} // namespace vantorel::testing
