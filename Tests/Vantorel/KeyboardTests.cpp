// The keyboard as a Qt or GNOME user relies on it, in the application's
// windows on a real X server with a window manager: Return and Enter press
// the focused button or row, and the default button only where the focused
// control does not act on Return itself; a screen opens with its primary
// action focused, and the focus follows into Issues and out of onboarding;
// the window opens, and a website or screen that replaces the focused one
// leaves, the focus where the arrows act; a dialog opened from a sheet or
// the settings window gives the keys back to it when it closes, under
// openbox and xfwm4; Tab leaves the tables and stops only where a focus
// mark shows; Escape and Ctrl+W close the settings window; the sidebar's
// cursor stands on the selected website, and Delete and the menu keys ask
// to delete it.

#include <Tests/Support/LocalHTTPServer.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/RealDisplayTest.h>
#include <Tests/Vantorel/ScreenTesting.h>
#include <Tests/Vantorel/Settings/SettingsModelFixture.h>
#include <Tests/VantorelMCP/Support/ListenerFixture.h>
#include <Vantorel/AppMenus.h>
#include <Vantorel/Kit/Disclosure.h>
#include <Vantorel/MainWindow.h>
#include <Vantorel/Onboarding/OnboardingView.h>
#include <Vantorel/QtFileSaver.h>
#include <Vantorel/Screens/History/HistoryScreen.h>
#include <Vantorel/Screens/History/ScanComparisonView.h>
#include <Vantorel/Screens/Issues/IssuesScreen.h>
#include <Vantorel/Screens/Overview/OverviewScreen.h>
#include <Vantorel/Screens/Pages/PageDetail.h>
#include <Vantorel/Screens/Pages/PagesScreen.h>
#include <Vantorel/Settings/SettingsWindow.h>
#include <Vantorel/Shell/MainView.h>
#include <Vantorel/Shell/NewScanPresenter.h>
#include <Vantorel/Shell/NewScanSheet.h>
#include <Vantorel/Shell/ProjectDetailView.h>
#include <Vantorel/Shell/ProjectRow.h>
#include <Vantorel/Shell/ScanAddressForm.h>
#include <Vantorel/Shell/ScreenHost.h>
#include <Vantorel/Shell/Sidebar.h>
#include <VantorelMCP/Setup/MCPClientSetup.h>
#include <VantorelModel/Screens/SidebarState.h>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using Step = OnboardingFlow::Step;
using testing::processEventsUntil;

class Keyboard : public testing::RealDisplayTest {};

std::string name(const QWidget* widget) {
    if (!widget)
        return "nothing";
    const QString object = widget->objectName();
    return std::string(widget->metaObject()->className()) +
           (object.isEmpty() ? std::string() : " \"" + object.toStdString() + "\"");
}

// The title of the window that has the keyboard.
std::string focusWindowTitle() {
    const QWindow* window = QGuiApplication::focusWindow();
    return window ? "\"" + window->title().toStdString() + "\"" : std::string("no window");
}

std::string page(const std::string& head, const std::string& body) {
    return "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">" + head +
           "</head><body>" + body + "</body></html>";
}

// A site with findings: a page without a title and a link to one that is
// missing. With `hanging`, one page never answers, so its scan runs until
// it is stopped.
void routeSite(testing::LocalHTTPServer& site, bool hanging = false) {
    site.route("/", testing::Reply::html(
                        page("<title>The home page of a small test site</title>",
                             "<h1>Home</h1><a href=\"/untitled\">Untitled</a> "
                             "<a href=\"/missing\">Missing</a>" +
                                 std::string(hanging ? " <a href=\"/slow\">Slow</a>" : ""))));
    site.route("/untitled",
               testing::Reply::html(page("", "<h1>No title</h1><a href=\"/\">Home</a>")));
    if (hanging) {
        testing::Reply never;
        never.neverAnswer = true;
        site.route("/slow", never);
    }
}

// A key as the window system delivers it: to the window that has the
// keyboard, and there to its focused widget (or to the window itself).
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWindow* window = QGuiApplication::focusWindow();
    ASSERT_NE(window, nullptr) << "no window has the keyboard";
    QTest::keyClick(window, static_cast<Qt::Key>(key), modifiers);
}

// The window made active by the window manager, which may take a while on
// a loaded machine.
::testing::AssertionResult activate(QWidget& window) {
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window, 30000))
        return ::testing::AssertionFailure() << name(&window) << " did not become active";
    return ::testing::AssertionSuccess();
}

// Focus as Tab gives it, in a window the window manager made active.
::testing::AssertionResult focusByTab(QWidget* control) {
    if (!control)
        return ::testing::AssertionFailure() << "no control to focus";
    if (const auto active = activate(*control->window()); !active)
        return active;
    control->setFocus(Qt::TabFocusReason);
    if (!processEventsUntil([&] { return QApplication::focusWidget() == control; }, 5000))
        return ::testing::AssertionFailure() << name(control) << " did not take the focus; "
                                             << name(QApplication::focusWidget()) << " has it";
    return ::testing::AssertionSuccess();
}

// The exports' save dialog as the application has it, over the window the
// export was asked from, with each request counted; or, once `answer` is
// set, no dialog and that file chosen at once.
class CountingFileSaver final : public FileSaver {
public:
    void chooseSaveLocation(const std::filesystem::path& folder, const std::string& suggestedName,
                            ContentType type, Completion completion) override {
        ++asked;
        if (answer)
            completion(answer);
        else
            dialogs.chooseSaveLocation(folder, suggestedName, type, std::move(completion));
    }
    QtFileSaver dialogs;
    std::optional<std::filesystem::path> answer;
    int asked = 0;
};

// The main window over a model of local sites, shown and active, as a user
// finds it after the start.
class Desk {
public:
    explicit Desk(bool onboarded) {
        testing::application();
        // A caret that blinks would make a focused field look unfocused half the time.
        QApplication::setCursorFlashTime(0);
        routeSite(site);
        fixture.fileSaver = saver;
        open(onboarded);
    }
    ~Desk() {
        delete SettingsWindow::current();
        window.reset();
    }

    // Scans the address to its end; gives its website's id, which is selected.
    std::string scan(const std::string& address) {
        std::optional<std::string> started;
        model->startScan(address, std::nullopt,
                         [&](std::optional<std::string> id) { started = id.value_or("none"); });
        EXPECT_TRUE(processEventsUntil([&] { return started.has_value(); }, 30000));
        EXPECT_TRUE(processEventsUntil(
            [&] {
                const std::optional<std::string>& selected = model->selectedProjectID();
                const std::optional<ScanRecord> shown =
                    selected ? model->displayedScan(*selected) : std::nullopt;
                return shown && shown->id == started && shown->status == ScanStatus::completed;
            },
            60000))
            << model->lastError().value_or("");
        return model->selectedProjectID().value_or("");
    }

    // The window made active again with its screen on it, as the window
    // manager does after the start or when the user comes back to it: it
    // focuses whatever the window gives it.
    ::testing::AssertionResult activatedAgain() {
        QWidget elsewhere;
        elsewhere.setWindowTitle(QStringLiteral("Another window"));
        elsewhere.resize(200, 100);
        elsewhere.show();
        if (const auto active = activate(elsewhere); !active)
            return active;
        elsewhere.close();
        return activate(*window);
    }

    OnboardingView& onboarding() const { return *window->onboarding(); }

    // A control of the onboarding step on screen (by name, or the first of
    // its type), once the step is built.
    template <typename T = QPushButton>
    T* inStep(const char* objectName = nullptr) const {
        T* found = nullptr;
        processEventsUntil(
            [&] {
                QWidget* content = window->onboarding() ? onboarding().stepContent() : nullptr;
                if (content)
                    found = objectName ? content->findChild<T*>(QString::fromUtf8(objectName))
                                       : content->findChild<T*>();
                return found != nullptr;
            },
            10000);
        EXPECT_NE(found, nullptr) << (objectName ? objectName : "");
        return found;
    }

    bool onStep(const Step& step) const {
        return window->onboarding() && onboarding().rules().flow().step == step;
    }

    template <typename Screen>
    Screen* shown() const {
        ProjectDetailView* detail = window->mainView() ? window->mainView()->detail() : nullptr;
        return detail ? qobject_cast<Screen*>(detail->screenHost()->screen()) : nullptr;
    }

    // The section's screen, once it shows rows.
    template <typename Screen>
    Screen* showSection(AppModel::Section section) {
        model->setSection(section);
        EXPECT_TRUE(processEventsUntil(
            [&] { return shown<Screen>() && shown<Screen>()->table()->model()->rowCount() > 0; },
            30000));
        return shown<Screen>();
    }

    // The application quit and started again on what it stored: a new
    // model and main window, which the window manager activates while the
    // model still loads, as it does on a start, and which then shows the
    // websites.
    void relaunch() {
        window.reset();
        model.reset();
        auto worker = std::make_shared<WorkerPool>(1);
        std::promise<void> loaded;
        worker->run([held = loaded.get_future().share()] { held.wait(); });
        fixture.background = worker;
        open(true, [&] {
            EXPECT_FALSE(window->hasLaunched());
            loaded.set_value();
        });
    }

    // The New Scan sheet, open and active, with the address (the site's
    // unless given) typed.
    NewScanSheet* newScanWithAddress(std::optional<std::string> address = std::nullopt) {
        model->setShowingNewScan(true);
        NewScanSheet* sheet = nullptr;
        EXPECT_TRUE(processEventsUntil([&] {
            sheet = window->newScan()->sheet();
            return sheet && sheet->isVisible();
        }));
        if (!sheet || !activate(*sheet))
            return nullptr;
        QTest::keyClicks(sheet->form()->addressField(),
                         QString::fromStdString(address.value_or(site.url("/"))));
        return sheet;
    }

    // Onboarding's first audit of the address, started on the Add Website step.
    void startFirstAudit(const std::string& address) {
        auto* form = inStep<ScanAddressForm>();
        if (!form)
            return;
        QTest::keyClicks(form->addressField(), QString::fromStdString(address));
        inStep("startAudit")->click();
    }
    void startFirstAudit(const testing::LocalHTTPServer& audited) {
        startFirstAudit(audited.url("/"));
    }

    // Waits for the first audit's completion step.
    bool auditCompleted() const {
        return processEventsUntil(
            [&] {
                return std::holds_alternative<Step::Complete>(
                    onboarding().rules().flow().step.value);
            },
            60000);
    }

    // Two scans of the site compared from History: the sheet, loaded and active.
    ScanComparisonView* compareTwoScans() {
        scan(site.url("/"));
        scan(site.url("/"));
        model->setSection(AppModel::Section::history);
        HistoryScreen* history = nullptr;
        processEventsUntil(
            [&] {
                history = shown<HistoryScreen>();
                return history && history->list()->count() == 2;
            },
            30000);
        if (!history)
            return nullptr;
        history->list()->selectAll();
        history->findChild<QPushButton*>(QStringLiteral("compareButton"))->click();
        ScanComparisonView* sheet = nullptr;
        processEventsUntil(
            [&] {
                sheet = window->findChild<ScanComparisonView*>();
                return sheet && sheet->isVisible() &&
                       sheet->findChild<QPushButton*>(QStringLiteral("exportButton"))->isEnabled();
            },
            30000);
        if (!sheet || !activate(*sheet))
            return nullptr;
        return sheet;
    }

    SettingsWindow* openSettings() {
        window->menus()->settingsAction()->trigger();
        SettingsWindow* settings = nullptr;
        EXPECT_TRUE(processEventsUntil([&] {
            settings = SettingsWindow::current();
            return settings && settings->isVisible();
        }));
        if (!settings || !activate(*settings))
            return nullptr;
        return settings;
    }

    // The model on the fixture's store and the main window over it, shown
    // and active (then `onceActive` runs), and launched.
    void open(bool onboarded, const std::function<void()>& onceActive = {}) {
        model = fixture.make();
        model->setOnboardingComplete(onboarded);
        window = std::make_unique<MainWindow>(desktop.services(model));
        saver->dialogs.setParentWindow(window.get());
        window->show();
        EXPECT_TRUE(activate(*window));
        if (onceActive)
            onceActive();
        EXPECT_TRUE(processEventsUntil([&] { return window->hasLaunched(); }, 30000));
    }

    testing::LocalHTTPServer site;
    std::shared_ptr<CountingFileSaver> saver = std::make_shared<CountingFileSaver>();
    testing::SettingsModelFixture fixture;
    testing::FakeDesktop desktop;
    std::shared_ptr<AppModel> model;
    std::unique_ptr<MainWindow> window;
    // What a case expects, found while it opens its screen.
    std::string expected;
};

// One press of Return or Enter: where, with what focused, and what it does.
struct ReturnCase {
    const char* screen;
    const char* focus;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* outcome;
    bool onboarded;
    // Shows the screen and gives the control to focus, or nothingFocused()
    // for the screen as it opens, before any Tab or click.
    std::function<QWidget*(Desk&)> open;
    std::function<bool(const Desk&)> done;
};

constexpr Qt::KeyboardModifiers none = Qt::NoModifier;

// What a case's `open` gives for a press on the screen as it opens, with
// nothing in it focused: the window itself, made active again as the
// window manager leaves it.
QWidget* nothingFocused(Desk& desk) {
    return desk.window.get();
}

bool sheetClosedWithoutAStart(const Desk& desk) {
    return !desk.window->newScan()->sheet() && !desk.model->selectedProjectID() &&
           desk.model->projects().empty();
}

bool scanStarted(const Desk& desk) {
    return desk.model->selectedProjectID().has_value();
}

bool issuesOf(const Desk& desk, const std::string& code) {
    return desk.model->section() == AppModel::Section::issues && desk.model->issueCodeFilter() &&
           rawValue(*desk.model->issueCodeFilter()) == code;
}

// Issues shows with the focus in its table, where the arrows walk the rows.
bool issuesTableHasFocus(const Desk& desk) {
    const IssuesScreen* issues = desk.shown<IssuesScreen>();
    return issues && QApplication::focusWidget() == issues->table();
}

std::vector<ReturnCase> returnCases() {
    const auto cancel = [](Desk& desk) -> QWidget* {
        NewScanSheet* sheet = desk.newScanWithAddress();
        return sheet ? sheet->cancelButton() : nullptr;
    };
    const auto welcome = [](Desk& desk) -> QWidget* {
        return desk.inStep("connectAgent") ? nothingFocused(desk) : nullptr;
    };
    const auto explore = [](Desk& desk) -> QWidget* {
        desk.scan(desk.site.url("/"));
        QPushButton* button = nullptr;
        processEventsUntil(
            [&] {
                OverviewScreen* overview = desk.shown<OverviewScreen>();
                button = overview
                             ? overview->findChild<QPushButton*>(QStringLiteral("startHereAction"))
                             : nullptr;
                return button != nullptr;
            },
            30000);
        return button;
    };
    const auto exploredIssues = [](const Desk& desk) {
        return desk.model->section() == AppModel::Section::issues &&
               desk.model->issueCodeFilter().has_value() && issuesTableHasFocus(desk);
    };
    return {
        {"New Scan", "Cancel", Qt::Key_Return, none, "closes the sheet and starts nothing", true,
         cancel, sheetClosedWithoutAStart},
        {"New Scan", "Cancel", Qt::Key_Enter, Qt::KeypadModifier,
         "closes the sheet and starts nothing", true, cancel, sheetClosedWithoutAStart},
        {"New Scan", "the address", Qt::Key_Return, none, "starts the scan", true,
         [](Desk& desk) -> QWidget* {
             NewScanSheet* sheet = desk.newScanWithAddress();
             return sheet ? sheet->form()->addressField() : nullptr;
         },
         scanStarted},
        {"New Scan", "the Render JavaScript check box", Qt::Key_Return, none,
         "starts the scan (the default button)", true,
         [](Desk& desk) -> QWidget* {
             NewScanSheet* sheet = desk.newScanWithAddress();
             if (!sheet)
                 return nullptr;
             sheet->form()->advancedDisclosure()->setExpanded(true);
             return sheet->form()->renderSwitch();
         },
         scanStarted},
        {"welcome", "Scan in Vantorel", Qt::Key_Return, none, "opens Add your first website", false,
         [](Desk& desk) -> QWidget* { return desk.inStep("scanHere"); },
         [](const Desk& desk) { return desk.onStep({Step::AddWebsite{}}); }},
        {"welcome", "nothing yet", Qt::Key_Return, none, "connects an agent", false, welcome,
         [](const Desk& desk) { return desk.onStep({Step::ConnectAgent{}}); }},
        {"welcome", "nothing yet", Qt::Key_Enter, Qt::KeypadModifier, "connects an agent", false,
         welcome, [](const Desk& desk) { return desk.onStep({Step::ConnectAgent{}}); }},
        {"Connect your AI agent", "Skip and Scan in Vantorel", Qt::Key_Return, none,
         "goes on without copying", false,
         [](Desk& desk) -> QWidget* {
             desk.inStep("connectAgent")->click();
             return desk.inStep("skip");
         },
         [](const Desk& desk) {
             return desk.onStep({Step::AddWebsite{}}) && desk.desktop.clipboard->copies.empty();
         }},
        {"the first audit's result", "nothing yet", Qt::Key_Return, none,
         "explores the issues (to the agent step first)", false,
         [](Desk& desk) -> QWidget* {
             desk.inStep("scanHere")->click();
             desk.startFirstAudit(desk.site);
             desk.auditCompleted();
             return desk.inStep("startHereAction") ? nothingFocused(desk) : nullptr;
         },
         [](const Desk& desk) { return desk.onStep({Step::ConnectAgent{}}); }},
        {"Overview", "Explore Issues", Qt::Key_Return, none,
         "shows the issue in Issues, its table focused", true, explore, exploredIssues},
        {"Overview", "Explore Issues", Qt::Key_Enter, Qt::KeypadModifier,
         "shows the issue in Issues, its table focused", true, explore, exploredIssues},
        {"Overview", "an issue row", Qt::Key_Return, none,
         "shows the row's issue in Issues, its table focused", true,
         [](Desk& desk) -> QWidget* {
             desk.scan(desk.site.url("/"));
             QWidget* row = nullptr;
             processEventsUntil(
                 [&] {
                     OverviewScreen* overview = desk.shown<OverviewScreen>();
                     row = overview ? overview->findChild<QWidget*>(QStringLiteral("issueRow"))
                                    : nullptr;
                     return row != nullptr;
                 },
                 30000);
             if (row)
                 desk.expected = row->property("issueCode").toString().toStdString();
             return row;
         },
         [](const Desk& desk) {
             return issuesOf(desk, desk.expected) && issuesTableHasFocus(desk);
         }},
        {"New Scan", "Advanced options", Qt::Key_Return, none, "opens the advanced options", true,
         [](Desk& desk) -> QWidget* {
             NewScanSheet* sheet = desk.newScanWithAddress();
             return sheet ? sheet->form()->advancedDisclosure()->toggleButton() : nullptr;
         },
         [](const Desk& desk) {
             const NewScanSheet* sheet = desk.window->newScan()->sheet();
             return sheet && sheet->form()->advancedDisclosure()->isExpanded() &&
                    desk.model->projects().empty();
         }},
        {"Connect your AI agent", "nothing yet", Qt::Key_Return, none,
         "copies the command (the default button)", false,
         [](Desk& desk) -> QWidget* {
             desk.inStep("connectAgent")->click();
             return desk.inStep("skip") ? nothingFocused(desk) : nullptr;
         },
         [](const Desk& desk) { return !desk.desktop.clipboard->copies.empty(); }},
        {"Connect your AI agent", "the website to test", Qt::Key_Return, none,
         "copies the test prompt for that website, not the command", false,
         [](Desk& desk) -> QWidget* {
             desk.inStep("connectAgent")->click();
             auto* site = desk.inStep<QLineEdit>("site");
             if (site)
                 QTest::keyClicks(site, QStringLiteral("shop.example"));
             return site;
         },
         [](const Desk& desk) {
             return desk.desktop.clipboard->copies.size() == 1 &&
                    desk.desktop.clipboard->lastText() ==
                        MCPClientSetup::testPrompt(std::string("shop.example"));
         }},
        {"a first audit the site did not answer", "nothing yet", Qt::Key_Return, none,
         "tries again", false,
         [](Desk& desk) -> QWidget* {
             desk.inStep("scanHere")->click();
             desk.startFirstAudit("http://127.0.0.1:" + std::to_string(testing::unusedPort()) +
                                  "/");
             desk.auditCompleted();
             return desk.inStep("tryAgain") ? nothingFocused(desk) : nullptr;
         },
         [](const Desk& desk) { return desk.onStep({Step::AddWebsite{}}); }},
        {"History", "Show Scan…", Qt::Key_Return, none, "shows the selected scan, not Compare",
         true,
         [](Desk& desk) -> QWidget* {
             desk.scan(desk.site.url("/"));
             desk.scan(desk.site.url("/"));
             desk.model->setSection(AppModel::Section::history);
             HistoryScreen* history = nullptr;
             processEventsUntil(
                 [&] {
                     history = desk.shown<HistoryScreen>();
                     return history && history->list()->count() == 2;
                 },
                 30000);
             if (!history)
                 return nullptr;
             history->list()->setCurrentRow(1);
             return history->findChild<QPushButton*>(QStringLiteral("showScanButton"));
         },
         [](const Desk& desk) {
             const auto& selected = desk.model->selectedProjectID();
             return selected && desk.model->pinnedScanID().contains(*selected) &&
                    !desk.window->findChild<QWidget*>(QStringLiteral("comparisonSheet"));
         }},
        {"Settings, MCP", "Apply", Qt::Key_Return, none, "applies the port typed", true,
         [](Desk& desk) -> QWidget* {
             SettingsWindow* settings = desk.openSettings();
             if (!settings)
                 return nullptr;
             auto* port = settings->findChild<QLineEdit*>(QStringLiteral("port"));
             if (!focusByTab(port))
                 return nullptr;
             port->selectAll();
             QTest::keyClicks(port, QStringLiteral("18555"));
             return settings->findChild<QPushButton*>(QStringLiteral("applyPort"));
         },
         [](const Desk& desk) { return desk.fixture.controller->policy().port == 18555; }},
    };
}

// One case from its screen to its outcome. A control that is missing or
// does not take the focus, or a window that does not become active again,
// fails the case: it never counts as a press with nothing focused.
void pressReturn(const ReturnCase& c) {
    Desk desk(c.onboarded);
    QWidget* control = c.open(desk);
    if (!control) {
        ADD_FAILURE() << "the control to focus is missing";
        return;
    }
    const ::testing::AssertionResult ready =
        control == desk.window.get() ? desk.activatedAgain() : focusByTab(control);
    if (!ready) {
        ADD_FAILURE() << ready.message();
        return;
    }
    const std::string focused = name(QApplication::focusWidget());
    press(c.key, c.modifiers);
    EXPECT_TRUE(processEventsUntil([&] { return c.done(desk); }, 10000))
        << "with " << focused << " focused";
}

std::string caseName(const ReturnCase& c) {
    return std::string(c.screen) + ", " + c.focus + ", " +
           (c.key == Qt::Key_Return ? "Return" : "keypad Enter") + ": " + c.outcome;
}

TEST_F(Keyboard, ReturnAndEnterPressTheFocusedControlElseTheDefaultButton) {
    if (reportedFromRealDisplay())
        return;
    for (const ReturnCase& c : returnCases()) {
        SCOPED_TRACE(caseName(c));
        pressReturn(c);
    }
}

// The cases above cannot pass without pressing what they name.
TEST_F(Keyboard, ACaseFailsWhenItsControlIsMissingOrTakesNoFocus) {
    if (reportedFromRealDisplay())
        return;
    // Whatever the press does, the outcome holds: only the control can fail the case.
    const auto anyOutcome = [](const Desk&) { return true; };
    const std::pair<ReturnCase, const char*> cases[] = {
        {{"the main window", "a control that is gone", Qt::Key_Return, none, "fails", true,
          [](Desk&) -> QWidget* { return nullptr; }, anyOutcome},
         "missing"},
        {{"the main window", "a disabled button", Qt::Key_Return, none, "fails", true,
          [](Desk& desk) -> QWidget* {
              auto* button = new QPushButton(QStringLiteral("Disabled"), desk.window.get());
              button->setEnabled(false);
              button->show();
              return button;
          },
          anyOutcome},
         "did not take the focus"},
    };
    for (const auto& [c, failure] : cases) {
        SCOPED_TRACE(caseName(c));
        EXPECT_NONFATAL_FAILURE(pressReturn(c), failure);
    }
}

// A dialog opened from a sheet or from the settings window, by the keys.
struct DialogCase {
    const char* name;
    // Opens the window and the dialog from it; gives the window.
    std::function<QWidget*(Desk&)> open;
    // The save dialog of exports asked for on the way.
    int savesAsked;
};

// Export on the comparison sheet focused and pressed with the key.
QWidget* exportFromTheComparison(Desk& desk, int key, Qt::KeyboardModifiers modifiers) {
    const QPointer<ScanComparisonView> sheet = desk.compareTwoScans();
    if (!sheet || !focusByTab(sheet->findChild<QPushButton*>(QStringLiteral("exportButton"))))
        return nullptr;
    press(key, modifiers);
    processEventsUntil([&] { return !sheet; }, 500);
    if (!sheet)
        ADD_FAILURE() << "the key closed the sheet";
    return sheet.data();
}

// A question of the settings window's MCP tab, asked by a key on its control.
QWidget* askInSettings(Desk& desk, const char* control, int key) {
    const QPointer<SettingsWindow> settings = desk.openSettings();
    if (!settings)
        return nullptr;
    auto* button = settings->findChild<QAbstractButton*>(QString::fromUtf8(control));
    if (!focusByTab(button))
        return nullptr;
    press(key);
    return settings.data();
}

std::vector<DialogCase> dialogCases() {
    return {
        {"the comparison's save dialog, by Return on Export",
         [](Desk& desk) { return exportFromTheComparison(desk, Qt::Key_Return, none); }, 1},
        {"the comparison's save dialog, by keypad Enter on Export",
         [](Desk& desk) {
             return exportFromTheComparison(desk, Qt::Key_Enter, Qt::KeypadModifier);
         },
         1},
        {"the alert of a comparison export that could not be saved",
         [](Desk& desk) {
             desk.saver->answer = std::filesystem::path("/nonexistent-folder/comparison.json");
             return exportFromTheComparison(desk, Qt::Key_Return, none);
         },
         1},
        {"the settings window's question before the token is regenerated",
         [](Desk& desk) {
             desk.fixture.controller->setRequireAuth(true);
             return askInSettings(desk, "regenerateToken", Qt::Key_Return);
         },
         0},
        {"the settings window's question before other devices may connect",
         [](Desk& desk) { return askInSettings(desk, "allowNetwork", Qt::Key_Space); }, 0},
    };
}

// Each dialog opens over the window it was opened from and gives the
// keyboard back to it when it closes, whatever the window manager does:
// Tab and Escape act there, and then the menus of the main window.
void expectEachDialogGivesTheKeysBack() {
    for (const DialogCase& c : dialogCases()) {
        SCOPED_TRACE(c.name);
        [&] {
            Desk desk(true);
            const QPointer<QWidget> owner = c.open(desk);
            ASSERT_FALSE(owner.isNull()) << "no window to open the dialog from";
            QPointer<QDialog> dialog;
            ASSERT_TRUE(processEventsUntil([&] {
                dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                return dialog && dialog != owner && dialog->isVisible();
            })) << "no dialog";
            EXPECT_EQ(desk.saver->asked, c.savesAsked);
            ASSERT_NE(dialog->parentWidget(), nullptr);
            EXPECT_EQ(dialog->parentWidget()->window(), owner.data())
                << "the dialog belongs to " << name(dialog->parentWidget()->window());
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, 30000));

            // Through the X server, to whichever window has the keyboard.
            testing::pressOnDisplay(QStringLiteral("Escape"));
            ASSERT_TRUE(processEventsUntil([&] { return !dialog || !dialog->isVisible(); }))
                << "Escape leaves the dialog open";
            ASSERT_FALSE(owner.isNull());
            EXPECT_TRUE(owner->isVisible()) << "the window the dialog came from closed with it";
            ASSERT_TRUE(processEventsUntil(
                [&] { return QGuiApplication::focusWindow() == owner->windowHandle(); }, 10000))
                << "the keyboard went to " << focusWindowTitle();
            const QWidget* before = QApplication::focusWidget();
            testing::pressOnDisplay(QStringLiteral("Tab"));
            EXPECT_TRUE(processEventsUntil([&] {
                const QWidget* now = QApplication::focusWidget();
                return now && now != before && owner->isAncestorOf(now);
            })) << "Tab does nothing";
            const std::string ownerName = name(owner);
            testing::pressOnDisplay(QStringLiteral("Escape"));
            EXPECT_TRUE(processEventsUntil([&] { return !owner || !owner->isVisible(); }))
                << "Escape leaves " << name(owner) << " open";
            ASSERT_TRUE(processEventsUntil(
                [&] { return QGuiApplication::focusWindow() == desk.window->windowHandle(); },
                10000))
                << "the keyboard went to " << focusWindowTitle() << " when " << ownerName
                << " closed";
            testing::pressOnDisplay(QStringLiteral("alt+f"));
            EXPECT_TRUE(processEventsUntil([] {
                return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
            })) << "the File menu does not open";
            if (QWidget* menu = QApplication::activePopupWidget())
                menu->close();
        }();
    }
}

TEST_F(Keyboard, ADialogFromASheetOrTheSettingsGivesTheKeysBackToItWhenItCloses) {
    if (reportedFromRealDisplay())
        return;
    expectEachDialogGivesTheKeysBack();
}

// Under xfwm4, which activates the window it chooses when a dialog closes:
// the main window below a sheet, say, which the sheet blocks.
class KeyboardUnderXfwm4 : public testing::RealDisplayTest {
public:
    static void SetUpTestSuite() { setUpTestSuiteUnder(testing::WindowManager::xfwm4); }
};

TEST_F(KeyboardUnderXfwm4, ADialogFromASheetOrTheSettingsGivesTheKeysBackToItWhenItCloses) {
    if (reportedFromRealDisplay())
        return;
    expectEachDialogGivesTheKeysBack();
}

// When the agent connects, "Continue" takes the focus from the copy; the
// step then moves on by itself to the main window, which opens with the
// explored issue's table focused, so the keys act at once.
TEST_F(Keyboard, AnAgentConnectingFocusesContinueAndTheMainWindowOpensFocused) {
    if (reportedFromRealDisplay())
        return;
    Desk desk(false);
    desk.inStep("scanHere")->click();
    desk.startFirstAudit(desk.site);
    ASSERT_TRUE(desk.auditCompleted());
    desk.inStep("startHereAction")->click();
    ASSERT_TRUE(processEventsUntil([&] { return desk.onStep({Step::ConnectAgent{}}); }));
    ASSERT_TRUE(focusByTab(desk.inStep("copyConfiguration")));
    auto* next = desk.inStep("continue");
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->isVisible());

    desk.fixture.mcp.report({MCPServerPhase::Listening{desk.fixture.controller->policy().port}});
    desk.fixture.controller->recordToolCall("list_scans");
    // Before the step moves on by itself, a moment later.
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), next) << name(QApplication::focusWidget());

    EXPECT_TRUE(processEventsUntil(
        [&] { return desk.model->onboardingComplete() && issuesTableHasFocus(desk); }, 30000))
        << name(QApplication::focusWidget()) << " has the focus";
}

// The widgets Tab stops at from where the focus is, once round the window
// (or up to `limit` stops).
std::vector<QWidget*> tabLap(int limit = 80) {
    std::vector<QWidget*> stops;
    for (int count = 0; count < limit; ++count) {
        press(Qt::Key_Tab);
        QWidget* stop = QApplication::focusWidget();
        if (!stop || (!stops.empty() && stop == stops.front()))
            break;
        stops.push_back(stop);
    }
    return stops;
}

// Whether the control looks different with the focus that Tab gave it
// than without: a stop the user can see.
bool showsFocus(QWidget& control) {
    const QImage focused = control.grab().toImage();
    control.clearFocus();
    QApplication::processEvents();
    const QImage unfocused = control.grab().toImage();
    control.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    return focused != unfocused;
}

// Once round the window from where the focus is: every stop, `control`
// among them, shows that it has the focus.
void expectEveryStopShowsFocus(const char* where, QWidget* control) {
    SCOPED_TRACE(where);
    const std::vector<QWidget*> stops = tabLap();
    EXPECT_NE(std::find(stops.begin(), stops.end(), control), stops.end())
        << "Tab never reaches " << name(control);
    for (QWidget* stop : stops) {
        stop->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(qobject_cast<QScrollArea*>(stop), nullptr)
            << name(stop) << ": a scroll area that only holds the page is a stop";
        EXPECT_TRUE(showsFocus(*stop)) << name(stop) << " shows no focus";
    }
}

TEST_F(Keyboard, EveryTabStopOfOnboardingAndItsResultShowsItsFocus) {
    if (reportedFromRealDisplay())
        return;
    testing::LocalHTTPServer slowSite;
    routeSite(slowSite, true);
    Desk desk(false);
    expectEveryStopShowsFocus("welcome", desk.inStep("connectAgent"));
    desk.inStep("connectAgent")->click();
    expectEveryStopShowsFocus("connect your agent", desk.inStep("skip"));
    desk.inStep("skip")->click();
    expectEveryStopShowsFocus("add your first website",
                              desk.inStep<ScanAddressForm>()->addressField());
    desk.startFirstAudit(slowSite);
    ASSERT_TRUE(processEventsUntil([&] { return slowSite.requestCount("/slow") > 0; }, 30000))
        << desk.model->lastError().value_or("");
    expectEveryStopShowsFocus("your first audit", desk.inStep("stopScanButton"));
    desk.inStep("stopScanButton")->click();
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return std::holds_alternative<Step::Complete>(
                desk.onboarding().rules().flow().step.value);
        },
        30000));
    expectEveryStopShowsFocus("the audit's result", desk.inStep("startHereAction"));
}

// A table of rows and the search field of its screen.
struct TableScreen {
    const char* name;
    std::function<QWidget*(Desk&)> open;
    std::function<QTableView*(Desk&)> table;
    std::function<QLineEdit*(Desk&)> search;
};

std::vector<TableScreen> tableScreens() {
    return {
        {"Issues",
         [](Desk& desk) -> QWidget* {
             return desk.showSection<IssuesScreen>(AppModel::Section::issues);
         },
         [](Desk& desk) { return desk.shown<IssuesScreen>()->table(); },
         [](Desk& desk) { return desk.shown<IssuesScreen>()->searchField(); }},
        {"Pages",
         [](Desk& desk) -> QWidget* {
             return desk.showSection<PagesScreen>(AppModel::Section::pages);
         },
         [](Desk& desk) { return desk.shown<PagesScreen>()->table(); },
         [](Desk& desk) { return desk.shown<PagesScreen>()->searchField(); }},
    };
}

TEST_F(Keyboard, TabLeavesTheTablesWhoseRowsTheArrowsWalk) {
    if (reportedFromRealDisplay())
        return;
    Desk desk(true);
    desk.scan(desk.site.url("/"));
    for (const TableScreen& screen : tableScreens()) {
        SCOPED_TRACE(screen.name);
        [&] {
            QWidget* shown = screen.open(desk);
            ASSERT_NE(shown, nullptr);
            QTableView* table = screen.table(desk);
            ASSERT_GE(table->model()->rowCount(), 2);
            table->setCurrentIndex(table->model()->index(0, 0));

            ASSERT_TRUE(focusByTab(table));
            press(Qt::Key_Down);
            EXPECT_EQ(QApplication::focusWidget(), table);
            EXPECT_EQ(table->currentIndex().row(), 1) << "Down moves to the next row";
            for (const auto& [key, modifiers] : {std::pair{Qt::Key_Tab, Qt::NoModifier},
                                                 std::pair{Qt::Key_Backtab, Qt::ShiftModifier}}) {
                ASSERT_TRUE(focusByTab(table));
                press(key, modifiers);
                QWidget* next = QApplication::focusWidget();
                EXPECT_TRUE(next && next != table && !table->isAncestorOf(next))
                    << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab") << " stays in the table";
            }

            // From the search field at the toolbar's end, Tab goes down into the
            // screen and reaches the table before anything outside it.
            ASSERT_TRUE(focusByTab(screen.search(desk)));
            std::vector<std::string> outside;
            bool reached = false;
            for (int count = 0; count < 40 && !reached; ++count) {
                press(Qt::Key_Tab);
                QWidget* stop = QApplication::focusWidget();
                reached = stop == table;
                if (!reached && !shown->isAncestorOf(stop))
                    outside.push_back(name(stop));
            }
            EXPECT_TRUE(reached);
            EXPECT_EQ(outside, std::vector<std::string>{})
                << "the field comes after the table in the Tab order";
        }();
    }
}

// Where the focus is after the window opened, or after what had it gave
// way to another website or screen: the control a user expects.
struct FocusAfterCase {
    const char* name;
    // Brings the change about; gives the control that is to have the focus.
    std::function<QWidget*(Desk&, const testing::LocalHTTPServer& other)> change;
};

QWidget* websiteList(const Desk& desk) {
    return desk.window->mainView()->sidebar()->list();
}

// The New Scan sheet adds the other site while the screen's table has the focus.
QWidget* newWebsiteFrom(Desk& desk, const testing::LocalHTTPServer& other,
                        const TableScreen& screen) {
    desk.scan(desk.site.url("/"));
    if (!screen.open(desk) || !focusByTab(screen.table(desk)))
        return nullptr;
    NewScanSheet* sheet = desk.newScanWithAddress(other.url("/"));
    if (!sheet || !focusByTab(sheet->form()->addressField()))
        return nullptr;
    press(Qt::Key_Return);
    EXPECT_TRUE(processEventsUntil([&] { return !desk.window->newScan()->sheet(); }, 10000))
        << "the sheet stays open";
    EXPECT_TRUE(processEventsUntil([&] { return desk.model->projects().size() == 2; }, 30000));
    return websiteList(desk);
}

std::vector<FocusAfterCase> focusAfterCases() {
    return {
        {"the window opened again: the selected website",
         [](Desk& desk, const testing::LocalHTTPServer& other) -> QWidget* {
             desk.scan(desk.site.url("/"));
             desk.scan(other.url("/"));
             desk.relaunch();
             return websiteList(desk);
         }},
        {"New Scan added a website while Issues had the focus: the new website",
         [](Desk& desk, const testing::LocalHTTPServer& other) {
             return newWebsiteFrom(desk, other, tableScreens()[0]);
         }},
        {"New Scan added a website while Pages had the focus: the new website",
         [](Desk& desk, const testing::LocalHTTPServer& other) {
             return newWebsiteFrom(desk, other, tableScreens()[1]);
         }},
        {"the Overview in place of a focused Issues table: the selected website",
         [](Desk& desk, const testing::LocalHTTPServer& other) -> QWidget* {
             desk.scan(desk.site.url("/"));
             desk.scan(other.url("/"));
             if (!focusByTab(desk.showSection<IssuesScreen>(AppModel::Section::issues)->table()))
                 return nullptr;
             desk.model->setSection(AppModel::Section::overview);
             EXPECT_TRUE(processEventsUntil([&] { return desk.shown<OverviewScreen>(); }));
             return websiteList(desk);
         }},
        {"Pages in place of a focused Issues table: the pages table",
         [](Desk& desk, const testing::LocalHTTPServer&) -> QWidget* {
             desk.scan(desk.site.url("/"));
             if (!focusByTab(desk.showSection<IssuesScreen>(AppModel::Section::issues)->table()))
                 return nullptr;
             return desk.showSection<PagesScreen>(AppModel::Section::pages)->table();
         }},
    };
}

// The arrows act at once, without a Tab or a click first: the focus is on
// the control, in the window that has the keyboard, and Down or Up moves
// its current row (the sidebar's selects that website).
TEST_F(Keyboard, TheWindowOpensAndAReplacedScreenLeavesTheFocusWhereTheArrowsAct) {
    if (reportedFromRealDisplay())
        return;
    for (const FocusAfterCase& c : focusAfterCases()) {
        SCOPED_TRACE(c.name);
        [&] {
            testing::LocalHTTPServer other;
            routeSite(other);
            Desk desk(true);
            QWidget* expected = c.change(desk, other);
            ASSERT_NE(expected, nullptr) << "the change did not come about";
            auto* view = qobject_cast<QAbstractItemView*>(expected);
            ASSERT_NE(view, nullptr);
            // The list follows the model on its next redraw.
            ASSERT_TRUE(processEventsUntil([&] { return view->model()->rowCount() >= 2; }))
                << view->model()->rowCount() << " rows";
            ASSERT_TRUE(processEventsUntil(
                [&] {
                    return QGuiApplication::focusWindow() == desk.window->windowHandle() &&
                           QApplication::focusWidget() == expected;
                },
                10000))
                << name(QApplication::focusWidget()) << " has the focus, in " << focusWindowTitle();
            const int row = view->currentIndex().row();
            const std::optional<std::string> selected = desk.model->selectedProjectID();
            testing::pressOnDisplay(QString::fromLatin1(row > 0 ? "Up" : "Down"));
            EXPECT_TRUE(processEventsUntil([&] { return view->currentIndex().row() != row; }))
                << "the arrow does nothing";
            if (expected == websiteList(desk)) {
                EXPECT_TRUE(processEventsUntil([&] {
                    return desk.model->selectedProjectID() != selected;
                })) << "the cursor moved, the selection did not";
            }
        }();
    }
}

TEST_F(Keyboard, EscapeAndCtrlWCloseTheSettingsWindowAsItsCloseButtonDoes) {
    if (reportedFromRealDisplay())
        return;
    struct Way {
        const char* name;
        std::function<void(SettingsWindow&)> close;
    };
    const std::vector<Way> ways = {
        {"its close button", [](SettingsWindow& window) { window.windowHandle()->close(); }},
        {"Escape", [](SettingsWindow&) { press(Qt::Key_Escape); }},
        {"Ctrl+W", [](SettingsWindow&) { press(Qt::Key_W, Qt::ControlModifier); }},
    };
    // What the window shows when it opens again: the port and a crawler field.
    std::optional<std::pair<QString, QString>> afterCloseButton;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way to its end, whatever the one before it did.
        [&] {
            Desk desk(true);
            SettingsWindow* settings = desk.openSettings();
            ASSERT_NE(settings, nullptr);
            // An edit on each of two tabs, neither applied.
            auto* port = settings->findChild<QLineEdit*>(QStringLiteral("port"));
            ASSERT_TRUE(focusByTab(port));
            port->selectAll();
            QTest::keyClicks(port, QStringLiteral("18555"));
            settings->tabs()->setCurrentIndex(1);
            auto* crawlerField = settings->tabs()->currentWidget()->findChild<QLineEdit*>();
            ASSERT_TRUE(focusByTab(crawlerField));
            crawlerField->selectAll();
            QTest::keyClicks(crawlerField, QStringLiteral("7"));

            way.close(*settings);
            ASSERT_TRUE(processEventsUntil([] { return SettingsWindow::current() == nullptr; }))
                << "the window stays open";
            SettingsWindow* again = desk.openSettings();
            ASSERT_NE(again, nullptr);
            const std::pair<QString, QString> shown{
                again->findChild<QLineEdit*>(QStringLiteral("port"))->text(),
                again->tabs()->widget(1)->findChild<QLineEdit*>()->text()};
            if (!afterCloseButton)
                afterCloseButton = shown;
            EXPECT_EQ(shown, *afterCloseButton);
        }();
    }
}

// Websites of three local sites, the middle one selected.
struct ThreeWebsites {
    ThreeWebsites()
        : desk(true) {
        for (testing::LocalHTTPServer* site : {&first, &second})
            routeSite(*site);
        for (const testing::LocalHTTPServer* site : {&desk.site, &first, &second})
            desk.scan(site->url("/"));
        sidebar = desk.window->mainView()->sidebar();
        list = sidebar->list();
        // The list follows the model on its next redraw.
        EXPECT_TRUE(processEventsUntil([&] { return list->count() == 3; }));
        // As New Scan, a command or another screen would select it.
        middle = desk.model->projects()[1];
        desk.model->setSelectedProjectID(middle.id);
        EXPECT_TRUE(processEventsUntil([&] { return list->item(1)->isSelected(); }));
    }

    testing::LocalHTTPServer first;
    testing::LocalHTTPServer second;
    Desk desk;
    Sidebar* sidebar = nullptr;
    QListWidget* list = nullptr;
    Project middle;
};

TEST_F(Keyboard, TheSidebarsCursorFollowsTheSelectedWebsite) {
    if (reportedFromRealDisplay())
        return;
    ThreeWebsites websites;
    QListWidget& list = *websites.list;
    // Back into the list from the bar below it.
    ASSERT_TRUE(focusByTab(websites.sidebar->newScanButton()));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), &list);
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_TRUE(websites.sidebar->row(1)->isFocusMarked());
    EXPECT_FALSE(websites.sidebar->row(0)->isFocusMarked());
    press(Qt::Key_Down);
    EXPECT_EQ(websites.desk.model->selectedProjectID(), websites.desk.model->projects()[2].id)
        << "Down goes on from the selected website";
}

TEST_F(Keyboard, DeleteAndTheMenuKeysAskToDeleteTheSelectedWebsite) {
    if (reportedFromRealDisplay())
        return;
    struct Way {
        const char* name;
        std::function<void()> press;
        bool throughMenu;
    };
    const std::vector<Way> ways = {
        {"Delete", [] { press(Qt::Key_Delete); }, false},
        {"the menu key", [] { testing::pressOnDisplay(QStringLiteral("Menu")); }, true},
        {"Shift+F10", [] { press(Qt::Key_F10, Qt::ShiftModifier); }, true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        [&] {
            ThreeWebsites websites;
            Sidebar& sidebar = *websites.sidebar;
            ASSERT_TRUE(focusByTab(websites.list));
            way.press();
            if (way.throughMenu) {
                QMenu* menu = nullptr;
                ASSERT_TRUE(processEventsUntil([&] {
                    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    return menu != nullptr;
                })) << "no menu";
                QAction* remove = menu->actions().last();
                EXPECT_EQ(remove->text(), QString::fromUtf8(SidebarState::deleteTitle));
                menu->setActiveAction(remove);
                press(Qt::Key_Return);
            }
            ASSERT_TRUE(processEventsUntil([&] {
                return sidebar.deletionDialog() && sidebar.deletionDialog()->isVisible();
            })) << "no deletion dialog";
            EXPECT_EQ(sidebar.pendingDelete().value_or(Project{}).id, websites.middle.id);
            EXPECT_EQ(sidebar.deletionDialog()->text().toStdString(),
                      SidebarState::deleteConfirmationTitle(websites.middle,
                                                            websites.desk.model->projects()));
            sidebar.deletionDialog()->reject();
            ASSERT_TRUE(processEventsUntil([&] { return !sidebar.deletionDialog(); }));
            EXPECT_EQ(websites.desk.model->projects().size(), 3u) << "cancelled, yet deleted";
        }();
    }
}

} // namespace
} // namespace vantorel
