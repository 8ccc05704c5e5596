// The detail column of a website through a scan's life, read off a model
// over the real store: the main part, the banner, the toolbar and the title.

#include <Tests/VantorelModel/Support/ModelFixture.h>
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Screens/ProjectDetailState.h>
#include <VantorelModel/Screens/ScreenTexts.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::ModelFixture;
using State = ProjectDetailState;

constexpr const char* site = "https://example.com/";

// Scans of the test site, oldest first. A running one is a real scan the
// site holds up, since the model marks a running row without a live scan
// interrupted.
std::vector<ScanRecord> storeScans(ModelFixture& fixture, const std::vector<ScanStatus>& statuses) {
    std::vector<ScanRecord> scans;
    for (const ScanStatus status : statuses) {
        if (status == ScanStatus::running) {
            // The site is held before the scan starts, so the scan cannot finish before the test
            // has looked at it.
            fixture.holdSite();
            std::optional<std::string> started;
            fixture.model().startScan(fixture.siteURL(), std::nullopt,
                                      [&](std::optional<std::string> id) { started = id; });
            // The callback writes to the local variable above by reference, so it has to be run
            // here, before that variable goes out of scope.
            fixture.run();
            // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot
            // be used in a function that returns a vector.
            EXPECT_TRUE(started);
            scans.push_back(fixture.store().scan(started.value_or("")));
            continue;
        }
        ScanRecord scan = fixture.storedScan(fixture.siteURL(), status);
        if (status == ScanStatus::interrupted) {
            // The status is changed in the store, so the record is read again; the copy in hand
            // would not reflect the change.
            fixture.store().markScanInterrupted(scan.id);
            scan = fixture.store().scan(scan.id);
        }
        scans.push_back(scan);
    }
    return scans;
}

// Every case gets its own fixture and store. The optional numbers are indexes into the case's
// scans, because the scan IDs are known only once the scans exist.
TEST(ProjectDetailState, FollowsTheWebsitesScansThroughTheirLife) {
    enum class Main { noScans, firstScanRunning, result };
    struct Case {
        const char* name;
        std::vector<ScanStatus> scans; // oldest first
        std::optional<std::size_t> pinned;
        Main main;
        std::optional<std::size_t> shown; // the result's scan, and the subtitle's
        std::optional<std::size_t> banner;
        std::optional<std::size_t> stop;
        std::optional<std::size_t> exported;
    };
    using S = ScanStatus;
    // A running scan gets the banner only when there is another scan to show; as the first scan it
    // fills the main part instead, and can be stopped but not exported. In the last case scan 0 is
    // pinned, so it is shown and exported although scan 1 is newer, while the running scan 2 has
    // the banner and the stop button.
    const std::vector<Case> cases{
        {"no scans", {}, {}, Main::noScans, {}, {}, {}, {}},
        {"first scan running", {S::running}, {}, Main::firstScanRunning, 0, {}, 0, {}},
        {"a finished scan", {S::completed}, {}, Main::result, 0, {}, {}, 0},
        {"a finished scan and a rescan", {S::completed, S::running}, {}, Main::result, 0, 1, 1, 0},
        {"a failed scan", {S::failed}, {}, Main::result, 0, {}, {}, 0},
        {"a stopped scan", {S::cancelled}, {}, Main::result, 0, {}, {}, 0},
        {"an interrupted scan", {S::interrupted}, {}, Main::result, 0, {}, {}, 0},
        {"the newest finished scan", {S::completed, S::failed}, {}, Main::result, 1, {}, {}, 1},
        {"a pinned older scan beside a rescan",
         {S::completed, S::completed, S::running},
         0,
         Main::result,
         0,
         2,
         2,
         0},
    };
    const LocaleServices locale("en_US", std::nullopt, "UTC");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ModelFixture fixture;
        fixture.serveSite();
        const Project project = fixture.store().project(fixture.siteURL());
        const std::vector<ScanRecord> scans = storeScans(fixture, row.scans);
        AppModel& model = fixture.model();
        // The result is expected to carry this section, which shows that it is taken from the
        // model.
        model.setSection(AppModel::Section::pages);
        // The reload has to complete before a scan is pinned and the state is made, since the
        // state is read off the model and not the store.
        fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });
        if (row.pinned)
            model.pinScan(project.id, scans[*row.pinned].id);

        const State state = State::make(model, project, locale);
        // Turns an expected index into the ID of that scan, and no index into no ID, so both sides
        // compare as optionals.
        const auto at = [&](std::optional<std::size_t> index) {
            return index ? std::optional(scans[*index].id) : std::nullopt;
        };
        switch (row.main) {
        case Main::noScans:
            EXPECT_EQ(state.main, State::Main(State::NoScans{"Scan " + project.name +
                                                             " to see its SEO issues."}));
            break;
        case Main::firstScanRunning:
            // The expected progress is read from the model, so the check does not depend on how
            // far the held scan has got.
            EXPECT_EQ(state.main,
                      State::Main(State::FirstScanRunning{
                          {scans[*row.shown].id, model.progress().at(scans[*row.shown].id)}}));
            break;
        case Main::result:
            EXPECT_EQ(state.main,
                      State::Main(State::Result{scans[*row.shown], AppModel::Section::pages}));
            break;
        }
        EXPECT_EQ(state.banner ? std::optional(state.banner->scanID) : std::nullopt,
                  at(row.banner));
        EXPECT_EQ(state.stopScanID, at(row.stop));
        EXPECT_EQ(state.exportScan ? std::optional(state.exportScan->id) : std::nullopt,
                  at(row.exported));
        EXPECT_EQ(state.rescanToolTip, "Scan " + project.name + " again with the same settings");
        // With a scan to show, the window title is the project's name, a dash and the subtitle.
        // Without one the subtitle is empty and the title is the bare name, with no dash left
        // hanging.
        if (row.shown) {
            const ScanRecord& shown = scans[*row.shown];
            EXPECT_EQ(state.subtitle,
                      statusText(shown) + " \u00B7 " + locale.dateTime(shown.startedAt));
            EXPECT_EQ(state.windowTitle, project.name + " \u2014 " + state.subtitle);
        } else {
            EXPECT_EQ(state.subtitle, "");
            EXPECT_EQ(state.windowTitle, project.name);
        }
        // The site is released first, because a scan that is still held up could not finish.
        fixture.releaseSite();
        fixture.finishScans();
    }
}

// Uses the overload that takes its inputs directly: the newest scan, the scan to show, and
// progress by scan ID. No store or live scan is needed, so the progress can have fixed values.
TEST(ProjectDetailState, ThePanelsShowTheRunningScansPolledProgress) {
    const LocaleServices locale("en_US", std::nullopt, "UTC");
    const Project project{"p", "example.com", site, {}};
    ScanRecord finished{.id = "old", .projectID = "p", .status = ScanStatus::completed};
    ScanRecord running{.id = "new", .projectID = "p", .status = ScanStatus::running};
    const ScanProgress polled{ScanProgress::Phase::crawling, 12, 3, "https://example.com/a"};
    const std::map<std::string, ScanProgress> progress{{"new", polled}};

    // The first scan: its progress goes to the placeholder's panel.
    const State first =
        State::make(project, running, running, progress, AppModel::Section::overview, locale);
    EXPECT_EQ(first.main, State::Main(State::FirstScanRunning{{"new", polled}}));
    EXPECT_EQ(first.banner, std::nullopt);
    // rfind with position 0 tests for a prefix. The rest of the subtitle is the start time, which
    // this record does not set.
    EXPECT_EQ(first.subtitle.rfind("Running \u00B7 ", 0), 0u);

    // Beside a finished scan: to the banner, while the result stays.
    const State beside =
        State::make(project, running, finished, progress, AppModel::Section::issues, locale);
    EXPECT_EQ(beside.banner, (State::RunningScan{"new", polled}));
    EXPECT_EQ(beside.main, State::Main(State::Result{finished, AppModel::Section::issues}));

    // Not polled yet: the panel gets no progress.
    const State unpolled =
        State::make(project, running, finished, {}, AppModel::Section::issues, locale);
    // Progress missing from the map leaves an empty optional. The banner still appears, since it
    // depends on the running scan and not on its progress.
    EXPECT_EQ(unpolled.banner, (State::RunningScan{"new", std::nullopt}));
}

TEST(ProjectDetailState, AWebsiteOnAHostWithAnotherIsNamedByItsPort) {
    ModelFixture fixture;
    const Project shown = fixture.store().project("http://127.0.0.1:8000/");
    fixture.store().project("http://127.0.0.1:3000/");
    AppModel& model = fixture.model();
    fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });
    const LocaleServices locale("en_US", std::nullopt, "UTC");
    const State state = State::make(model, shown, locale);
    EXPECT_EQ(state.windowTitle, "127.0.0.1:8000");
    EXPECT_EQ(state.main,
              State::Main(State::NoScans{"Scan 127.0.0.1:8000 to see its SEO issues."}));
    EXPECT_EQ(state.rescanToolTip, "Scan 127.0.0.1:8000 again with the same settings");
}

TEST(ProjectDetailState, TheWebsitesNameIsShownAsStored) {
    const LocaleServices locale("en_US", std::nullopt, "UTC");
    // The name has markup, an ampersand and a "%1" to show that it is neither escaped nor treated
    // as a pattern. If the texts were filled in by replacing placeholders, a "%1" inside the name
    // could be replaced by mistake.
    const Project project{"p", "<b>%1 & co</b>", site, {}};
    const State state =
        State::make(project, std::nullopt, std::nullopt, {}, AppModel::Section::overview, locale);
    EXPECT_EQ(state.main,
              State::Main(State::NoScans{"Scan <b>%1 & co</b> to see its SEO issues."}));
    EXPECT_EQ(state.rescanToolTip, "Scan <b>%1 & co</b> again with the same settings");
    EXPECT_EQ(state.windowTitle, "<b>%1 & co</b>");
}

} // namespace
} // namespace vantorel
