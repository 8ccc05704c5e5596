// The pages screen on a real model and store: loading, header-click
// sorting, the filter and "Only pages with issues", the selection the
// filter hides, the context menu and the page detail's actions.

#include <Tests/Support/ManualClock.h>
#include <Tests/Support/ManualExecutor.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/ScreenTesting.h>
#include <Vantorel/Kit/DetailSection.h>
#include <Vantorel/Kit/SeverityBadge.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Kit/WrappingText.h>
#include <Vantorel/Screens/Pages/FactRow.h>
#include <Vantorel/Screens/Pages/PageDetail.h>
#include <Vantorel/Screens/Pages/PagesScreen.h>
#include <Vantorel/Screens/Pages/PagesTableModel.h>
#include <VantorelCrawler/Transport/CurlTransport.h>
#include <VantorelModel/Settings/MemorySettingsStore.h>
#include <VantorelModel/Updates/UpdateChannel.h>

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace vantorel {
namespace {

class InlineBackground final : public BackgroundExecutor {
public:
    void run(Job job) override { job(); }
};

const std::string longURL = "https://site.test/" + std::string(282, 'a');

PageSnapshot htmlPage(std::string url, std::optional<std::string> title, std::int64_t status) {
    PageSnapshot page{
        .url = url, .finalURL = url, .statusCode = status, .contentType = "text/html"};
    page.title = std::move(title);
    return page;
}

Finding finding(IssueCode code, Severity severity, std::string url, std::string detail) {
    return Finding{
        .code = code, .severity = severity, .url = std::move(url), .detail = std::move(detail)};
}

// A store in memory holding one finished scan of a small site, the model
// over it, and a screen on that scan.
class PagesScreenTest : public ::testing::Test {
protected:
    PagesScreenTest() {
        testing::application();
        auto next = std::make_shared<int>(0);
        m_store = std::make_shared<ScanStore>(":memory:", std::make_shared<testing::ManualClock>(),
                                              [next] { return "id-" + std::to_string(++*next); });
        ScanDefaults defaults;
        defaults.renderJavaScript = false;
        auto engine = std::make_shared<ScanEngine>(m_store, std::make_shared<CurlTransport>(120.0),
                                                   defaults, SiteAnalyzer(), nullptr, 1);
        auto settings = std::make_shared<MemorySettingsStore>();
        model = AppModel::create(
            engine, std::make_shared<CrawlerSettings>(settings),
            std::make_shared<PendingDirectUpdateChannel>(),
            AppModel::Services{main, std::make_shared<InlineBackground>(), settings, nullptr});
    }

    ScanRecord storedScan(const std::vector<PageSnapshot>& pages,
                          const std::vector<Finding>& findings) {
        const Project project = m_store->project("https://site.test/");
        const ScanRecord scan =
            m_store->createScan(project.id, "https://site.test/", CrawlScope::host, 100, true);
        m_store->saveResults(scan.id, ScanStatus::completed, std::nullopt, pages, CrawlFacts(),
                             findings, std::nullopt);
        m_project = project;
        return m_store->scan(scan.id);
    }

    static std::vector<PageSnapshot> sitePages() {
        PageSnapshot home = htmlPage("https://site.test/", "Home", 200);
        home.raw = PageSnapshot::RawHTML{.title = "Home (served)", .textLength = 1200};
        home.raw->robotsMeta = {"noindex"};
        home.textLength = 2400;
        home.metaDescription = "The home page of the test site.";
        home.headings = {{.level = 1, .text = "Welcome"},
                         {.level = 2, .text = "News"},
                         {.level = 3, .text = "Older news"}};
        home.links = {{.href = "https://site.test/blog", .source = LinkSource::both},
                      {.href = "https://site.test/%3Cb%3E", .source = LinkSource::rendered}};
        home.images = {{.src = "/a.png"}, {.src = "/b.png", .alt = ""}};
        home.jsonLD = {"{}"};
        home.openGraph = {{"og:title", "Home"}};
        PageSnapshot marked = htmlPage("https://site.test/%3Cb%3E", "<b>x</b>", 200);
        PageSnapshot longAddress = htmlPage(longURL, "A very long address", 301);
        PageSnapshot blog = htmlPage("https://site.test/blog", "My BLOG", 404);
        PageSnapshot missing = htmlPage("https://site.test/missing", std::nullopt, 0);
        missing.contentType.reset();
        missing.fetchError = "Connection refused.";
        return {home, marked, longAddress, blog, missing};
    }

    // The store keeps a finding's own severity only where its code allows a
    // choice, so each code here has the severity it is given.
    static std::vector<Finding> siteFindings() {
        return {finding(IssueCode::descriptionMissing, Severity::warning, "https://site.test/",
                        "A warning on the home page."),
                finding(IssueCode::titleMissing, Severity::critical, "https://site.test/",
                        "A critical one on the home page."),
                finding(IssueCode::sitemapInvalid, Severity::high, "https://site.test/blog",
                        "One on the blog."),
                finding(IssueCode::titleTooLong, Severity::info, "https://site.test",
                        "Another form of the address.")};
    }

    // A screen on the site's scan with its results loaded and shown.
    std::unique_ptr<PagesScreen>
    loadedScreen(const std::vector<PageSnapshot>& pages = sitePages(),
                 const std::vector<Finding>& findings = siteFindings()) {
        const ScanRecord scan = storedScan(pages, findings);
        auto screen = std::make_unique<PagesScreen>(desktop.services(model), m_project, scan);
        screen->resize(1200, 700);
        screen->show();
        main->runPending();
        EXPECT_NE(model->content(scan.id), nullptr);
        // The model's change reaches the screen through the event loop.
        EXPECT_TRUE(testing::processEventsUntil(
            [&] { return screen->findChild<QWidget*>("pagesLoading")->isHidden(); }));
        QApplication::processEvents();
        return screen;
    }

    static std::vector<std::string> shownURLs(const PagesScreen& screen) {
        std::vector<std::string> urls;
        for (const PageRow& row : screen.tableModel()->rows())
            urls.push_back(row.url());
        return urls;
    }

    static void clickHeader(PagesScreen& screen, PagesColumn column) {
        QHeaderView* header = screen.table()->horizontalHeader();
        const int section = static_cast<int>(column);
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
    }

    static void selectRow(PagesScreen& screen, const std::string& url) {
        const int row = screen.tableModel()->rowOf(url);
        ASSERT_GE(row, 0) << url;
        QTableView* table = screen.table();
        const QRect cell = table->visualRect(screen.tableModel()->index(row, 2));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }

    static QString labelText(const QWidget& parent, const char* objectName) {
        const auto* label = parent.findChild<QLabel*>(QString::fromLatin1(objectName));
        return label ? label->text() : QString();
    }

    static bool showsSelectAPage(const PagesScreen& screen) {
        for (const QLabel* label : screen.findChildren<QLabel*>("emptyStateTitle"))
            if (label->text() == "Select a page")
                return label->isVisibleTo(&const_cast<PagesScreen&>(screen));
        return false;
    }

    testing::FakeDesktop desktop;
    std::shared_ptr<testing::ManualExecutor> main = std::make_shared<testing::ManualExecutor>();
    std::shared_ptr<AppModel> model;

private:
    std::shared_ptr<ScanStore> m_store;
    Project m_project;
};

TEST_F(PagesScreenTest, LoadsThenShowsTheTable) {
    const ScanRecord scan = storedScan(sitePages(), siteFindings());
    PagesScreen screen(desktop.services(model), Project{}, scan);
    screen.resize(1100, 650);
    screen.show();
    ASSERT_NE(screen.searchField(), nullptr) << "the filter field exists while loading";
    EXPECT_EQ(screen.searchField()->placeholderText(), "Filter by URL or title");
    EXPECT_FALSE(screen.table()->isVisible());
    testing::saveScreenshot(screen, "pages-loading");

    main->runPending();
    ASSERT_TRUE(testing::processEventsUntil([&] { return screen.table()->isVisible(); }));
    QApplication::processEvents(); // the layout settles, and the count chooses its text
    EXPECT_EQ(shownURLs(screen),
              (std::vector<std::string>{"https://site.test/", "https://site.test/%3Cb%3E", longURL,
                                        "https://site.test/blog", "https://site.test/missing"}));
    EXPECT_EQ(labelText(screen, "pagesCount"), "5 of 5 pages");
    EXPECT_TRUE(showsSelectAPage(screen));

    const PagesTableModel& table = *screen.tableModel();
    const auto cell = [&](int row, PagesColumn column, int role = Qt::DisplayRole) {
        return table.data(table.index(row, static_cast<int>(column)), role);
    };
    EXPECT_EQ(cell(0, PagesColumn::issues).toString(), "2") << "exact-URL count";
    EXPECT_EQ(cell(1, PagesColumn::title).toString(), "<b>x</b>");
    EXPECT_EQ(cell(1, PagesColumn::url).toString(), "/<b>");
    EXPECT_EQ(cell(4, PagesColumn::status).toString(), "Error");
    EXPECT_EQ(cell(4, PagesColumn::status, Qt::ToolTipRole).toString(),
              Qt::convertFromPlainText("Connection refused."));
    EXPECT_EQ(cell(1, PagesColumn::url, Qt::ToolTipRole).toString(),
              Qt::convertFromPlainText("https://site.test/%3Cb%3E"));
}

TEST_F(PagesScreenTest, TheHostMayMoveTheSearchFieldIntoItsToolbar) {
    auto toolbar = std::make_unique<QWidget>();
    QPointer<QLineEdit> field;
    {
        auto screen = loadedScreen();
        field = screen->searchField();
        QWidget* bar = field->parentWidget();
        EXPECT_TRUE(bar->isVisible());
        field->setParent(toolbar.get());
        EXPECT_FALSE(bar->isVisible()) << "no empty bar left behind";
        field->setText("blog");
        EXPECT_EQ(shownURLs(*screen), (std::vector<std::string>{"https://site.test/blog"}));
    }
    EXPECT_TRUE(field.isNull()) << "the field goes with its screen";
}

TEST_F(PagesScreenTest, HeaderClicksSortAndReverse) {
    auto screen = loadedScreen();
    QHeaderView* header = screen->table()->horizontalHeader();
    // The header marks the column and direction the rows are sorted by,
    // from the start.
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), static_cast<int>(PagesColumn::url));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    clickHeader(*screen, PagesColumn::status);
    EXPECT_EQ(
        shownURLs(*screen),
        (std::vector<std::string>{"https://site.test/missing", "https://site.test/",
                                  "https://site.test/%3Cb%3E", longURL, "https://site.test/blog"}));
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    clickHeader(*screen, PagesColumn::status);
    EXPECT_EQ(shownURLs(*screen),
              (std::vector<std::string>{"https://site.test/blog", longURL, "https://site.test/",
                                        "https://site.test/%3Cb%3E", "https://site.test/missing"}))
        << "reversed; the two 200s keep their order by URL behind it";
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    clickHeader(*screen, PagesColumn::issues);
    EXPECT_EQ(screen->viewState().sortOrder,
              (std::vector<PageSortComparator>{{PagesColumn::issues, true},
                                               {PagesColumn::status, false},
                                               {PagesColumn::url, true}}));
    EXPECT_EQ(shownURLs(*screen).back(), "https://site.test/");
    EXPECT_EQ(header->sortIndicatorSection(), static_cast<int>(PagesColumn::issues));
    EXPECT_TRUE(header->isSortIndicatorShown());
}

TEST_F(PagesScreenTest, FilterAndOnlyPagesWithIssues) {
    auto screen = loadedScreen();
    QTest::keyClicks(screen->searchField(), " /Blog ");
    EXPECT_EQ(shownURLs(*screen), (std::vector<std::string>{"https://site.test/blog"}));
    EXPECT_EQ(labelText(*screen, "pagesCount"), "1 of 5 pages");

    screen->searchField()->clear();
    auto* onlyWithIssues = screen->findChild<QCheckBox*>("onlyWithIssues");
    ASSERT_NE(onlyWithIssues, nullptr);
    EXPECT_EQ(onlyWithIssues->text(), "Only pages with issues");
    onlyWithIssues->click();
    EXPECT_TRUE(screen->viewState().onlyWithIssues);
    EXPECT_EQ(shownURLs(*screen),
              (std::vector<std::string>{"https://site.test/", "https://site.test/blog"}));
    EXPECT_EQ(labelText(*screen, "pagesCount"), "2 of 5 pages");

    // Too narrow for the long form, the count falls back to the short one.
    screen->resize(440, 700);
    QApplication::processEvents();
    EXPECT_EQ(labelText(*screen, "pagesCount"), "2 pages");
}

TEST_F(PagesScreenTest, ASelectionHiddenByTheFilterComesBack) {
    auto screen = loadedScreen();
    selectRow(*screen, "https://site.test/blog");
    EXPECT_EQ(screen->viewState().selection, "https://site.test/blog");
    ASSERT_NE(screen->pageDetail(), nullptr);
    EXPECT_EQ(screen->pageDetail()->url(), "https://site.test/blog");
    EXPECT_FALSE(showsSelectAPage(*screen));

    screen->searchField()->setText("home");
    EXPECT_TRUE(showsSelectAPage(*screen));
    EXPECT_EQ(screen->viewState().selection, "https://site.test/blog") << "the selection stays";

    screen->searchField()->clear();
    EXPECT_FALSE(showsSelectAPage(*screen));
    ASSERT_NE(screen->pageDetail(), nullptr);
    EXPECT_EQ(screen->pageDetail()->url(), "https://site.test/blog");
    const QModelIndexList selected = screen->table()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), screen->tableModel()->rowOf("https://site.test/blog"))
        << "the row is selected again without selecting anew";
}

TEST_F(PagesScreenTest, ArrowKeysMoveTheSelection) {
    auto screen = loadedScreen();
    selectRow(*screen, "https://site.test/");
    QTableView* table = screen->table();
    table->setFocus();
    for (const char* expected : {"https://site.test/%3Cb%3E", longURL.c_str()}) {
        QTest::keyClick(table, Qt::Key_Down);
        EXPECT_EQ(screen->viewState().selection, expected);
        ASSERT_NE(screen->pageDetail(), nullptr);
        EXPECT_EQ(screen->pageDetail()->url(), expected);
    }
}

TEST_F(PagesScreenTest, ContextMenuOpensAndCopiesTheRowsURL) {
    auto screen = loadedScreen();
    QTableView* table = screen->table();
    const int row = screen->tableModel()->rowOf(longURL);
    const QPoint onRow = table->visualRect(screen->tableModel()->index(row, 1)).center();

    std::unique_ptr<QMenu> menu(screen->contextMenuAt(onRow));
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"Open in Browser", "Copy URL"}));
    menu->actions()[1]->trigger();
    EXPECT_EQ(desktop.clipboard->lastText(), longURL);
    menu->actions()[0]->trigger();
    EXPECT_EQ(desktop.opener->requested, std::vector<std::string>{longURL});

    const QPoint belowRows(10, table->viewport()->height() - 5);
    ASSERT_FALSE(table->indexAt(belowRows).isValid());
    std::unique_ptr<QMenu> empty(screen->contextMenuAt(belowRows));
    EXPECT_TRUE(empty->actions().isEmpty());
}

TEST_F(PagesScreenTest, PageDetailShowsTheRenderedPageAsPlainText) {
    auto screen = loadedScreen();
    selectRow(*screen, "https://site.test/");
    PageDetail* detail = screen->pageDetail();
    ASSERT_NE(detail, nullptr);

    QStringList sections;
    for (const DetailSection* section : detail->findChildren<DetailSection*>())
        sections << section->title();
    EXPECT_EQ(sections,
              (QStringList{"Response", "Metadata (rendered)", "Headings",
                           "Served HTML vs. rendered", "Content", "Issues on this page"}));
    QStringList issues;
    for (const WrappingText* line : detail->findChildren<WrappingText*>("findingDetail"))
        issues << line->text();
    EXPECT_EQ(issues,
              (QStringList{"A critical one on the home page.", "A warning on the home page."}))
        << "only the exact URL's findings, in report order";
    std::vector<Severity> badges;
    for (const SeverityBadge* badge : detail->findChildren<SeverityBadge*>()) {
        EXPECT_FALSE(badge->showsLabel());
        badges.push_back(badge->severity());
    }
    EXPECT_EQ(badges, (std::vector<Severity>{Severity::critical, Severity::warning}));
    std::map<QString, QString> facts;
    for (const FactRow* row : detail->findChildren<FactRow*>())
        facts.emplace(row->label(), row->value());
    EXPECT_EQ(facts["noindex"], "Yes in served HTML, no after rendering");
    EXPECT_EQ(facts["Title"], "Home (4 characters)");

    // The copy says so for a moment, in the room the button already had.
    QPushButton& copy = *detail->findChild<QPushButton*>("copyURL");
    const int width = copy.width();
    copy.click();
    EXPECT_EQ(desktop.clipboard->lastText(), "https://site.test/");
    EXPECT_EQ(copy.text(), "Copied");
    QApplication::processEvents();
    EXPECT_EQ(copy.width(), width);
    EXPECT_TRUE(testing::processEventsUntil([&] { return copy.text() == "Copy URL"; }));
    detail->findChild<QPushButton*>("openInBrowser")->click();
    EXPECT_EQ(desktop.opener->opened, std::vector<std::string>{"https://site.test/"});

    // Every label holding text shows it as written (symbol labels hold only a pixmap).
    for (const QLabel* label : screen->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    testing::saveScreenshot(*screen, "pages-rendered-page");
    detail->resize(PagesScreen::inspectorIdealWidth, detail->sizeHint().height());
    testing::saveScreenshot(*detail, "page-detail-rendered");
}

TEST_F(PagesScreenTest, PlainTextTitleAndLongURL) {
    auto screen = loadedScreen();
    selectRow(*screen, "https://site.test/%3Cb%3E");
    ASSERT_NE(screen->pageDetail(), nullptr);
    std::map<QString, QString> facts;
    for (const FactRow* row : screen->pageDetail()->findChildren<FactRow*>())
        facts.emplace(row->label(), row->value());
    EXPECT_EQ(facts["Title"], "<b>x</b> (8 characters)");
    testing::saveScreenshot(*screen, "pages-markup-title");

    selectRow(*screen, longURL);
    ASSERT_NE(screen->pageDetail(), nullptr);
    QWidget* inspector = screen->findChild<QWidget*>("pagesInspector");
    ASSERT_NE(inspector, nullptr);
    EXPECT_LE(inspector->width(), PagesScreen::inspectorMaximumWidth)
        << "a long URL does not widen the inspector";
    testing::saveScreenshot(*screen, "pages-long-url");
}

TEST_F(PagesScreenTest, InspectorToggle) {
    auto screen = loadedScreen();
    auto* toggle = screen->findChild<QToolButton*>("inspectorToggle");
    QWidget* inspector = screen->findChild<QWidget*>("pagesInspector");
    ASSERT_TRUE(toggle && inspector);
    EXPECT_EQ(toggle->toolTip(), "Hide details");
    EXPECT_TRUE(inspector->isVisible());
    EXPECT_EQ(inspector->width(), PagesScreen::inspectorEmptyWidth);
    toggle->click();
    EXPECT_FALSE(screen->viewState().showsInspector);
    EXPECT_FALSE(inspector->isVisible());
    EXPECT_EQ(toggle->toolTip(), "Show details");
    toggle->click();
    EXPECT_TRUE(inspector->isVisible());
}

TEST_F(PagesScreenTest, DarkPaletteScreenshot) {
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(Theme::darkPalette());
    {
        auto screen = loadedScreen();
        selectRow(*screen, "https://site.test/");
        const PagesTableModel& table = *screen->tableModel();
        const QColor status =
            table.data(table.index(table.rowOf("https://site.test/blog"), 0), Qt::ForegroundRole)
                .value<QColor>();
        EXPECT_EQ(status, Theme::color(Theme::SystemColor::red, Theme::darkPalette()));
        testing::saveScreenshot(*screen, "pages-rendered-page-dark");
    }
    QApplication::setPalette(saved);
}

TEST_F(PagesScreenTest, DraggingTheInspectorShutHidesIt) {
    auto screen = loadedScreen();
    auto* splitter = screen->findChild<QSplitter*>();
    auto* toggle = screen->findChild<QToolButton*>("inspectorToggle");
    ASSERT_TRUE(splitter && toggle);
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(screen->width(), 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(screen->width(), 0));
    EXPECT_FALSE(screen->viewState().showsInspector);
    EXPECT_EQ(toggle->toolTip(), "Show details");

    toggle->click();
    QWidget* inspector = screen->findChild<QWidget*>("pagesInspector");
    EXPECT_TRUE(inspector->isVisible());
    // Back at the width it wants: with nothing selected, its empty state's.
    EXPECT_EQ(inspector->width(), PagesScreen::inspectorEmptyWidth);
}

TEST_F(PagesScreenTest, NoPages) {
    auto screen = loadedScreen({}, {});
    EXPECT_FALSE(screen->table()->isVisible());
    bool shown = false;
    for (const QLabel* label : screen->findChildren<QLabel*>("emptyStateTitle"))
        if (label->text() == "No pages" && label->isVisible())
            shown = true;
    EXPECT_TRUE(shown);
    testing::saveScreenshot(*screen, "pages-no-pages");
}

} // namespace
} // namespace vantorel
