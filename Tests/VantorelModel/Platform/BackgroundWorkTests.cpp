// Handing work between threads: the worker pool and the wait for the main
// thread.

#include <Tests/Support/ManualExecutor.h>
#include <VantorelModel/Platform/MainThreadWait.h>
#include <VantorelModel/Platform/WorkerPool.h>

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace vantorel {
namespace {

using testing::ManualExecutor;

TEST(WorkerPool, RunsJobsOnItsThreadsWhileOthersWait) {
    WorkerPool pool(2);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<std::thread::id> blockedOn;
    std::promise<std::thread::id> ranOn;
    // One job holds a thread; the next still runs on the other.
    pool.run([&, released] {
        blockedOn.set_value(std::this_thread::get_id());
        released.wait();
    });
    pool.run([&] { ranOn.set_value(std::this_thread::get_id()); });
    const auto other = ranOn.get_future().get();
    EXPECT_NE(other, std::this_thread::get_id());
    EXPECT_NE(other, blockedOn.get_future().get());
    release.set_value();
}

TEST(MainThreadWait, ReturnsOnceTheTaskRanOrWasDropped) {
    auto main = std::make_unique<ManualExecutor>();
    std::atomic<bool> ran = false;
    std::atomic<bool> returned = false;
    std::thread worker([&] {
        runOnMainAndWait(*main, [&] { ran = true; });
        returned = true;
    });
    while (main->queuedCount() == 0)
        std::this_thread::yield();
    EXPECT_FALSE(returned);
    main->runPending();
    worker.join();
    EXPECT_TRUE(ran);

    // A main thread that goes away lets the worker go without the task.
    ran = false;
    std::thread abandoned([&] { runOnMainAndWait(*main, [&] { ran = true; }); });
    while (main->queuedCount() == 0)
        std::this_thread::yield();
    main.reset();
    abandoned.join();
    EXPECT_FALSE(ran);
}

// A main thread that waits for the worker (the application's end) stops
// it: the worker goes without the task having run.
TEST(MainThreadWait, ReturnsOnAStopWithoutTheTask) {
    ManualExecutor main;
    std::stop_source stop;
    std::atomic<bool> ran = false;
    std::thread worker([&] {
        runOnMainAndWait(
            main, [&] { ran = true; }, stop.get_token());
    });
    while (main.queuedCount() == 0)
        std::this_thread::yield();
    stop.request_stop();
    worker.join();
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace vantorel
