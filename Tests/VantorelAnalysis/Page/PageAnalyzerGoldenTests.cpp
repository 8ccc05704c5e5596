#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/GoldenFile.h>
#include <Tests/Support/ScriptedTransport.h>
#include <Tests/Support/SourcePaths.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCrawler/Crawl/Crawler.h>

#include <gtest/gtest.h>
#include <memory>

namespace vantorel {
namespace {

const std::filesystem::path fixtures = "Tests/VantorelAnalysis/Page/Fixtures";
const std::filesystem::path golden = "Tests/VantorelAnalysis/Page/Golden";

constexpr std::string_view pageAddress =
    "https://www.greencorner.example/blog/repotting-monstera?utm_source=newsletter&utm_medium="
    "email&utm_campaign=spring&ref=home";

// The page as the crawler records it: fetched through the crawler's own
// path from a transport that serves the fixture, robots.txt missing.
PageSnapshot crawledFixture(const std::string& body) {
    auto transport = std::make_shared<testing::ScriptedTransport>();
    transport->answer(std::string(pageAddress),
                      testing::ScriptedResponse::html(body).header("cache-control", "max-age=600"));
    const Crawler crawler(CrawlConfiguration{}, transport);
    const PageOutcome outcome =
        crawler.withRateLimiter(std::stop_token{}, [&](const auto& context) {
            return crawler.inspectPage(testing::url(pageAddress), context);
        });
    const PageSnapshot* snapshot = outcome.snapshot();
    EXPECT_NE(snapshot, nullptr);
    return snapshot ? *snapshot : PageSnapshot{};
}

// What a reviewer reads: each finding's code, subject, detail and source,
// in report order.
Json findingsJSON(const std::vector<Finding>& findings) {
    Json list = Json::array();
    for (const auto& finding : findings) {
        Json entry = Json::object();
        entry["code"] = rawValue(finding.code);
        entry["subject"] = finding.subject;
        entry["detail"] = finding.detail;
        entry["source"] = finding.source ? Json(rawValue(*finding.source)) : Json();
        list.push_back(std::move(entry));
    }
    return list;
}

// A realistic blog article through the whole page analysis, against its
// reviewed findings.
TEST(PageAnalyzerGolden, BlogArticleMatchesItsReviewedFindings) {
    const auto directory = testing::sourceDirectory() / fixtures;
    const PageSnapshot page = crawledFixture(testing::readFile(directory / "blog-article.html"));
    ASSERT_EQ(page.statusCode, 200);

    AnalyzerConfiguration configuration;
    configuration.referenceDate = testing::referenceDate();
    const auto findings = PageAnalyzer(configuration).analyze(page);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));

    testing::expectGoldenFile(testing::sourceDirectory() / golden / "blog-article.findings.json",
                              writeJSON(findingsJSON(findings), {.pretty = true}) + "\n");
}

} // namespace
} // namespace vantorel
