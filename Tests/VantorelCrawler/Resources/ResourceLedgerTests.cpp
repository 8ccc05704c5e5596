#include <VantorelCrawler/Resources/ResourceLedger.h>
#include <VantorelCrawler/Resources/ResourceResults.h>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <vector>

namespace vantorel {
namespace {

constexpr std::int64_t MiB = 1024 * 1024;

ResourceCheckLimits limits(std::int64_t maxRequests, std::int64_t maxBytes,
                           std::int64_t failureLimit = 5) {
    ResourceCheckLimits result;
    result.maxRequests = maxRequests;
    result.maxCountedBytes = maxBytes;
    result.originFailureLimit = failureLimit;
    return result;
}

TEST(ResourceLedger, RequestChargesNeverPassTheBudgetNorGoBelowZero) {
    ResourceLedger ledger(limits(10, 0));
    EXPECT_TRUE(ledger.reserveRequests(8));
    EXPECT_FALSE(ledger.reserveRequests(3)); // 11 > 10: nothing charged
    EXPECT_EQ(ledger.requestsUsed(), 8);
    EXPECT_TRUE(ledger.reserveRequests(2));
    EXPECT_FALSE(ledger.reserveRequests(1));

    ledger.returnRequests(0);
    ledger.returnRequests(-4);
    EXPECT_EQ(ledger.requestsUsed(), 10);
    ledger.returnRequests(7);
    EXPECT_EQ(ledger.requestsUsed(), 3);
    ledger.returnRequests(50);
    EXPECT_EQ(ledger.requestsUsed(), 0);

    // A count that could overflow is simply refused.
    EXPECT_FALSE(ledger.reserveRequests(std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(ledger.requestsUsed(), 0);
}

TEST(ResourceLedger, ZeroRequestBudgetRefusesEveryCharge) {
    ResourceLedger ledger(limits(0, 0));
    EXPECT_FALSE(ledger.reserveRequests(1));
    EXPECT_FALSE(ledger.reserveRequests(8));
}

TEST(ResourceLedger, ByteReservationsShareThePool) {
    ResourceLedger ledger(limits(100, 3 * MiB));
    std::stop_source stop;
    const auto first = ledger.reserveBytes(2 * MiB, stop.get_token());
    const auto second = ledger.reserveBytes(2 * MiB, stop.get_token());
    EXPECT_EQ(first, 2 * MiB);
    EXPECT_EQ(second, 1 * MiB);
    EXPECT_EQ(ledger.bytesReserved(), 3 * MiB);
    EXPECT_EQ(ledger.reservations(), 2);

    // A third waits until one of them has been measured.
    std::atomic<std::int64_t> third{-1};
    std::thread waiter([&] { third = ledger.reserveBytes(2 * MiB, stop.get_token()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(third.load(), -1);

    // A 500 KiB stylesheet under the 2 MiB reservation counts 500 KiB and
    // returns 1.5 MiB to the pool.
    ledger.commitBytes(first, 512 * 1024);
    waiter.join();
    EXPECT_EQ(third.load(), 2 * MiB - 512 * 1024);
    EXPECT_EQ(ledger.bytesCounted(), 512 * 1024);
    EXPECT_LE(ledger.bytesCounted() + ledger.bytesReserved(), ledger.maxBytes());
}

TEST(ResourceLedger, CommitsCountAtMostTheReservation) {
    ResourceLedger ledger(limits(100, 10 * MiB));
    std::stop_source stop;
    ledger.commitBytes(0, 5 * MiB); // no reservation: nothing changes
    EXPECT_EQ(ledger.bytesCounted(), 0);
    EXPECT_EQ(ledger.reservations(), 0);

    const auto reserved = ledger.reserveBytes(2 * MiB, stop.get_token());
    ledger.commitBytes(reserved, 3 * MiB);
    EXPECT_EQ(ledger.bytesCounted(), 2 * MiB);

    const auto other = ledger.reserveBytes(2 * MiB, stop.get_token());
    ledger.commitBytes(other, std::nullopt);
    EXPECT_EQ(ledger.bytesCounted(), 2 * MiB);
    EXPECT_EQ(ledger.bytesReserved(), 0);
    EXPECT_EQ(ledger.reservations(), 0);
}

TEST(ResourceLedger, EmptyPoolWithoutOutstandingReservationsGivesNothing) {
    ResourceLedger ledger(limits(100, 0));
    std::stop_source stop;
    EXPECT_EQ(ledger.reserveBytes(2 * MiB, stop.get_token()), 0);
    EXPECT_EQ(ledger.reservations(), 0);
}

TEST(ResourceLedger, WaitForBytesEndsWithTheStop) {
    ResourceLedger ledger(limits(100, 1 * MiB));
    std::stop_source stop;
    const auto held = ledger.reserveBytes(2 * MiB, stop.get_token());
    EXPECT_EQ(held, 1 * MiB);
    std::atomic<std::int64_t> waited{-1};
    std::thread waiter([&] { waited = ledger.reserveBytes(2 * MiB, stop.get_token()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stop.request_stop();
    waiter.join();
    EXPECT_EQ(waited.load(), 0);
    EXPECT_EQ(ledger.reservations(), 1);
}

TEST(ResourceLedger, CancelledRequestGivesBackItsChargeAndBytes) {
    ResourceLedger ledger(limits(5, 4 * MiB));
    std::stop_source stop;
    ASSERT_TRUE(ledger.reserveRequests(1));
    const auto reserved = ledger.reserveBytes(2 * MiB, stop.get_token());
    EXPECT_FALSE(ledger.cancelRequest(reserved));
    EXPECT_EQ(ledger.requestsUsed(), 0);
    EXPECT_EQ(ledger.bytesReserved(), 0);
    EXPECT_EQ(ledger.reservations(), 0);

    ledger.markTimedOut();
    EXPECT_TRUE(ledger.cancelRequest(0));
    EXPECT_EQ(ledger.requestsUsed(), 0); // never below zero
    EXPECT_TRUE(ledger.timedOut());
}

TEST(ResourceLedger, FailuresCountConsecutivelyPerOrigin) {
    ResourceLedger ledger(limits(5, 0, 3));
    const std::string a = "https://a.example:443";
    const std::string b = "https://b.example:443";
    EXPECT_EQ(ledger.failureCount(a), 0);
    ledger.recordFailure(a);
    ledger.recordFailure(a);
    ledger.recordFailure(b);
    EXPECT_EQ(ledger.failureCount(a), 2);
    EXPECT_EQ(ledger.failureCount(b), 1);
    ledger.recordSuccess(a);
    EXPECT_EQ(ledger.failureCount(a), 0);
    EXPECT_EQ(ledger.failureLimit(), 3);
}

// Many threads charge, reserve, commit, release and give back at random; the
// budgets hold at every moment and everything comes back in the end.
TEST(ResourceLedger, ConcurrentChecksNeverOverdraw) {
    constexpr std::int64_t maxRequests = 500;
    constexpr std::int64_t maxBytes = 5 * MiB;
    ResourceLedger ledger(limits(maxRequests, maxBytes));
    std::stop_source stop;
    std::atomic<bool> overdrawn{false};
    std::atomic<std::int64_t> granted{0};
    std::atomic<bool> running{true};

    std::thread watcher([&] {
        while (running) {
            if (ledger.requestsUsed() > maxRequests ||
                ledger.bytesCounted() + ledger.bytesReserved() > maxBytes)
                overdrawn = true;
        }
    });

    std::vector<std::thread> workers;
    for (int t = 0; t < 12; ++t) {
        workers.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t));
            for (int i = 0; i < 400; ++i) {
                if (!ledger.reserveRequests(1 + static_cast<int>(random() % 3)))
                    continue;
                granted++;
                const auto reserved = ledger.reserveBytes(256 * 1024, stop.get_token());
                switch (random() % 3) {
                case 0:
                    ledger.commitBytes(reserved, static_cast<std::int64_t>(random() % 1024));
                    break;
                case 1:
                    ledger.releaseBytes(reserved);
                    break;
                default:
                    ledger.cancelRequest(reserved);
                    ledger.returnRequests(1);
                    break;
                }
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    running = false;
    watcher.join();

    EXPECT_FALSE(overdrawn.load());
    EXPECT_GT(granted.load(), 0);
    EXPECT_LE(ledger.requestsUsed(), maxRequests);
    EXPECT_LE(ledger.bytesCounted(), maxBytes);
    EXPECT_EQ(ledger.bytesReserved(), 0);
    EXPECT_EQ(ledger.reservations(), 0);
}

TEST(ResourceResults, SlotsStartEmptyAndIgnoreIndicesOutOfRange) {
    ResourceResults results(2);
    EXPECT_FALSE(results.value(0));
    ResourceCheck check;
    check.url = "https://a.example/x.css";
    results.store(check, 1);
    results.store(check, 7);
    EXPECT_FALSE(results.value(0));
    EXPECT_EQ(results.value(1), check);
    EXPECT_FALSE(results.value(7));
}

} // namespace
} // namespace vantorel
