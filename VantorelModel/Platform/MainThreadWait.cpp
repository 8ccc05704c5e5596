/*
 * Blocks a worker on a condition variable until its task on the main thread has run, has been
 * dropped, or a stop is requested. A token captured beside the task signals from its destructor,
 * which covers the first two cases alike.
 */
#include <VantorelModel/Platform/MainThreadWait.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace vantorel {
namespace {

// Shared by waiter and token, since a stop can let the waiter return while the task is still
// queued.
struct Waiting {
    std::mutex mutex;
    std::condition_variable_any released;
    bool done = false;
};

// Lets the waiter go when the task has run, or when the executor destroys
// the task without running it.
class Release {
public:
    explicit Release(std::shared_ptr<Waiting> waiting)
        : m_waiting(std::move(waiting)) {}
    ~Release() {
        {
            std::lock_guard lock(m_waiting->mutex);
            m_waiting->done = true;
        }
        m_waiting->released.notify_all();
    }
    Release(const Release&) = delete;
    Release& operator=(const Release&) = delete;

private:
    std::shared_ptr<Waiting> m_waiting;
};

} // namespace

void runOnMainAndWait(MainExecutor& main, MainExecutor::Task task, std::stop_token stop) {
    auto waiting = std::make_shared<Waiting>();
    auto release = std::make_shared<Release>(waiting);
    main.post([release = std::move(release), task = std::move(task)]() mutable {
        task();
        // Signals now, even if the executor keeps the spent lambda longer.
        release.reset();
    });
    std::unique_lock lock(waiting->mutex);
    waiting->released.wait(lock, stop, [&] { return waiting->done; });
}

} // namespace vantorel
