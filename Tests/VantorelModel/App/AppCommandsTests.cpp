// When the menu commands are enabled, read from the model as it changes.

#include <Tests/VantorelModel/Support/ModelFixture.h>
#include <VantorelModel/App/AppCommands.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::ModelFixture;

struct Enabled {
    bool newScan;
    bool rescan;
    bool stop;
    bool exportScan;
    bool operator==(const Enabled&) const = default;
};

Enabled enabled(const AppCommands& commands) {
    return {commands.isNewScanEnabled(), commands.isRescanEnabled(), commands.isStopScanEnabled(),
            commands.isExportEnabled()};
}

void PrintTo(const Enabled& value, std::ostream* out) {
    *out << "{new " << value.newScan << ", rescan " << value.rescan << ", stop " << value.stop
         << ", export " << value.exportScan << "}";
}

TEST(AppCommands, FollowTheSelectedWebsiteAndItsScans) {
    ModelFixture fixture;
    fixture.serveSite();
    // One website with a finished scan and a newer one running, another
    // (the same server under another host name) whose only scan runs.
    const ScanRecord older = fixture.storedScan(fixture.siteURL());
    const std::string otherSite =
        "http://localhost:" + std::to_string(fixture.server().port()) + "/";
    fixture.holdSite();
    AppModel& model = fixture.model();
    AppCommands commands(fixture.sharedModel());
    for (const std::string& site : {fixture.siteURL(), otherSite})
        model.startScan(site, std::nullopt, {});
    fixture.run();
    model.setSelectedProjectID(std::nullopt);
    const ScanRecord newest = *model.runningScan(older.projectID);
    const std::string onlyRunning = fixture.store().project(otherSite).id;

    // Nothing selected, onboarding not done: only the sections work.
    EXPECT_EQ(enabled(commands), (Enabled{false, false, false, false}));
    model.setOnboardingComplete(true);
    EXPECT_TRUE(commands.isNewScanEnabled());
    commands.newScan();
    EXPECT_TRUE(model.isShowingNewScan());

    // Running newest scan, finished older one: stop, and export the older one.
    model.setSelectedProjectID(older.projectID);
    EXPECT_EQ(enabled(commands), (Enabled{true, false, true, true}));
    EXPECT_EQ(commands.displayedScan()->id, older.id);
    // Pinned to the running scan: nothing to export.
    model.pinScan(older.projectID, newest.id);
    EXPECT_FALSE(commands.isExportEnabled());

    // The website whose only scan runs.
    model.setSelectedProjectID(onlyRunning);
    EXPECT_EQ(enabled(commands), (Enabled{true, false, true, false}));

    // When the scans end, rescan and stop swap.
    fixture.releaseSite();
    fixture.finishScans();
    EXPECT_EQ(enabled(commands), (Enabled{true, true, false, true}));

    // A selection of a website that is not listed counts as none.
    model.setSelectedProjectID("id-gone");
    EXPECT_EQ(enabled(commands), (Enabled{true, false, false, false}));
    commands.stopScan();
    commands.rescan();
    fixture.run();
    EXPECT_EQ(model.lastError(), std::nullopt);

    commands.showSection(AppModel::Section::pages);
    EXPECT_EQ(model.section(), AppModel::Section::pages);
}

TEST(AppCommands, StopScanCancelsTheSelectedWebsitesScan) {
    ModelFixture fixture;
    fixture.serveSite();
    fixture.holdSite();
    AppModel& model = fixture.model();
    AppCommands commands(fixture.sharedModel());
    model.startScan(fixture.siteURL(), std::nullopt, {});
    fixture.run();
    const ScanRecord running = *commands.runningScan();
    commands.stopScan();
    fixture.releaseSite();
    fixture.finishScans();
    EXPECT_EQ(fixture.store().scan(running.id).status, ScanStatus::cancelled);
    EXPECT_TRUE(commands.isRescanEnabled());
}

} // namespace
} // namespace vantorel
