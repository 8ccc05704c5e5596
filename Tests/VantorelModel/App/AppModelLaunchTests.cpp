// The model's launch, its website lists and the rules that choose what the
// screens show, against the real store.

#include <Tests/VantorelModel/Support/ModelFixture.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Property = AppModel::Property;
using testing::ModelFixture;

std::vector<std::string> idsOf(const std::vector<ScanRecord>& scans) {
    std::vector<std::string> ids;
    for (const ScanRecord& scan : scans)
        ids.push_back(scan.id);
    return ids;
}

TEST(AppModelLaunch, AnEmptyDatabaseSelectsNothingAndKeepsOnboarding) {
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        ModelFixture fixture;
        fixture.settings->write({{"mcp.enabled", enabled}});
        AppModel& model = fixture.model();
        fixture.complete([&](AppModel::Done done) { model.launch(done); });
        EXPECT_TRUE(model.projects().empty());
        EXPECT_EQ(model.selectedProjectID(), std::nullopt);
        EXPECT_FALSE(model.onboardingComplete());
        EXPECT_EQ(fixture.settings->boolValue("onboarding.complete"), std::nullopt);
        EXPECT_FALSE(model.isPolling());
        EXPECT_EQ(model.lastError(), std::nullopt);
        // The server starts exactly when it is switched on.
        EXPECT_EQ(fixture.controller.listeners.made.size(), enabled ? 1u : 0u);
    }
}

TEST(AppModelLaunch, MarksLeftoverScansInterruptedAndEndsOnboardingForExistingWebsites) {
    ModelFixture fixture;
    const ScanRecord left = fixture.storedScan("https://b.example/", ScanStatus::running);
    const ScanRecord done = fixture.storedScan("https://a.example/");
    AppModel& model = fixture.model();
    fixture.complete([&](AppModel::Done finished) { model.launch(finished); });

    EXPECT_EQ(fixture.store().scan(left.id).status, ScanStatus::interrupted);
    ASSERT_EQ(model.projects().size(), 2u);
    // By name: a.example first, and selected.
    EXPECT_EQ(model.projects().front().id, done.projectID);
    EXPECT_EQ(model.selectedProjectID(), done.projectID);
    EXPECT_EQ(model.scansByProject().at(left.projectID).front().status, ScanStatus::interrupted);
    EXPECT_TRUE(model.onboardingComplete());
    EXPECT_EQ(fixture.settings->boolValue("onboarding.complete"), true);
    // Nothing runs, so nothing is polled.
    EXPECT_FALSE(model.isPolling());
    // Onboarding was not complete when the controller was made: the server
    // counts as switched on and starts.
    EXPECT_EQ(fixture.controller.listeners.made.size(), 1u);
}

TEST(AppModelLists, ReloadingKeepsTheSelectionOnAListedWebsite) {
    ModelFixture fixture;
    const ScanRecord first = fixture.storedScan("https://a.example/");
    const ScanRecord second = fixture.storedScan("https://b.example/");
    AppModel& model = fixture.model();
    fixture.complete([&](AppModel::Done done) { model.launch(done); });
    model.setSelectedProjectID(first.projectID);

    fixture.store().deleteProject(first.projectID);
    fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });
    EXPECT_EQ(model.selectedProjectID(), second.projectID);
    fixture.store().deleteProject(second.projectID);
    fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });
    EXPECT_EQ(model.selectedProjectID(), std::nullopt);
    EXPECT_TRUE(model.scansByProject().empty());
}

// A website that reaches the list without the sidebar (an agent's
// scan_website) is shown when nothing is; one selected before keeps the
// detail column.
TEST(AppModelLists, AWebsiteAddedWhileNoneIsSelectedIsSelected) {
    ModelFixture fixture;
    AppModel& model = fixture.model();
    fixture.complete([&](AppModel::Done done) { model.launch(done); });
    ASSERT_EQ(model.selectedProjectID(), std::nullopt);

    const ScanRecord byAgent = fixture.storedScan("https://b.example/");
    fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });
    EXPECT_EQ(model.selectedProjectID(), byAgent.projectID);

    // Listed before it: a website that comes later does not take the selection.
    const ScanRecord later = fixture.storedScan("https://a.example/");
    fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });
    EXPECT_EQ(model.selectedProjectID(), byAgent.projectID);

    // Nothing selected while both are listed: a reload adds nothing, so it selects nothing.
    model.setSelectedProjectID(std::nullopt);
    fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });
    EXPECT_EQ(model.selectedProjectID(), std::nullopt);
    // Of several new websites, the first the list shows.
    fixture.store().deleteProject(byAgent.projectID);
    fixture.store().deleteProject(later.projectID);
    fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });
    const ScanRecord z = fixture.storedScan("https://z.example/");
    const ScanRecord c = fixture.storedScan("https://c.example/");
    fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });
    ASSERT_EQ(model.projects().size(), 2u);
    EXPECT_EQ(model.projects().front().id, c.projectID);
    EXPECT_EQ(model.selectedProjectID(), c.projectID);
    EXPECT_NE(z.projectID, c.projectID);
}

TEST(AppModelLists, KeepTheNewestTwoHundredScansOfAWebsite) {
    ModelFixture fixture;
    std::vector<ScanRecord> scans;
    for (int i = 0; i < 250; ++i)
        scans.push_back(fixture.storedScan("https://example.com/"));
    AppModel& model = fixture.model();
    fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });
    const auto& listed = model.scansByProject().at(scans.front().projectID);
    ASSERT_EQ(listed.size(), 200u);
    EXPECT_EQ(listed.front().id, scans.back().id);
    EXPECT_EQ(listed.back().id, scans[50].id);
    // Only the listed scans count as earlier ones.
    EXPECT_EQ(model.previousScan(scans[50]), std::nullopt);
    EXPECT_EQ(model.previousScan(scans[51]), scans[50]);
}

TEST(AppModelLists, ShowTheFinishedScanWhileANewerOneRuns) {
    ModelFixture fixture;
    fixture.serveSite();
    fixture.holdSite();
    AppModel& model = fixture.model();
    const auto start = [&] {
        std::optional<std::string> id;
        model.startScan(fixture.siteURL(), std::nullopt,
                        [&](std::optional<std::string> started) { id = std::move(started); });
        fixture.run();
        return fixture.store().scan(id.value_or(""));
    };
    const ScanRecord first = start();
    const std::string project = first.projectID;
    // Nothing else to show: the running scan.
    EXPECT_EQ(model.displayedScan(project), model.runningScan(project));
    EXPECT_EQ(model.displayedScan(project)->id, first.id);

    fixture.releaseSite();
    fixture.finishScans();
    const ScanRecord failed = fixture.storedScan(fixture.siteURL(), ScanStatus::failed);
    fixture.clock().advance(std::chrono::seconds(1));
    fixture.holdSite();
    const ScanRecord running = start();
    EXPECT_EQ(idsOf(model.scansByProject().at(project)),
              (std::vector<std::string>{running.id, failed.id, first.id}));
    // The newest scan that is not running, failed or not.
    EXPECT_EQ(model.displayedScan(project)->id, failed.id);
    EXPECT_EQ(model.runningScan(project)->id, running.id);

    // A pinned scan shows while it is listed.
    model.pinScan(project, first.id);
    EXPECT_EQ(model.displayedScan(project)->id, first.id);
    model.pinScan(project, "id-gone");
    EXPECT_EQ(model.displayedScan(project)->id, failed.id);
    EXPECT_EQ(model.displayedScan("no-such-project"), std::nullopt);

    // The previous scan is the latest completed one that started before.
    EXPECT_EQ(model.previousScan(running)->id, first.id);
    EXPECT_EQ(model.previousScan(failed)->id, first.id);
    EXPECT_EQ(model.previousScan(fixture.store().scan(first.id)), std::nullopt);
    fixture.releaseSite();
    fixture.finishScans();
}

TEST(AppModelState, TheIssueScopeAndCodeFilterKeepEachOtherConsistent) {
    ModelFixture fixture;
    AppModel& model = fixture.model();
    std::vector<Property> told;
    const Connection connection = model.changed.connect([&](Property p) { told.push_back(p); });

    model.setIssueCodeFilter(IssueCode::agentLlmsTxtFound);
    EXPECT_EQ(model.issueScope(), IssueScope::category(IssueCategory::agentReadiness));
    model.setIssueScope(IssueScope::seo());
    EXPECT_EQ(model.issueCodeFilter(), std::nullopt);

    model.setIssueCodeFilter(IssueCode::titleTooLong);
    EXPECT_EQ(model.issueScope(), IssueScope::seo());
    model.setIssueScope(IssueScope::category(IssueCategory::metadata));
    EXPECT_EQ(model.issueCodeFilter(), IssueCode::titleTooLong);
    // No code: the scope stays.
    model.setIssueCodeFilter(std::nullopt);
    EXPECT_EQ(model.issueScope(), IssueScope::category(IssueCategory::metadata));

    told.clear();
    model.setSection(AppModel::Section::pages);
    model.setSection(AppModel::Section::pages);
    EXPECT_EQ(told, std::vector<Property>{Property::section});
    EXPECT_EQ(rawValue(AppModel::Section::history), "History");
    EXPECT_EQ(fromRawValue<AppModel::Section>("Issues"), AppModel::Section::issues);

    // The onboarding flag is stored on every write, also an unchanged one.
    fixture.settings->write({{"onboarding.complete", true}});
    model.setOnboardingComplete(false);
    EXPECT_EQ(fixture.settings->boolValue("onboarding.complete"), false);
    const auto writes = fixture.settings->writeCount();
    model.setOnboardingComplete(false);
    EXPECT_EQ(fixture.settings->writeCount(), writes + 1);
}

// The issue filter belongs to the website it was chosen on: leaving that
// website drops it, so another website's Issues screen never opens on
// "No matching issues" under counts that the filter does not narrow. One
// set before a website is selected (onboarding's start-here card) stays.
TEST(AppModelState, TheIssueCodeFilterStaysWithItsWebsite) {
    ModelFixture fixture;
    const ScanRecord first = fixture.storedScan("https://a.example/");
    const ScanRecord second = fixture.storedScan("https://b.example/");
    AppModel& model = fixture.model();
    fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });
    model.setSelectedProjectID(std::nullopt);

    model.setIssueCodeFilter(IssueCode::titleTooLong);
    model.setSelectedProjectID(first.projectID);
    EXPECT_EQ(model.issueCodeFilter(), IssueCode::titleTooLong);
    model.setSelectedProjectID(first.projectID);
    EXPECT_EQ(model.issueCodeFilter(), IssueCode::titleTooLong);

    model.setIssueScope(IssueScope::category(IssueCategory::metadata));
    model.setSelectedProjectID(second.projectID);
    EXPECT_EQ(model.issueCodeFilter(), std::nullopt);
    // The category is a view of every website's findings alike.
    EXPECT_EQ(model.issueScope(), IssueScope::category(IssueCategory::metadata));

    model.setIssueCodeFilter(IssueCode::titleTooLong);
    model.setSelectedProjectID(std::nullopt);
    EXPECT_EQ(model.issueCodeFilter(), std::nullopt);
}

} // namespace
} // namespace vantorel
