#pragma once

// Small builders of the crawl facts the scan comparison reads.

#include <VantorelCore/Comparison/PageValueChange.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <optional>
#include <ostream>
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

// A 200 HTML page at `url` with a title, one H1 and 100 words, which
// recorded its canonical links and robots meta tags (none of either).
PageSnapshot htmlPage(std::string url);
// A robots meta noindex, as the extractor records it.
void addNoindex(PageSnapshot& page);
// A canonical link element in the head.
void addCanonical(PageSnapshot& page, std::string href);
// The page as rendered: its served-HTML record holds its values as they are
// now; change the top-level fields afterwards for the rendered ones.
void markRendered(PageSnapshot& page);

} // namespace vantorel::testing

namespace vantorel {

// Readable failure messages.
void PrintTo(const PageValueChange& change, std::ostream* out);
void PrintTo(const PageValueChange::PageChanges& changes, std::ostream* out);

} // namespace vantorel
