#include <VantorelCore/Support/BuildInfo.h>
#include <VantorelCrawler/Crawl/CrawlConfiguration.h>

namespace vantorel {

std::string CrawlConfiguration::defaultUserAgent() {
    return "Mozilla/5.0 (compatible; Vantorel/1.0; +" + std::string(BuildInfo::makerSite) + ")";
}

HTMLExtractor::Limits CrawlConfiguration::defaultExtractionLimits() {
    return HTMLExtractor::Limits{
        .links = 10'000,
        .images = 1'000,
        .headings = 1'000,
        .jsonLD = 64,
        .hreflang = 1'000,
        .canonicals = 64,
        .robotsMeta = 64,
        .socialTags = 200,
        .resources = 1'000,
        .navigation = 500,
        .structuredDataVisibility = true,
    };
}

} // namespace vantorel
