#include <VantorelCore/Support/BoundedTaskGroup.h>

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vantorel {
namespace {

// Counts the bodies that run, and the most that ever ran at once.
struct Overlap {
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> finished{0};

    void run() {
        const int now = ++running;
        int seen = mostAtOnce.load();
        while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::yield();
        --running;
        ++finished;
    }
};

TEST(BoundedTaskGroup, NeverRunsMoreThanItsWidth) {
    Overlap overlap;
    std::stop_source stop;
    BoundedTaskGroup group(3, stop.get_token());
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(group.add([&](std::stop_token) { overlap.run(); }));
    group.wait();
    EXPECT_EQ(overlap.finished, 40);
    EXPECT_LE(overlap.mostAtOnce, 3);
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

TEST(ParallelForEach, NeverRunsMoreThanItsWidth) {
    Overlap overlap;
    parallelForEach(200, 3, {}, [&](std::size_t, std::stop_token) { overlap.run(); });
    EXPECT_EQ(overlap.finished, 200);
    EXPECT_LE(overlap.mostAtOnce, 3);
}

TEST(ParallelForEach, AStopEndsStartingAndAFailureLeavesTheRestToRun) {
    std::stop_source stop;
    std::atomic<int> visited{0};
    parallelForEach(1000, 2, stop.get_token(), [&](std::size_t index, std::stop_token) {
        ++visited;
        if (index == 10)
            stop.request_stop();
    });
    EXPECT_LT(visited, 1000);

    std::vector<std::atomic<int>> visits(50);
    EXPECT_THROW(parallelForEach(visits.size(), 4, {},
                                 [&](std::size_t index, std::stop_token) {
                                     ++visits[index];
                                     if (index % 7 == 0)
                                         throw std::runtime_error("index " + std::to_string(index));
                                 }),
                 std::runtime_error);
    for (const auto& count : visits)
        EXPECT_EQ(count, 1);
}

} // namespace
} // namespace vantorel
