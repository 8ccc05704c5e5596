#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vantorel {

// The live progress a crawl reports to its caller.
struct CrawlProgress {
    // Distinct URLs the frontier has accepted so far.
    std::int64_t discovered = 0;
    // Page snapshots recorded so far.
    std::int64_t fetched = 0;
    // The page just recorded, or during the resource phase the resource just
    // checked.
    std::optional<std::string> currentURL;

    bool operator==(const CrawlProgress&) const = default;
};

// Called on the crawl's thread during the page loop; the resource phase may
// call it from several threads at once.
using CrawlProgressCallback = std::function<void(const CrawlProgress&)>;

} // namespace vantorel
