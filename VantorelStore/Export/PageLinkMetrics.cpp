/*
 * Builds the per-page link numbers as a map keyed by URL, from whichever source the caller already
 * has. The overload taking a scan derives the link graph and hands it to the graph overload, while
 * the third reads places worked out earlier and needs no page list.
 */
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelStore/Export/PageLinkMetrics.h>
#include <VantorelStore/Store/ScanLinkGraph.h>

namespace vantorel {

std::map<std::string, PageLinkMetrics>
PageLinkMetrics::byURL(const ScanRecord& scan, const std::vector<PageSnapshot>& pages,
                       const CrawlFacts& facts) {
    return byURL(internalLinkGraph(scan, pages, facts), pages);
}

std::map<std::string, PageLinkMetrics>
PageLinkMetrics::byURL(const std::optional<InternalLinkGraph>& graph,
                       const std::vector<PageSnapshot>& pages) {
    std::map<std::string, PageLinkMetrics> metrics;
    if (!graph)
        return metrics;
    for (const auto& page : pages) {
        metrics[page.url] = {
            static_cast<std::int64_t>(graph->inbound(page.url).sourcePages().size()),
            graph->clickDepth(page.url)};
    }
    return metrics;
}

std::map<std::string, PageLinkMetrics>
PageLinkMetrics::byURL(const std::optional<std::map<std::string, PageLinkPlace>>& places) {
    std::map<std::string, PageLinkMetrics> metrics;
    if (!places)
        return metrics;
    // The source map has the same key type and ordering, so its entries arrive sorted and each
    // belongs at the end. The hint makes each insertion constant time instead of a fresh search.
    for (const auto& [url, place] : *places)
        metrics.emplace_hint(metrics.end(), url,
                             PageLinkMetrics{place.inbound.linkingPages, place.clickDepth});
    return metrics;
}

} // namespace vantorel
