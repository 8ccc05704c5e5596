/*
 * Builds one small, fixed shop scan that export tests share, and compares export text with stored
 * golden files. Pages, findings and crawl facts are made by separate helpers and gathered into one
 * fixture, whose scan record also derives its summary from the findings. The data deliberately
 * mixes ordinary values with awkward ones, such as formula-like text, quotes, redirects, failed
 * fetches and unset fields. Other tests rely on the order of pages and findings, so reordering
 * them affects more than the golden files.
 */
#include <Tests/Support/GoldenFile.h>
#include <Tests/Support/SourcePaths.h>
#include <Tests/VantorelStore/Export/ExportFixtures.h>

#include <chrono>
#include <gtest/gtest.h>

namespace vantorel::testing {

namespace {

using namespace std::chrono;

// The calendar date converts to midnight UTC and the clock parts are added to it, so no local time
// zone plays a part.
Date utc(int y, unsigned m, unsigned d, int hh, int mm, int ss, int micro = 0) {
    return Date{sys_days{year{y} / month{m} / day{d}}} + hours{hh} + minutes{mm} + seconds{ss} +
           microseconds{micro};
}

// Wraps a text as evidence observed in the raw HTML. Measured values, such as the title length
// below, are built directly because their role, origin and value type differ.
EvidenceItem textItem(std::string key, std::string label, std::string text) {
    return EvidenceItem::make(std::move(key), std::move(label), EvidenceRole::observed,
                              EvidenceOrigin::rawHTML, EvidenceValue::text(std::move(text)));
}

std::vector<PageSnapshot> shopPages() {
    // The title hides a formula after a semicolon and the description holds a comma and quotes, so
    // a CSV export needs both guarding and quoting. The level 2 heading comes before the level 1
    // one, which means the first heading is not the main one.
    PageSnapshot home{
        .url = "https://shop.example/",
        .finalURL = "https://shop.example/",
        .statusCode = 200,
        .contentType = "text/html",
        .title = "Shop;=HYPERLINK(\"http://evil.example/\",\"x\")",
        .metaDescription = "Shoes, boots and \"more\"",
        .canonicalHrefs = {"https://shop.example/"},
        .headings = {{.level = 2, .text = "Offers"}, {.level = 1, .text = "Welcome"}},
        .links = {{.href = "https://shop.example/products/a", .source = LinkSource::both},
                  {.href = "https://shop.example/products/b", .source = LinkSource::rendered},
                  {.href = "https://shop.example/old", .source = LinkSource::raw}},
        .textLength = 1200,
        .canonicalHeaders = std::vector<std::string>{},
        .contentHash = "abc123",
    };
    // The served HTML differs from the rendered page in title, heading and text length. Its link
    // count of 2 fits the link sources above: one link in both versions and one in raw only, while
    // the third exists only after rendering.
    home.raw = PageSnapshot::RawHTML{
        .title = "Shop",
        .canonicalHrefs = {"https://shop.example/"},
        .headings = {{.level = 1, .text = "Welcome (served)"}},
        .linkCount = 2,
        .textLength = 800,
    };

    // Noindex and a canonical pointing to another URL give this page two separate reasons for not
    // being indexable. Its title and heading begin with = and -, characters that a CSV cell must
    // guard.
    PageSnapshot productA{
        .url = "https://shop.example/products/a",
        .finalURL = "https://shop.example/products/a",
        .statusCode = 200,
        .contentType = "text/html",
        .title = "=cmd|' /C calc'!A0",
        .robotsMeta = {"noindex"},
        .canonicalHrefs = {"https://shop.example/products/b"},
        .headings = {{.level = 1, .text = "-50% on boots"}},
        .links = {{.href = "https://shop.example/", .anchorText = "Home"}},
    };

    // The final URL is that of /products/a, so this page is a redirect source and has no title or
    // headings of its own.
    PageSnapshot old{
        .url = "https://shop.example/old",
        .finalURL = "https://shop.example/products/a",
        .statusCode = 200,
        .redirects = {{.url = "https://shop.example/old",
                       .statusCode = 301,
                       .target = "https://shop.example/products/a"}},
        .contentType = "text/html",
    };

    // Status 0 together with an error text stands for a fetch that got no HTTP answer at all.
    PageSnapshot gone{
        .url = "https://shop.example/gone",
        .finalURL = "https://shop.example/gone",
        .statusCode = 0,
        .fetchError = "Host not found (DNS).",
    };
    // Not in URL order, and the start page comes third. The comparison tests edit index 0 and
    // expect /products/a there.
    return {productA, gone, home, old};
}

// The first finding is the one with evidence, one text item and one integer. Two details start
// with - and @, which a CSV export must guard. The broken link points to /products/b, which has no
// page snapshot here. The missing title must stay last because the comparison tests remove the
// last entry.
std::vector<Finding> shopFindings() {
    return {
        Finding::make(
            IssueCode::titleTooLong, "https://shop.example/", "",
            "The title has 71 characters, more than 60.", EvidenceSource::renderedHTML,
            FindingEvidence{
                {textItem("title", "Title", "Shop, \"shoes\" & more"),
                 EvidenceItem::make("title_length", "Length", EvidenceRole::measured,
                                    EvidenceOrigin::renderedHTML, EvidenceValue::integer(71))}}),
        Finding::make(IssueCode::descriptionMissing, "https://shop.example/products/a", "",
                      "-1 meta descriptions: none found."),
        Finding::make(IssueCode::jsSiteReliesOnJavaScript, "https://shop.example/", "",
                      "1 of 3 compared pages depends on JavaScript."),
        Finding::make(IssueCode::brokenInternalLink, "https://shop.example/products/b",
                      "https://shop.example/", "@home links to a page that answers 404."),
        Finding::make(IssueCode::titleMissing, "https://shop.example/old", "", "No title."),
    };
}

CrawlFacts shopFacts() {
    CrawlFacts facts;
    facts.robotsTxt = RobotsTxtFact{
        .url = "https://shop.example/robots.txt",
        .outcome = RobotsTxtFact::Outcome::parsed,
        .statusCode = 200,
        .rules = RobotsTxt::fromText("User-agent: *\nDisallow: /private/\n\nUser-agent: bingbot\n"
                                     "Crawl-delay: 5\nAllow: /\n\nSitemap: "
                                     "https://shop.example/sitemap.xml\n"),
        .byteCount = 98,
    };
    // A second host whose robots.txt redirects and then answers 503, so it has an error and a
    // final URL but no rules.
    facts.additionalRobotsTxt = std::vector<RobotsTxtFact>{{
        .url = "https://cdn.shop.example/robots.txt",
        .outcome = RobotsTxtFact::Outcome::unreachable,
        .statusCode = 503,
        .fetchError = "HTTP 503",
        .redirects = std::vector<RedirectHop>{{.url = "https://cdn.shop.example/robots.txt",
                                               .statusCode = 302,
                                               .target = "https://cdn.shop.example/r.txt"}},
        .finalURL = "https://cdn.shop.example/r.txt",
    }};
    // Two lastmod values, one of them invalid, for a sitemap with two entries.
    SitemapEntryFacts entries;
    entries.lastmodCount = 2;
    entries.invalidLastmodCount = 1;
    facts.sitemaps = {
        {.url = "https://shop.example/sitemap.xml",
         .source = SitemapFact::Source::robotsTxt,
         .statusCode = 200,
         .urls = {"https://shop.example/", "https://shop.example/products/a"},
         .format = SitemapFact::Format::xmlURLSet,
         .compressed = false,
         .byteCount = 420,
         .entryCount = 2,
         .entries = entries},
        {.url = "https://shop.example/sitemap-news.xml",
         .source = SitemapFact::Source::defaultLocation,
         .statusCode = 404,
         .error = "HTTP 404"},
    };
    // Out of alphabetical order, and /gone also appears among the pages, so the blocked list and
    // the page list overlap.
    facts.blockedByRobots = {"https://shop.example/private/report", "https://shop.example/gone",
                             "https://shop.example/private/a"};
    facts.unreadSitemaps = std::vector<SitemapReference>{
        {.url = "https://shop.example/sitemap-2.xml", .source = SitemapFact::Source::sitemapIndex}};
    // Larger than the list above, which names one sitemap, so the count cannot be taken from the
    // list's size.
    facts.unreadSitemapCount = 3;
    return facts;
}

} // namespace

ExportFixture shopScan() {
    ExportFixture fixture;
    fixture.pages = shopPages();
    fixture.findings = shopFindings();
    fixture.facts = shopFacts();
    // The findings must be assigned before this point, since the summary is computed from them;
    // the 4 matches the number of pages. The start time carries a fraction of 0.75 seconds and the
    // end time none, which covers both forms when times are written.
    fixture.scan = ScanRecord{
        .id = "scan-1",
        .projectID = "project-1",
        .startURL = "https://shop.example/",
        .scope = CrawlScope::host,
        .maxPages = 50,
        .renderJavaScript = true,
        .status = ScanStatus::completed,
        .stopReason = "completed",
        .error = "not exported",
        .startedAt = utc(2025, 3, 1, 9, 30, 0, 750000),
        .finishedAt = utc(2025, 3, 1, 9, 41, 5),
        .summary = ScanSummary::make(4, fixture.findings),
        .javaScriptDependency =
            JavaScriptDependency{
                .comparedPages = 3,
                .affectedPages = 1,
                .threshold = 0.25,
                .templates = {{.pattern = "/products/*", .comparedPages = 2, .affectedPages = 1}},
                .examples = {"https://shop.example/products/b"}},
    };
    return fixture;
}

// Resolved from the source directory, so the result does not depend on where the tests are run.
std::filesystem::path goldenFile(const std::string& name) {
    return sourceDirectory() / "Tests/VantorelStore/Export/Golden" / name;
}

void expectGolden(const std::string& name, const std::string& actual) {
    expectGoldenFile(goldenFile(name), actual);
}

} // namespace vantorel::testing
