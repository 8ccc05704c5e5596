#include <VantorelCore/Support/BoundedTaskGroup.h>

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>

namespace vantorel {
namespace {

TEST(BoundedTaskGroup, NeverRunsMoreThanItsWidth) {
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> finished{0};
    std::stop_source stop;
    BoundedTaskGroup group(3, stop.get_token());
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(group.add([&](std::stop_token) {
            const int now = ++running;
            int seen = mostAtOnce.load();
            while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::yield();
            --running;
            ++finished;
        }));
    }
    group.wait();
    EXPECT_EQ(finished, 40);
    EXPECT_LE(mostAtOnce, 3);
}

TEST(BoundedTaskGroup, StopRequestEndsAddingAndReachesRunningTasks) {
    std::stop_source stop;
    BoundedTaskGroup group(1, stop.get_token());
    std::atomic<bool> sawStop{false};
    ASSERT_TRUE(group.add([&](std::stop_token token) {
        stop.request_stop();
        sawStop = token.stop_requested();
    }));
    // The only worker is busy or the stop has been requested: either way this add must not run.
    std::atomic<bool> secondRan{false};
    group.waitForFreeWorker();
    EXPECT_FALSE(group.add([&](std::stop_token) { secondRan = true; }));
    group.wait();
    EXPECT_TRUE(sawStop);
    EXPECT_FALSE(secondRan);
}

TEST(BoundedTaskGroup, PostQueuesWithoutWaitingForAFreeWorker) {
    std::stop_source stop;
    BoundedTaskGroup group(2, stop.get_token());
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> finished{0};
    const auto task = [&](std::stop_token) {
        const int now = ++running;
        int seen = mostAtOnce.load();
        while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
        }
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return release; });
        --running;
        ++finished;
    };
    // Both workers may be held already; the third task is taken all the same
    // (add would wait for a worker that only the release below frees).
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(group.post(task));
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    group.wait();
    EXPECT_EQ(finished, 3);
    EXPECT_LE(mostAtOnce, 2);

    stop.request_stop();
    std::atomic<bool> ranAfterStop{false};
    EXPECT_FALSE(group.post([&](std::stop_token) { ranAfterStop = true; }));
    group.wait();
    EXPECT_FALSE(ranAfterStop);
}

TEST(BoundedTaskGroup, RethrowsTheFirstTaskError) {
    std::stop_source stop;
    BoundedTaskGroup group(2, stop.get_token());
    group.add([](std::stop_token) { throw std::runtime_error("boom"); });
    EXPECT_THROW(group.wait(), std::runtime_error);
    group.wait(); // reported once
}

TEST(ParallelForEach, VisitsEveryIndexOnce) {
    std::vector<std::atomic<int>> visits(100);
    std::stop_source stop;
    parallelForEach(visits.size(), 4, stop.get_token(),
                    [&](std::size_t index, std::stop_token) { ++visits[index]; });
    for (const auto& count : visits)
        EXPECT_EQ(count, 1);
}

} // namespace
} // namespace vantorel
