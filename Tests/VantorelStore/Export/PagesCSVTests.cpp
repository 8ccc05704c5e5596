#include <Tests/VantorelStore/Export/ExportFixtures.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelStore/Export/ScanExporter.h>

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::shopScan;

// The 79 column names in order, as the pages CSV lists them.
const std::vector<std::string> expectedHeader{"url",
                                              "final_url",
                                              "status_code",
                                              "content_type",
                                              "title",
                                              "meta_description",
                                              "canonical",
                                              "h1",
                                              "noindex",
                                              "redirects",
                                              "fetch_error",
                                              "javascript_rendered",
                                              "render_error",
                                              "rendered_url",
                                              "text_length",
                                              "links_rendered_only",
                                              "links_raw_only",
                                              "raw_title",
                                              "raw_meta_description",
                                              "raw_canonical",
                                              "raw_h1",
                                              "raw_noindex",
                                              "raw_text_length",
                                              "email_protected_links",
                                              "canonical_header",
                                              "content_hash",
                                              "robots_googlebot",
                                              "robots_bingbot",
                                              "noindex_sources",
                                              "agents_disallowed",
                                              "content_signal",
                                              "agents_nosnippet",
                                              "status_class",
                                              "transport_failure",
                                              "retry_after",
                                              "redirect_chain",
                                              "redirect_permanence",
                                              "redirect_stop",
                                              "meta_refresh_delay",
                                              "meta_refresh_target",
                                              "title_count",
                                              "meta_description_count",
                                              "html_lang",
                                              "viewport",
                                              "empty_h1_count",
                                              "indexable",
                                              "indexability_reasons",
                                              "word_count",
                                              "raw_word_count",
                                              "discovered_via",
                                              "inbound_linking_pages",
                                              "inbound_followed_linking_pages",
                                              "inbound_nofollow_linking_pages",
                                              "inbound_links",
                                              "outbound_internal_links",
                                              "outbound_external_links",
                                              "robots_follow",
                                              "raw_robots_follow",
                                              "body_bytes",
                                              "body_truncated",
                                              "body_decoding",
                                              "header_bytes",
                                              "header_bytes_measurement",
                                              "accept_encoding",
                                              "content_encoding",
                                              "googlebot_fetch_limit_exceeded",
                                              "listed_in_sitemaps",
                                              "resource_references",
                                              "mixed_content_references",
                                              "structured_data_types",
                                              "page_types",
                                              "click_depth",
                                              "non_crawlable_navigation",
                                              "hash_route_links",
                                              "empty_anchor_links",
                                              "page_indexing_status",
                                              "page_indexing_statuses",
                                              "page_indexing_qualifiers",
                                              "page_indexing_not_evaluated"};

// A misspelt name fails the test instead of indexing past the end of a row.
std::size_t column(std::string_view name) {
    const auto& header = ScanExporter::pagesCSVHeader();
    const auto found = std::find(header.begin(), header.end(), name);
    if (found == header.end())
        throw std::out_of_range("no pages CSV column is named " + std::string(name));
    return static_cast<std::size_t>(found - header.begin());
}

std::vector<std::string> cellsOf(const PageSnapshot& page, const CrawlFacts* facts = nullptr) {
    return ScanExporter::pageCells(page, facts, std::nullopt, nullptr);
}

TEST(PagesCSVTests, TheHeaderHasThe79ColumnsInOrder) {
    EXPECT_EQ(ScanExporter::pagesCSVHeader(), expectedHeader);
    std::string line;
    for (const auto& name : expectedHeader)
        line += (line.empty() ? "" : ",") + name;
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
        EXPECT_EQ(cellsOf(page).size(), expectedHeader.size());
        EXPECT_EQ(cellsOf(page, &fixture.facts).size(), expectedHeader.size());
    }
}

TEST(PagesCSVTests, ColumnsThatNeedFactsGraphOrFindingsAreEmptyWithoutThem) {
    const auto fixture = shopScan();
    const std::string withAll =
        ScanExporter::pagesCSV(fixture.pages, &fixture.facts, &fixture.scan, &fixture.findings);
    const std::string withoutScan =
        ScanExporter::pagesCSV(fixture.pages, &fixture.facts, nullptr, nullptr);
    EXPECT_NE(withAll, withoutScan);

    const auto& home = fixture.pages[2];
    ASSERT_EQ(home.url, "https://shop.example/");
    const auto bare = cellsOf(home);
    for (const char* name :
         {"robots_googlebot", "robots_bingbot", "agents_disallowed", "discovered_via",
          "inbound_links", "listed_in_sitemaps", "click_depth", "page_indexing_status",
          "page_indexing_statuses", "page_indexing_qualifiers", "page_indexing_not_evaluated"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(bare[column(name)], "");
    }
    const auto withFacts = cellsOf(home, &fixture.facts);
    EXPECT_EQ(withFacts[column("robots_googlebot")], "allowed");
    EXPECT_EQ(withFacts[column("robots_bingbot")], "allowed");
}

TEST(PagesCSVTests, CellsOfOnePage) {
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
    page.raw = PageSnapshot::RawHTML{.title = "Served"};
    cells = cellsOf(page);
    EXPECT_EQ(cells[column("email_protected_links")], "3");
    EXPECT_EQ(cells[column("raw_title")], "Served");
    // The X-Robots-Tag header came with the served HTML too.
    EXPECT_EQ(cells[column("raw_noindex")], "true");
    EXPECT_EQ(cells[column("raw_robots_follow")], "follow");
    page.raw->emailProtection = EmailProtectionMarkup{.protectedLinks = 1};
    EXPECT_EQ(cellsOf(page)[column("email_protected_links")], "1");
}

TEST(PagesCSVTests, AnUnreachableRobotsTxtDisallowsBothCrawlers) {
    CrawlFacts facts;
    facts.robotsTxt = RobotsTxtFact{.url = "https://shop.example/robots.txt",
                                    .outcome = RobotsTxtFact::Outcome::unreachable,
                                    .statusCode = 503};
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
    EXPECT_EQ(ScanExporter::pageIndexingCells(status),
              (std::vector<std::string>{"noindex", "noindex; soft_404", "content_thin; orphan",
                                        "click_depth"}));
    EXPECT_EQ(ScanExporter::pageIndexingCells(std::nullopt),
              (std::vector<std::string>{"", "", "", ""}));
}

} // namespace
} // namespace vantorel
