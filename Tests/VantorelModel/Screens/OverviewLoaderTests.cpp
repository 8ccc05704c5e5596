#include <Tests/VantorelModel/Support/ModelFixture.h>
#include <VantorelModel/Screens/OverviewLoader.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

Finding finding(IssueCode code, std::string url) {
    return Finding::make(code, std::move(url), "", "");
}

class OverviewLoaderTest : public ::testing::Test {
protected:
    // A scan with these findings, a second later than the one before.
    ScanRecord scan(const std::string& startURL, const std::vector<Finding>& findings,
                    ScanStatus status = ScanStatus::completed) {
        fixture.clock().advance(std::chrono::seconds(1));
        auto& store = fixture.store();
        const auto project = store.project(startURL);
        const auto created = store.createScan(project.id, startURL, CrawlScope::host, 10, false);
        store.saveResults(created.id, status, std::string(rawValue(status)), {}, CrawlFacts(),
                          findings, std::nullopt);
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
