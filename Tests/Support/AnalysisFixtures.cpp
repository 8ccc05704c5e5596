#include <Tests/Support/AnalysisFixtures.h>

#include <chrono>
#include <gtest/gtest.h>
#include <utility>

namespace vantorel::testing {

PageSnapshot htmlPage(std::string url, std::int64_t statusCode) {
    return pageOfType(std::move(url), "text/html", statusCode);
}

PageSnapshot pageOfType(std::string url, std::optional<std::string> contentType,
                        std::int64_t statusCode) {
    PageSnapshot page;
    page.url = url;
    page.finalURL = std::move(url);
    page.statusCode = statusCode;
    page.contentType = std::move(contentType);
    return page;
}

PageSnapshot redirectedPage(std::string url, std::string finalURL, std::size_t hops,
                            std::int64_t statusCode) {
    PageSnapshot page = htmlPage(url, statusCode);
    page.finalURL = finalURL;
    for (std::size_t i = 0; i < hops; ++i)
        page.redirects.push_back(RedirectHop{.url = url, .statusCode = 301, .target = finalURL});
    return page;
}

PageSnapshot failedPage(std::string url, std::string fetchError) {
    PageSnapshot page = pageOfType(std::move(url), std::nullopt, 0);
    page.fetchError = std::move(fetchError);
    return page;
}

PageSnapshot rendered(PageSnapshot page) {
    page.raw = PageSnapshot::RawHTML{};
    return page;
}

PageSnapshot::Link link(std::string href, bool nofollow) {
    PageSnapshot::Link result;
    result.href = std::move(href);
    result.nofollow = nofollow;
    return result;
}

RobotsMetaTag robotsMeta(std::string content, std::string name) {
    return RobotsMetaTag{.name = std::move(name), .content = std::move(content)};
}

PageSnapshot withCanonical(PageSnapshot page, std::string href) {
    page.canonicalLinks = std::vector<CanonicalLink>{CanonicalLink{.href = std::move(href)}};
    return page;
}

RobotsTxtFact robotsFact(std::string_view origin, std::string_view text) {
    RobotsTxtFact fact{.url = std::string(origin) + "/robots.txt",
                       .outcome = RobotsTxtFact::Outcome::parsed,
                       .statusCode = 200,
                       .rules = RobotsTxt::fromText(text)};
    fact.byteCount = static_cast<std::int64_t>(text.size());
    return fact;
}

RobotsTxtFact robotsFact(std::string_view origin, RobotsTxtFact::Outcome outcome) {
    RobotsTxtFact fact{.url = std::string(origin) + "/robots.txt", .outcome = outcome};
    if (outcome == RobotsTxtFact::Outcome::parsed)
        return robotsFact(origin, std::string_view{});
    if (outcome == RobotsTxtFact::Outcome::unavailable)
        fact.statusCode = 404;
    else
        fact.fetchError = "The request timed out.";
    return fact;
}

SitemapFact sitemapFact(std::string url, std::vector<std::string> urls,
                        SitemapFact::Source source) {
    SitemapFact fact;
    fact.url = std::move(url);
    fact.source = source;
    fact.statusCode = 200;
    fact.urls = std::move(urls);
    fact.format = SitemapFact::Format::xmlURLSet;
    fact.entryCount = static_cast<std::int64_t>(fact.urls.size());
    return fact;
}

CrawlFacts crawlFacts(std::string_view startURL, std::optional<std::string_view> robotsText) {
    CrawlFacts facts;
    if (robotsText) {
        // The origin: everything before the path.
        const std::size_t authority = startURL.find("://");
        const std::size_t path =
            authority == std::string_view::npos ? authority : startURL.find('/', authority + 3);
        facts.robotsTxt = robotsFact(startURL.substr(0, path), *robotsText);
    }
    return facts;
}

URL url(std::string_view text) {
    auto parsed = URL::parse(text);
    EXPECT_TRUE(parsed.has_value()) << "not a URL: " << text;
    return parsed ? *parsed : *URL::parse("https://invalid.example/");
}

Date referenceDate(std::int64_t secondsAfter) {
    using namespace std::chrono;
    return sys_days{year{2026} / January / 1} + seconds{secondsAfter};
}

} // namespace vantorel::testing
