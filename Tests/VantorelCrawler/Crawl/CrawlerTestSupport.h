#pragma once

// A crawler over a scripted transport on virtual time: waits advance the
// manual clock instead of sleeping.

#include <Tests/Support/ManualClock.h>
#include <Tests/Support/ScriptedTransport.h>
#include <Tests/Support/VirtualSleep.h>
#include <VantorelCrawler/Crawl/Crawler.h>

#include <gtest/gtest.h>
#include <memory>

namespace vantorel::testing {

struct ScriptedCrawl {
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<VirtualSleep> sleep = std::make_shared<VirtualSleep>(clock);

    Crawler crawler(CrawlConfiguration configuration = {},
                    std::shared_ptr<HTMLRenderer> renderer = nullptr) const {
        Crawler made(
            std::move(configuration), transport, std::move(renderer),
            [sleep = sleep](double seconds, std::stop_token stop) { (*sleep)(seconds, stop); });
        made.clock = clock;
        return made;
    }
};

inline URL url(std::string_view text) {
    auto parsed = URL::parse(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(*URL::parse("https://invalid.test/"));
}

// A copy, so that it outlives a temporary outcome.
inline PageSnapshot pageOf(const PageOutcome& outcome) {
    const PageSnapshot* snapshot = outcome.snapshot();
    EXPECT_NE(snapshot, nullptr);
    return snapshot ? *snapshot : PageSnapshot{};
}

} // namespace vantorel::testing
