// The phases of the crawl that belong to the resource checks: the
// missing-page probes, the resource-check phase and the markup positions of
// very large pages, carried out in Resources/.

#include <VantorelCrawler/Crawl/Crawler.h>
#include <VantorelCrawler/Crawl/CrawlerResourceServices.h>
#include <VantorelCrawler/Resources/MarkupPositionScan.h>

namespace vantorel {

std::optional<std::vector<MissingPageProbe>>
Crawler::probeMissingPages(const std::vector<PageSnapshot>& pages, const URL& startURL,
                           RobotsCache& robotsCache, bool startHostIsPrivate,
                           const FetchContext& context) const {
    return vantorel::probeMissingPages(*this, pages, startURL, robotsCache, startHostIsPrivate,
                                       context);
}

std::optional<ResourceCheckReport>
Crawler::runResourceChecks(const std::vector<PageSnapshot>& pages, const URL& startURL,
                           RobotsCache& robotsCache, bool startHostIsPrivate,
                           const std::function<void(const std::string&)>& progress,
                           const FetchContext& context) const {
    return vantorel::runResourceChecks(*this, pages, startURL, robotsCache, startHostIsPrivate,
                                       progress, context);
}

std::optional<MarkupPositions> Crawler::markupPositions(const Bytes& body) {
    return scanMarkupPositions(body);
}

} // namespace vantorel
