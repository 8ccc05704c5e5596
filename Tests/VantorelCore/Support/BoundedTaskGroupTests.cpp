#include <VantorelCore/Support/BoundedTaskGroup.h>

#include <atomic>
#include <gtest/gtest.h>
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
