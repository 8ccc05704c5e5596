#pragma once

// Small page snapshots and crawl facts for analyzer tests: only the fields a
// test sets differ from an empty record, so a fixture shows what it is about.
//
//     PageSnapshot page = htmlPage("https://a.example/");
//     page.title = "Home";
//     CrawlFacts facts = crawlFacts("https://a.example/", "User-agent: *\nDisallow: /x\n");

#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Robots/RobotsTxt.h>
#include <VantorelCore/Robots/RobotsTxtFact.h>
#include <VantorelCore/Sitemaps/SitemapFact.h>
#include <VantorelCore/Support/Date.h>
#include <VantorelCore/URL/URL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::testing {

// A page fetched without redirects: status 200 and text/html unless told.
PageSnapshot htmlPage(std::string url, std::int64_t statusCode = 200);
// The same page with another content type (absent: none recorded).
PageSnapshot pageOfType(std::string url, std::optional<std::string> contentType,
                        std::int64_t statusCode = 200);
// A fetch of `url` that followed `hops` 301 redirects to `finalURL`.
PageSnapshot redirectedPage(std::string url, std::string finalURL, std::size_t hops = 1,
                            std::int64_t statusCode = 200);
// A page without a response.
PageSnapshot failedPage(std::string url, std::string fetchError);
// The page as a rendering records it: with a served-HTML record.
PageSnapshot rendered(PageSnapshot page);

PageSnapshot::Link link(std::string href, bool nofollow = false);
RobotsMetaTag robotsMeta(std::string content, std::string name = "robots");
PageSnapshot withCanonical(PageSnapshot page, std::string href);

// A parsed robots.txt at `origin` + "/robots.txt" (status 200), or an
// unavailable (404) or unreachable (no response) one.
RobotsTxtFact robotsFact(std::string_view origin, std::string_view text);
RobotsTxtFact robotsFact(std::string_view origin, RobotsTxtFact::Outcome outcome);
// A read XML sitemap listing `urls`.
SitemapFact sitemapFact(std::string url, std::vector<std::string> urls,
                        SitemapFact::Source source = SitemapFact::Source::robotsTxt);

// Crawl facts of a site whose robots.txt is `robotsText` (absent: the crawl
// did not read robots.txt).
CrawlFacts crawlFacts(std::string_view startURL,
                      std::optional<std::string_view> robotsText = std::nullopt);

URL url(std::string_view text); // fails the test when the text is no URL
// 2026-01-01T00:00:00Z plus the given seconds: a fixed now for analyzer tests.
Date referenceDate(std::int64_t secondsAfter = 0);

} // namespace vantorel::testing
