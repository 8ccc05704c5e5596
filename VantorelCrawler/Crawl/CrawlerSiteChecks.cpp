// The phases of the crawl that belong to the resource checks: the
// missing-page probes, the resource-check phase and the markup positions of
// very large pages. They are not part of this library yet, so each records
// nothing and the crawl leaves its fact unset.

#include <VantorelCrawler/Crawl/Crawler.h>

namespace vantorel {

std::optional<std::vector<MissingPageProbe>>
Crawler::probeMissingPages(const std::vector<PageSnapshot>&, const URL&, RobotsCache&, bool,
                           const FetchContext&) const {
    return std::nullopt;
}

std::optional<ResourceCheckReport>
Crawler::runResourceChecks(const std::vector<PageSnapshot>&, const URL&, RobotsCache&, bool,
                           const std::function<void(const std::string&)>&,
                           const FetchContext&) const {
    return std::nullopt;
}

std::optional<MarkupPositions> Crawler::markupPositions(const Bytes&) {
    return std::nullopt;
}

} // namespace vantorel
