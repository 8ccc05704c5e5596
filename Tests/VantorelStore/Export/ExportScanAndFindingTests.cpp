// The scan and finding records that the JSON and comparison exports share.

#include <Tests/VantorelStore/Export/ExportFixtures.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelStore/Export/ExportFinding.h>
#include <VantorelStore/Export/ExportScan.h>
#include <VantorelStore/Store/ScanRecord.h>

#include <chrono>
#include <gtest/gtest.h>
#include <vector>

namespace vantorel {
namespace {

using testing::shopScan;

TEST(ExportScanTests, ASavedScanGivesItsSummaryAndDependency) {
    // One of three compared pages is affected, so the share is 1/3, rounded to 0.333. That is
    // above the threshold of 0.25, which makes relies_on_javascript true.
    const Json expected = Json::parse(R"({
        "id": "scan-1", "start_url": "https://shop.example/", "scope": "host", "max_pages": 50,
        "render_javascript": true, "status": "completed", "stop_reason": "completed",
        "started_at": "2025-03-01T09:30:00Z", "finished_at": "2025-03-01T09:41:05Z",
        "pages_analyzed": 4, "critical": 0, "high": 1, "warning": 3, "info": 0,
        "javascript_dependency": {
            "relies_on_javascript": true, "compared_pages": 3, "affected_pages": 1,
            "share": 0.333, "threshold": 0.25,
            "templates": [{"pattern": "/products/*", "compared_pages": 2, "affected_pages": 1}],
            "examples": ["https://shop.example/products/b"]
        }
    })");
    // The JSON is kept mutable because four of its keys are overwritten before the whole objects
    // are compared.
    auto json = ExportScan::make(shopScan().scan).toJSON();
    // The severity counts are the summary's, checked by its own tests.
    for (const char* key : {"critical", "high", "warning", "info"})
        json[key] = expected[key];
    EXPECT_EQ(json, expected);
}

TEST(ExportScanTests, ARunningScanLeavesOutWhatItHasNotRecorded) {
    // The start time is 0.75 seconds before the epoch. The expected second is 23:59:59, so
    // fractions are rounded down; cutting them off towards zero would give midnight of 1970-01-01.
    // The start URL cannot be parsed and is still written as it stands.
    ScanRecord running{.id = "scan-2",
                       .startURL = "not a url",
                       .scope = CrawlScope::subdomains,
                       .maxPages = 10,
                       .startedAt =
                           Date{std::chrono::seconds{-1}} + std::chrono::milliseconds{250}};
    // Comparing the whole object shows that the keys for the end time, stop reason, page count and
    // JavaScript dependency are left out and not written as null.
    EXPECT_EQ(ExportScan::make(running).toJSON(), Json::parse(R"({
        "id": "scan-2", "start_url": "not a url", "scope": "subdomains", "max_pages": 10,
        "render_javascript": false, "status": "running", "started_at": "1969-12-31T23:59:59Z"
    })"));
}

TEST(ExportScanTests, TheShareIsRoundedToThreeDecimalsAndRelianceNeedsComparedPages) {
    struct Case {
        std::int64_t compared;
        std::int64_t affected;
        double threshold;
        double share;
        bool relies;
    };
    // With no compared pages the share is 0 instead of a division by zero, and reliance is false
    // even though 0 reaches a threshold of 0. Otherwise a share equal to the threshold counts: 1
    // of 4 at 0.25 and 5 of 8 at 0.625 are reliant, while 2 of 3 gives 0.667 and stays below 0.7.
    const std::vector<Case> cases{
        {0, 0, 0.0, 0.0, false},   {0, 3, 0.0, 0.0, false},  {4, 1, 0.25, 0.25, true},
        {3, 2, 0.7, 0.667, false}, {3, 1, 0.3, 0.333, true}, {8, 5, 0.625, 0.625, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.affected) + " of " + std::to_string(row.compared));
        const auto exported = ExportJavaScriptDependency::make({.comparedPages = row.compared,
                                                                .affectedPages = row.affected,
                                                                .threshold = row.threshold});
        // The doubles are compared exactly, so the rounding has to yield the same double as the
        // literal, for instance 0.667.
        EXPECT_EQ(exported.share, row.share);
        EXPECT_EQ(exported.reliesOnJavascript, row.relies);
    }
}

TEST(ExportFindingTests, CarriesTheCatalogTextsAndThePageContextGiven) {
    // The finding is copied out of the temporary fixture, so it stays valid after this line. It
    // has to be one with evidence, because the evidence is dereferenced below.
    const auto finding = shopScan().findings.front();
    const auto withContext =
        ExportFinding::make(finding, PageIndexability::withReasons({})).toJSON();
    EXPECT_EQ(withContext["code"], "title_too_long");
    EXPECT_EQ(withContext["category"], "metadata");
    EXPECT_EQ(withContext["source"], "rendered_html");
    EXPECT_EQ(withContext["agent_relevant"], false);
    EXPECT_EQ(withContext["page_indexable"], true);
    EXPECT_EQ(withContext["page_indexability_reasons"], Json::array());
    EXPECT_EQ(withContext["evidence"], finding.evidence->toJSON());
    EXPECT_EQ(withContext["title"], descriptor(IssueCode::titleTooLong).title);
    EXPECT_EQ(withContext["explanation"], descriptor(IssueCode::titleTooLong).explanation);
    EXPECT_EQ(withContext["remediation"], descriptor(IssueCode::titleTooLong).remediation);

    using Reason = PageIndexability::Reason;
    // Neither a source nor evidence is given, to show below how the record treats each of them
    // when it is missing.
    const auto bare =
        Finding::make(IssueCode::agentLlmsTxtFound, "https://shop.example/llms.txt", "", "Found.");
    const auto notIndexable =
        ExportFinding::make(bare,
                            PageIndexability::withReasons({Reason::httpStatus, Reason::noResponse}))
            .toJSON();
    EXPECT_EQ(notIndexable["page_indexable"], false);
    EXPECT_EQ(notIndexable["page_indexability_reasons"],
              Json::array({"no_response", "http_status"}));
    EXPECT_EQ(notIndexable["agent_relevant"], true);

    // No page context differs from a context without reasons: both page keys are left out instead
    // of saying that the page is indexable.
    const auto withoutContext = ExportFinding::make(bare, std::nullopt).toJSON();
    EXPECT_FALSE(withoutContext.contains("source"));
    EXPECT_FALSE(withoutContext.contains("page_indexable"));
    EXPECT_FALSE(withoutContext.contains("page_indexability_reasons"));
    // Missing evidence keeps its key with a null, unlike the missing source, whose key is gone.
    ASSERT_TRUE(withoutContext.contains("evidence"));
    EXPECT_TRUE(withoutContext["evidence"].is_null());
    // The total guards against a key that is added or lost without one of the checks above naming
    // it.
    EXPECT_EQ(withoutContext.size(), 11u);
}

} // namespace
} // namespace vantorel
