// The detail column of one website through its scans' life, over the real
// model and engine: what the column shows, the banner, the toolbar and the
// title; Stop cancelling the running scan in the engine; and the screen
// host keeping its screen across a rescan.

#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/Shell/ShellFixture.h>
#include <Vantorel/Kit/EmptyState.h>
#include <Vantorel/Kit/PlainText.h>
#include <Vantorel/Kit/SegmentedControl.h>
#include <Vantorel/Shell/ProjectDetailView.h>

#include <QPushButton>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::ShellFixture;

constexpr const char* site = "https://example.com/";

// Notes every scan it is handed.
class RecordingScreen final : public ResultScreen {
public:
    RecordingScreen(AppModel::Section section, const ScanRecord& scan, QWidget* parent)
        : ResultScreen(parent)
        , section(section)
        , shown{scan.id} {}
    void showScan(const ScanRecord& scan) override { shown.push_back(scan.id); }

    AppModel::Section section;
    std::vector<std::string> shown;
};

struct DetailFixture {
    explicit DetailFixture(ShellFixture& shell, const std::string& startURL = site) {
        shell.store().project(startURL);
        shell.launch();
        view = new ProjectDetailView(
            shell.services(), shell.model().projects().front(), &toolBar,
            [this](AppModel::Section section, ScreenServices, const Project&,
                   const ScanRecord& scan, QWidget* parent) {
                ++built;
                return new RecordingScreen(section, scan, parent);
            },
            &window);
    }

    RecordingScreen* screen() const {
        return static_cast<RecordingScreen*>(view->screenHost()->screen());
    }
    QPushButton* stopIn(QWidget* panel) const {
        return panel->findChild<QPushButton*>(QStringLiteral("stopScanButton"));
    }

    QWidget window;
    QToolBar toolBar;
    ProjectDetailView* view = nullptr;
    int built = 0;
};

TEST(ProjectDetailView, FollowsTheWebsiteFromNoScansToARescanBesideItsResult) {
    ShellFixture shell;
    shell.hang(site);
    DetailFixture detail(shell);
    ProjectDetailView& view = *detail.view;
    const auto title = [&] { return detail.window.windowTitle().toStdString(); };

    // No scans: the empty state, Rescan, nothing to export, the name alone as title.
    EXPECT_EQ(view.mainPart(), view.noScansPart());
    EXPECT_TRUE(view.banner()->isHidden());
    EXPECT_FALSE(view.rescanButton()->isHidden());
    EXPECT_TRUE(view.stopButton()->isHidden());
    EXPECT_FALSE(view.exportButton()->isEnabled());
    EXPECT_EQ(title(), "example.com");

    // "Scan Now" starts the first scan: its progress, Stop Scan, still nothing to export.
    view.noScansPart()->findChild<QPushButton*>(QStringLiteral("emptyStateAction"))->click();
    shell.run();
    const std::string first = shell.model().runningScan(view.project().id).value().id;
    EXPECT_EQ(view.mainPart(), view.firstScanPart());
    EXPECT_TRUE(view.banner()->isHidden());
    EXPECT_TRUE(view.rescanButton()->isHidden());
    EXPECT_FALSE(view.stopButton()->isHidden());
    EXPECT_FALSE(view.exportButton()->isEnabled());
    EXPECT_EQ(title(), "example.com \u2014 Running \u00B7 Mar 5, 2025, 2:04\u202FPM");

    // Stop in the toolbar cancels that scan in the engine; its partial result shows.
    view.stopButton()->click();
    shell.finishScans();
    EXPECT_EQ(shell.store().scan(first).status, ScanStatus::cancelled);
    EXPECT_EQ(view.mainPart(), view.screenHost());
    EXPECT_FALSE(view.rescanButton()->isHidden());
    EXPECT_TRUE(view.stopButton()->isHidden());
    EXPECT_TRUE(view.exportButton()->isEnabled());
    EXPECT_EQ(title(),
              "example.com \u2014 Stopped (partial results) \u00B7 Mar 5, 2025, 2:04\u202FPM");
    RecordingScreen* screen = detail.screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->shown, std::vector<std::string>{first});

    // A rescan runs beside the result: the banner, Stop Scan, and the shown scan exportable.
    view.rescanButton()->click();
    shell.run();
    const std::string second = shell.model().runningScan(view.project().id).value().id;
    EXPECT_NE(second, first);
    EXPECT_EQ(view.mainPart(), view.screenHost());
    EXPECT_FALSE(view.banner()->isHidden());
    EXPECT_FALSE(view.stopButton()->isHidden());
    EXPECT_TRUE(view.exportButton()->isEnabled());
    EXPECT_EQ(view.state().exportScan->id, first);

    // The banner's Stop Scan stops the rescan; the same screen is handed the new scan.
    detail.stopIn(view.banner())->click();
    shell.finishScans();
    EXPECT_EQ(shell.store().scan(second).status, ScanStatus::cancelled);
    EXPECT_TRUE(view.banner()->isHidden());
    EXPECT_EQ(detail.screen(), screen);
    EXPECT_EQ(screen->shown, (std::vector<std::string>{first, second}));
    EXPECT_EQ(detail.built, 1);

    // Another section is another screen.
    view.sectionSwitch()->segment(static_cast<int>(AppModel::Section::issues))->click();
    shell.run();
    EXPECT_EQ(shell.model().section(), AppModel::Section::issues);
    EXPECT_EQ(detail.built, 2);
    EXPECT_EQ(detail.screen()->section, AppModel::Section::issues);
    EXPECT_EQ(detail.screen()->shown, std::vector<std::string>{second});
}

// A failed scan's overview offers "Scan Again"; while the rescan it started
// runs (its progress banner above), a press would only find it running, so
// the button waits until the rescan ends.
TEST(ProjectDetailView, ScanAgainWaitsWhileTheRescanRuns) {
    ShellFixture shell;
    const Project project = shell.store().project(site);
    const std::string failed =
        shell.store().createScan(project.id, site, CrawlScope::host, 100, false).id;
    shell.store().failScan(failed, "The site could not be reached.");
    shell.launch();
    QWidget window;
    auto* view = new ProjectDetailView(shell.services(), shell.model().projects().front(), nullptr,
                                       {}, &window);
    window.show();
    view->render();
    shell.run();
    const auto scanAgain = [&]() -> QPushButton* {
        for (EmptyState* state : view->findChildren<EmptyState*>())
            if (state->isVisible() && state->actionButton() &&
                state->actionButton()->text() == QStringLiteral("Scan Again"))
                return state->actionButton();
        return nullptr;
    };
    ASSERT_NE(scanAgain(), nullptr);
    EXPECT_TRUE(scanAgain()->isEnabled());

    shell.hang(site);
    scanAgain()->click();
    shell.run();
    ASSERT_TRUE(shell.model().runningScan(project.id));
    EXPECT_FALSE(view->banner()->isHidden());
    ASSERT_NE(scanAgain(), nullptr);
    EXPECT_FALSE(scanAgain()->isEnabled());

    shell.engine().cancel(shell.model().runningScan(project.id)->id);
    shell.finishScans();
    // The failed scan shown again, from the history: Scan Again can act.
    shell.model().pinScan(project.id, failed);
    shell.run();
    ASSERT_NE(scanAgain(), nullptr);
    EXPECT_TRUE(scanAgain()->isEnabled());
}

TEST(ProjectDetailView, TheFirstScansPanelStopsItsScan) {
    ShellFixture shell;
    shell.hang(site);
    DetailFixture detail(shell);
    const std::string scan = shell.startScan(site);
    shell.run();
    ASSERT_EQ(detail.view->mainPart(), detail.view->firstScanPart());

    detail.stopIn(detail.view->firstScanPart())->click();
    shell.finishScans();
    EXPECT_EQ(shell.store().scan(scan).status, ScanStatus::cancelled);
    EXPECT_EQ(detail.view->mainPart(), detail.view->screenHost());
}

TEST(ProjectDetailView, TheTitleTellsTheWebsiteFromAnotherOnItsHost) {
    ShellFixture shell;
    DetailFixture detail(shell, "http://127.0.0.1:8000/");
    const auto message = [&] {
        return static_cast<EmptyState*>(detail.view->noScansPart())->message();
    };
    EXPECT_EQ(detail.window.windowTitle(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(message(), QStringLiteral("Scan 127.0.0.1 to see its SEO issues."));
    shell.store().project("http://127.0.0.1:3000/");
    shell.model().reloadProjects();
    shell.run();
    EXPECT_EQ(detail.window.windowTitle(), QStringLiteral("127.0.0.1:8000"));
    EXPECT_EQ(message(), QStringLiteral("Scan 127.0.0.1:8000 to see its SEO issues."));
    EXPECT_EQ(detail.view->rescanButton()->toolTip(),
              Qt::convertFromPlainText(
                  QStringLiteral("Scan 127.0.0.1:8000 again with the same settings")));
}

TEST(ProjectDetailView, TheSectionSwitchFollowsTheModel) {
    ShellFixture shell;
    shell.serve(site);
    DetailFixture detail(shell);
    shell.startScan(site);
    shell.finishScans();
    for (const AppModel::Section section : allCases<AppModel::Section>()) {
        SCOPED_TRACE(rawValue(section));
        shell.model().setSection(section);
        shell.run();
        EXPECT_EQ(detail.view->sectionSwitch()->currentIndex(), static_cast<int>(section));
        EXPECT_EQ(
            detail.view->sectionSwitch()->segmentText(static_cast<int>(section)).toStdString(),
            rawValue(section));
        EXPECT_EQ(detail.screen()->section, section);
    }
}

} // namespace
} // namespace vantorel
