#include <Tests/Support/ManualClock.h>
#include <Tests/Support/ManualExecutor.h>

#include <gtest/gtest.h>
#include <string>

namespace vantorel::testing {
namespace {

TEST(ManualExecutor, RunsDueTasksInOrderAndDelayedOnesOnlyWhenTheClockReachesThem) {
    ManualExecutor executor;
    std::string log;
    executor.postAfter(std::chrono::milliseconds{400}, [&] { log += "late "; });
    executor.post([&] {
        log += "first ";
        executor.post([&] { log += "posted-by-first "; });
    });
    executor.post([&] { log += "second "; });

    EXPECT_EQ(executor.runPending(), 3u);
    EXPECT_EQ(log, "first second posted-by-first ");
    EXPECT_EQ(executor.advance(std::chrono::milliseconds{399}), 0u);
    EXPECT_EQ(executor.advance(std::chrono::milliseconds{1}), 1u);
    EXPECT_EQ(log, "first second posted-by-first late ");
    EXPECT_EQ(executor.queuedCount(), 0u);
}

TEST(ManualClock, MovesOnlyWhenAdvanced) {
    ManualClock clock;
    const Date start = clock.now();
    EXPECT_EQ(clock.now(), start);
    clock.advance(std::chrono::seconds{5});
    EXPECT_EQ(clock.now() - start, std::chrono::seconds{5});
}

} // namespace
} // namespace vantorel::testing
