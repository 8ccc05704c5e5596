#include <VantorelCrawler/Crawl/RateLimiter.h>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace vantorel {
namespace {

const Date now{std::chrono::seconds{1'700'000'000}};

TEST(RateLimiterTests, NotBeforeDatesOnlyMoveLater) {
    RateLimiter limiter(RateLimitPolicy{});
    EXPECT_EQ(limiter.remainingWait("https://a.test/", now), 0);

    limiter.delay("https://a.test/", now + std::chrono::seconds(30));
    limiter.delay("https://a.test/", now + std::chrono::seconds(5));
    EXPECT_DOUBLE_EQ(limiter.remainingWait("https://a.test/", now), 30);
    EXPECT_EQ(limiter.remainingWait("https://a.test/", now + std::chrono::seconds(40)), 0);
    // Each origin key waits for its own back-off only.
    EXPECT_EQ(limiter.remainingWait("http://a.test/", now), 0);
    EXPECT_EQ(limiter.remainingWait("https://a.test:8443/", now), 0);
}

TEST(RateLimiterTests, ConcurrentRetriesNeverExceedTheBudget) {
    RateLimitPolicy policy;
    policy.maxRetriesPerScan = 10;
    RateLimiter limiter(policy);
    std::atomic<int> granted = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                if (limiter.takeRetry())
                    ++granted;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(granted.load(), 10);
    EXPECT_EQ(limiter.retriesUsed(), 10);
    EXPECT_FALSE(limiter.takeRetry());
}

} // namespace
} // namespace vantorel
