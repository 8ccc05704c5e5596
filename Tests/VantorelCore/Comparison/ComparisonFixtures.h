#pragma once

// Small builders of the crawl facts the scan comparison reads.

#include <VantorelCore/CrawlFacts/CrawlFacts.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::testing {

// A 200 URL set listing the URLs.
SitemapFact sitemap(std::string url, std::vector<std::string> urls);
// A sitemap that answered with a status and, for 0, a fetch error.
SitemapFact failedSitemap(std::string url, std::int64_t statusCode);

// Crawl facts of a scan whose sitemap reader records completeness
// (`currentReader`), or of an older scan.
CrawlFacts sitemapFacts(std::vector<SitemapFact> sitemaps, bool currentReader = true);

// A 200 robots.txt at `url` parsed from `text`.
RobotsTxtFact parsedRobots(std::string url, std::string_view text);
RobotsTxtFact robotsAnswer(std::string url, RobotsTxtFact::Outcome outcome,
                           std::int64_t statusCode);

// Crawl facts with these robots.txt files: the first is the primary one.
CrawlFacts robotsFacts(std::vector<RobotsTxtFact> files);

} // namespace vantorel::testing
