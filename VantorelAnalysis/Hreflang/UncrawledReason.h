#pragma once

// Why the scan holds no page for an hreflang alternate that a page names.

#include <VantorelCore/Support/RawValueEnum.h>

namespace vantorel {

enum class UncrawledReason {
    outOfScope,         // not a URL, or outside the crawl scope of the start URL
    blockedByRobotsTxt, // in scope, and robots.txt kept the crawl from fetching it
    crawlStoppedEarly,  // in scope, not blocked, and the crawl stopped before its queue was empty
    notFetched,         // in scope, not blocked, and the crawl ran to its end (or didn't say)
};

template <>
struct EnumTable<UncrawledReason> {
    static constexpr std::array entries{
        EnumEntry{UncrawledReason::outOfScope, "out_of_scope"},
        EnumEntry{UncrawledReason::blockedByRobotsTxt, "blocked_by_robots_txt"},
        EnumEntry{UncrawledReason::crawlStoppedEarly, "crawl_stopped_early"},
        EnumEntry{UncrawledReason::notFetched, "not_fetched"},
    };
};

} // namespace vantorel
