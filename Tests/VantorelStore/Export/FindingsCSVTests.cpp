/*
 * Checks the CSV export of findings at two levels: the whole text against a golden file and the
 * bare header, and single rows as the cells that findingCells returns. A row is built from a
 * finding and a map of page indexability by URL, which is made once from the crawled pages. Cells
 * are read by zero-based index, so the tests depend on the column order in the header. An empty
 * cell stands for a value that is missing or does not apply.
 */
#include <Tests/VantorelStore/Export/ExportFixtures.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelStore/Export/ScanExporter.h>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::shopScan;

// Cells 11 and 12 (page indexability) and 8 to 10 (source, category,
// agent relevance) of one finding.
struct PageCells {
    std::string source;
    std::string category;
    std::string agentRelevant;
    std::string pageIndexable;
    std::string reasons;

    // Lets a case compare its five cells in one check.
    bool operator==(const PageCells&) const = default;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of PageCells. Without it a failed comparison would print raw bytes instead of the cells.
void PrintTo(const PageCells& cells, std::ostream* out) {
    *out << "{" << cells.source << " | " << cells.category << " | " << cells.agentRelevant << " | "
         << cells.pageIndexable << " | " << cells.reasons << "}";
}

TEST(FindingsCSVTests, TheShopScanMatchesItsReviewedFile) {
    const auto fixture = shopScan();
    testing::expectGolden("findings.csv",
                          ScanExporter::findingsCSV(fixture.findings, fixture.pages));
}

TEST(FindingsCSVTests, PageColumnsFollowTheFindingsPageContext) {
    const auto fixture = shopScan();
    const auto indexability = PageIndexability::byURL(fixture.pages);
    struct Case {
        const char* name;
        Finding finding;
        PageCells cells;
    };
    // The page columns are filled when the URL is a crawled page and the code speaks about a page.
    // A site-wide code on the crawled home page leaves them empty, and so does a broken link whose
    // URL was not crawled. Two reasons share one cell, joined by a semicolon and a space.
    const std::vector<Case> cases{
        {"indexable page, with source",
         Finding::make(IssueCode::titleTooLong, "https://shop.example/", "", "d",
                       EvidenceSource::rawVsRendered),
         {"raw_vs_rendered", "metadata", "false", "true", ""}},
        {"two reasons, joined in their order",
         Finding::make(IssueCode::titleTooLong, "https://shop.example/products/a", "", "d"),
         {"", "metadata", "false", "false", "noindex; canonicalized"}},
        {"site-wide code on a page URL",
         Finding::make(IssueCode::jsSiteReliesOnJavaScript, "https://shop.example/", "", "d"),
         {"", "javascript", "true", "", ""}},
        {"URL that is no crawled page",
         Finding::make(IssueCode::brokenInternalLink, "https://shop.example/products/b", "", "d"),
         {"", "links", "false", "", ""}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto cells = ScanExporter::findingCells(row.finding, indexability);
        // Has to stop the test on a mismatch, because the next line reads up to index 11 without a
        // bounds check.
        ASSERT_EQ(cells.size(), ScanExporter::findingsCSVHeader.size());
        EXPECT_EQ((PageCells{cells[7], cells[8], cells[9], cells[10], cells[11]}), row.cells);
    }
    // The same finding gave "false" with the map. With an empty map the cell is blank, so an
    // unknown page is not reported as not indexable.
    const auto withoutPages = ScanExporter::findingCells(cases[1].finding, {});
    EXPECT_EQ(withoutPages[10], "");
    EXPECT_EQ(withoutPages[11], "");
}

TEST(FindingsCSVTests, EvidenceIsItsStoredJSONTextOrEmpty) {
    FindingEvidence evidence{
        {EvidenceItem::make("url", "Address", EvidenceRole::observed, EvidenceOrigin::rawHTML,
                            EvidenceValue::url("https://shop.example/a/b"))}};
    const auto withEvidence = Finding::make(IssueCode::titleTooLong, "https://shop.example/", "",
                                            "d", std::nullopt, evidence);
    EXPECT_EQ(ScanExporter::findingCells(withEvidence, {})[12], evidence.jsonText());

    // Stored evidence can hold what the item builder never makes.
    FindingEvidence unwritable;
    // A valid item is copied and then only its value is replaced, so the NaN is the one thing that
    // JSON cannot express.
    unwritable.items.push_back(evidence.items.front());
    unwritable.items.front().value =
        EvidenceValue::number(std::numeric_limits<double>::quiet_NaN());
    const auto broken = Finding::make(IssueCode::titleTooLong, "https://shop.example/", "", "d",
                                      std::nullopt, unwritable);
    const auto cells = ScanExporter::findingCells(broken, {});
    // Evidence that cannot be written costs its own cell and not the row: the code is still there.
    EXPECT_EQ(cells[12], "");
    EXPECT_EQ(cells[1], "title_too_long");

    const auto none = Finding::make(IssueCode::titleTooLong, "https://shop.example/", "", "d");
    EXPECT_EQ(ScanExporter::findingCells(none, {})[12], "");
}

TEST(FindingsCSVTests, TheSeverityIsTheFindingsOwn) {
    const auto mixed = Finding::make(IssueCode::mixedContent, "https://shop.example/", "", "d",
                                     std::nullopt, std::nullopt, Severity::warning);
    // Makes sure that the finding took the severity passed in; otherwise the cell check below
    // would prove nothing about it.
    ASSERT_EQ(mixed.severity, Severity::warning);
    EXPECT_EQ(ScanExporter::findingCells(mixed, {})[0], "warning");
}

TEST(FindingsCSVTests, NoFindingsGiveTheHeaderLineAlone) {
    // Pages alone add no rows. The header line ends with a carriage return and a line feed even
    // when nothing follows it.
    EXPECT_EQ(ScanExporter::findingsCSV({}, shopScan().pages),
              "severity,code,title,url,subject,detail,remediation,source,category,agent_relevant,"
              "page_indexable,page_indexability_reasons,evidence\r\n");
}

} // namespace
} // namespace vantorel
