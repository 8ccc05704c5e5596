/*
 * Builds an InternalLinkGraph from a scan record, its pages and the crawl facts, or nothing when
 * the start URL does not parse; the overload taking a plain vector copies it into shared ownership
 * and hands over to the other.
 */
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelStore/Export/ScanLinkGraph.h>
#include <VantorelStore/Store/ScanRecord.h>

namespace vantorel {

std::optional<InternalLinkGraph>
internalLinkGraph(const ScanRecord& scan, std::shared_ptr<const std::vector<PageSnapshot>> pages,
                  const CrawlFacts& facts) {
    const auto startURL = URL::parse(scan.startURL);
    if (!startURL)
        return std::nullopt;
    // An absent hreflangCluster counts as false.
    return InternalLinkGraph(std::move(pages), *startURL, scan.scope, facts.sitemaps,
                             facts.hreflangCluster.value_or(false));
}

std::optional<InternalLinkGraph> internalLinkGraph(const ScanRecord& scan,
                                                   const std::vector<PageSnapshot>& pages,
                                                   const CrawlFacts& facts) {
    // Checked here as well, so that an unparsable start URL returns before the whole page vector
    // is copied.
    if (!URL::parse(scan.startURL))
        return std::nullopt;
    return internalLinkGraph(scan, std::make_shared<const std::vector<PageSnapshot>>(pages), facts);
}

} // namespace vantorel
