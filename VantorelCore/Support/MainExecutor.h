#pragma once

#include <chrono>
#include <functional>

namespace vantorel {

// Runs work on the thread that owns user-interface state. In the application
// it posts a queued call to the GUI thread; tests use a manual queue with a
// virtual clock, so they never sleep.
class MainExecutor {
public:
    using Task = std::function<void()>;

    virtual ~MainExecutor() = default;
    virtual void post(Task task) = 0;
    virtual void postAfter(std::chrono::milliseconds delay, Task task) = 0;
};

} // namespace vantorel
