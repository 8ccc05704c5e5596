#include <VantorelModel/Platform/MainThreadWait.h>

#include <future>
#include <memory>

namespace vantorel {
namespace {

// Lets the waiter go when the task has run, or when the executor destroys
// the task without running it.
class Release {
public:
    ~Release() { m_done.set_value(); }
    std::future<void> future() { return m_done.get_future(); }

private:
    std::promise<void> m_done;
};

} // namespace

void runOnMainAndWait(MainExecutor& main, MainExecutor::Task task) {
    auto release = std::make_shared<Release>();
    std::future<void> done = release->future();
    main.post([release = std::move(release), task = std::move(task)]() mutable {
        task();
        release.reset();
    });
    done.wait();
}

} // namespace vantorel
