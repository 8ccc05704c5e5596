#include <Tests/VantorelModel/Support/ModelFixture.h>
#include <VantorelModel/Screens/OverviewLoader.h>
#include <VantorelModel/Screens/OverviewViewModel.h>

#include <gtest/gtest.h>
#include <map>

namespace vantorel {
namespace {

Finding finding(IssueCode code, std::string url) {
    return Finding::make(code, std::move(url), "", "");
}

class OverviewLoaderTest : public ::testing::Test {
protected:
    // A scan with these findings, a second later than the one before; it
    // fetched the start page, which links to the pages of the findings, and
    // those pages, or, when the site did not answer, none.
    ScanRecord scan(const std::string& startURL, const std::vector<Finding>& findings,
                    ScanStatus status = ScanStatus::completed, bool answered = true) {
        fixture.clock().advance(std::chrono::seconds(1));
        auto& store = fixture.store();
        const auto project = store.project(startURL);
        const auto created = store.createScan(project.id, startURL, CrawlScope::host, 10, false);
        std::map<std::string, PageSnapshot> pages;
        if (answered) {
            PageSnapshot start{.url = startURL,
                               .finalURL = startURL,
                               .statusCode = 200,
                               .contentType = "text/html"};
            for (const Finding& finding : findings) {
                if (finding.url == startURL)
                    continue;
                pages[finding.url] = {
                    .url = finding.url, .finalURL = finding.url, .statusCode = 200};
                start.links.push_back(PageSnapshot::Link{.href = finding.url});
            }
            pages[startURL] = std::move(start);
        }
        std::vector<PageSnapshot> fetched;
        for (auto& entry : pages)
            fetched.push_back(std::move(entry.second));
        store.saveResults(created.id, status, std::string(rawValue(status)), std::move(fetched),
                          CrawlFacts(), findings, std::nullopt);
        return store.scan(created.id);
    }

    void SetUp() override {
        base =
            scan("https://example.com/", {finding(IssueCode::titleMissing, "https://example.com/"),
                                          finding(IssueCode::h1Missing, "https://example.com/")});
        head = scan("https://example.com/",
                    {finding(IssueCode::h1Missing, "https://example.com/"),
                     finding(IssueCode::titleDuplicate, "https://example.com/a"),
                     finding(IssueCode::titleDuplicate, "https://example.com/b")});
        lone = scan("https://other.example/", {});
        fixture.complete([&](AppModel::Done done) { model().reloadProjects(done); });
    }

    AppModel& model() { return fixture.model(); }

    testing::ModelFixture fixture;
    ScanRecord base, head, lone;
    int changes = 0;
};

TEST_F(OverviewLoaderTest, LoadsTheResultsThenComparesWithThePreviousScan) {
    OverviewLoader loader(fixture.sharedModel(), [&] { ++changes; });
    loader.load(head);
    fixture.run();
    EXPECT_NE(model().content(head.id), nullptr);
    ASSERT_NE(loader.comparison(), nullptr);
    EXPECT_EQ(loader.comparison()->resolved.size(), 1u);
    EXPECT_EQ(loader.comparison()->introduced.size(), 2u);
    EXPECT_GE(changes, 2); // cleared, then set

    // The earliest scan has no previous one: the old comparison is cleared.
    loader.load(base);
    fixture.run();
    EXPECT_EQ(loader.comparison(), nullptr);
}

TEST_F(OverviewLoaderTest, AComparisonOfTheScanShownBeforeNeverLandsOnTheNewOne) {
    // Cached results make each load reach its comparison at once, so the
    // head's comparison is still on its way when the other scan is shown.
    fixture.complete([&](AppModel::Done done) { model().loadContent(head.id, done); });
    fixture.complete([&](AppModel::Done done) { model().loadContent(lone.id, done); });
    OverviewLoader loader(fixture.sharedModel(), [&] { ++changes; });
    loader.load(head);
    loader.load(lone);
    fixture.run();
    EXPECT_EQ(loader.comparison(), nullptr);
}

TEST_F(OverviewLoaderTest, AScanThatAnalyzedNothingIsNotCompared) {
    const ScanRecord failed = fixture.storedScan("https://example.com/", ScanStatus::failed);
    fixture.complete([&](AppModel::Done done) { model().reloadProjects(done); });
    ASSERT_EQ(model().previousScan(failed), head);
    OverviewLoader loader(fixture.sharedModel(), [&] { ++changes; });
    loader.load(failed);
    fixture.run();
    // Not "2 resolved, 0 new": the failed scan checked nothing.
    EXPECT_EQ(loader.comparison(), nullptr);
}

TEST_F(OverviewLoaderTest, AStoppedScanIsNotCompared) {
    // Stopped after one page: the previous scan's other findings were never looked at again.
    const ScanRecord stopped = scan("https://example.com/", {}, ScanStatus::cancelled);
    fixture.complete([&](AppModel::Done done) { model().reloadProjects(done); });
    ASSERT_TRUE(stopped.summary);
    ASSERT_EQ(model().previousScan(stopped), head);
    OverviewLoader loader(fixture.sharedModel(), [&] { ++changes; });
    loader.load(stopped);
    fixture.run();
    EXPECT_NE(model().content(stopped.id), nullptr);
    // Not "Since the previous scan: 3 resolved, 0 new".
    EXPECT_EQ(loader.comparison(), nullptr);
}

TEST_F(OverviewLoaderTest, ARescanOfASiteThatDidNotAnswerResolvesNothing) {
    const Finding robots =
        finding(IssueCode::robotsTxtUnreachable, "https://example.com/robots.txt");
    const Finding network = finding(IssueCode::siteNetworkErrors, "https://example.com/");
    const ScanRecord down =
        scan("https://example.com/", {robots, network}, ScanStatus::completed, /*answered=*/false);
    fixture.complete([&](AppModel::Done done) { model().reloadProjects(done); });
    ASSERT_EQ(model().previousScan(down), head);
    OverviewLoader loader(fixture.sharedModel(), [&] { ++changes; });
    loader.load(down);
    fixture.run();
    ASSERT_NE(loader.comparison(), nullptr);
    // Not "Since the previous scan: 3 resolved, 2 new".
    EXPECT_EQ(OverviewViewModel::sincePreviousScanText(*loader.comparison()),
              "Since the previous scan: 0 resolved, 2 new");
    EXPECT_EQ(loader.comparison()->notChecked.size(), 3u);
}

TEST_F(OverviewLoaderTest, ARescanThatReadLessCountsOnlyWhatItRead) {
    // The head scan had findings on the start page, /a and /b.
    const std::string start = "https://example.com/";
    const Finding refusal = finding(IssueCode::httpServiceUnavailable, start);
    const struct {
        const char* name;
        std::string stopReason;
        std::int64_t startStatus;
        std::vector<Finding> findings;
        std::string since;
    } rows[] = {
        // Not "3 resolved, 1 new": the site withheld its start page.
        {"the start page answered 503",
         "completed",
         503,
         {refusal},
         "Since the previous scan: 0 resolved, 1 new"},
        // Not "2 resolved, 0 new": /a and /b were beyond the limit.
        {"the page limit stopped the crawl",
         "page_limit_reached",
         200,
         {finding(IssueCode::h1Missing, start)},
         "Since the previous scan: 0 resolved, 0 new"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fixture.clock().advance(std::chrono::seconds(1));
        auto& store = fixture.store();
        const auto created =
            store.createScan(store.project(start).id, start, CrawlScope::host, 10, false);
        store.saveResults(created.id, ScanStatus::completed, row.stopReason,
                          {{.url = start, .finalURL = start, .statusCode = row.startStatus}},
                          CrawlFacts(), row.findings, std::nullopt);
        const ScanRecord lessRead = store.scan(created.id);
        fixture.complete([&](AppModel::Done done) { model().reloadProjects(done); });
        ASSERT_EQ(model().previousScan(lessRead), head);
        OverviewLoader loader(fixture.sharedModel(), [&] { ++changes; });
        loader.load(lessRead);
        fixture.run();
        ASSERT_NE(loader.comparison(), nullptr);
        EXPECT_EQ(OverviewViewModel::sincePreviousScanText(*loader.comparison()), row.since);
        store.deleteScan(created.id);
    }
}

TEST_F(OverviewLoaderTest, ALoaderGoneBeforeTheAnswerIsLeftAlone) {
    auto loader = std::make_unique<OverviewLoader>(fixture.sharedModel(), [&] { ++changes; });
    loader->load(head);
    loader.reset();
    fixture.run();
    EXPECT_EQ(changes, 0);
    // The model still caches the results for the next screen.
    EXPECT_NE(model().content(head.id), nullptr);
}

} // namespace
} // namespace vantorel
