#pragma once

#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <vector>

namespace vantorel {

// What a crawl returns: its pages, the site-level facts and why it ended.
struct CrawlResult {
    enum class StopReason { completed, pageLimitReached, cancelled, blockedByRobotsTxt };

    // Sorted by url in ascending string order.
    std::vector<PageSnapshot> pages;
    CrawlFacts facts;
    StopReason stopReason = StopReason::completed;

    bool operator==(const CrawlResult&) const = default;
};

template <>
struct EnumTable<CrawlResult::StopReason> {
    using StopReason = CrawlResult::StopReason;
    static constexpr std::array entries{
        EnumEntry{StopReason::completed, "completed"},
        EnumEntry{StopReason::pageLimitReached, "page_limit_reached"},
        EnumEntry{StopReason::cancelled, "cancelled"},
        EnumEntry{StopReason::blockedByRobotsTxt, "blocked_by_robots_txt"},
    };
};

} // namespace vantorel
