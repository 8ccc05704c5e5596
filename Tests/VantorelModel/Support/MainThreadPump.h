#pragma once

// Runs a manual main thread until something has happened that other
// threads (a listener, a request worker) bring about, or a time limit.

#include <Tests/Support/ManualExecutor.h>

#include <chrono>
#include <functional>
#include <thread>

namespace vantorel::testing {

// True once `done` holds; false when the limit ran out first.
inline bool pumpUntil(ManualExecutor& main, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        main.runPending();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace vantorel::testing
