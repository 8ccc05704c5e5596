#pragma once

// The value changes between a base (earlier) and a head (later) scan of one
// website: per-page values of the pages both crawled, the page URLs their
// sitemaps list, and their robots.txt files. Change rules, not findings:
// nothing here has a severity. Pages are matched by the URL the scan
// requested, as stored: a trailing slash, a query or another letter case
// makes another page (canonically equivalent texts are one URL).

#include <VantorelCore/Comparison/PageValueChange.h>
#include <VantorelCore/Comparison/PageValueField.h>
#include <VantorelCore/Comparison/RobotsTxtChanges.h>
#include <VantorelCore/Comparison/SitemapChanges.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vantorel {

struct ScanValueChanges {
    std::int64_t comparedPages = 0;   // distinct URLs in both scans
    std::int64_t pagesOnlyInBase = 0; // distinct base URLs the head scan lacks
    std::int64_t pagesOnlyInHead = 0;
    // Ascending by page URL in the standard text order; one URL's changes in
    // field order (indexable, redirect target, canonical, title, meta
    // description, h1, word count).
    std::vector<PageValueChange> pageChanges;
    // Per field, the compared pages on which it was not compared because a
    // scan did not record it or may have cut it; no entry for none.
    std::map<PageValueField, std::int64_t> unavailableFields;
    std::int64_t minimumWordCountChange = 1; // always at least 1
    SitemapChanges sitemaps;
    RobotsTxtChanges robotsTxt;

    // Pages in the order the store returns them; the first snapshot of a URL
    // stands for it. A threshold below 1 becomes 1. One pass over the pairs
    // of pages, through hash maps; never fails.
    static ScanValueChanges make(const std::vector<PageSnapshot>& basePages,
                                 const std::vector<PageSnapshot>& headPages,
                                 const std::optional<CrawlFacts>& baseFacts,
                                 const std::optional<CrawlFacts>& headFacts,
                                 std::int64_t minimumWordCountChange);

    // Per field, the number of page changes; no entry for none.
    std::map<PageValueField, std::int64_t> changeCountsByField() const;

    bool operator==(const ScanValueChanges&) const = default;
};

} // namespace vantorel
