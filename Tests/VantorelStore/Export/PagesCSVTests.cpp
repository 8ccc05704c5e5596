/*
 * Checks the pages CSV against a reviewed golden file and, cell by cell, against pages built by
 * hand. The golden file serves twice: its first line must equal the exporter's header, and its
 * whole text must equal the export of the shop fixture. Tests of single rows render a page through
 * cellsOf and find a cell by its column name, so they survive a change in column order. An index
 * found that way fits a row only if row and header have the same length, which one test checks on
 * each fixture page.
 */
#include <Tests/Support/SourcePaths.h>
#include <Tests/VantorelStore/Export/ExportFixtures.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelCore/Text/SplitText.h>
#include <VantorelStore/Export/ScanExporter.h>

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::shopScan;

// The column names in order: the first line of the reviewed file.
std::string reviewedHeaderLine() {
    const std::string reviewed = testing::readFile(testing::goldenFile("pages.csv"));
    // Without a CRLF in the file, find returns npos and substr gives the whole text, so a golden
    // file saved with bare line feeds makes the header test fail.
    return reviewed.substr(0, reviewed.find("\r\n"));
}

// A misspelt name fails the test instead of indexing past the end of a row.
std::size_t column(std::string_view name) {
    const auto& header = ScanExporter::pagesCSVHeader();
    const auto found = std::find(header.begin(), header.end(), name);
    if (found == header.end())
        throw std::out_of_range("no pages CSV column is named " + std::string(name));
    // Tests use this index with an unchecked operator[], so it is only good for a row as wide as
    // the header.
    return static_cast<std::size_t>(found - header.begin());
}

// Passes nothing for the last two inputs, so a filled cell can come only from the page itself or
// from the facts, if given.
std::vector<std::string> cellsOf(const PageSnapshot& page, const CrawlFacts* facts = nullptr) {
    return ScanExporter::pageCells(page, facts, std::nullopt, nullptr);
}

TEST(PagesCSVTests, TheHeaderIsTheReviewedFilesFirstLine) {
    const std::string line = reviewedHeaderLine();
    std::vector<std::string> names;
    // A plain split on commas is enough as long as no column name needs CSV quoting.
    for (const std::string_view name : splitKeepingEmpty(line, ","))
        names.emplace_back(name);
    EXPECT_EQ(ScanExporter::pagesCSVHeader(), names);
    // With no pages the export is still the header line and its CRLF, and null facts, scan and
    // findings are accepted.
    EXPECT_EQ(ScanExporter::pagesCSV({}, nullptr, nullptr, nullptr), line + "\r\n");
}

TEST(PagesCSVTests, TheShopScanMatchesItsReviewedFile) {
    const auto fixture = shopScan();
    testing::expectGolden("pages.csv", ScanExporter::pagesCSV(fixture.pages, &fixture.facts,
                                                              &fixture.scan, &fixture.findings));
}

TEST(PagesCSVTests, EveryRowHasEveryColumnWhateverTheInputs) {
    const auto fixture = shopScan();
    for (const auto& page : fixture.pages) {
        SCOPED_TRACE(page.url);
        // A missing cell would shift the ones after it under the wrong headings, so the width must
        // hold with and without facts.
        EXPECT_EQ(cellsOf(page).size(), ScanExporter::pagesCSVHeader().size());
        EXPECT_EQ(cellsOf(page, &fixture.facts).size(), ScanExporter::pagesCSVHeader().size());
    }
}

TEST(PagesCSVTests, ColumnsThatNeedFactsGraphOrFindingsAreEmptyWithoutThem) {
    const auto fixture = shopScan();
    const std::string withAll =
        ScanExporter::pagesCSV(fixture.pages, &fixture.facts, &fixture.scan, &fixture.findings);
    const std::string withoutScan =
        ScanExporter::pagesCSV(fixture.pages, &fixture.facts, nullptr, nullptr);
    // Only shows that the scan and findings have an effect; the loop below names the cells that
    // depend on such inputs.
    EXPECT_NE(withAll, withoutScan);

    const auto& home = fixture.pages[2];
    // Index 2 is a position in the fixture, so the test stops here if another page sits there.
    ASSERT_EQ(home.url, "https://shop.example/");
    const auto bare = cellsOf(home);
    for (const char* name :
         {"robots_googlebot", "robots_bingbot", "agents_disallowed", "discovered_via",
          "inbound_links", "listed_in_sitemaps", "click_depth", "page_indexing_status",
          "page_indexing_statuses", "page_indexing_qualifiers", "page_indexing_not_evaluated"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(bare[column(name)], "");
    }
    // Facts alone are enough to fill the two robots columns, with neither scan nor findings.
    const auto withFacts = cellsOf(home, &fixture.facts);
    EXPECT_EQ(withFacts[column("robots_googlebot")], "allowed");
    EXPECT_EQ(withFacts[column("robots_bingbot")], "allowed");
}

TEST(PagesCSVTests, CellsOfOnePage) {
    // Status 0 with a fetch error gives a page without a response. The noindex arrives by header
    // and by meta tag, so one cell has to name both sources.
    PageSnapshot page{
        .url = "https://shop.example/a",
        .finalURL = "https://shop.example/a",
        .statusCode = 0,
        .fetchError = "Something odd happened",
        .robotsHeaders = {"noindex"},
        .robotsMeta = {"noindex"},
        .canonicalHeaders =
            std::vector<std::string>{"https://shop.example/x", "https://shop.example/y"},
    };
    auto cells = cellsOf(page);
    EXPECT_EQ(cells[column("transport_failure")], "other");
    EXPECT_EQ(cells[column("status_class")], "no_response");
    EXPECT_EQ(cells[column("noindex_sources")], "meta robots: noindex; x_robots_tag: noindex");
    EXPECT_EQ(cells[column("canonical_header")], "https://shop.example/x https://shop.example/y");
    // Without recorded email protection the count is 0, not empty, whereas raw_robots_follow is
    // empty because the page holds no raw HTML yet.
    EXPECT_EQ(cells[column("email_protected_links")], "0");
    EXPECT_EQ(cells[column("robots_follow")], "unknown");
    EXPECT_EQ(cells[column("raw_robots_follow")], "");
    EXPECT_EQ(cells[column("javascript_rendered")], "false");
    EXPECT_EQ(cells[column("indexability_reasons")], "no_response");

    page.statusCode = 404;
    page.fetchError.reset();
    cells = cellsOf(page);
    EXPECT_EQ(cells[column("transport_failure")], "");
    EXPECT_EQ(cells[column("status_class")], "not_found");

    page.statusCode = 200;
    page.emailProtection = EmailProtectionMarkup{.protectedLinks = 3};
    // Setting raw is what fills the raw_ columns. Email protection is still set only on the page,
    // so its 3 is exported.
    page.raw = PageSnapshot::RawHTML{.title = "Served"};
    cells = cellsOf(page);
    EXPECT_EQ(cells[column("email_protected_links")], "3");
    EXPECT_EQ(cells[column("raw_title")], "Served");
    // The X-Robots-Tag header came with the served HTML too.
    EXPECT_EQ(cells[column("raw_noindex")], "true");
    EXPECT_EQ(cells[column("raw_robots_follow")], "follow");
    // A count on the raw HTML takes precedence: 1 is written although the page still holds 3.
    page.raw->emailProtection = EmailProtectionMarkup{.protectedLinks = 1};
    EXPECT_EQ(cellsOf(page)[column("email_protected_links")], "1");
}

TEST(PagesCSVTests, AnUnreachableRobotsTxtDisallowsBothCrawlers) {
    CrawlFacts facts;
    facts.robotsTxt = RobotsTxtFact{.url = "https://shop.example/robots.txt",
                                    .outcome = RobotsTxtFact::Outcome::unreachable,
                                    .statusCode = 503};
    // The same page is allowed for both crawlers under the fixture's own facts, so the result here
    // comes from these facts and not from the page.
    const auto cells = cellsOf(shopScan().pages[2], &facts);
    EXPECT_EQ(cells[column("robots_googlebot")], "disallowed");
    EXPECT_EQ(cells[column("robots_bingbot")], "disallowed");
}

TEST(PagesCSVTests, PageIndexingCellsJoinTheStatusLists) {
    using S = PageIndexingStatus::Status;
    using Q = PageIndexingStatus::Qualifier;
    using C = PageIndexingStatus::Check;
    const auto status = PageIndexingStatus::withLists({S::noindex, S::soft404},
                                                      {Q::contentThin, Q::orphan}, {C::clickDepth});
    // The first cell holds the leading status alone and the second the whole list, so {noindex,
    // soft404} gives "noindex" and then "noindex; soft_404".
    EXPECT_EQ(ScanExporter::pageIndexingCells(status),
              (std::vector<std::string>{"noindex", "noindex; soft_404", "content_thin; orphan",
                                        "click_depth"}));
    // An absent status still yields four cells, which keeps the row as wide as the header.
    EXPECT_EQ(ScanExporter::pageIndexingCells(std::nullopt),
              (std::vector<std::string>{"", "", "", ""}));
}

} // namespace
} // namespace vantorel
