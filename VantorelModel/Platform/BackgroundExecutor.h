#pragma once

// Where the application model runs what blocks: scan starts, store reads
// and writes, waits for a scan's end, file writes. The UI thread hands the
// work over and hears back through the MainExecutor, so it never waits on
// any of it. In the application a WorkerPool; tests may run jobs inline.

#include <functional>

namespace vantorel {

class BackgroundExecutor {
public:
    using Job = std::function<void()>;

    virtual ~BackgroundExecutor() = default;
    // Runs the job once, some time later (or at once, inline); any thread
    // may call. A job must not throw.
    virtual void run(Job job) = 0;
};

} // namespace vantorel
