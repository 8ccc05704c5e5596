/*
 * Builds a scan's internal link graph from its record, pages and crawl facts. The three entry
 * points share graphOf(), which derives the common arguments, and differ only in how they hand
 * over the pages. Each gives nullopt when the start address does not parse.
 */
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelStore/Store/ScanLinkGraph.h>
#include <VantorelStore/Store/ScanRecord.h>

namespace vantorel {

namespace {

// `build` gets the parsed start address, the scope, the sitemaps and whether
// hreflang targets count as discovery.
template <typename Build>
std::optional<InternalLinkGraph> graphOf(const ScanRecord& scan, const CrawlFacts& facts,
                                         Build&& build) {
    // Parsed before `build` runs, so a failure costs no copy of the pages and no graph.
    const auto startURL = URL::parse(scan.startURL);
    if (!startURL)
        return std::nullopt;
    // A missing hreflang setting counts as off.
    return build(*startURL, scan.scope, facts.sitemaps, facts.hreflangCluster.value_or(false));
}

} // namespace

std::optional<InternalLinkGraph>
internalLinkGraph(const ScanRecord& scan, std::shared_ptr<const std::vector<PageSnapshot>> pages,
                  const CrawlFacts& facts) {
    return graphOf(scan, facts, [&](const auto&... arguments) {
        // Moving out of the capture is sound because graphOf() calls `build` at most once.
        return InternalLinkGraph(std::move(pages), arguments...);
    });
}

std::optional<InternalLinkGraph> internalLinkGraph(const ScanRecord& scan,
                                                   const std::vector<PageSnapshot>& pages,
                                                   const CrawlFacts& facts) {
    return graphOf(scan, facts, [&](const auto&... arguments) {
        // Copies the whole page list into shared ownership, so a caller that already holds a
        // shared pointer spares that by using the overload above.
        return InternalLinkGraph(std::make_shared<const std::vector<PageSnapshot>>(pages),
                                 arguments...);
    });
}

std::optional<InternalLinkGraph> detachedLinkGraph(const ScanRecord& scan,
                                                   const std::vector<PageSnapshot>& pages,
                                                   const CrawlFacts& facts) {
    return graphOf(scan, facts, [&](const auto&... arguments) {
        // The caller's list is passed straight on, with no shared copy made here.
        return InternalLinkGraph::detached(pages, arguments...);
    });
}

} // namespace vantorel
