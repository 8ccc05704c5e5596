#pragma once

#include <VantorelCore/Support/MainExecutor.h>

#include <QObject>
#include <QPointer>

namespace vantorel {

// The MainExecutor of the application: work posted from any thread runs on
// the GUI thread as a queued call. A delayed task first hops to the GUI
// thread and starts its timer there (Qt timers belong to the thread that
// starts them). Tasks still queued when the executor goes are dropped
// unrun, which lets a worker waiting for one go.
class QtMainExecutor final : public MainExecutor {
public:
    // Made on the GUI thread.
    QtMainExecutor();
    ~QtMainExecutor() override;

    void post(Task task) override;
    void postAfter(std::chrono::milliseconds delay, Task task) override;

private:
    // Lives on the GUI thread; queued calls and timers are bound to it.
    QObject* m_context;
};

} // namespace vantorel
