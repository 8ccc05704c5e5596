// The main window over the real model: the spinner until the launch has
// run, a first run through onboarding to the main view, the detail column following
// the selection, the alert of the model's messages, and screenshots of
// the window's main states and of the sheet with an error.

#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/Shell/ShellFixture.h>
#include <Vantorel/MainWindow.h>
#include <Vantorel/Onboarding/OnboardingView.h>
#include <Vantorel/Shell/ErrorAlertPresenter.h>
#include <Vantorel/Shell/MainView.h>
#include <Vantorel/Shell/NewScanPresenter.h>
#include <Vantorel/Shell/NewScanSheet.h>
#include <Vantorel/Shell/ProjectDetailView.h>
#include <Vantorel/Shell/ScanAddressForm.h>
#include <Vantorel/Shell/Sidebar.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::processEventsUntil;
using testing::saveScreenshot;
using testing::ShellFixture;
using Page = MainWindowState::Page;

constexpr const char* site = "https://example.com/";

// Onboarding is done unless the test goes through a first run.
ScreenServices onboardedServices(ShellFixture& shell, bool onboarded) {
    shell.model().setOnboardingComplete(onboarded);
    return shell.services();
}

struct WindowFixture {
    explicit WindowFixture(ShellFixture& shell, bool onboarded = true)
        : shell(shell)
        , window(onboardedServices(shell, onboarded)) {
        window.show();
    }
    // Lets the launch finish.
    void launch() {
        shell.run();
        ASSERT_TRUE(window.hasLaunched());
    }
    QMessageBox* alert() const { return window.alerts()->alert(); }

    ShellFixture& shell;
    MainWindow window;
};

TEST(MainWindowShell, AFirstRunGoesFromTheSpinnerToTheMainViewAndAddsAWebsite) {
    ShellFixture shell;
    shell.hang(site);
    WindowFixture fixture(shell, false);
    MainWindow& window = fixture.window;
    EXPECT_EQ(window.page(), Page::spinner);
    EXPECT_EQ(window.mainView(), nullptr);
    fixture.launch();

    // A first run shows onboarding; its end opens the main view.
    EXPECT_EQ(window.page(), Page::onboarding);
    ASSERT_NE(window.onboarding(), nullptr);
    EXPECT_TRUE(window.onboarding()->isVisible());
    EXPECT_EQ(window.mainView(), nullptr);
    saveScreenshot(window, QStringLiteral("shell-onboarding"));
    shell.model().setOnboardingComplete(true);
    shell.run();
    EXPECT_EQ(window.page(), Page::main);
    MainView& main = *window.mainView();
    EXPECT_EQ(main.detail(), nullptr);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vantorel"));
    EXPECT_EQ(main.noSelection()->findChild<QLabel*>(QStringLiteral("emptyStateTitle"))->text(),
              QStringLiteral("No website selected"));
    EXPECT_EQ(main.sidebar()->list()->count(), 0);
    saveScreenshot(window, QStringLiteral("shell-no-websites"));

    // "New Scan…" opens the sheet; a start there selects the new website.
    main.noSelection()->findChild<QPushButton*>(QStringLiteral("emptyStateAction"))->click();
    shell.run();
    NewScanSheet* sheet = window.newScan()->sheet();
    ASSERT_NE(sheet, nullptr);
    testing::typeText(sheet->form()->addressField(), QString::fromUtf8(site));
    shell.run();
    sheet->startButton()->click();
    shell.run();
    ASSERT_NE(main.detail(), nullptr);
    EXPECT_EQ(main.detail()->project().name, "example.com");
    EXPECT_EQ(main.detail()->mainPart(), main.detail()->firstScanPart());
    EXPECT_EQ(main.sidebar()->list()->count(), 1);
    EXPECT_TRUE(main.sidebar()->list()->item(0)->isSelected());
    ASSERT_TRUE(processEventsUntil([&] { return window.newScan()->sheet() == nullptr; }));
    saveScreenshot(window, QStringLiteral("shell-scan-running"));

    main.detail()->stopButton()->click();
    shell.finishScans();
    EXPECT_EQ(main.detail()->mainPart(), main.detail()->screenHost());
    saveScreenshot(window, QStringLiteral("shell-scan-finished"));
}

TEST(MainWindowShell, TheDetailFollowsTheSelectionAndAnUnknownOneShowsNoWebsite) {
    ShellFixture shell;
    shell.serve(site);
    shell.serve("https://example.org/");
    shell.startScan(site);
    shell.startScan("https://example.org/");
    shell.finishScans();
    WindowFixture fixture(shell);
    fixture.launch();
    MainView& main = *fixture.window.mainView();
    ASSERT_EQ(main.sidebar()->list()->count(), 2);

    main.sidebar()->list()->item(0)->setSelected(true);
    shell.run();
    ASSERT_NE(main.detail(), nullptr);
    EXPECT_EQ(main.detail()->project().name, "example.com");
    // The section belongs to the window: Issues stays when another website is selected.
    shell.model().setSection(AppModel::Section::issues);
    main.sidebar()->list()->item(1)->setSelected(true);
    shell.run();
    EXPECT_EQ(main.detail()->project().name, "example.org");
    const auto* result = std::get_if<ProjectDetailState::Result>(&main.detail()->state().main);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->section, AppModel::Section::issues);
    EXPECT_TRUE(fixture.window.windowTitle().startsWith(QStringLiteral("example.org \u2014 ")));
    EXPECT_FALSE(fixture.window.toolBar()->isHidden());

    shell.model().setSelectedProjectID("no such website");
    shell.run();
    EXPECT_EQ(main.detail(), nullptr);
    EXPECT_EQ(fixture.window.windowTitle(), QStringLiteral("Vantorel"));
    EXPECT_TRUE(main.sidebar()->list()->selectedItems().isEmpty());
    // Without a website's detail the toolbar holds nothing, so it goes.
    EXPECT_TRUE(fixture.window.toolBar()->isHidden());
}

TEST(MainWindowShell, TheSidebarKeepsItsWidthBounds) {
    ShellFixture shell;
    WindowFixture fixture(shell);
    fixture.launch();
    QSplitter& splitter = *fixture.window.mainView()->splitter();
    EXPECT_EQ(fixture.window.mainView()->sidebar()->width(), 240);
    for (const int wanted : {50, 240, 900}) {
        SCOPED_TRACE(wanted);
        splitter.setSizes({wanted, splitter.width() - wanted});
        shell.run();
        const int width = fixture.window.mainView()->sidebar()->width();
        EXPECT_GE(width, 200);
        EXPECT_LE(width, 340);
    }
}

TEST(MainWindowShell, TheAlertWaitsForTheSheetAndClearsTheMessage) {
    ShellFixture shell;
    WindowFixture fixture(shell);
    fixture.launch();
    AppModel& model = shell.model();

    model.setShowingNewScan(true);
    shell.run();
    model.setLastError("The export could not be saved.");
    shell.run();
    EXPECT_EQ(fixture.alert(), nullptr);
    // The sheet goes with the message still stored: the alert comes up at once.
    fixture.window.newScan()->sheet()->hide();
    model.setShowingNewScan(false);
    shell.run();
    ASSERT_NE(fixture.alert(), nullptr);
    EXPECT_EQ(fixture.alert()->windowTitle(), QStringLiteral("Vantorel"));
    EXPECT_EQ(fixture.alert()->text(), QStringLiteral("The export could not be saved."));
    EXPECT_EQ(fixture.alert()->textFormat(), Qt::PlainText);

    // A newer message replaces the shown one; OK clears it.
    model.setLastError("<b>Something went wrong.</b> Try again.");
    EXPECT_EQ(fixture.alert()->text(), QStringLiteral("<b>Something went wrong.</b> Try again."));
    QMessageBox* first = fixture.alert();
    first->button(QMessageBox::Ok)->click();
    EXPECT_EQ(model.lastError(), std::nullopt);
    EXPECT_EQ(fixture.alert(), nullptr);

    // The same text stored again raises it again, also before the closed box is deleted.
    model.setLastError("<b>Something went wrong.</b> Try again.");
    ASSERT_NE(fixture.alert(), nullptr);
    EXPECT_NE(fixture.alert(), first);
    EXPECT_TRUE(fixture.alert()->isVisible());
    shell.run();
    fixture.alert()->button(QMessageBox::Ok)->click();
    shell.run();
}

TEST(MainWindowShell, TheSheetShowsItsErrorInRed) {
    ShellFixture shell;
    WindowFixture fixture(shell);
    fixture.launch();
    shell.model().setShowingNewScan(true);
    shell.run();
    NewScanSheet* sheet = fixture.window.newScan()->sheet();
    ASSERT_NE(sheet, nullptr);
    testing::typeText(sheet->form()->addressField(), QStringLiteral("ftp://example.com/"));
    shell.run();
    sheet->startButton()->click();
    shell.run();
    EXPECT_EQ(sheet->errorLabel()->text(),
              QStringLiteral("Vantorel scans http and https websites, not ftp: addresses."));
    EXPECT_EQ(fixture.alert(), nullptr);
    sheet->form()->advancedToggle()->click();
    shell.run();
    sheet->adjustSize();
    saveScreenshot(*sheet, QStringLiteral("shell-new-scan-error"));
}

} // namespace
} // namespace vantorel
