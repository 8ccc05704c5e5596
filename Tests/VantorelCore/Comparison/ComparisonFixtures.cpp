#include <Tests/VantorelCore/Comparison/ComparisonFixtures.h>

namespace vantorel::testing {

SitemapFact sitemap(std::string url, std::vector<std::string> urls) {
    SitemapFact fact;
    fact.url = std::move(url);
    fact.statusCode = 200;
    fact.format = SitemapFact::Format::xmlURLSet;
    fact.entryCount = static_cast<std::int64_t>(urls.size());
    fact.urls = std::move(urls);
    return fact;
}

SitemapFact failedSitemap(std::string url, std::int64_t statusCode) {
    SitemapFact fact;
    fact.url = std::move(url);
    fact.statusCode = statusCode;
    if (statusCode == 0)
        fact.error = "The request timed out.";
    else
        fact.error = "HTTP " + std::to_string(statusCode);
    return fact;
}

CrawlFacts sitemapFacts(std::vector<SitemapFact> sitemaps, bool currentReader) {
    CrawlFacts facts;
    facts.sitemaps = std::move(sitemaps);
    if (currentReader) {
        facts.sitemapCompleteness = true;
        facts.unreadSitemapCount = 0;
        facts.unreadSitemaps = std::vector<SitemapReference>();
    }
    return facts;
}

RobotsTxtFact parsedRobots(std::string url, std::string_view text) {
    RobotsTxtFact fact;
    fact.url = std::move(url);
    fact.outcome = RobotsTxtFact::Outcome::parsed;
    fact.statusCode = 200;
    fact.rules = RobotsTxt::fromText(text);
    fact.byteCount = static_cast<std::int64_t>(text.size());
    return fact;
}

RobotsTxtFact robotsAnswer(std::string url, RobotsTxtFact::Outcome outcome,
                           std::int64_t statusCode) {
    RobotsTxtFact fact;
    fact.url = std::move(url);
    fact.outcome = outcome;
    fact.statusCode = statusCode;
    if (statusCode == 0)
        fact.fetchError = "The request timed out.";
    return fact;
}

CrawlFacts robotsFacts(std::vector<RobotsTxtFact> files) {
    CrawlFacts facts;
    if (!files.empty()) {
        facts.robotsTxt = files.front();
        facts.additionalRobotsTxt = std::vector<RobotsTxtFact>(files.begin() + 1, files.end());
    }
    return facts;
}

} // namespace vantorel::testing
