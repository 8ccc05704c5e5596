#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelStore/Export/PageLinkMetrics.h>
#include <VantorelStore/Export/ScanLinkGraph.h>

namespace vantorel {

std::map<std::string, PageLinkMetrics>
PageLinkMetrics::byURL(const ScanRecord& scan, const std::vector<PageSnapshot>& pages,
                       const CrawlFacts& facts) {
    std::map<std::string, PageLinkMetrics> metrics;
    const auto graph = internalLinkGraph(scan, pages, facts);
    if (!graph)
        return metrics;
    for (const auto& page : pages) {
        metrics[page.url] = {
            static_cast<std::int64_t>(graph->inbound(page.url).sourcePages().size()),
            graph->clickDepth(page.url)};
    }
    return metrics;
}

} // namespace vantorel
