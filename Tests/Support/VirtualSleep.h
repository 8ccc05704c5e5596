#pragma once

// A sleep that never sleeps: it records each wait and moves a manual clock
// forward by it, so back-off tests run on virtual time. Thread-safe.

#include <Tests/Support/ManualClock.h>
#include <VantorelCore/Support/Cancelled.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

namespace vantorel::testing {

class VirtualSleep {
public:
    explicit VirtualSleep(std::shared_ptr<ManualClock> clock)
        : m_clock(std::move(clock)) {}

    // Throws Cancelled when `stop` is requested, as the real sleep does.
    void operator()(double seconds, std::stop_token stop) {
        if (stop.stop_requested())
            throw Cancelled();
        {
            std::lock_guard lock(m_mutex);
            m_waits.push_back(seconds);
        }
        m_clock->advance(std::chrono::microseconds(static_cast<std::int64_t>(seconds * 1e6)));
    }

    std::vector<double> waits() const {
        std::lock_guard lock(m_mutex);
        return m_waits;
    }

private:
    std::shared_ptr<ManualClock> m_clock;
    mutable std::mutex m_mutex;
    std::vector<double> m_waits;
};

} // namespace vantorel::testing
