/*
 * Builds sitemap, robots.txt and page facts in memory for the comparison tests, and prints page
 * changes for their failure messages. A page starts in htmlPage, and addNoindex, addCanonical and
 * markRendered then edit it in place. The two add functions write through lists that htmlPage has
 * set, so the page must already hold those lists. markRendered copies the values of that moment,
 * so the order of edits decides which of them the served-HTML record holds.
 */
#include <Tests/VantorelCore/Comparison/ComparisonFixtures.h>

namespace vantorel::testing {

SitemapFact sitemap(std::string url, std::vector<std::string> urls) {
    SitemapFact fact;
    fact.url = std::move(url);
    fact.statusCode = 200;
    fact.format = SitemapFact::Format::xmlURLSet;
    // Counted before the move on the next line, which leaves the size of urls unspecified.
    fact.entryCount = static_cast<std::int64_t>(urls.size());
    fact.urls = std::move(urls);
    return fact;
}

SitemapFact failedSitemap(std::string url, std::int64_t statusCode) {
    SitemapFact fact;
    fact.url = std::move(url);
    fact.statusCode = statusCode;
    // Status 0 stands for a request that got no HTTP answer; a status such as 503 gives "HTTP
    // 503".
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
    // Unlike failedSitemap, a nonzero status leaves the error unset here; only the outcome and
    // status describe it.
    if (statusCode == 0)
        fact.fetchError = "The request timed out.";
    return fact;
}

CrawlFacts robotsFacts(std::vector<RobotsTxtFact> files) {
    CrawlFacts facts;
    // front() and begin() + 1 need at least one file. A single file gives an additional list that
    // is set but empty, while no files leave both fields at their defaults.
    if (!files.empty()) {
        facts.robotsTxt = files.front();
        facts.additionalRobotsTxt = std::vector<RobotsTxtFact>(files.begin() + 1, files.end());
    }
    return facts;
}

PageSnapshot htmlPage(std::string url) {
    PageSnapshot page;
    page.url = url;
    page.finalURL = std::move(url);
    page.statusCode = 200;
    page.contentType = "text/html";
    page.title = "Title";
    page.headings = {{1, "Heading"}};
    // Set to empty lists rather than left unset: the page recorded its tags and found none.
    page.canonicalLinks = std::vector<CanonicalLink>();
    page.robotsMetaTags = std::vector<RobotsMetaTag>();
    page.wordCount = WordCount{.words = 100};
    return page;
}

void addNoindex(PageSnapshot& page) {
    // The plain string and the structured tag are kept in step, so code reading either one sees
    // the noindex.
    page.robotsMeta.push_back("noindex");
    page.robotsMetaTags->push_back({.name = "robots", .content = "noindex"});
}

void addCanonical(PageSnapshot& page, std::string href) {
    // Copies href, because the next line moves it away.
    page.canonicalHrefs.push_back(href);
    page.canonicalLinks->push_back({.href = std::move(href)});
}

void markRendered(PageSnapshot& page) {
    PageSnapshot::RawHTML raw;
    raw.title = page.title;
    raw.metaDescription = page.metaDescription;
    raw.robotsMeta = page.robotsMeta;
    raw.canonicalHrefs = page.canonicalHrefs;
    raw.headings = page.headings;
    raw.canonicalLinks = page.canonicalLinks;
    raw.robotsMetaTags = page.robotsMetaTags;
    raw.wordCount = page.wordCount;
    page.raw = std::move(raw);
}

} // namespace vantorel::testing

namespace vantorel {

// GoogleTest finds this overload through the argument's namespace, so it has to stay in vantorel
// beside PageValueChange.
void PrintTo(const PageValueChange& change, std::ostream* out) {
    *out << "{" << change.url << " " << rawValue(change.field) << ": \""
         << change.before.displayText() << "\" -> \"" << change.after.displayText() << "\"";
    if (change.source)
        *out << " source " << rawValue(*change.source);
    if (change.transition)
        *out << " " << rawValue(*change.transition);
    *out << "}";
}

void PrintTo(const PageValueChange::PageChanges& changes, std::ostream* out) {
    *out << "changes [";
    for (const auto& change : changes.changes) {
        PrintTo(change, out);
        *out << " ";
    }
    *out << "] uncompared [";
    for (PageValueField field : changes.uncompared)
        *out << rawValue(field) << " ";
    *out << "]";
}

} // namespace vantorel
