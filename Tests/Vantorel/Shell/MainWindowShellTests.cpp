// The main window over the real model: the spinner until the launch has
// run, a first run through onboarding to the main view, the detail column following
// the selection, the alert of the model's messages, and screenshots of
// the window's main states and of the sheet with an error.

#include <Tests/Vantorel/LookTesting.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/Shell/ShellFixture.h>
#include <Vantorel/Kit/ElidedLabel.h>
#include <Vantorel/Kit/FittingLabel.h>
#include <Vantorel/Kit/ScanProgressPanel.h>
#include <Vantorel/Kit/SegmentedControl.h>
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
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <chrono>
#include <future>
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
    // Set before the services are handed to the window, so the launch already finds the right
    // state. WindowFixture calls this in its initialiser list for that reason.
    shell.model().setOnboardingComplete(onboarded);
    return shell.services();
}

struct WindowFixture {
    explicit WindowFixture(ShellFixture& shell, bool onboarded = true)
        : shell(shell)
        , window(onboardedServices(shell, onboarded)) {
        // Showing the window does not run the launch: until launch() is called the window stays on
        // the spinner, which the first-run test relies on.
        window.show();
    }
    // Lets the launch finish.
    void launch() {
        shell.run();
        // ASSERT leaves only this method, not the test that called it; the failure is recorded and
        // the caller goes on.
        ASSERT_TRUE(window.hasLaunched());
    }
    QMessageBox* alert() const { return window.alerts()->alert(); }

    // Held by reference, so the test declares its ShellFixture first and it outlives the window.
    ShellFixture& shell;
    MainWindow window;
};

TEST(MainWindowShell, AFirstRunGoesFromTheSpinnerToTheMainViewAndAddsAWebsite) {
    ShellFixture shell;
    // The site never answers by itself, which keeps the scan running long enough to look at the
    // running state; the click on Stop further down ends it.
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
    // Onboarding is ended through the model instead of by clicking through its steps; the run
    // after it lets the window notice.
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
    // With no finished scan to show yet, the detail shows the part for a first scan; once the scan
    // has ended, the screen host takes its place.
    EXPECT_EQ(main.detail()->mainPart(), main.detail()->firstScanPart());
    EXPECT_EQ(main.sidebar()->list()->count(), 1);
    EXPECT_TRUE(main.sidebar()->list()->item(0)->isSelected());
    // The sheet may go some event turns after the start, so its end is waited for; otherwise it
    // could still be in the screenshot.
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
    // Both scans end before the window is made, so its launch finds two websites that already have
    // results.
    shell.finishScans();
    WindowFixture fixture(shell);
    fixture.launch();
    MainView& main = *fixture.window.mainView();
    ASSERT_EQ(main.sidebar()->list()->count(), 2);

    // The selection is made in the list, not in the model, so this also covers the way from a row
    // to the model and on to the detail.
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
    // The state is a variant: get_if gives null unless the detail is showing a result, so this
    // comes before the section is read.
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->section, AppModel::Section::issues);
    // Only the start is checked: the website's name and a dash. What follows the dash is left
    // open.
    EXPECT_TRUE(fixture.window.windowTitle().startsWith(QStringLiteral("example.org \u2014 ")));
    EXPECT_FALSE(fixture.window.toolBar()->isHidden());

    // An id that matches no website is treated like no selection: no detail, the plain title and
    // no selected row.
    shell.model().setSelectedProjectID("no such website");
    shell.run();
    EXPECT_EQ(main.detail(), nullptr);
    EXPECT_EQ(fixture.window.windowTitle(), QStringLiteral("Vantorel"));
    EXPECT_TRUE(main.sidebar()->list()->selectedItems().isEmpty());
    // Without a website's detail the toolbar holds nothing but stays.
    EXPECT_FALSE(fixture.window.toolBar()->isHidden());
}

// Where a widget sits in its window.
QRect placeIn(const QWidget& widget, const QWidget& window) {
    // Mapped to the window and not taken from the parent, so two results differ even if only a
    // container around the widget has moved.
    return {widget.mapTo(&window, QPoint(0, 0)), widget.size()};
}

// Two scanned websites, the first selected and shown in `section`, in the
// window at its default size.
struct TwoWebsites {
    explicit TwoWebsites(ShellFixture& shell,
                         AppModel::Section section = AppModel::Section::overview)
        : fixture(scanned(shell)) {
        fixture.launch();
        shell.model().setSelectedProjectID(shell.model().projects().front().id);
        shell.model().setSection(section);
        shell.run();
        fixture.window.resize(1180, 760);
        // The resize and the first paint are handled by the event loop, so the places the tests
        // measure are settled only after this wait and the run that follows.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&fixture.window));
        shell.run();
    }
    static ShellFixture& scanned(ShellFixture& shell) {
        shell.serve(site);
        shell.serve("https://example.org/");
        shell.startScan(site);
        shell.startScan("https://example.org/");
        shell.finishScans();
        return shell;
    }
    MainView& main() const { return *fixture.window.mainView(); }
    // A point of the website list below its last row.
    QPoint emptySidebarSpace() const {
        const QWidget* viewport = main().sidebar()->list()->viewport();
        // Halfway across and 10 pixels above the lower edge. With two rows in a window 760 high
        // this is well clear of them; a test with many more websites could hit a row here.
        return {viewport->width() / 2, viewport->height() - 10};
    }

    WindowFixture fixture;
};

TEST(MainWindowShell, APressOnEmptySidebarSpaceMovesNothing) {
    ShellFixture shell;
    TwoWebsites websites(shell);
    MainWindow& window = websites.fixture.window;
    MainView& main = websites.main();
    // Dereferenced without a check because TwoWebsites has selected the first website.
    const std::string selected = *shell.model().selectedProjectID();
    ASSERT_NE(main.detail(), nullptr);
    const QRect detail = placeIn(*main.detail(), window);
    const QRect toolBar = placeIn(*window.toolBar(), window);

    // The click is sent to the viewport, the child widget in which a list receives its mouse
    // events, and the point is in the viewport's coordinates.
    QTest::mouseClick(main.sidebar()->list()->viewport(), Qt::LeftButton, {},
                      websites.emptySidebarSpace());
    shell.run();
    EXPECT_EQ(shell.model().selectedProjectID(), selected);
    ASSERT_NE(main.detail(), nullptr);
    EXPECT_EQ(placeIn(*main.detail(), window), detail);
    EXPECT_FALSE(window.toolBar()->isHidden());
    EXPECT_EQ(placeIn(*window.toolBar(), window), toolBar);
    // A Ctrl+click on the selected row does not take the selection away either.
    const QListWidget* list = main.sidebar()->list();
    // In Qt's item views Ctrl+click normally toggles a row, which would leave nothing selected, so
    // it is tested apart from the press on empty space.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->item(0)).center());
    shell.run();
    EXPECT_EQ(shell.model().selectedProjectID(), selected);

    // Without a website selected the columns start where they did.
    shell.model().setSelectedProjectID(std::nullopt);
    shell.run();
    EXPECT_EQ(main.detail(), nullptr);
    EXPECT_EQ(placeIn(*window.toolBar(), window), toolBar);
    EXPECT_EQ(placeIn(*main.noSelection(), window).top(), detail.top());
}

TEST(MainWindowShell, TheSectionSwitchStaysPutFromSectionToSection) {
    ShellFixture shell;
    TwoWebsites websites(shell);
    MainWindow& window = websites.fixture.window;
    // Looks the switch up at every call, so the check does not depend on the detail or the switch
    // staying the same object.
    const auto switchPlace = [&] {
        return placeIn(*websites.main().detail()->sectionSwitch(), window);
    };
    const QRect overview = switchPlace();
    for (const AppModel::Section section : allCases<AppModel::Section>()) {
        SCOPED_TRACE(std::string(rawValue(section)));
        shell.model().setSection(section);
        shell.run();
        // Compared with the first place and not with the previous section's, so that small shifts
        // cannot add up unnoticed.
        EXPECT_EQ(switchPlace(), overview);
    }
    // Stop Scan in Rescan's place while a rescan runs.
    shell.hang(site);
    shell.model().rescan(shell.model().projects().front());
    shell.run();
    ASSERT_FALSE(websites.main().detail()->stopButton()->isHidden());
    EXPECT_EQ(switchPlace(), overview);
    // The hanging rescan would not end by itself; it is stopped before finishScans waits for it.
    websites.main().detail()->stopButton()->click();
    shell.finishScans();
}

TEST(MainWindowShellLooks, TheMainWindowAfterAPressOnEmptySidebarSpace) {
    testing::inEachLook([&](const testing::Look& look) {
        ShellFixture shell;
        TwoWebsites websites(shell, AppModel::Section::issues);
        MainWindow& window = websites.fixture.window;
        // The press is passed in as a step and its point is worked out inside it, so it fits the
        // size the list has at that moment.
        testing::saveAtWindowSizes(window, "shell-empty-sidebar-press", look, [&] {
            QTest::mouseClick(websites.main().sidebar()->list()->viewport(), Qt::LeftButton, {},
                              websites.emptySidebarSpace());
            shell.run();
            EXPECT_TRUE(websites.main().sidebar()->list()->item(0)->isSelected());
        });
    });
}

// A first run up to the first audit's step, its scan held on its first page.
struct FirstAudit {
    explicit FirstAudit(ShellFixture& shell)
        : shell(shell)
        , fixture(held(shell, homePage.get_future().share()), false) {
        fixture.window.resize(1180, 760);
        fixture.launch();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&fixture.window));
        // Each call of step() looks up the content again: the click on "scanHere" changes what is
        // shown, and the address form is searched for only afterwards.
        step()->findChild<QPushButton*>(QStringLiteral("scanHere"))->click();
        shell.run();
        auto* form = step()->findChild<ScanAddressForm*>();
        testing::typeText(form->addressField(), QString::fromUtf8(site));
        shell.run();
        step()->findChild<QPushButton*>(QStringLiteral("startAudit"))->click();
        shell.run();
    }
    // Leaves no scan running, whichever state the test ended in. The linked page hangs and the
    // home page may never have been released, so the scan is stopped before finishScans. Without a
    // progress panel there is no button to click.
    ~FirstAudit() {
        if (QPushButton* stop = stopButton())
            stop->click();
        shell.finishScans();
    }
    // The home page answers once the test lets it, and links to a page that
    // hangs, so the home page is the one the progress names from then on.
    static ShellFixture& held(ShellFixture& shell, std::shared_future<void> answers) {
        shell.transport().answerWith(
            site, [answers](const HTTPRequest&, std::stop_token stop) -> testing::ScriptedAnswer {
                // Waits in slices of 10 milliseconds so that a stop request is noticed between
                // them; a plain wait on the future would block the scan until the test released
                // the page.
                while (answers.wait_for(std::chrono::milliseconds(10)) !=
                       std::future_status::ready) {
                    if (stop.stop_requested())
                        return testing::ThrowCancelled{};
                }
                return testing::ScriptedResponse::html(
                    "<!DOCTYPE html><html lang=en><head><title>Home</title></head><body><a "
                    "href=\"/next\">Next</a></body></html>");
            });
        shell.hang(std::string(site) + "next");
        return shell;
    }
    void answerHomePage() {
        // A promise can be given its value only once and throws the second time, so repeated calls
        // do nothing.
        if (!answered) {
            answered = true;
            homePage.set_value();
        }
    }
    QWidget* step() const {
        // The step's content can appear some event turns after the window changes, so it is waited
        // for before it is returned.
        processEventsUntil([&] { return fixture.window.onboarding()->stepContent() != nullptr; });
        return fixture.window.onboarding()->stepContent();
    }
    ScanProgressPanel* panel() const {
        return step()->findChild<ScanProgressPanel*>(QStringLiteral("auditProgress"));
    }
    QPushButton* stopButton() const {
        ScanProgressPanel* shown = panel();
        // Null while no progress is shown; the destructor depends on this to tell whether there is
        // something to stop.
        return shown ? shown->findChild<QPushButton*>(QStringLiteral("stopScanButton")) : nullptr;
    }
    // Lets the home page answer, then polls the scan's progress until the
    // page named shows.
    bool showsCurrentURL() {
        answerHomePage();
        // Every try moves the clock on by a whole poll interval and then runs the pending work, so
        // each can bring fresh progress. The label exists from the start and is only hidden, so
        // its being unhidden is the sign.
        return processEventsUntil([&] {
            shell.main().advance(AppModel::pollInterval);
            shell.run();
            return !panel()->findChild<ElidedLabel*>(QStringLiteral("currentURL"))->isHidden();
        });
    }

    ShellFixture& shell;
    // Must stay above the window fixture: members are constructed in the order declared, and the
    // fixture's initialiser takes this promise's future.
    std::promise<void> homePage;
    bool answered = false;
    WindowFixture fixture;
};

TEST(MainWindowShell, TheFirstAuditsStopButtonStaysWhenThePageBeingFetchedShows) {
    ShellFixture shell;
    FirstAudit audit(shell);
    ASSERT_NE(audit.panel(), nullptr);
    // The address has to be hidden at the first measurement, or both would be taken in the same
    // state and the test would prove nothing.
    ASSERT_TRUE(audit.panel()->findChild<ElidedLabel*>(QStringLiteral("currentURL"))->isHidden());
    const QRect stop = placeIn(*audit.stopButton(), audit.fixture.window);
    ASSERT_TRUE(audit.showsCurrentURL());
    // The button is looked up again, so the comparison holds even if the panel was rebuilt in
    // between.
    EXPECT_EQ(placeIn(*audit.stopButton(), audit.fixture.window), stop);
}

TEST(MainWindowShellLooks, TheFirstAuditWithThePageBeingFetched) {
    testing::inEachLook([&](const testing::Look& look) {
        ShellFixture shell;
        FirstAudit audit(shell);
        ASSERT_TRUE(audit.showsCurrentURL());
        testing::saveAtWindowSizes(audit.fixture.window, "onboarding-first-audit", look);
    });
}

TEST(MainWindowShellLooks, OnePageIsCountedInTheSingular) {
    testing::inEachLook([&](const testing::Look& look) {
        ShellFixture shell;
        TwoWebsites websites(shell);
        // Each test site is one page.
        shell.model().setSection(AppModel::Section::pages);
        shell.run();
        FittingLabel* count = nullptr;
        // The pages are loaded after the section is switched, so the label may be missing or still
        // without texts; it is looked up again on each try, and both conditions have to hold.
        ASSERT_TRUE(processEventsUntil([&] {
            shell.run();
            count =
                websites.main().detail()->findChild<FittingLabel*>(QStringLiteral("pagesCount"));
            return count && !count->texts().isEmpty();
        }));
        // The label holds several wordings of the same count, the longer first; the singular has
        // to be right in both.
        EXPECT_EQ(count->texts(),
                  (QStringList{QStringLiteral("1 of 1 page"), QStringLiteral("1 page")}));
        testing::saveAtWindowSizes(websites.fixture.window, "shell-pages-one-page", look);

        shell.model().setSection(AppModel::Section::history);
        shell.run();
        const QLabel* pages = nullptr;
        ASSERT_TRUE(processEventsUntil([&] {
            shell.run();
            // The history section uses the same object name for its count, but here it is sought
            // as a plain QLabel with a single text.
            pages = websites.main().detail()->findChild<QLabel*>(QStringLiteral("pagesCount"));
            return pages != nullptr;
        }));
        EXPECT_EQ(pages->text(), QStringLiteral("1 page"));
        testing::saveAtWindowSizes(websites.fixture.window, "shell-history-one-page", look);
    });
}

TEST(MainWindowShellLooks, TheKeyboardFocusMarksOfTheToolbarAndTheSidebar) {
    testing::inEachLook([&](const testing::Look& look) {
        ShellFixture shell;
        TwoWebsites websites(shell, AppModel::Section::issues);
        MainWindow& window = websites.fixture.window;
        // Focus marks are normally drawn only in the active window, so being exposed is not enough
        // here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QToolButton* pages = websites.main().detail()->sectionSwitch()->segment(2);
        // Taken before the focus is set, so that the comparison counts only what the focus mark
        // adds.
        const QImage before = pages->grab().toImage();
        // The reason matters: styles and widgets can draw the mark for focus that came by keyboard
        // and leave it out after a click.
        pages->setFocus(Qt::TabFocusReason);
        // Width plus height is half the button's outline, so a mark has to stand out along at
        // least that much. A button of 80 by 24 needs 104 pixels at a contrast of 3 or more.
        EXPECT_GE(testing::pixelsStandingOut(before, pages->grab().toImage(), 3.0),
                  pages->width() + pages->height());
        testing::saveAtWindowSizes(window, "shell-focus-section-switch", look);
        websites.main().sidebar()->list()->setFocus(Qt::TabFocusReason);
        testing::saveAtWindowSizes(window, "shell-focus-sidebar", look);
    });
}

TEST(MainWindowShell, TheSidebarKeepsItsWidthBounds) {
    ShellFixture shell;
    WindowFixture fixture(shell);
    fixture.launch();
    QSplitter& splitter = *fixture.window.mainView()->splitter();
    EXPECT_EQ(fixture.window.mainView()->sidebar()->width(), 240);
    // One width below the bounds, one within and one above: 50 has to come out as at least 200,
    // and 900 as at most 340.
    for (const int wanted : {50, 240, 900}) {
        SCOPED_TRACE(wanted);
        // The two sizes add up to the splitter's width, so each request is for a definite sidebar
        // width and not just a proportion.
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
    // The message is stored while the sheet is up, but the alert holds back.
    EXPECT_EQ(fixture.alert(), nullptr);
    // The sheet goes with the message still stored: the alert comes up at once.
    fixture.window.newScan()->sheet()->hide();
    model.setShowingNewScan(false);
    shell.run();
    ASSERT_NE(fixture.alert(), nullptr);
    EXPECT_EQ(fixture.alert()->windowTitle(), QStringLiteral("Vantorel"));
    EXPECT_EQ(fixture.alert()->text(), QStringLiteral("The export could not be saved."));
    // Messages are shown as plain text, so one with markup in it, like the next, appears with its
    // tags as written.
    EXPECT_EQ(fixture.alert()->textFormat(), Qt::PlainText);

    // A newer message replaces the shown one; OK clears it.
    model.setLastError("<b>Something went wrong.</b> Try again.");
    // No run in between: the open box takes the new text while the model is being set, and no
    // second box is stacked on it.
    EXPECT_EQ(fixture.alert()->text(), QStringLiteral("<b>Something went wrong.</b> Try again."));
    // Kept so that the box raised later can be told from this one. Events are not processed in
    // between, so the old box still occupies its address and the comparison means something.
    QMessageBox* first = fixture.alert();
    first->button(QMessageBox::Ok)->click();
    EXPECT_EQ(model.lastError(), std::nullopt);
    // alert() turns null as soon as OK is clicked, although the box itself is deleted later.
    EXPECT_EQ(fixture.alert(), nullptr);

    // The same text stored again raises it again, also before the closed box is deleted.
    model.setLastError("<b>Something went wrong.</b> Try again.");
    ASSERT_NE(fixture.alert(), nullptr);
    EXPECT_NE(fixture.alert(), first);
    EXPECT_TRUE(fixture.alert()->isVisible());
    shell.run();
    // Clears the last message too, so the test does not end with a box open.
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
    // The address is refused only at the start and not while it is typed, so the click is what
    // brings up the error.
    sheet->startButton()->click();
    shell.run();
    EXPECT_EQ(sheet->errorLabel()->text(),
              QStringLiteral("Vantorel scans http and https websites, not ftp: addresses."));
    // An error about the address belongs to the sheet; it must not be raised as the window's alert
    // as well.
    EXPECT_EQ(fixture.alert(), nullptr);
    sheet->form()->advancedToggle()->click();
    shell.run();
    // The advanced options need more height; the sheet is fitted to them so that the screenshot
    // shows them whole together with the error.
    sheet->adjustSize();
    saveScreenshot(*sheet, QStringLiteral("shell-new-scan-error"));
}

} // namespace
} // namespace vantorel
