// One run of the whole application under a real X server: the model
// factory on a temporary home, the main window, and a small local site
// with real problems (a page without a title, a link to a page that does
// not exist). The site goes in through the New Scan sheet, the scan runs
// to its end, the result screens show it, the exports hold it, a rescan
// after a fix is compared with it, and every state is written as a
// screenshot (app-*.png).
//
// The suite runs offscreen; this test runs on a real display with a window
// manager, as RealDisplayTest sets it up.

#include <Tests/Support/LocalHTTPServer.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/Vantorel/History/HistoryFixture.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/RealDisplayTest.h>
#include <Tests/Vantorel/ScreenTesting.h>
#include <Tests/VantorelModel/Support/ScopedEnvironment.h>
#include <Vantorel/AppMenus.h>
#include <Vantorel/Kit/SegmentedControl.h>
#include <Vantorel/MainWindow.h>
#include <Vantorel/QtMainExecutor.h>
#include <Vantorel/Screens/History/HistoryScreen.h>
#include <Vantorel/Screens/History/ScanComparisonView.h>
#include <Vantorel/Screens/Issues/FindingsTableModel.h>
#include <Vantorel/Screens/Issues/IssuesScreen.h>
#include <Vantorel/Screens/Overview/OverviewScreen.h>
#include <Vantorel/Screens/Pages/PageDetail.h>
#include <Vantorel/Screens/Pages/PagesScreen.h>
#include <Vantorel/Screens/Pages/PagesTableModel.h>
#include <Vantorel/Settings/SettingsWindow.h>
#include <Vantorel/Shell/MCPStatusIndicator.h>
#include <Vantorel/Shell/MainView.h>
#include <Vantorel/Shell/NewScanPresenter.h>
#include <Vantorel/Shell/NewScanSheet.h>
#include <Vantorel/Shell/ProjectDetailView.h>
#include <Vantorel/Shell/ScanAddressForm.h>
#include <Vantorel/Shell/ScreenHost.h>
#include <Vantorel/Shell/Sidebar.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelModel/Settings/SettingsFile.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace vantorel {
namespace {

using testing::processEventsUntil;
using testing::saveScreenshot;

// Long enough for a loaded machine starting Chromium; the scan itself takes seconds.
constexpr int scanLimit = 180000;

std::string page(const std::string& head, const std::string& body) {
    return "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">" + head +
           "</head><body>" + body + "</body></html>";
}

// Home links to a sound page, to a page without a title (until `fixed`) and
// to one that is missing.
void routeFixtureSite(testing::LocalHTTPServer& site, const std::atomic<bool>& fixed) {
    site.route("/robots.txt", testing::Reply::text("User-agent: *\nAllow: /\n", "text/plain"));
    site.route("/", testing::Reply::html(page(
                        "<title>Fixture home page of the run</title>"
                        "<meta name=\"description\" content=\"The home of the fixture site.\">",
                        "<h1>Fixture home</h1><p>Welcome.</p>"
                        "<a href=\"/about\">About</a> <a href=\"/untitled\">Untitled</a> "
                        "<a href=\"/missing\">Missing</a>")));
    site.route("/about", testing::Reply::html(page(
                             "<title>About the fixture site of the run</title>"
                             "<meta name=\"description\" content=\"What the fixture site is.\">",
                             "<h1>About</h1><p>A page.</p><a href=\"/\">Home</a>")));
    site.route("/untitled", [&fixed](const testing::ServedRequest&) {
        const std::string head = fixed ? "<title>Titled at last on the second scan</title>" : "";
        return testing::Reply::html(page(head, "<h1>No title here</h1><a href=\"/\">Home</a>"));
    });
}

// Lets queued shows, layouts and repaints run, then writes the screenshot.
void settleAndSave(QWidget& widget, const char* name) {
    processEventsUntil([] { return false; }, 300);
    saveScreenshot(widget, QString::fromUtf8(name));
}

std::string text(const QString& value) {
    return value.toStdString();
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The cells of a table's rows, row by row.
std::vector<std::vector<std::string>> cells(const QAbstractItemModel& model) {
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        std::vector<std::string>& cellsOfRow = rows.emplace_back();
        for (int column = 0; column < model.columnCount(); ++column)
            cellsOfRow.push_back(text(model.index(row, column).data().toString()));
    }
    return rows;
}

bool anyRowHolds(const std::vector<std::vector<std::string>>& rows,
                 const std::vector<std::string>& wanted) {
    return std::any_of(rows.begin(), rows.end(), [&](const std::vector<std::string>& row) {
        return std::all_of(wanted.begin(), wanted.end(), [&](const std::string& value) {
            return std::any_of(row.begin(), row.end(), [&](const std::string& cell) {
                return cell.find(value) != std::string::npos;
            });
        });
    });
}

// The application as a user starts it, with the desktop's opener, clipboard
// and save dialog replaced by test doubles.
class RunningApplication {
public:
    RunningApplication() {
        testing::application();
        m_environment.set("XDG_DATA_HOME", (m_home.path() / "data").string());
        m_environment.set("XDG_CONFIG_HOME", (m_home.path() / "config").string());
        {
            // What a user who finished onboarding has stored. The MCP server
            // stays off: its port and keyring are not this run's business.
            SettingsFile settings(m_home.path() / "config" / "vantorel" / SettingsFile::fileName);
            settings.setBool(AppModel::onboardingCompleteKey, true);
            settings.setBool(MCPController::enabledKey, false);
        }
        model = AppModel::live(std::make_shared<QtMainExecutor>(), saver);
        const ScreenServices services{model, desktop.opener, desktop.clipboard,
                                      std::make_shared<const LocaleServices>("en_US"), UiTiming{}};
        window = std::make_unique<MainWindow>(services);
    }
    ~RunningApplication() {
        delete SettingsWindow::current();
        window.reset();
        model.reset();
    }

    std::filesystem::path folder() const { return m_home.path(); }

    testing::FakeDesktop desktop;
    std::shared_ptr<testing::RecordingFileSaver> saver =
        std::make_shared<testing::RecordingFileSaver>();
    std::shared_ptr<AppModel> model;
    std::unique_ptr<MainWindow> window;

private:
    testing::TemporaryDirectory m_home;
    testing::ScopedEnvironment m_environment;
};

template <typename Screen>
Screen* shownScreen(ProjectDetailView& detail) {
    return qobject_cast<Screen*>(detail.screenHost()->screen());
}

// Clicks the section's segment in the toolbar and waits for its screen.
template <typename Screen>
Screen* showSection(ProjectDetailView& detail, AppModel::Section section) {
    QTest::mouseClick(detail.sectionSwitch()->segment(static_cast<int>(section)), Qt::LeftButton);
    processEventsUntil([&] { return shownScreen<Screen>(detail) != nullptr; });
    return shownScreen<Screen>(detail);
}

// Exports the shown scan through the toolbar's menu into `path` and gives the file's text.
std::string exportThroughToolbar(RunningApplication& app, ProjectDetailView& detail,
                                 const QString& format, const std::filesystem::path& path) {
    app.saver->answer = path;
    QAction* chosen = nullptr;
    for (QAction* action : detail.exportButton()->menu()->actions())
        if (action->text() == format)
            chosen = action;
    if (!chosen) {
        ADD_FAILURE() << "no export " << text(format);
        return {};
    }
    chosen->trigger();
    if (!processEventsUntil([&] { return std::filesystem::exists(path); }, 30000))
        ADD_FAILURE() << "the export " << text(format) << " was not written";
    return fileText(path);
}

// The run itself, on the xcb platform.
void runTheApplication() {
    testing::application();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    std::atomic<bool> fixed = false;
    testing::LocalHTTPServer site;
    routeFixtureSite(site, fixed);
    RunningApplication app;
    MainWindow& window = *app.window;
    window.show();
    ASSERT_TRUE(processEventsUntil([&] { return window.hasLaunched(); }, 30000));
    ASSERT_EQ(window.page(), MainWindowState::Page::main);
    MainView& main = *window.mainView();
    settleAndSave(window, "app-no-websites");

    // New Scan in the sidebar's bottom bar; the address typed, then Return.
    QTest::mouseClick(main.sidebar()->newScanButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return window.newScan()->sheet() != nullptr; }));
    NewScanSheet& sheet = *window.newScan()->sheet();
    QTest::keyClicks(sheet.form()->addressField(), QString::fromStdString(site.url("/")));
    settleAndSave(sheet, "app-new-scan");
    QTest::keyClick(sheet.form()->addressField(), Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return main.detail() != nullptr; }));
    ProjectDetailView& detail = *main.detail();
    const std::string projectID = detail.project().id;

    // The scan runs to its end with the events pumped; the overview shows it.
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const std::optional<ScanRecord> shown = app.model->displayedScan(projectID);
            return shown && shown->status != ScanStatus::running && !window.newScan()->sheet() &&
                   app.model->content(shown->id) != nullptr;
        },
        scanLimit));
    const ScanRecord scan = *app.model->displayedScan(projectID);
    ASSERT_EQ(scan.status, ScanStatus::completed) << scan.error.value_or("");
    ASSERT_NE(shownScreen<OverviewScreen>(detail), nullptr);
    EXPECT_EQ(detail.searchField(), nullptr);
    EXPECT_EQ(main.sidebar()->list()->count(), 1);
    settleAndSave(window, "app-overview");

    // The start-here card's Explore Issues opens Issues on its issue; Clear
    // Filters shows every finding again.
    QPushButton* explore = detail.findChild<QPushButton*>(QStringLiteral("startHereAction"));
    ASSERT_NE(explore, nullptr);
    QTest::mouseClick(explore, Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return shownScreen<IssuesScreen>(detail) != nullptr; }));
    IssuesScreen* issues = shownScreen<IssuesScreen>(detail);
    const QAbstractItemModel& findings = *issues->table()->model();
    ASSERT_TRUE(processEventsUntil([&] { return findings.rowCount() > 0; }));
    ASSERT_TRUE(app.model->issueCodeFilter().has_value());
    const std::string startHere = descriptor(*app.model->issueCodeFilter()).title;
    for (const std::vector<std::string>& row : cells(findings))
        EXPECT_TRUE(anyRowHolds({row}, {startHere}));
    settleAndSave(window, "app-issues-start-here");
    const int startHereRows = findings.rowCount();
    QTest::mouseClick(issues->findChild<QPushButton*>(QStringLiteral("clearFilters")),
                      Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return findings.rowCount() > startHereRows; }));
    EXPECT_FALSE(app.model->issueCodeFilter().has_value());

    // Issues lists the site's problems; its search field sits in the toolbar and filters.
    const std::string missingTitle = descriptor(IssueCode::titleMissing).title;
    const std::string brokenLink = descriptor(IssueCode::brokenInternalLink).title;
    EXPECT_TRUE(anyRowHolds(cells(findings), {missingTitle, "/untitled"}))
        << "no \"" << missingTitle << "\" row for /untitled";
    EXPECT_TRUE(anyRowHolds(cells(findings), {brokenLink, "/missing"}))
        << "no \"" << brokenLink << "\" row for /missing";
    QLineEdit* issuesSearch = detail.searchField();
    ASSERT_EQ(issuesSearch, issues->searchField());
    EXPECT_TRUE(window.toolBar()->isAncestorOf(issuesSearch));
    EXPECT_TRUE(issuesSearch->isVisible());
    settleAndSave(window, "app-issues");
    const int allFindings = findings.rowCount();
    QTest::keyClicks(issuesSearch, QStringLiteral("untitled"));
    ASSERT_TRUE(processEventsUntil([&] { return findings.rowCount() < allFindings; }));
    for (const std::vector<std::string>& row : cells(findings))
        EXPECT_TRUE(anyRowHolds({row}, {"/untitled"}));
    settleAndSave(window, "app-issues-filtered");

    // Pages lists every page fetched, the missing one with its status; its
    // own field replaces the issues' one, whose text goes with its screen.
    PagesScreen* pages = showSection<PagesScreen>(detail, AppModel::Section::pages);
    ASSERT_NE(pages, nullptr);
    const QAbstractItemModel& pageRows = *pages->table()->model();
    ASSERT_TRUE(processEventsUntil([&] { return pageRows.rowCount() >= 4; }));
    for (const char* path : {"/about", "/untitled"})
        EXPECT_TRUE(anyRowHolds(cells(pageRows), {path})) << path;
    EXPECT_TRUE(anyRowHolds(cells(pageRows), {"/missing", "404"}));
    EXPECT_EQ(detail.searchField(), pages->searchField());
    EXPECT_TRUE(window.toolBar()->isAncestorOf(pages->searchField()));
    EXPECT_EQ(window.toolBar()->findChildren<QLineEdit*>().size(), 1);
    settleAndSave(window, "app-pages");
    pages->table()->setFocus();
    QTest::keyClick(pages->table(), Qt::Key_Down);
    ASSERT_TRUE(processEventsUntil([&] { return pages->pageDetail() != nullptr; }));
    settleAndSave(window, "app-pages-inspector");

    // History: the one scan, no search field.
    HistoryScreen* history = showSection<HistoryScreen>(detail, AppModel::Section::history);
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return history->list()->count() == 1; }));
    EXPECT_EQ(detail.searchField(), nullptr);
    EXPECT_TRUE(window.toolBar()->findChildren<QLineEdit*>().empty());
    settleAndSave(window, "app-history");

    // The exports hold the scan.
    const std::string json = exportThroughToolbar(
        app, detail, QStringLiteral("JSON (findings and pages)"), app.folder() / "scan.json");
    const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    ASSERT_FALSE(document.is_discarded());
    EXPECT_EQ(document["scan"]["id"], scan.id);
    // Each finding as "code url", and whether a broken link names its target.
    std::set<std::string> codes;
    bool brokenLinkNamesTarget = false;
    for (const nlohmann::json& finding : document["findings"]) {
        const std::string code = finding["code"].get<std::string>();
        codes.insert(code + " " + finding["url"].get<std::string>());
        if (code == "broken_internal_link" &&
            finding.dump().find(site.url("/missing")) != std::string::npos)
            brokenLinkNamesTarget = true;
    }
    EXPECT_TRUE(codes.contains("title_missing " + site.url("/untitled")));
    EXPECT_TRUE(codes.contains("broken_internal_link " + site.url("/")));
    EXPECT_TRUE(brokenLinkNamesTarget);
    std::set<std::string> urls;
    for (const nlohmann::json& exported : document["pages"])
        urls.insert(exported["url"].get<std::string>());
    for (const char* path : {"/", "/about", "/untitled"})
        EXPECT_TRUE(urls.contains(site.url(path))) << path;

    const std::string findingsCSV = exportThroughToolbar(
        app, detail, QStringLiteral("CSV: findings"), app.folder() / "findings.csv");
    EXPECT_TRUE(findingsCSV.starts_with("severity,code,title,url,"));
    EXPECT_NE(findingsCSV.find("title_missing," + missingTitle + "," + site.url("/untitled")),
              std::string::npos);
    const std::string pagesCSV =
        exportThroughToolbar(app, detail, QStringLiteral("CSV: pages"), app.folder() / "pages.csv");
    EXPECT_TRUE(pagesCSV.starts_with("url,"));
    for (const char* path : {"/about", "/untitled"})
        EXPECT_NE(pagesCSV.find("\n" + site.url(path) + ","), std::string::npos) << path;
    EXPECT_EQ(app.saver->suggestedNames.size(), 3u);

    // The title fixed, a rescan from the toolbar; History lists both scans
    // and compares them, the fixed title among the resolved findings.
    fixed = true;
    QTest::mouseClick(detail.rescanButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const std::optional<ScanRecord> shown = app.model->displayedScan(projectID);
            return shown && shown->id != scan.id && shown->status != ScanStatus::running &&
                   history->list()->count() == 2;
        },
        scanLimit));
    QListWidget& list = *history->list();
    for (int row = 0; row < 2; ++row)
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list.visualItemRect(list.item(row)).center());
    auto* compare = history->findChild<QPushButton*>(QStringLiteral("compareButton"));
    ASSERT_TRUE(processEventsUntil([&] { return compare->isEnabled(); }));
    settleAndSave(window, "app-history-two-scans");
    QTest::mouseClick(compare, Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return history->comparisonSheet() != nullptr; }));
    ScanComparisonView& comparison = *history->comparisonSheet();
    auto* loading = comparison.findChild<QWidget*>(QStringLiteral("comparisonLoading"));
    ASSERT_TRUE(processEventsUntil([&] { return !loading->isVisible(); }, 30000));
    EXPECT_EQ(comparison.segment(ComparisonView::Tab::resolved)->text(),
              QStringLiteral("Resolved 1"));
    EXPECT_EQ(comparison.segment(ComparisonView::Tab::introduced)->text(), QStringLiteral("New 0"));
    settleAndSave(comparison, "app-comparison");
    QTest::mouseClick(comparison.findChild<QPushButton*>(QStringLiteral("doneButton")),
                      Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return history->comparisonSheet() == nullptr; }));

    // The MCP indicator and the Settings command open the one settings window.
    QTest::mouseClick(main.sidebar()->mcpIndicator(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return SettingsWindow::current() != nullptr; }));
    SettingsWindow* settings = SettingsWindow::current();
    ASSERT_TRUE(processEventsUntil([&] { return settings->isVisible(); }));
    settleAndSave(*settings, "app-settings");
    window.menus()->settingsAction()->trigger();
    EXPECT_EQ(SettingsWindow::current(), settings);
    settings->close();
    ASSERT_TRUE(processEventsUntil([] { return SettingsWindow::current() == nullptr; }));
}

class ApplicationRun : public testing::RealDisplayTest {};

TEST_F(ApplicationRun, AWebsiteFromTheNewScanSheetThroughEveryScreenToItsExports) {
    if (reportedFromRealDisplay())
        return;
    runTheApplication();
}

} // namespace
} // namespace vantorel
