#pragma once

// The two link numbers the pages table shows for each page of a scan:
// distinct crawled pages linking to it, and its click depth. In memory
// only, never written to a file.

#include <VantorelCore/SiteModel/InternalLinkGraph.h>
#include <VantorelCore/SiteModel/PageLinkPlace.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct CrawlFacts;
struct PageSnapshot;
struct ScanRecord;

struct PageLinkMetrics {
    std::int64_t inlinks = 0;
    std::optional<std::int64_t> clickDepth; // absent when the walk did not reach the page

    // Every page keyed by its URL (a later page replaces an earlier one of
    // the same URL), from the scan's link graph; empty when the start
    // address does not parse. Pure: callable off the main thread.
    static std::map<std::string, PageLinkMetrics>
    byURL(const ScanRecord& scan, const std::vector<PageSnapshot>& pages, const CrawlFacts& facts);
    // The same from the scan's graph, built before (absent: an empty map).
    static std::map<std::string, PageLinkMetrics>
    byURL(const std::optional<InternalLinkGraph>& graph, const std::vector<PageSnapshot>& pages);
    // The same from each page's place in the graph, by URL (absent: an empty map).
    static std::map<std::string, PageLinkMetrics>
    byURL(const std::optional<std::map<std::string, PageLinkPlace>>& places);

    bool operator==(const PageLinkMetrics&) const = default;
};

} // namespace vantorel
