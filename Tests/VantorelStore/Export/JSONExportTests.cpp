/*
 * Checks the complete scan document that ScanExporter::json writes, using the shop scan fixture.
 * The text itself is checked against a golden file and for its formatting; the other successful
 * exports are parsed back so that single keys can be read. The crawl facts are passed as a
 * pointer, and much of the suite is about what appears with null, empty, full or partly unusable
 * input. Tests that alter the fixture change their own copy before exporting.
 */
#include <Tests/VantorelStore/Export/ExportFixtures.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelStore/Export/ScanExporter.h>

#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::shopScan;

// Exports and parses in one step, for tests that look at content and not at formatting. Null facts
// mean that no crawl facts exist, which gives a different document from empty facts.
Json exported(const testing::ExportFixture& fixture, const CrawlFacts* facts) {
    return parseStoredJSON(
        ScanExporter::json(fixture.scan, fixture.findings, fixture.pages, facts));
}

// The expected lists in the tests are alphabetical, so the order in which the parsed object yields
// its keys is compared as well as the set of keys.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// Covers the text as a whole, so a deliberate change to the fixture or the format also needs a new
// scan.json.
TEST(JSONExportTests, TheShopScanMatchesItsReviewedFile) {
    const auto fixture = shopScan();
    testing::expectGolden("scan.json", ScanExporter::json(fixture.scan, fixture.findings,
                                                          fixture.pages, &fixture.facts));
}

// Parsing the text and writing it again with pretty printing must give the same text, which fails
// if a nested part is written with other key order or spacing than the rest.
TEST(JSONExportTests, TheTextIsTheDocumentWithSortedKeysPlainSlashesAndWholeSecondDates) {
    const auto fixture = shopScan();
    const std::string text =
        ScanExporter::json(fixture.scan, fixture.findings, fixture.pages, &fixture.facts);
    // Written as the whole value would be with sorted keys, nested records included.
    EXPECT_EQ(text, writeJSON(parseStoredJSON(text), {.escapeSlashes = false, .pretty = true}));
    // The literal is a backslash followed by a slash, the optional JSON escape that would
    // otherwise show up in every URL.
    EXPECT_EQ(text.find("\\/"), std::string::npos);
    const Json document = parseStoredJSON(text);
    EXPECT_EQ(document["scan"]["started_at"], "2025-03-01T09:30:00Z");
    EXPECT_EQ(document["scan"]["finished_at"], "2025-03-01T09:41:05Z");
    // A scan without an error has no error key at all, not a null one.
    EXPECT_FALSE(document["scan"].contains("error"));
}

// The exact key list proves that nothing derived from facts slips in. Page indexing is still
// written, because it does not depend on them, while link counts, sitemap listings, robots rules
// and agent access do.
TEST(JSONExportTests, WithoutFactsOnlyTheScanFindingsAndPagesAreWritten) {
    const auto fixture = shopScan();
    const Json document = exported(fixture, nullptr);
    EXPECT_EQ(keysOf(document),
              (std::vector<std::string>{"findings", "format_version", "pages", "scan"}));
    EXPECT_EQ(document["format_version"], 1);
    for (const auto& page : document["pages"]) {
        SCOPED_TRACE(page["url"].get<std::string>());
        EXPECT_TRUE(page.contains("page_indexing"));
        EXPECT_FALSE(page.contains("internal_links"));
        EXPECT_FALSE(page.contains("listed_in_sitemaps"));
        EXPECT_FALSE(page.contains("robots_googlebot"));
        EXPECT_FALSE(page.contains("agent_access"));
    }
}

// Robots files, sitemaps and blocked URLs are written as empty arrays once facts are given, so a
// reader can tell "none found" from "not known". Other keys that depend on facts, such as
// unread_sitemap_count, stay out.
TEST(JSONExportTests, EmptyFactsGiveTheirEmptyListsAndLeaveTheRestOut) {
    const auto fixture = shopScan();
    const CrawlFacts empty;
    const Json document = exported(fixture, &empty);
    EXPECT_EQ(keysOf(document),
              (std::vector<std::string>{"findings", "format_version", "pages",
                                        "robots_blocked_urls", "robots_txt", "scan", "sitemaps"}));
    EXPECT_EQ(document["robots_txt"], Json::array());
    EXPECT_EQ(document["sitemaps"], Json::array());
    EXPECT_EQ(document["robots_blocked_urls"], Json::array());
    // With facts the pages have their place in the link graph.
    EXPECT_TRUE(document["pages"][0].contains("internal_links"));
    // The page was looked up and no sitemap lists it, hence an empty list where the export without
    // facts has no key.
    EXPECT_EQ(document["pages"][0]["listed_in_sitemaps"], Json::array());
}

// Only the parts that need a usable start URL drop out. The bad value is still exported as stored,
// and the lists taken from the facts remain.
TEST(JSONExportTests, AStartURLThatDoesNotParseLeavesOutReadinessAndTheLinkGraph) {
    auto fixture = shopScan();
    fixture.scan.startURL = "shop example";
    const Json document = exported(fixture, &fixture.facts);
    EXPECT_FALSE(document.contains("agent_readiness"));
    EXPECT_EQ(document["scan"]["start_url"], "shop example");
    for (const auto& page : document["pages"])
        EXPECT_FALSE(page.contains("internal_links"));
    EXPECT_TRUE(document.contains("robots_txt"));
}

// Findings are grouped from critical to info and follow the URL within one severity. The checks
// further down pick findings by index, so they depend on this order.
TEST(JSONExportTests, FindingsComeInReportOrderWithTheirPagesContext) {
    const auto fixture = shopScan();
    const Json document = exported(fixture, &fixture.facts);
    std::vector<std::string> order;
    for (const auto& finding : document["findings"])
        order.push_back(finding["severity"].get<std::string>() + " " +
                        finding["url"].get<std::string>() + " " +
                        finding["code"].get<std::string>());
    EXPECT_EQ(order, (std::vector<std::string>{
                         "critical https://shop.example/old title_missing",
                         "critical https://shop.example/products/b broken_internal_link",
                         "warning https://shop.example/ js_site_relies_on_javascript",
                         "warning https://shop.example/products/a meta_description_missing",
                         "info https://shop.example/ title_too_long",
                     }));
    // This finding carries the start page's URL, and that page is in the export, but it concerns
    // the site as a whole, so no page context is attached. Its missing evidence is written as
    // null.
    const Json& siteWide = document["findings"][2];
    EXPECT_FALSE(siteWide.contains("page_indexable"));
    EXPECT_EQ(siteWide["agent_relevant"], true);
    EXPECT_TRUE(siteWide["evidence"].is_null());
    // The URL /products/b is not among the exported pages, so there is no page to take the
    // indexability from and the key is left out.
    const Json& notAPage = document["findings"][1];
    EXPECT_FALSE(notAPage.contains("page_indexable"));
    EXPECT_EQ(document["findings"][3]["page_indexability_reasons"],
              Json::array({"noindex", "canonicalized"}));
}

// Pages and blocked URLs both come sorted by URL. The two lists do not overlap: a URL that was
// crawled is described under pages.
TEST(JSONExportTests, PagesAreInURLOrderAndBlockedURLsLeaveOutCrawledPages) {
    const auto fixture = shopScan();
    const Json document = exported(fixture, &fixture.facts);
    std::vector<std::string> pages;
    for (const auto& page : document["pages"])
        pages.push_back(page["url"]);
    EXPECT_EQ(pages, (std::vector<std::string>{"https://shop.example/", "https://shop.example/gone",
                                               "https://shop.example/old",
                                               "https://shop.example/products/a"}));
    std::vector<std::string> blocked;
    for (const auto& entry : document["robots_blocked_urls"]) {
        blocked.push_back(entry["url"]);
        // A blocked URL has no page record, yet it gets a page_indexing object with a fixed
        // status, in the place where pages have theirs.
        EXPECT_EQ(entry["page_indexing"]["status"], "blocked_by_robots_txt");
    }
    EXPECT_EQ(blocked, (std::vector<std::string>{"https://shop.example/private/a",
                                                 "https://shop.example/private/report"}));
    EXPECT_EQ(document["unread_sitemap_count"], 3);
    EXPECT_EQ(document["robots_txt"].size(), 2u);
    EXPECT_EQ(document["robots_txt"][1]["url"], "https://cdn.shop.example/robots.txt");
}

// JSON has no way to write NaN, so the export throws and does not put null or an unreadable token
// in its place.
TEST(JSONExportTests, ANumberThatIsNotFiniteFailsTheExport) {
    auto fixture = shopScan();
    // The arrow reads through the fixture's JavaScript dependency result, so the shop scan must
    // have one for this test to run.
    fixture.scan.javaScriptDependency->threshold = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(ScanExporter::json(fixture.scan, fixture.findings, fixture.pages, &fixture.facts),
                 EncodeError);
}

} // namespace
} // namespace vantorel
