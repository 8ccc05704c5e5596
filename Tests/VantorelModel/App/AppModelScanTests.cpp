// Scans from the model through the real engine: starting, following
// progress until the lists show the end, results, rescans and deletions.

#include <Tests/VantorelModel/Support/ModelFixture.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

namespace vantorel {
namespace {

using testing::ModelFixture;

std::optional<std::string> startScan(ModelFixture& fixture, const std::string& address,
                                     std::optional<AppModel::ScanOptions> options = std::nullopt) {
    std::optional<std::string> started;
    bool done = false;
    fixture.model().startScan(address, options, [&](std::optional<std::string> id) {
        started = std::move(id);
        done = true;
    });
    fixture.run();
    EXPECT_TRUE(done);
    return started;
}

TEST(AppModelScans, FollowAScanFromItsStartToTheListsThatShowItsEnd) {
    ModelFixture fixture;
    fixture.serveSite();
    fixture.holdSite();
    AppModel& model = fixture.model();

    const std::optional<std::string> id = startScan(fixture, fixture.siteURL());
    ASSERT_TRUE(id);
    const ScanRecord record = fixture.store().scan(*id);
    EXPECT_EQ(model.selectedProjectID(), record.projectID);
    EXPECT_EQ(model.runningScan(record.projectID)->id, *id);
    EXPECT_TRUE(model.progress().contains(*id));
    EXPECT_TRUE(model.isPolling());
    // Every option was asked for, none left to the engine.
    EXPECT_EQ(record.maxPages, 500);
    EXPECT_FALSE(record.renderJavaScript);
    EXPECT_EQ(record.scope, CrawlScope::host);

    // A running scan has no results to load yet, and that is no error.
    fixture.complete([&](AppModel::Done done) { model.loadContent(*id, done); });
    EXPECT_EQ(model.content(*id), nullptr);
    EXPECT_EQ(model.lastError(), std::nullopt);

    // Polling passes every 0.4 seconds while the scan runs.
    fixture.main().advance(AppModel::pollInterval);
    EXPECT_TRUE(model.isPolling());
    EXPECT_TRUE(model.progress().contains(*id));

    fixture.releaseSite();
    fixture.finishScans();
    EXPECT_TRUE(model.progress().empty());
    EXPECT_EQ(model.runningScan(record.projectID), std::nullopt);
    EXPECT_EQ(model.displayedScan(record.projectID)->status, ScanStatus::completed);

    fixture.complete([&](AppModel::Done done) { model.loadContent(*id, done); });
    const auto content = model.content(*id);
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->pages.size(), 2u);
    EXPECT_EQ(content->pages.front().url, fixture.siteURL("/"));
    // The findings are listed without their evidence, which each one comes
    // with when it is shown: all of it as the store reads it.
    const auto findings = fixture.store().allFindings(*id);
    ASSERT_EQ(content->findings.size(), findings.size());
    ASSERT_EQ(content->evidenceTexts.size(), findings.size());
    ASSERT_TRUE(std::any_of(findings.begin(), findings.end(),
                            [](const Finding& finding) { return finding.evidence; }));
    for (std::size_t position = 0; position < findings.size(); ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(content->findings[position].evidence, std::nullopt);
        EXPECT_EQ(content->finding(position), findings[position]);
    }
    EXPECT_EQ(content->indexability.size(), 2u);
    EXPECT_TRUE(content->indexability.at(fixture.siteURL("/about")).isIndexable());
    EXPECT_EQ(content->indexingStatus.size(), 2u);
    // The home page is the start: depth 0, linked from the about page.
    EXPECT_EQ(content->linkMetrics.at(fixture.siteURL("/")), (PageLinkMetrics{1, 0}));
    EXPECT_EQ(content->linkMetrics.at(fixture.siteURL("/about")), (PageLinkMetrics{1, 1}));
    EXPECT_TRUE(content->facts.robotsTxt);

    // Once cached, the store is not read again: a scan deleted behind the
    // model's back still shows.
    fixture.store().deleteScan(*id);
    fixture.complete([&](AppModel::Done done) { model.loadContent(*id, done); });
    EXPECT_EQ(model.content(*id), content);
    EXPECT_EQ(model.lastError(), std::nullopt);
}

TEST(AppModelScans, StartingASiteThatRunsGivesTheRunningScan) {
    ModelFixture fixture;
    fixture.serveSite();
    fixture.holdSite();
    AppModel& model = fixture.model();
    const auto first = startScan(fixture, fixture.siteURL());
    ASSERT_TRUE(first);
    const std::string project = fixture.store().scan(*first).projectID;
    model.pinScan(project, *first);
    model.setSelectedProjectID(std::nullopt);

    EXPECT_EQ(startScan(fixture, fixture.siteURL() + "#again"), first);
    EXPECT_EQ(model.scansByProject().at(project).size(), 1u);
    EXPECT_FALSE(model.pinnedScanID().contains(project));
    EXPECT_EQ(model.selectedProjectID(), project);

    // A rescan asks with the newest scan's options and gets it back too.
    std::optional<std::string> before = model.lastError();
    fixture.complete([&](AppModel::Done done) { model.rescan(model.projects().front(), done); });
    EXPECT_EQ(model.scansByProject().at(project).size(), 1u);
    EXPECT_EQ(model.lastError(), before);
    fixture.releaseSite();
    fixture.finishScans();
}

TEST(AppModelScans, RefusedAddressesAndRequestsOnlySetTheMessage) {
    struct Case {
        std::string address;
        std::optional<AppModel::ScanOptions> options;
        std::string message;
    };
    const Case cases[] = {
        {"ftp://example.com/", std::nullopt,
         "Vantorel scans http and https websites, not ftp: addresses."},
        {"   ", std::nullopt, "Enter a website address, such as example.com or localhost:3000."},
        {"https://user:pw@example.com/", std::nullopt,
         "Remove the user name and password from the address."},
        {"http://127.0.0.1:1/", AppModel::ScanOptions{0, false, CrawlScope::host},
         ScanEngineError::maxPagesOutOfRange(0).description()},
        // This engine has no renderer.
        {"http://127.0.0.1:1/", AppModel::ScanOptions{10, true, CrawlScope::host},
         ScanEngineError::javaScriptRenderingUnavailable().description()},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.address);
        ModelFixture fixture;
        AppModel& model = fixture.model();
        model.setLastError("an earlier message");
        EXPECT_EQ(startScan(fixture, row.address, row.options), std::nullopt);
        EXPECT_EQ(model.lastError(), row.message);
        EXPECT_TRUE(fixture.store().projects().empty());
        EXPECT_EQ(model.selectedProjectID(), std::nullopt);
    }
}

TEST(AppModelScans, DefaultOptionsFollowTheSettingsAndWhatTheEngineCanDo) {
    ModelFixture fixture;
    AppModel& model = fixture.model();
    model.crawler().setMaxPages(40);
    model.crawler().setScope(CrawlScope::path);
    ASSERT_TRUE(model.crawler().renderJavaScript());
    // Rendering is on in the settings, but this engine cannot render.
    EXPECT_EQ(model.defaultScanOptions(), (AppModel::ScanOptions{40, false, CrawlScope::path}));

    // A rescan of a website without scans uses them.
    fixture.serveSite();
    const Project project = fixture.store().project(fixture.siteURL());
    fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });
    fixture.complete([&](AppModel::Done done) { model.rescan(project, done); });
    const auto running = model.runningScan(project.id);
    ASSERT_TRUE(running);
    EXPECT_EQ(running->maxPages, 40);
    EXPECT_EQ(running->scope, CrawlScope::path);
    fixture.finishScans();
}

TEST(AppModelScans, DeletingAScanLeavesRunningScansAndUnpinsOnlyItself) {
    ModelFixture fixture;
    fixture.serveSite();
    const ScanRecord older = fixture.storedScan(fixture.siteURL());
    const ScanRecord newer = fixture.storedScan(fixture.siteURL());
    fixture.holdSite();
    AppModel& model = fixture.model();
    const auto runningID = startScan(fixture, fixture.siteURL());
    ASSERT_TRUE(runningID);
    const ScanRecord running = fixture.store().scan(*runningID);
    model.pinScan(older.projectID, older.id);
    fixture.complete([&](AppModel::Done done) { model.loadContent(newer.id, done); });
    ASSERT_NE(model.content(newer.id), nullptr);

    fixture.complete([&](AppModel::Done done) { model.deleteScan(running, done); });
    EXPECT_EQ(fixture.store().scan(running.id).status, ScanStatus::running);
    EXPECT_EQ(model.scansByProject().at(older.projectID).size(), 3u);

    fixture.complete([&](AppModel::Done done) { model.deleteScan(newer, done); });
    EXPECT_EQ(model.content(newer.id), nullptr);
    EXPECT_EQ(model.pinnedScanID().at(older.projectID), older.id);
    EXPECT_EQ(model.scansByProject().at(older.projectID).size(), 2u);

    fixture.complete([&](AppModel::Done done) { model.deleteScan(older, done); });
    EXPECT_FALSE(model.pinnedScanID().contains(older.projectID));

    // A scan deleted meanwhile: the message, and the lists as the store has them.
    fixture.complete([&](AppModel::Done done) { model.deleteScan(older, done); });
    EXPECT_EQ(model.lastError(), "That scan no longer exists.");
    EXPECT_EQ(model.scansByProject().at(older.projectID).size(), 1u);
    fixture.releaseSite();
    fixture.finishScans();
}

TEST(AppModelScans, DeletingAWebsiteStopsItsScanFirst) {
    ModelFixture fixture;
    fixture.serveSite();
    fixture.holdSite();
    const ScanRecord other = fixture.storedScan("https://other.example/");
    AppModel& model = fixture.model();
    const auto id = startScan(fixture, fixture.siteURL());
    ASSERT_TRUE(id);
    const std::string project = fixture.store().scan(*id).projectID;
    ASSERT_EQ(model.selectedProjectID(), project);

    // Deleting waits for the cancelled scan, which waits for the held page.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        fixture.releaseSite();
    });
    const Project website = *std::find_if(model.projects().begin(), model.projects().end(),
                                          [&](const Project& p) { return p.id == project; });
    fixture.complete([&](AppModel::Done done) { model.deleteProject(website, done); });
    release.join();
    EXPECT_TRUE(fixture.engine().runningScanIDs().empty());
    EXPECT_THROW(fixture.store().scan(*id), ScanStoreError);
    ASSERT_EQ(model.projects().size(), 1u);
    EXPECT_EQ(model.selectedProjectID(), other.projectID);
    EXPECT_FALSE(model.isPolling());
    EXPECT_EQ(model.lastError(), std::nullopt);
}

TEST(AppModelScans, AScanLeftRunningWithoutTheEngineBecomesInterrupted) {
    ModelFixture fixture;
    AppModel& model = fixture.model();
    fixture.complete([&](AppModel::Done done) { model.launch(done); });
    // A row whose save and failure were both lost: running, yet no scan runs.
    const ScanRecord stuck = fixture.storedScan("https://example.com/", ScanStatus::running);
    std::vector<bool> polling;
    const Connection connection = model.changed.connect([&](AppModel::Property property) {
        if (property == AppModel::Property::pollTask)
            polling.push_back(model.isPolling());
    });
    // The reload lists it as running, so polling starts; its first pass
    // finds no such scan in the engine.
    fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });
    EXPECT_EQ(polling, (std::vector<bool>{true, false}));
    EXPECT_EQ(fixture.store().scan(stuck.id).status, ScanStatus::interrupted);
    EXPECT_EQ(model.runningScan(stuck.projectID), std::nullopt);
    EXPECT_FALSE(model.isPolling());
    EXPECT_TRUE(model.progress().empty());
}

} // namespace
} // namespace vantorel
