#pragma once

#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/URL/URL.h>

#include <cstdint>
#include <optional>

namespace vantorel {

// A request to scan one website. What it leaves open, the engine's scan
// defaults fill in when the scan starts.
struct ScanRequest {
    // The page limits a scan may have, whether asked for or from the defaults.
    static constexpr std::int64_t minimumMaxPages = 1;
    static constexpr std::int64_t maximumMaxPages = 10'000;

    // As the caller wrote it; the engine normalises it.
    URL startURL;
    std::optional<CrawlScope> scope;
    std::optional<std::int64_t> maxPages;
    // Absent: as the defaults say, when the engine can render at all.
    std::optional<bool> renderJavaScript;

    bool operator==(const ScanRequest&) const = default;
};

} // namespace vantorel
