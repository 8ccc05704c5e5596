// The issues screen on a real application model and store: loading,
// filters, sorting, the selection across a rescan, copy and browser
// actions, the context menu, the empty states, and screenshots.

#include <Tests/Support/ManualClock.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/Vantorel/LookTesting.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/ScreenTesting.h>
#include <Tests/VantorelModel/Screens/IssuesFixture.h>
#include <Vantorel/Kit/EmptyState.h>
#include <Vantorel/Kit/SegmentedControl.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Kit/WrappingText.h>
#include <Vantorel/QtMainExecutor.h>
#include <Vantorel/Screens/Issues/EvidenceRowsView.h>
#include <Vantorel/Screens/Issues/FindingDetail.h>
#include <Vantorel/Screens/Issues/IssuesScreen.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Findings/Severity.h>
#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCrawler/Transport/CurlTransport.h>
#include <VantorelModel/Settings/MemorySettingsStore.h>
#include <VantorelModel/Updates/UpdateChannel.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

namespace vantorel {
namespace {

using testing::application;
using testing::processEventsUntil;

// Runs the issues screen on a real model and a store in a temporary folder, with a recording
// desktop in place of browser and clipboard. IssuesModel saves finished scans straight into the
// store and reloads the model; Screen then opens the widget on one of them and offers lookups for
// its table, pickers and inspector. Background jobs run at once on the calling thread, while
// answers to the main thread still go through Qt's event loop. That is why tests wait with
// processEventsUntil() after a save, a new scan or a change made on the model itself.
class InlineBackground final : public BackgroundExecutor {
public:
    // The job is finished when this returns, so no thread has to be waited for; what remains to
    // wait for is whatever the job sends to the main executor.
    void run(Job job) override { job(); }
};

// Adds evidence to the shared test finding, which has no parameter for it. Without the last
// argument the finding keeps none.
Finding finding(IssueCode code, std::string url, std::string detail, std::string subject = {},
                std::optional<FindingEvidence> evidence = std::nullopt) {
    Finding result =
        testing::issueFinding(code, std::move(url), std::move(detail), std::move(subject));
    result.evidence = std::move(evidence);
    return result;
}

// The status is what sets the pages apart: the one saved with 404 is counted under "Not indexable
// pages", the ones with 200 under "Indexable pages".
PageSnapshot page(std::string url, std::int64_t status) {
    PageSnapshot snapshot;
    snapshot.url = std::move(url);
    snapshot.statusCode = status;
    snapshot.contentType = "text/html";
    return snapshot;
}

// A few pages with findings of every severity, one agent-readiness and one
// site-wide finding, evidence, and site text that looks like markup.
std::vector<Finding> fixtureFindings() {
    const std::string longValue =
        "https://site.test/a?utm_source=newsletter&utm_medium=email&utm_campaign=spring-sale"
        "-2025&utm_content=hero-banner&session=0123456789abcdef0123456789abcdef";
    // One value of each kind: text, number and URL list. The six URLs are too much for a collapsed
    // row, so the list gets the "Show all" toggle and lets a test tell the shown text from the
    // copied one.
    const FindingEvidence evidence{{
        EvidenceItem::make("title", "Title", EvidenceRole::observed, EvidenceOrigin::rawHTML,
                           EvidenceValue::text("<b>x</b> and a long title that goes on")),
        EvidenceItem::make("title_length", "Length", EvidenceRole::measured,
                           EvidenceOrigin::rawHTML, EvidenceValue::integer(80)),
        EvidenceItem::make("linked_from", "Linked from", EvidenceRole::observed,
                           EvidenceOrigin::rawHTML,
                           EvidenceValue::urlList({longValue, "https://site.test/b",
                                                   "https://site.test/c", "https://site.test/d",
                                                   "https://site.test/e", "https://site.test/f"})),
    }};
    // The tests count on this mix: six SEO findings, three of them about titles in Metadata, and
    // one agent-readiness finding counted apart. The two long titles are the Info findings. The
    // rescan test erases the first entry, so the order matters too.
    return {
        finding(IssueCode::titleMissing, "https://site.test/a", "No <title> element."),
        finding(IssueCode::sitemapInvalid, "https://site.test/sitemap.xml",
                "Line 3: mismatched tag."),
        finding(IssueCode::h1Missing, "https://site.test/b", "The page has no <h1>."),
        finding(IssueCode::titleTooLong, "https://site.test/a", "<b>x</b>",
                "<b>x</b> and a long title", evidence),
        finding(IssueCode::titleTooLong, "https://site.test/c?q=1", "The title has 75 characters."),
        finding(IssueCode::agentAISearchDisallowed, "https://site.test/robots.txt",
                "OAI-SearchBot is disallowed."),
        finding(IssueCode::jsSiteReliesOnJavaScript, "https://site.test/",
                "4 of 10 compared pages depend on JavaScript."),
    };
}

// Ten compared and four affected pages agree with the detail text of the site-wide JavaScript
// finding, "4 of 10 compared pages".
JavaScriptDependency fixtureDependency() {
    JavaScriptDependency dependency;
    dependency.comparedPages = 10;
    dependency.affectedPages = 4;
    dependency.templates = {{"/blog/*", 6, 4}};
    dependency.examples = {"https://site.test/blog/one", "https://site.test/blog/two"};
    return dependency;
}

// A model over a fresh store whose scans are saved by the test; no scan
// ever runs.
class IssuesModel {
public:
    IssuesModel() {
        // Comes first, because the Qt executor made below and the widgets of the tests need a
        // running application object.
        application();
        // The counter is shared with the id function, which holds it by value and so keeps it
        // alive after the constructor. Ids are predictable this way: "id-1", then "id-2".
        auto next = std::make_shared<int>(0);
        m_store = std::make_shared<ScanStore>(
            (m_folder.path() / "Scans.sqlite").string(), std::make_shared<testing::ManualClock>(),
            [next] { return "id-" + Text::integerText(++*next); });
        // The engine is there because the model needs one; its transport stays idle, as scans are
        // written to the store directly.
        m_engine = std::make_shared<ScanEngine>(m_store, std::make_shared<CurlTransport>(120.0),
                                                ScanDefaults{}, SiteAnalyzer(), nullptr, 2);
        auto settings = std::make_shared<MemorySettingsStore>();
        // The main executor is the real Qt one, so answers arrive when events are processed,
        // whereas the background executor works inline. The same settings store goes to the
        // crawler settings and to the model.
        model = AppModel::create(m_engine, std::make_shared<CrawlerSettings>(settings),
                                 std::make_shared<PendingDirectUpdateChannel>(),
                                 AppModel::Services{std::make_shared<QtMainExecutor>(),
                                                    std::make_shared<InlineBackground>(), settings,
                                                    nullptr});
        // Fetched once and kept, so that each save() adds its scan to the same project, as a
        // rescan would.
        project = m_store->project("https://site.test/");
    }

    // Writes a finished scan, reloads the model and returns the record the model then lists. The
    // record from createScan() dates from before the results were saved, so the tests should not
    // work with that one.
    ScanRecord save(const std::vector<Finding>& findings,
                    std::optional<JavaScriptDependency> dependency = std::nullopt) {
        const ScanRecord scan =
            m_store->createScan(project.id, project.startURL, CrawlScope::host, 100, false);
        // Four pages, one of them /b with 404, which makes the page picker read three indexable
        // and one not. The other URLs among the findings have no page of their own here.
        m_store->saveResults(scan.id, ScanStatus::completed, std::nullopt,
                             {page("https://site.test/", 200), page("https://site.test/a", 200),
                              page("https://site.test/b", 404),
                              page("https://site.test/c?q=1", 200)},
                             CrawlFacts{}, findings, dependency);
        bool reloaded = false;
        // The callback comes through the event loop and writes to a local variable, so the method
        // has to wait for it before it reads the list and returns.
        model->reloadProjects([&] { reloaded = true; });
        EXPECT_TRUE(processEventsUntil([&] { return reloaded; }));
        for (const ScanRecord& record : model->scansByProject().at(project.id)) {
            if (record.id == scan.id)
                return record;
        }
        // Records the failure but still returns a usable record, so the test goes on to its end
        // instead of stopping with an exception.
        ADD_FAILURE() << "scan not listed";
        return scan;
    }

    std::shared_ptr<AppModel> model;
    Project project;
    // Keeps what the screen asks of browser and clipboard, so tests can read the requests back and
    // nothing leaves the process.
    testing::FakeDesktop desktop;

private:
    vantorel::testing::TemporaryDirectory m_folder;
    std::shared_ptr<ScanStore> m_store;
    std::shared_ptr<ScanEngine> m_engine;
};

// Holds the model by reference and hands the widget services from the fixture's desktop, so the
// IssuesModel has to outlive it; the tests declare it first.
struct Screen {
    Screen(IssuesModel& fixture, const ScanRecord& scan)
        : model(*fixture.model)
        , widget(fixture.desktop.services(fixture.model), fixture.project, scan) {
        widget.resize(1200, 700);
        widget.show();
        // Rows alone would not do as a sign of loading: a scan without findings never gets one.
        // The second condition, the content page being in front, ends the wait in that case.
        EXPECT_TRUE(
            processEventsUntil([&] { return table().model()->rowCount() > 0 || loaded(); }));
    }

    // Searches by type without a name. There is a second stack inside, the inspector, but Qt
    // prefers the less deeply nested match, which is the screen's own; its page 1 is the content.
    bool loaded() const { return widget.findChild<QStackedWidget*>()->currentIndex() == 1; }
    QTableView& table() const { return *widget.findChild<QTableView*>("findingsTable"); }
    QComboBox& picker(const char* name) const { return *widget.findChild<QComboBox*>(name); }
    // A missing child fails the test rather than crash it.
    template <typename T = QWidget>
    T& child(const char* name) const {
        // The exception thrown for a null result is caught by gtest and reported as a failure of
        // that one test, and it names the child.
        T* found = widget.findChild<T*>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(std::string("no child ") + name);
        return *found;
    }

    // Reads the displayed text of one column from top to bottom, in the current sort order and
    // after filtering. Column 0 is the severity, 1 the title, 2 the page and 3 the detail.
    std::vector<std::string> column(int index) const {
        std::vector<std::string> texts;
        const QAbstractItemModel& rows = *table().model();
        for (int row = 0; row < rows.rowCount(); ++row)
            texts.push_back(rows.index(row, index).data().toString().toStdString());
        return texts;
    }
    // Replaces the selection with the whole row, as a plain click would, so the inspector never
    // sees two findings at once.
    void selectRow(int row) {
        table().selectionModel()->select(table().model()->index(row, 0),
                                         QItemSelectionModel::ClearAndSelect |
                                             QItemSelectionModel::Rows);
    }
    // Compares the start of the entry, because many titles end in a count: "Metadata" finds
    // "Metadata (3)".
    void choose(const char* pickerName, const QString& startOfTitle) {
        QComboBox& combo = picker(pickerName);
        for (int item = 0; item < combo.count(); ++item) {
            if (combo.itemText(item).startsWith(startOfTitle)) {
                combo.setCurrentIndex(item);
                // Setting the index from code does not send activated(), which Qt keeps for
                // choices made by the user, so it is sent by hand.
                emit combo.activated(item);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << startOfTitle.toStdString();
    }
    QStringList items(const char* pickerName) {
        QStringList texts;
        QComboBox& combo = picker(pickerName);
        // Separators carry no item data and are written as a dash, so the expected lists can show
        // where the groups are divided. It follows that each real entry needs data, "All pages"
        // included.
        for (int item = 0; item < combo.count(); ++item)
            texts << (combo.itemData(item).isValid() ? combo.itemText(item) : QStringLiteral("—"));
        return texts;
    }
    // Index 0 is "All" and the severities follow, which puts Info at 4.
    QAbstractButton& segment(int index) const {
        return *child<SegmentedControl>("severityPicker").segment(index);
    }
    // Sends the table's signal directly instead of simulating a right click. The number of menus
    // is taken before and after, so a closed menu still waiting to be deleted is not mistaken for
    // the new one; without a new one the result is null.
    QMenu* openContextMenu(int row) {
        const QRect cell = table().visualRect(table().model()->index(row, 1));
        const auto before = widget.findChildren<QMenu*>("findingContextMenu").size();
        emit table().customContextMenuRequested(cell.center());
        // A closed menu goes only on the next event loop turn: take the new one.
        const auto menus = widget.findChildren<QMenu*>("findingContextMenu");
        return menus.size() > before ? menus.back() : nullptr;
    }
    // Gives the title the empty state holds, without asking whether it is visible at the moment.
    QString emptyTitle() const { return child<EmptyState>("issuesEmptyState").title(); }

    AppModel& model;
    IssuesScreen widget;
};

TEST(IssuesScreen, LoadsTheScanAndShowsItsFindingsBySeverity) {
    IssuesModel fixture;
    const ScanRecord scan = fixture.save(fixtureFindings());
    // Built without Screen, whose constructor waits for the content, because the state before
    // loading is what comes first here.
    IssuesScreen screen(fixture.desktop.services(fixture.model), fixture.project, scan);
    // Before the content is there: the progress page, and the search field already exists.
    EXPECT_EQ(screen.findChild<QStackedWidget*>()->currentWidget()->objectName(),
              QStringLiteral("issuesLoading"));
    ASSERT_NE(screen.searchField(), nullptr);
    EXPECT_EQ(screen.searchField()->placeholderText(), QStringLiteral("Filter by URL or text"));

    screen.show();
    ASSERT_TRUE(processEventsUntil(
        [&] { return screen.findChild<QStackedWidget*>()->currentIndex() == 1; }));
    QTableView* table = screen.findChild<QTableView*>("findingsTable");
    // Seven findings are saved. The default scope is SEO, which leaves out the agent-readiness
    // one.
    ASSERT_EQ(table->model()->rowCount(), 6); // the agent-readiness finding is counted apart
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), QStringLiteral("Critical"));
    EXPECT_EQ(table->model()->index(1, 0).data().toString(), QStringLiteral("High"));
    EXPECT_EQ(table->model()->index(0, 2).data().toString(), QStringLiteral("/a"));
    // The cell shows just the path, so the tooltip carries the full URL. It is converted from
    // plain text because Qt would otherwise read a tooltip that looks like markup as rich text.
    EXPECT_EQ(table->model()->index(0, 2).data(Qt::ToolTipRole).toString(),
              Qt::convertFromPlainText(QStringLiteral("https://site.test/a")));
    EXPECT_FALSE(screen.findChild<QPushButton*>("clearFilters")->isVisible());
    EXPECT_EQ(screen.findChild<QStackedWidget*>("issuesInspector")->currentWidget()->objectName(),
              QStringLiteral("selectIssue"));
}

TEST(IssuesScreen, FiltersNarrowTheTableAndClearFiltersRestoresThemKeepingTheSelection) {
    IssuesModel fixture;
    Screen screen(fixture, fixture.save(fixtureFindings()));
    // The category counts add up to the SEO total, 3 + 1 + 1 + 1 = 6, and agent readiness stands
    // behind a separator with a count of its own.
    EXPECT_EQ(screen.items("categoryPicker"),
              (QStringList{"All SEO issues (6)", "—", "Metadata (3)", "Content (1)",
                           "Indexability (1)", "JavaScript (1)", "—", "Agent readiness (1)"}));
    EXPECT_EQ(screen.items("pagesPicker"),
              (QStringList{"All pages", "—", "Indexable pages (3)", "Not indexable pages (1)"}));
    // Selects the Critical finding, which the filters below will hide, to see whether the
    // selection outlives its row.
    screen.selectRow(0);
    const auto selected = screen.widget.viewState().selection;
    ASSERT_TRUE(selected);

    screen.choose("categoryPicker", "Metadata");
    EXPECT_EQ(screen.model.issueScope(), IssueScope::category(IssueCategory::metadata));
    EXPECT_EQ(screen.table().model()->rowCount(), 3);
    // The issue picker follows the category: three Metadata findings, but two kinds of issue, so
    // two entries.
    EXPECT_EQ(screen.items("issuePicker"),
              (QStringList{"All issue types", "—", "Missing page title", "Page title is long"}));
    screen.segment(4).click(); // Info
    EXPECT_EQ(screen.segment(4).text(), QStringLiteral("Info 2"));
    EXPECT_EQ(screen.table().model()->rowCount(), 2);
    // Spaces around the text are ignored and so is case: "  C?Q " still finds /c?q=1.
    screen.widget.searchField()->insert(QStringLiteral("  C?Q "));
    EXPECT_EQ(screen.column(2), (std::vector<std::string>{"/c?q=1"}));
    // The one row left is on /c?q=1, which answered 200, so asking for pages that are not
    // indexable leaves nothing.
    screen.choose("pagesPicker", "Not indexable");
    EXPECT_EQ(screen.emptyTitle(), QStringLiteral("No matching issues"));
    // The severity counts follow the scope only.
    EXPECT_EQ(screen.segment(0).text(), QStringLiteral("All 3"));

    QPushButton& clear = screen.child<QPushButton>("clearFilters");
    ASSERT_TRUE(clear.isVisible());
    // One click has to undo category, severity, search and page filter together, which brings back
    // all six rows and hides the button itself.
    clear.click();
    EXPECT_EQ(screen.model.issueScope(), IssueScope::seo());
    EXPECT_EQ(screen.widget.searchField()->text(), QString());
    EXPECT_EQ(screen.table().model()->rowCount(), 6);
    EXPECT_FALSE(clear.isVisible());
    // The selected finding was out of the table while the filters were on. Its selection was kept
    // all the same, so the inspector shows it again and not the "select an issue" page.
    EXPECT_EQ(screen.widget.viewState().selection, selected);
    EXPECT_EQ(screen.child<QStackedWidget>("issuesInspector").currentWidget()->objectName(),
              QStringLiteral("findingDetail"));
}

TEST(IssuesScreen, TheTableResetsOnlyWhenItsRowsChange) {
    IssuesModel fixture;
    Screen screen(fixture, fixture.save(fixtureFindings()));
    int resets = 0;
    QObject::connect(screen.table().model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    // A reset would cost the view its selection and scroll position, so a search that leaves the
    // rows as they are must not cause one, and neither must selecting a row.
    screen.widget.searchField()->insert(QStringLiteral("site.test")); // every row still matches
    screen.selectRow(2);
    EXPECT_EQ(resets, 0);
    // Inserted at the cursor, so the field now reads "site.test/b" and a single row remains: one
    // change, one reset.
    screen.widget.searchField()->insert(QStringLiteral("/b"));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(screen.table().model()->rowCount(), 1);
}

TEST(IssuesScreen, HeaderClicksSortAndReverse) {
    IssuesModel fixture;
    Screen screen(fixture, fixture.save(fixtureFindings()));
    QHeaderView& header = *screen.table().horizontalHeader();
    // Columns keep to their bounds when dragged.
    EXPECT_EQ(header.sectionSize(0), 92);
    // The severity column starts at 92 and is held between 80 and 110, so 300 becomes 110 and 10
    // becomes 80.
    header.resizeSection(0, 300);
    EXPECT_EQ(header.sectionSize(0), 110);
    header.resizeSection(0, 10);
    EXPECT_EQ(header.sectionSize(0), 80);
    header.resizeSection(1, 50);
    EXPECT_EQ(header.sectionSize(1), findingColumns[1].minimumWidth);
    // The page column is not held back at this width, so long paths can be given the room they
    // need.
    header.resizeSection(2, 1000);
    EXPECT_EQ(header.sectionSize(2), 1000);
    const auto titles = [&] { return screen.column(1); };
    // Sends the signal a real click on the header would send. The first one sorts by title
    // ascending, a second one on the same column turns the order round.
    emit header.sectionClicked(1);
    std::vector<std::string> ascending = titles();
    EXPECT_TRUE(
        std::is_sorted(ascending.begin(), ascending.end(), [](const auto& a, const auto& b) {
            return QString::fromStdString(a).compare(QString::fromStdString(b),
                                                     Qt::CaseInsensitive) < 0;
        }));
    EXPECT_EQ(header.sortIndicatorSection(), 1);
    EXPECT_EQ(header.sortIndicatorOrder(), Qt::AscendingOrder);
    emit header.sectionClicked(1);
    std::vector<std::string> descending = titles();
    std::reverse(descending.begin(), descending.end());
    // Equal titles keep their loaded order in both directions, so only the
    // distinct titles reverse.
    EXPECT_EQ(std::set(descending.begin(), descending.end()),
              std::set(ascending.begin(), ascending.end()));
    EXPECT_EQ(header.sortIndicatorOrder(), Qt::DescendingOrder);
    // The clicked column becomes the first key, here descending (false), and severity stays behind
    // it to order equal titles.
    EXPECT_EQ(
        screen.widget.viewState().sortOrder,
        (FindingSortOrder{{FindingSortKey::title, false}, {FindingSortKey::severityRank, true}}));
}

TEST(IssuesScreen, ARescanKeepsFiltersAndTheSelectedPosition) {
    IssuesModel fixture;
    const ScanRecord first = fixture.save(fixtureFindings());
    Screen screen(fixture, first);
    screen.widget.searchField()->insert(QStringLiteral("site.test"));
    screen.selectRow(1);
    // The selection is a position in the loaded findings, not a table row, so it keeps its meaning
    // when rows are sorted or filtered.
    const std::int64_t position = *screen.widget.viewState().selection;

    // The rescan lost the first finding, so every later one moved up.
    std::vector<Finding> later = fixtureFindings();
    // Drops the missing title, so the same position now holds the finding that used to come after
    // it.
    later.erase(later.begin());
    const ScanRecord rescan = fixture.save(later);
    screen.widget.showScan(rescan);
    ASSERT_TRUE(processEventsUntil([&] { return fixture.model->content(rescan.id) != nullptr; }));
    const auto before = fixture.model->content(first.id);
    const auto after = fixture.model->content(rescan.id);
    const FindingDetail& detail = screen.child<FindingDetail>("findingDetail");
    // Waits for the inspector and not just for the content: it has to show whatever stands at the
    // old position in the new scan.
    ASSERT_TRUE(processEventsUntil([&] {
        return detail.shown() &&
               detail.shown()->finding == after->findings[static_cast<std::size_t>(position)];
    }));
    // Shows that the position is kept and not the finding: the same index now leads to another one
    // than before the rescan.
    EXPECT_NE(detail.shown()->finding, before->findings[static_cast<std::size_t>(position)]);
    EXPECT_EQ(screen.widget.viewState().search, "site.test");
    EXPECT_EQ(screen.widget.viewState().selection, position);
    // Six SEO findings less the erased one, all still matching the search carried over from the
    // first scan.
    EXPECT_EQ(screen.table().model()->rowCount(), 5);
}

TEST(IssuesScreen, CopyAndBrowserActionsGoThroughTheSeams) {
    IssuesModel fixture;
    std::vector<Finding> findings = fixtureFindings();
    // A URL that is not a web address. It is there to show that the opener is asked but opens
    // nothing, while copying works as usual.
    findings.push_back(finding(IssueCode::brokenInternalLink, "file:///etc/passwd", "Odd link."));
    Screen screen(fixture, fixture.save(findings, fixtureDependency()));
    // Compares the tooltip, which holds the full URL, because the visible text is shortened to the
    // path. Gives -1 if no row has that URL.
    const auto rowOf = [&](const std::string& url) {
        const auto urls = screen.column(2);
        for (std::size_t row = 0; row < urls.size(); ++row) {
            if (screen.table().model()->index(static_cast<int>(row), 2).data(Qt::ToolTipRole) ==
                Qt::convertFromPlainText(QString::fromStdString(url)))
                return static_cast<int>(row);
        }
        return -1;
    };

    screen.selectRow(rowOf("file:///etc/passwd"));
    screen.child<QPushButton>("openInBrowser").click();
    // A copy says so for a moment, in the room the button already had.
    QPushButton& copyURL = screen.child<QPushButton>("copyURL");
    const int width = copyURL.width();
    copyURL.click();
    EXPECT_EQ(fixture.desktop.opener->requested, (std::vector<std::string>{"file:///etc/passwd"}));
    EXPECT_TRUE(fixture.desktop.opener->opened.empty());
    EXPECT_EQ(fixture.desktop.clipboard->lastText(), "file:///etc/passwd");
    EXPECT_EQ(copyURL.text(), QStringLiteral("Copied"));
    QApplication::processEvents();
    // "Copied" is shorter than "Copy URL"; were the button to shrink, its neighbours would jump.
    // The events handled before this line give the layout its chance to do so.
    EXPECT_EQ(copyURL.width(), width);
    EXPECT_TRUE(testing::processEventsUntil([&] { return copyURL.text() == "Copy URL"; }));

    // The finding with evidence: its value copies whole, even collapsed.
    const auto details = screen.column(3);
    const int withEvidence =
        static_cast<int>(std::find(details.begin(), details.end(), "<b>x</b>") - details.begin());
    screen.selectRow(withEvidence);
    FindingDetail& detail = screen.child<FindingDetail>("findingDetail");
    ASSERT_TRUE(detail.shown());
    ASSERT_EQ(detail.shown()->finding.code, IssueCode::titleTooLong);
    EXPECT_EQ(detail.findChild<WrappingText*>("detail")->text(), QStringLiteral("<b>x</b>"));
    // toHtml() shows how the text was taken in: escaped tags mean it was set as plain text,
    // whereas markup would have turned into formatting.
    EXPECT_EQ(
        detail.findChild<WrappingText*>("detail")->toHtml().contains(QStringLiteral("&lt;b&gt;")),
        true);
    EXPECT_EQ(detail.findChild<QLabel*>("sameIssue")->text(),
              QStringLiteral("The same issue appears 2 times in this scan."));
    QWidget* listRow = nullptr;
    for (QWidget* row : detail.findChildren<QWidget*>("evidenceRow")) {
        if (row->findChild<QPushButton*>("evidenceToggle"))
            listRow = row;
    }
    ASSERT_NE(listRow, nullptr);
    // Three line breaks make four lines, fewer than the six URLs, so the row is really collapsed
    // when its value is copied.
    EXPECT_EQ(listRow->findChild<WrappingText*>("evidenceValue")->text().count(QLatin1Char('\n')),
              3);
    QPushButton& copyValue = *listRow->findChild<QPushButton*>("evidenceCopy");
    copyValue.click();
    // The last of the six URLs has to be in the copy, which shows that the button takes the whole
    // value and not the collapsed text.
    EXPECT_NE(fixture.desktop.clipboard->lastText().find("https://site.test/f"), std::string::npos);
    EXPECT_EQ(copyValue.text(), QStringLiteral("Copied"));
    EXPECT_TRUE(testing::processEventsUntil([&] { return copyValue.text() == "Copy value"; }));

    // Another finding collapses the evidence; the same one keeps it.
    QPushButton* toggle = detail.findChild<QPushButton*>("evidenceToggle");
    ASSERT_NE(toggle, nullptr);
    toggle->click();
    EXPECT_EQ(toggle->text(), QStringLiteral("Show less"));
    // Typing and clearing a search that this finding matches leaves the same finding selected, so
    // the opened evidence must not fold up again.
    screen.widget.searchField()->insert(QStringLiteral("a"));
    screen.widget.searchField()->clear();
    EXPECT_EQ(detail.findChild<QPushButton*>("evidenceToggle")->text(),
              QStringLiteral("Show less"));
    // Going to another finding and back does fold it up. The toggle is searched anew each time, as
    // the rows may have been rebuilt in between.
    screen.selectRow(0);
    screen.selectRow(withEvidence);
    EXPECT_EQ(detail.findChild<QPushButton*>("evidenceToggle")->text(), QStringLiteral("Show all"));

    // The context menu: three items, typographic quotes, actions by value.
    QMenu* menu = screen.openContextMenu(rowOf("https://site.test/sitemap.xml"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Open Page in Browser"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Copy URL"));
    EXPECT_EQ(actions[2]->text(),
              QStringLiteral("Show Only \u201CSitemap has a syntax error\u201D"));
    actions[1]->trigger();
    EXPECT_EQ(fixture.desktop.clipboard->lastText(), "https://site.test/sitemap.xml");
    actions[0]->trigger();
    // Just the sitemap is listed: the file address requested at the start was never opened.
    EXPECT_EQ(fixture.desktop.opener->opened,
              (std::vector<std::string>{"https://site.test/sitemap.xml"}));
    menu->close();
}

TEST(IssuesScreen, ShowOnlyOnAnAgentReadinessRowKeepsItVisible) {
    IssuesModel fixture;
    Screen screen(fixture, fixture.save(fixtureFindings()));
    screen.choose("categoryPicker", "Agent readiness");
    ASSERT_EQ(screen.table().model()->rowCount(), 1);
    QMenu* menu = screen.openContextMenu(0);
    ASSERT_NE(menu, nullptr);
    // The third action filters by the row's issue code. The scope has to stay on agent readiness,
    // since falling back to SEO would hide the very row it was chosen on.
    menu->actions().at(2)->trigger();
    EXPECT_EQ(screen.model.issueCodeFilter(), IssueCode::agentAISearchDisallowed);
    EXPECT_EQ(screen.model.issueScope(), IssueScope::category(IssueCategory::agentReadiness));
    EXPECT_EQ(screen.table().model()->rowCount(), 1);
    menu->close();

    // Back in the SEO scope, the code a row of it names keeps that scope;
    // setting an agent-readiness code from elsewhere moves it.
    screen.choose("categoryPicker", "All SEO");
    // Choosing a category drops the code filter, which would otherwise leave the SEO scope with no
    // rows at all.
    EXPECT_EQ(screen.model.issueCodeFilter(), std::nullopt);
    menu = screen.openContextMenu(0);
    ASSERT_NE(menu, nullptr);
    menu->actions().at(2)->trigger();
    EXPECT_EQ(screen.model.issueScope(), IssueScope::seo());
    EXPECT_EQ(screen.table().model()->rowCount(), 1);
    menu->close();
    // Set on the model and not through the screen, as another part of the app would do. The screen
    // follows by way of the event loop, hence the wait.
    screen.model.setIssueCodeFilter(IssueCode::agentAISearchDisallowed);
    const std::vector<std::string> agentRow{descriptor(IssueCode::agentAISearchDisallowed).title};
    EXPECT_TRUE(processEventsUntil([&] { return screen.column(1) == agentRow; }));
    EXPECT_EQ(screen.model.issueScope(), IssueScope::category(IssueCategory::agentReadiness));
}

TEST(IssuesScreen, EmptyStatesAndTheirButtons) {
    IssuesModel fixture;
    {
        // In a block of its own, so the first screen is gone before the second opens on the same
        // model.
        Screen screen(fixture, fixture.save({}));
        EXPECT_EQ(screen.emptyTitle(), QStringLiteral("No issues"));
        EXPECT_EQ(screen.child<EmptyState>("issuesEmptyState").actionButton(), nullptr);
        // Categories without findings are left out, but the two main entries stay even at zero.
        EXPECT_EQ(screen.items("categoryPicker"),
                  (QStringList{"All SEO issues (0)", "—", "Agent readiness (0)"}));
        testing::saveScreenshot(screen.widget, QStringLiteral("issues-no-issues"));
    }
    // A single agent-readiness finding: the SEO scope is empty although the scan is not, so the
    // title changes and a button leads to the finding.
    Screen screen(fixture, fixture.save({finding(IssueCode::agentTrainingDisallowed,
                                                 "https://site.test/robots.txt", "GPTBot")}));
    EXPECT_EQ(screen.emptyTitle(), QStringLiteral("No SEO issues"));
    testing::saveScreenshot(screen.widget, QStringLiteral("issues-no-seo-issues"));
    QPushButton* action = screen.child<EmptyState>("issuesEmptyState").actionButton();
    EXPECT_EQ(action->text(), QStringLiteral("Show Agent Readiness"));
    action->click();
    EXPECT_EQ(screen.table().model()->rowCount(), 1);
    screen.widget.searchField()->insert(QStringLiteral("nothing like it"));
    EXPECT_EQ(screen.emptyTitle(), QStringLiteral("No matching issues"));
    testing::saveScreenshot(screen.widget, QStringLiteral("issues-no-matching-issues"));
    // The same button now clears the filters. That also leaves agent readiness for the SEO scope,
    // which has nothing in it, so the text returns to "No SEO issues".
    action->click();
    EXPECT_EQ(screen.widget.searchField()->text(), QString());
    EXPECT_EQ(screen.model.issueScope(), IssueScope::seo());
    EXPECT_EQ(screen.emptyTitle(), QStringLiteral("No SEO issues"));
}

TEST(IssuesScreen, ANarrowPageColumnStillShowsWherePathsEnd) {
    IssuesModel fixture;
    // Both paths share their first 45 characters and differ just in the last part, "first" and
    // "second". Cut at the end, they would look the same.
    const std::string shared = "https://site.test/a-long-folder-name/another-long-folder-name/";
    Screen screen(fixture,
                  fixture.save({finding(IssueCode::titleMissing, shared + "first", "No title."),
                                finding(IssueCode::titleMissing, shared + "second", "No title.")}));
    QTableView& table = screen.table();
    ASSERT_EQ(table.model()->rowCount(), 2);
    // Same background behind both rows, so that only the text can tell them apart.
    table.setAlternatingRowColors(false);
    table.clearSelection();
    // Clearing the selection does not remove the current cell, whose focus mark could make the two
    // pictures differ by itself.
    table.setCurrentIndex({});
    // At 140 pixels neither path fits, so both are shortened, and the pictures can differ only if
    // the end of the path is still drawn.
    table.horizontalHeader()->resizeSection(2, 140);
    const QImage image = table.viewport()->grab().toImage();
    const QImage first = image.copy(table.visualRect(table.model()->index(0, 2)));
    const QImage second = image.copy(table.visualRect(table.model()->index(1, 2)));
    EXPECT_NE(first, second);
}

TEST(IssuesScreen, InspectorToggleAndScreenshots) {
    IssuesModel fixture;
    Screen screen(fixture, fixture.save(fixtureFindings(), fixtureDependency()));
    testing::saveScreenshot(screen.widget, QStringLiteral("issues-select-an-issue"));
    QToolButton& toggle = screen.child<QToolButton>("inspectorToggle");
    EXPECT_EQ(toggle.toolTip(), QStringLiteral("Hide details"));
    // One click hides the inspector and the next brings it back, and the tooltip names what the
    // following click will do.
    toggle.click();
    EXPECT_FALSE(screen.child("issuesInspector").isVisible());
    EXPECT_EQ(toggle.toolTip(), QStringLiteral("Show details"));
    toggle.click();
    EXPECT_TRUE(screen.child("issuesInspector").isVisible());
    // Dragged shut: closed as by the toggle, which brings it back at the
    // width it wants: with nothing selected, its empty state's.
    auto& splitter = screen.child<QSplitter>("issuesSplitter");
    // Setting sizes from code does not send splitterMoved(), which Qt sends when the handle is
    // dragged, so the signal is sent by hand: position 1200, handle 1.
    splitter.setSizes({1200, 0});
    emit splitter.splitterMoved(1200, 1);
    EXPECT_FALSE(screen.widget.viewState().showsInspector);
    EXPECT_EQ(toggle.toolTip(), QStringLiteral("Show details"));
    toggle.click();
    EXPECT_TRUE(screen.widget.viewState().showsInspector);
    EXPECT_EQ(splitter.sizes().value(1), 160);

    // Despite its name this holds column 1, the titles; both searches below compare titles.
    const auto urls = screen.column(1);
    for (std::size_t row = 0; row < urls.size(); ++row) {
        if (urls[row] == "Page title is long") {
            screen.selectRow(static_cast<int>(row));
            break;
        }
    }
    testing::saveScreenshot(screen.widget, QStringLiteral("issues-loaded"));
    for (std::size_t row = 0; row < urls.size(); ++row) {
        if (urls[row] == descriptor(IssueCode::jsSiteReliesOnJavaScript).title)
            screen.selectRow(static_cast<int>(row));
    }
    const FindingDetail& detail = screen.child<FindingDetail>("findingDetail");
    // A site-wide finding is not about one page, so there is no indexability to state. In its
    // place comes the assessment section, filled from the dependency saved with the scan.
    EXPECT_EQ(detail.findChild<QLabel*>("indexability"), nullptr);
    ASSERT_TRUE(detail.siteAssessmentSection());
    EXPECT_FALSE(detail.siteAssessmentSection()->isEmpty());
    testing::saveScreenshot(screen.widget, QStringLiteral("issues-site-wide-finding"));
}

// On the selected row the severity symbol and the grey detail stand out
// from the highlight (3:1, WCAG's mark for symbols), read off the grab.
TEST(IssuesScreen, SymbolsAndSecondaryTextStayReadableOnTheSelection) {
    testing::inEachLook([](const testing::Look& look) {
        const bool dark = look.dark();
        IssuesModel fixture;
        Screen screen(fixture, fixture.save(fixtureFindings()));
        QTableView& table = screen.table();
        // Needs at least one SEO finding of each severity among the fixture's, and stops at the
        // assertion below if one is gone. Each severity is tried because its symbol has its own
        // colour.
        for (const Severity severity : allCases<Severity>()) {
            SCOPED_TRACE(label(severity));
            const auto words = screen.column(0);
            const auto found = std::find(words.begin(), words.end(), label(severity));
            ASSERT_NE(found, words.end());
            const int row = static_cast<int>(found - words.begin());
            screen.selectRow(row);
            QApplication::processEvents();
            const QImage image = table.viewport()->grab().toImage();
            const QRect badge = table.visualRect(table.model()->index(row, 0));
            // A pixel in the cell's top right corner, clear of symbol and word. It has to be the
            // highlight, or the contrast would be measured against something else.
            const QPoint behindBadge(badge.right() - 1, badge.top() + 1);
            ASSERT_EQ(image.pixelColor(behindBadge),
                      QApplication::palette().color(QPalette::Highlight));
            // The symbol stands in the cell's first 20 pixels, before the word.
            EXPECT_GE(testing::bestContrast(
                          image, QRect(badge.topLeft(), QSize(20, badge.height())), behindBadge),
                      3.0);
            // The detail cell gets its own reference pixel, one in from its top left corner, and
            // the whole cell is searched for the best contrast.
            const QRect detail = table.visualRect(table.model()->index(row, 3));
            EXPECT_GE(
                testing::bestContrast(image, detail, QPoint(detail.left() + 1, detail.top() + 1)),
                3.0);
        }
        // The Info row, whose blue symbol sat on the blue highlight.
        testing::saveScreenshot(screen.widget, dark ? QStringLiteral("issues-selected-dark")
                                                    : QStringLiteral("issues-selected-light"));
    });
}

// The detail colour follows the palette: a screenshot in the dark one.
TEST(IssuesScreen, DarkPalette) {
    IssuesModel fixture;
    // Read after the fixture is built, since its constructor is what makes sure the application
    // exists.
    const QPalette light = QApplication::palette();
    QApplication::setPalette(Theme::darkPalette());
    {
        // The block ends the screen's life before the light palette returns, so it is built, drawn
        // and destroyed in the dark one.
        Screen screen(fixture, fixture.save(fixtureFindings(), fixtureDependency()));
        screen.selectRow(4);
        // Taken from row 0 while row 4 is selected, and straight from the model, so it is the
        // plain text colour without the effect of a selection.
        const QColor detail =
            screen.table().model()->index(0, 3).data(Qt::ForegroundRole).value<QColor>();
        EXPECT_EQ(detail, Theme::secondaryText(Theme::darkPalette()));
        testing::saveScreenshot(screen.widget, QStringLiteral("issues-dark"));
    }
    // The palette belongs to the whole application; left dark, it would carry over into the tests
    // that run after this one.
    QApplication::setPalette(light);
}

} // namespace
} // namespace vantorel
