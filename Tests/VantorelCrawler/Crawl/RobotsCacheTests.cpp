#include <VantorelCrawler/Crawl/RobotsCache.h>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace vantorel {
namespace {

RobotsCache::Result resultFor(std::string url, RobotsTxtFact::Outcome outcome) {
    RobotsTxtFact fact;
    fact.url = std::move(url);
    fact.outcome = outcome;
    return {.rules = RobotsTxt::empty(), .fact = fact};
}

TEST(RobotsCacheTests, ConcurrentCallersShareOneFetch) {
    RobotsCache cache;
    std::atomic<int> fetches = 0;
    std::latch bothAsked(2);
    auto fetch = [&] {
        ++fetches;
        // Holds the fetch open until the second caller is waiting on it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return resultFor("https://a.test/robots.txt", RobotsTxtFact::Outcome::parsed);
    };
    RobotsCache::Result first, second;
    std::thread one([&] {
        bothAsked.arrive_and_wait();
        first = cache.robotsTxt("https://a.test/", fetch);
    });
    std::thread two([&] {
        bothAsked.arrive_and_wait();
        second = cache.robotsTxt("https://a.test/", fetch);
    });
    one.join();
    two.join();
    EXPECT_EQ(fetches.load(), 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.fact.url, "https://a.test/robots.txt");
}

TEST(RobotsCacheTests, FirstResultForAKeyWins) {
    RobotsCache cache;
    std::latch fetchStarted(1);
    std::latch insertDone(1);
    std::thread fetching([&] {
        cache.robotsTxt("https://a.test/", [&] {
            fetchStarted.count_down();
            insertDone.wait();
            return resultFor("fetched", RobotsTxtFact::Outcome::unreachable);
        });
    });
    fetchStarted.wait();
    std::thread inserting([&] {
        const auto kept =
            cache.insert(resultFor("inserted", RobotsTxtFact::Outcome::parsed), "https://a.test/");
        EXPECT_EQ(kept.fact.url, "fetched");
    });
    // The insert waits for the running fetch; let it get there first.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    insertDone.count_down();
    fetching.join();
    inserting.join();

    cache.insert(resultFor("b", RobotsTxtFact::Outcome::parsed), "https://b.test/");
    const auto all = cache.allResults();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.at("https://a.test/").url, "fetched");
    EXPECT_EQ(all.at("https://b.test/").url, "b");
    int calls = 0;
    cache.robotsTxt("https://b.test/", [&] {
        ++calls;
        return resultFor("again", RobotsTxtFact::Outcome::parsed);
    });
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace vantorel
