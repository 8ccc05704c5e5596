// The application's start-up and main window: the failure screens, a start
// under a test harness, a second instance, the menu commands, and the
// sidebar's note on MCP settings that could not be read.

#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Tests/VantorelMCP/Support/ListenerFixture.h>
#include <Vantorel/AppMenus.h>
#include <Vantorel/MainWindow.h>
#include <Vantorel/QtMainExecutor.h>
#include <Vantorel/Settings/SettingsWindow.h>
#include <Vantorel/Shell/MCPSettingsLostNote.h>
#include <Vantorel/Shell/MCPStatusIndicator.h>
#include <Vantorel/Shell/MainView.h>
#include <Vantorel/Shell/Sidebar.h>
#include <Vantorel/VantorelApp.h>
#include <VantorelCrawler/Transport/CurlTransport.h>
#include <VantorelModel/App/ScanDatabaseOpenError.h>
#include <VantorelModel/Platform/WorkerPool.h>
#include <VantorelModel/Settings/MemorySettingsStore.h>

#include <QLabel>
#include <QMenuBar>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::application;
using testing::processEventsUntil;

// Points the data and config folders at a temporary folder while it lives.
class TemporaryHome {
public:
    // The folders take effect only for an app built after this object, so each test declares its
    // TemporaryHome first; it then also outlives the app, as locals go in reverse order. Neither
    // "data" nor "config" is made here: a test makes what it needs, or checks that nothing was
    // made.
    TemporaryHome() {
        setenv("XDG_DATA_HOME", (m_folder.path() / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_folder.path() / "config").c_str(), 1);
        // With this variable set the app builds no model, so it is cleared for a normal start even
        // when the surrounding run has it.
        unsetenv("XCTestConfigurationFilePath");
    }
    // The body runs before m_folder is destroyed, so the variables never name a removed folder.
    // They are unset rather than put back, so two homes must not be nested.
    ~TemporaryHome() {
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XCTestConfigurationFilePath");
    }
    std::filesystem::path dataFolder() const { return m_folder.path() / "data" / "Vantorel"; }
    std::filesystem::path configFolder() const { return m_folder.path() / "config"; }

private:
    vantorel::testing::TemporaryDirectory m_folder;
};

// Searches all descendants by object name. A missing label gives a null QString, which compares
// equal to an empty one, so expecting QString() also passes when no such label exists.
QString labelText(const QWidget& window, const char* name) {
    const auto* label = window.findChild<QLabel*>(QString::fromUtf8(name));
    return label ? label->text() : QString();
}

TEST(VantorelApp, AFolderThatCannotBeMadeEndsOnTheFailureScreen) {
    application();
    TemporaryHome home;
    // Only the parent is made, so that a plain file can take the data folder's own name. Making
    // the folder then fails whatever rights the tests run with, which removing write permission
    // would not ensure for root.
    std::filesystem::create_directories(home.dataFolder().parent_path());
    std::ofstream(home.dataFolder()) << "a file where the folder belongs";
    VantorelApp app;
    EXPECT_EQ(app.model(), nullptr);
    // Which folder it is.
    const std::string message =
        "Vantorel could not open its scan database in its data folder.\n\n" +
        home.dataFolder().string();
    EXPECT_EQ(app.startupError(), message);
    // The window exists without a model too: it is what carries the failure texts.
    MainWindow& window = app.mainWindow();
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vantorel"));
    EXPECT_EQ(labelText(window, "failureTitle"), QStringLiteral("Vantorel can't start"));
    EXPECT_EQ(labelText(window, "failureMessage"), QString::fromStdString(message));
    EXPECT_EQ(window.minimumSize(), QSize(860, 560));
    // The failure screen opens at the same default and minimum sizes that LookTesting.h lists for
    // the main window.
    EXPECT_EQ(window.size(), QSize(1180, 760));
    // No commands of the application without a model.
    EXPECT_TRUE(window.menuBar()->actions().isEmpty());
}

TEST(VantorelApp, TheFailureScreenSaysWhatIsWrongWithTheDatabase) {
    application();
    TemporaryHome home;
    std::filesystem::create_directories(home.dataFolder());
    const auto database = home.dataFolder() / "Scans.sqlite";
    // The bytes must be there and must be wrong: SQLite takes an empty file for a new database,
    // but refuses one that does not begin with its own header. The temporary stream closes at the
    // end of the statement, so the file is complete before the app opens it.
    std::ofstream(database, std::ios::binary) << std::string(4096, 'x');
    VantorelApp app;
    EXPECT_EQ(app.model(), nullptr);
    MainWindow& window = app.mainWindow();
    // Here the path after the blank line is the database file's, not the folder's as when the
    // folder cannot be made.
    EXPECT_EQ(labelText(window, "failureMessage"),
              QString::fromStdString(std::string(ScanDatabaseOpenError::notAScanDatabaseText) +
                                     "\n\n" + database.string()));
}

TEST(VantorelApp, BuildsNothingUnderATestHarness) {
    application();
    TemporaryHome home;
    // After TemporaryHome, whose constructor clears the variable, and before the app is built.
    setenv("XCTestConfigurationFilePath", "", 1);
    VantorelApp app;
    EXPECT_EQ(app.model(), nullptr);
    // No model and yet no error: this start was skipped, it did not fail, so the window shows no
    // failure title either.
    EXPECT_EQ(app.startupError(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(home.dataFolder()));
    MainWindow& window = app.mainWindow();
    EXPECT_TRUE(window.menuBar()->actions().isEmpty());
    EXPECT_EQ(labelText(window, "failureTitle"), QString());
}

TEST(VantorelApp, ASecondInstanceIsToldThatVantorelRuns) {
    application();
    TemporaryHome home;
    VantorelApp first;
    ASSERT_NE(first.model(), nullptr);
    // The first app is still alive and shares the home. Both live in one process, so a check that
    // only tells processes apart would miss the second.
    VantorelApp second;
    // A missing model without an error also occurs under a test harness; this flag is what tells
    // the two apart.
    EXPECT_TRUE(second.isAlreadyRunning());
    EXPECT_EQ(second.model(), nullptr);
    EXPECT_EQ(second.startupError(), std::nullopt);
}

TEST(VantorelApp, TheWindowLaunchesTheModelOnceAndCarriesTheMenus) {
    application();
    TemporaryHome home;
    VantorelApp app;
    ASSERT_NE(app.model(), nullptr);
    // Before the window is shown, because showing it leads to the launch, which should find the
    // server switched off.
    app.model()->mcp()->setEnabled(false);
    MainWindow& window = app.mainWindow();
    window.show();
    ASSERT_TRUE(processEventsUntil([&] { return window.hasLaunched(); }));

    AppMenus& menus = *window.menus();
    EXPECT_EQ(menus.newScanAction()->text(), QStringLiteral("New Scan\u2026"));
    EXPECT_EQ(menus.newScanAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(menus.rescanAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(menus.stopScanAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Period));
    QStringList formats;
    // Order counts in the comparison below, and a separator would add an empty text, so the menu
    // must hold exactly these three entries.
    for (const QAction* action : menus.exportMenu()->actions())
        formats << action->text();
    EXPECT_EQ(formats,
              (QStringList{QStringLiteral("JSON (findings and pages)"),
                           QStringLiteral("CSV: findings"), QStringLiteral("CSV: pages")}));
    EXPECT_EQ(menus.sectionAction(AppModel::Section::history)->text(), QStringLiteral("History"));
    EXPECT_EQ(menus.sectionAction(AppModel::Section::pages)->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_3));
    EXPECT_EQ(menus.checkForUpdatesAction()->text(), QStringLiteral("Check for Updates\u2026"));
    EXPECT_EQ(menus.settingsAction()->text(), QStringLiteral("Settings\u2026"));
    EXPECT_EQ(menus.settingsAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));

    // An empty database: nothing to rescan, stop or export; no updater.
    EXPECT_FALSE(menus.newScanAction()->isEnabled());
    EXPECT_FALSE(menus.rescanAction()->isEnabled());
    EXPECT_FALSE(menus.stopScanAction()->isEnabled());
    EXPECT_FALSE(menus.exportMenu()->isEnabled());
    EXPECT_FALSE(menus.checkForUpdatesAction()->isEnabled());
    EXPECT_TRUE(menus.sectionAction(AppModel::Section::issues)->isEnabled());

    // The menus follow the model without being reopened.
    app.model()->setOnboardingComplete(true);
    // No events are processed after the model changes, so the menus must follow within the call
    // itself. Unfinished onboarding alone had kept New Scan disabled.
    EXPECT_TRUE(menus.newScanAction()->isEnabled());
    // Triggering a disabled action does nothing, so this relies on the check above.
    menus.newScanAction()->trigger();
    EXPECT_TRUE(app.model()->isShowingNewScan());
    menus.sectionAction(AppModel::Section::pages)->trigger();
    EXPECT_EQ(app.model()->section(), AppModel::Section::pages);
}

// Each case writes a settings file with one mistyped value, starts the app on it, compares the
// sidebar's note, then acts and expects the note gone.
TEST(VantorelApp, TheSidebarSaysWhyTheServerStaysOffUntilItIsTurnedOnOrSettingsOpen) {
    const std::string portLost =
        "Vantorel could not read the setting \"mcp.port\" in its settings file and set the file "
        "aside, so the MCP server stays off until you turn it on.";
    const struct {
        const char* name;
        // Beside a switch that says on and a finished onboarding.
        std::string mistyped;
        std::optional<std::string> note;
        // Null only where no note is expected: the loop moves on before calling it, and calling an
        // empty std::function throws.
        std::function<void(MainWindow&, AppModel&)> act;
    } cases[] = {
        {"the user opens Settings from the sidebar", R"("mcp.port": "19133")", portLost,
         [](MainWindow& window, AppModel&) {
             window.mainView()->sidebar()->mcpIndicator()->click();
         }},
        {"the user opens Settings from the menu", R"("mcp.port": "19133")", portLost,
         [](MainWindow& window, AppModel&) { window.menus()->settingsAction()->trigger(); }},
        {"the user turns the server on", R"("mcp.port": "19133")", portLost,
         [](MainWindow&, AppModel& model) { model.mcp()->setEnabled(true); }},
        // The server is on: nothing to say outside Settings.
        {"a crawler setting",
         R"("crawler.maxPages": "40", "mcp.port": )" + std::to_string(testing::unusedPort()),
         std::nullopt, nullptr},
    };
    application();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A new home for each case, so that neither the settings file nor what was set aside
        // reaches the next one.
        TemporaryHome home;
        const auto folder = home.configFolder() / "vantorel";
        std::filesystem::create_directories(folder);
        // The result is valid JSON with one value of the wrong type. In the first case the port is
        // the string "19133" instead of a number, while mcp.enabled is true, so only the lost port
        // can explain a server that stays off.
        std::ofstream(folder / "settings.json")
            << R"({"mcp.enabled": true, "mcp.requireAuth": false, "onboarding.complete": true, )"
            << row.mistyped << "}";
        VantorelApp app;
        ASSERT_NE(app.model(), nullptr);
        MainWindow& window = app.mainWindow();
        window.show();
        ASSERT_TRUE(processEventsUntil([&] { return window.hasLaunched(); }));
        ASSERT_NE(window.mainView(), nullptr);
        const QLabel* note = window.mainView()->sidebar()->mcpSettingsLostNote();
        // Asks whether the note or a parent below the window is hidden, not whether the window
        // itself is on screen.
        EXPECT_EQ(note->isVisibleTo(&window), row.note.has_value());
        if (!row.note)
            continue;
        EXPECT_EQ(note->text().toStdString(), *row.note);
        // The note quotes a key from the settings file, and plain text keeps Qt from reading any
        // of it as markup.
        EXPECT_EQ(note->textFormat(), Qt::PlainText);
        EXPECT_EQ(window.mainView()->sidebar()->mcpIndicator()->text(), QStringLiteral("MCP off"));
        testing::saveScreenshot(window, "main-window-mcp-settings-lost");

        row.act(window, *app.model());
        // Checked without processing events: the note must hide during the action.
        EXPECT_FALSE(note->isVisibleTo(&window));
        // Turning the server on opens no Settings window, so that case has nothing more to check.
        if (SettingsWindow* settings = SettingsWindow::current()) {
            // Where the note stays until the server is turned on.
            EXPECT_EQ(labelText(*settings, "settingsLostNote").toStdString(), *row.note);
            // Closed within this pass, before its app is destroyed and the next case looks for a
            // current window.
            settings->close();
            QApplication::processEvents();
        }
    }
}

TEST(QtMainExecutor, RunsWorkFromAnyThreadOnTheGUIThread) {
    application();
    // Held by pointer so that the test can destroy it while work is still queued.
    auto executor = std::make_unique<QtMainExecutor>();
    std::vector<std::string> ran;
    std::thread::id ranOn;
    std::thread worker([&] {
        // The delayed work is posted first, so the order "now", "later" shows that the delay
        // decides and not the order of posting.
        executor->postAfter(std::chrono::milliseconds(30), [&] { ran.push_back("later"); });
        executor->post([&] {
            ran.push_back("now");
            ranOn = std::this_thread::get_id();
        });
    });
    // Joining cannot deadlock as long as posting returns without waiting for the work: this thread
    // handles no events until the wait below.
    worker.join();
    ASSERT_TRUE(processEventsUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "later"}));
    // Also why `ran` needs no lock: the worker only posts, and the work touches the vector on this
    // thread.
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    // Work still queued when the executor goes is dropped unrun.
    bool dropped = true;
    executor->post([&] { dropped = false; });
    // No events are handled between posting and this reset, so the work is certainly still
    // waiting. The flag turns false only if it runs after all.
    executor.reset();
    QApplication::processEvents();
    EXPECT_TRUE(dropped);
}

} // namespace
} // namespace vantorel
