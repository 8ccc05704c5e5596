/*
 * Compares the page values of two scans and gathers their sitemap and robots.txt changes in the
 * same result. Pages are matched by a key made from their URL: those in both scans are compared in
 * key order, those in one scan are only counted. The maps point into the caller's page lists and
 * use views from a shared key arena, so they must not be kept beyond make.
 */
#include <VantorelCore/Comparison/ScanValueChanges.h>
#include <VantorelCore/Comparison/StandardKeyArena.h>
#include <VantorelCore/Support/Saturating.h>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace vantorel {

namespace {

using PagesByKey = std::unordered_map<std::string_view, const PageSnapshot*>;

PagesByKey pagesByKey(const std::vector<PageSnapshot>& pages, StandardKeyArena& keys) {
    PagesByKey byKey;
    byKey.reserve(pages.size());
    // The first page of a key stays and later ones are ignored, so the map can be smaller than the
    // list.
    for (const auto& page : pages)
        byKey.try_emplace(keys.key(page.url), &page);
    return byKey;
}

// Counts distinct keys, not list entries. For a base of A, A, B and a head of B, C it gives 1 in
// either direction.
std::int64_t countMissingFrom(const PagesByKey& pages, const PagesByKey& other) {
    return static_cast<std::int64_t>(
        std::count_if(pages.begin(), pages.end(),
                      [&other](const auto& entry) { return !other.contains(entry.first); }));
}

void increment(std::map<PageValueField, std::int64_t>& counts, PageValueField field) {
    // The lookup creates a missing count as 0, so a field appears in the map only once it has been
    // counted.
    auto& count = counts[field];
    count = saturatingAdd<std::int64_t>(count, 1);
}

} // namespace

ScanValueChanges ScanValueChanges::make(const std::vector<PageSnapshot>& basePages,
                                        const std::vector<PageSnapshot>& headPages,
                                        const std::optional<CrawlFacts>& baseFacts,
                                        const std::optional<CrawlFacts>& headFacts,
                                        std::int64_t minimumWordCountChange) {
    ScanValueChanges changes;
    // A minimum of 0 or -5 becomes 1, while 50 stays 50. The raised value is stored, so the result
    // shows the threshold that was applied.
    changes.minimumWordCountChange = std::max<std::int64_t>(minimumWordCountChange, 1);

    StandardKeyArena keys;
    const PagesByKey base = pagesByKey(basePages, keys);
    const PagesByKey head = pagesByKey(headPages, keys);
    // Over the whole lists, repeated URLs included.
    const auto baseRecording = PageValueRecording::make(basePages);
    const auto headRecording = PageValueRecording::make(headPages);

    std::vector<std::pair<std::string_view, const PageSnapshot*>> shared;
    shared.reserve(std::min(base.size(), head.size()));
    for (const auto& entry : base) {
        if (head.contains(entry.first))
            shared.push_back(entry);
    }
    // Keys are unique and in NFC, so byte order is the standard text order.
    std::sort(shared.begin(), shared.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Each key was found in both maps, so `at` cannot throw.
    for (const auto& [key, basePage] : shared) {
        ++changes.comparedPages;
        auto page = PageValueChange::changes(*basePage, *head.at(key), baseRecording, headRecording,
                                             changes.minimumWordCountChange);
        // Appending page by page keeps the changes of one page together and the pages in key
        // order.
        std::move(page.changes.begin(), page.changes.end(),
                  std::back_inserter(changes.pageChanges));
        // A field that could not be compared is counted here instead of passing for unchanged.
        for (PageValueField field : page.uncompared)
            increment(changes.unavailableFields, field);
    }
    changes.pagesOnlyInBase = countMissingFrom(base, head);
    changes.pagesOnlyInHead = countMissingFrom(head, base);
    // Facts missing from a scan do not affect the page results above; for robots.txt they give the
    // status notRecorded.
    changes.sitemaps = SitemapChanges::make(baseFacts, headFacts);
    changes.robotsTxt = RobotsTxtChanges::make(baseFacts, headFacts);
    return changes;
}

// Counts changes, and a field without any has no entry.
std::map<PageValueField, std::int64_t> ScanValueChanges::changeCountsByField() const {
    std::map<PageValueField, std::int64_t> counts;
    for (const auto& change : pageChanges)
        increment(counts, change.field);
    return counts;
}

} // namespace vantorel
