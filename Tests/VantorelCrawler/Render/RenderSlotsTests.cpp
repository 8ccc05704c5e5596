#include <VantorelCrawler/Render/RenderSlots.h>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace vantorel {
namespace {

using namespace std::chrono_literals;

void waitUntil(const std::function<bool()>& condition) {
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (!condition() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(condition());
}

TEST(RenderSlots, WaitersGoInArrivalOrder) {
    RenderSlots slots(2);
    slots.acquire();
    slots.acquire();
    EXPECT_EQ(slots.inUse(), 2u);

    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&, i] {
            slots.acquire();
            {
                std::lock_guard lock(mutex);
                order.push_back(i);
            }
        });
        // Each waiter is queued before the next one arrives.
        waitUntil([&] { return slots.waiting() == static_cast<std::size_t>(i + 1); });
    }
    EXPECT_EQ(slots.inUse(), 2u);

    for (int released = 1; released <= 4; ++released) {
        slots.release();
        waitUntil([&] {
            std::lock_guard lock(mutex);
            return order.size() == static_cast<std::size_t>(released);
        });
        EXPECT_EQ(slots.inUse(), 2u);
    }
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    slots.release();
    slots.release();
    EXPECT_EQ(slots.inUse(), 0u);
}

TEST(RenderSlots, NeverMoreThanTheLimitAtOnce) {
    RenderSlots slots(2);
    std::atomic<int> running = 0;
    std::atomic<int> most = 0;
    std::atomic<int> admitted = 0;
    std::vector<std::thread> renders;
    for (int i = 0; i < 16; ++i) {
        renders.emplace_back([&] {
            slots.acquire();
            const int now = ++running;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            // The first two keep their slots until every other render is
            // queued, so both are held at once and all the rest try to get in.
            if (++admitted <= 2) {
                const auto giveUp = std::chrono::steady_clock::now() + 10s;
                while ((most.load() < 2 || slots.waiting() < 14) &&
                       std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::sleep_for(1ms);
            }
            --running;
            slots.release();
        });
    }
    for (auto& render : renders)
        render.join();
    EXPECT_EQ(most.load(), 2);
    EXPECT_EQ(slots.inUse(), 0u);
}

} // namespace
} // namespace vantorel
