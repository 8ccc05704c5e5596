// The Issues and Pages screens inside the main window at its default size,
// its minimum and a large one, light and dark: every filter in view without
// scrolling, an active filter shown with its way out, and the table columns
// sharing the width within their bounds. Each state is also a screenshot.

#include <Tests/Vantorel/LookTesting.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/Shell/ShellFixture.h>
#include <Vantorel/Kit/RowTable.h>
#include <Vantorel/Kit/SegmentedControl.h>
#include <Vantorel/Kit/SegmentedPicker.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/MainWindow.h>
#include <Vantorel/Screens/Issues/IssuesScreen.h>
#include <Vantorel/Screens/Pages/PageDetail.h>
#include <Vantorel/Screens/Pages/PagesScreen.h>
#include <Vantorel/Shell/MainView.h>
#include <Vantorel/Shell/ProjectDetailView.h>
#include <Vantorel/Shell/ScreenHost.h>
#include <Vantorel/Shell/Sidebar.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelModel/Screens/IssuesViewState.h>
#include <VantorelModel/Screens/PagesView.h>

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <numeric>

namespace vantorel {
namespace {

using testing::processEventsUntil;
using testing::ShellFixture;

constexpr const char* site = "https://shop.example/";

// The code whose title is the longest: the widest entry of the Issue picker.
IssueCode longestTitledCode() {
    IssueCode longest = allCases<IssueCode>().front();
    for (const IssueCode code : allCases<IssueCode>())
        if (descriptor(code).title.size() > descriptor(longest).title.size())
            longest = code;
    return longest;
}

// A scan of a shop as a real audit leaves it: twenty pages, and every issue
// on several of them, so that counts run into the thousands.
void storeAudit(ScanStore& store) {
    const Project project = store.project(site);
    const ScanRecord scan = store.createScan(project.id, site, CrawlScope::host, 100, false);
    std::vector<PageSnapshot> pages;
    for (int index = 0; index < 20; ++index) {
        const std::string url = std::string(site) + "collections/seasonal-outdoor-furniture/item-" +
                                Text::integerText(index);
        PageSnapshot page{.url = url, .finalURL = url, .statusCode = index == 3 ? 404 : 200};
        page.contentType = "text/html";
        if (index % 5 != 0)
            page.title = "Seasonal outdoor furniture, item " + Text::integerText(index) +
                         " \u2014 Shop Example";
        pages.push_back(std::move(page));
    }
    std::vector<Finding> findings;
    for (const IssueCode code : allCases<IssueCode>()) {
        for (int index = 0; index < 6; ++index) {
            const PageSnapshot& page = pages[static_cast<std::size_t>(index * 3 % 20)];
            findings.push_back(Finding{.code = code,
                                       .severity = descriptor(code).severity,
                                       .url = page.url,
                                       .detail = descriptor(code).title + " on this page."});
        }
    }
    store.saveResults(scan.id, ScanStatus::completed, std::nullopt, pages, CrawlFacts{}, findings,
                      std::nullopt);
}

// The main window on the stored audit, the website selected.
struct AuditWindow {
    AuditWindow() {
        storeAudit(shell.store());
        shell.model().setOnboardingComplete(true);
        window = std::make_unique<MainWindow>(shell.services());
        window->show();
        shell.run();
        EXPECT_TRUE(window->hasLaunched());
    }

    // The section's screen at `size`, its content loaded and laid out.
    template <typename Screen>
    Screen* show(AppModel::Section section, QSize size) {
        window->resize(size);
        shell.model().setSection(section);
        shell.run();
        ProjectDetailView* detail = window->mainView()->detail();
        if (!detail) {
            ADD_FAILURE() << "no website shown";
            return nullptr;
        }
        auto* screen = qobject_cast<Screen*>(detail->screenHost()->screen());
        if (!screen || !processEventsUntil([&] {
                shell.run();
                return screen->table()->isVisible() && screen->table()->model()->rowCount() > 0;
            })) {
            ADD_FAILURE() << "the screen did not load";
            return nullptr;
        }
        settle();
        return screen;
    }
    // Lets the model's work and the layouts it starts finish.
    void settle() {
        shell.run();
        processEventsUntil([] { return false; }, 50);
    }

    ShellFixture shell;
    std::unique_ptr<MainWindow> window;
};

// Whether all of `widget` can be seen: shown, and cut by none of the
// widgets around it (a scroll area's viewport among them).
bool wholeInView(const QWidget& widget) {
    if (!widget.isVisible())
        return false;
    const QWidget& window = *widget.window();
    const QRect area(widget.mapTo(&window, QPoint(0, 0)), widget.size());
    for (const QWidget* around = widget.parentWidget(); around; around = around->parentWidget()) {
        const QRect aroundArea(around->mapTo(&window, QPoint(0, 0)), around->size());
        if (!aroundArea.contains(area))
            return false;
    }
    return true;
}

struct Bounds {
    int minimum;
    std::optional<int> maximum;
};

// The columns fill the table's width, each within its bounds, unless even
// the minimums are wider than the table: then each keeps its minimum and
// the table scrolls sideways. A column without bounds is at least as wide
// as its title.
void expectColumnsFit(const QTableView& table, const std::vector<Bounds>& bounds) {
    const QHeaderView& header = *table.horizontalHeader();
    int minimums = 0;
    int total = 0;
    for (int column = 0; column < header.count(); ++column) {
        SCOPED_TRACE("column " + std::to_string(column));
        const Bounds& columnBounds = bounds[static_cast<std::size_t>(column)];
        const int minimum =
            columnBounds.minimum > 0 ? columnBounds.minimum : header.sectionSizeHint(column);
        const int width = header.sectionSize(column);
        EXPECT_GE(width, minimum);
        if (columnBounds.maximum) {
            EXPECT_LE(width, *columnBounds.maximum);
        }
        minimums += minimum;
        total += width;
    }
    const int available = table.viewport()->width();
    if (minimums <= available) {
        EXPECT_EQ(total, available);
        EXPECT_FALSE(table.horizontalScrollBar()->isVisible());
    } else {
        EXPECT_EQ(total, minimums);
        EXPECT_TRUE(table.horizontalScrollBar()->isVisible());
    }
}

std::vector<Bounds> issuesBounds() {
    std::vector<Bounds> bounds;
    for (const FindingColumn& column : findingColumns)
        bounds.push_back({column.minimumWidth, column.maximumWidth > 0
                                                   ? std::optional(column.maximumWidth)
                                                   : std::nullopt});
    return bounds;
}

std::vector<Bounds> pagesBounds() {
    std::vector<Bounds> bounds;
    for (int column = 0; column < pagesColumnCount; ++column) {
        const PagesHeader& header = pagesHeader(static_cast<PagesColumn>(column));
        bounds.push_back({header.minimumWidth, header.maximumWidth});
    }
    return bounds;
}

QString screenshotName(const char* screen, const QSize& size, bool dark,
                       const char* state = nullptr) {
    QString name = QStringLiteral("window-%1-%2-%3")
                       .arg(QString::fromUtf8(screen), testing::sizeName(size),
                            QString::fromUtf8(dark ? "dark" : "light"));
    if (state)
        name += QLatin1Char('-') + QString::fromUtf8(state);
    return name;
}

TEST(WindowSizes, EveryIssuesFilterIsInViewAndAnActiveOneShowsItsWayOut) {
    const IssueCode longest = longestTitledCode();
    const QString longestTitle = QString::fromStdString(descriptor(longest).title);
    testing::inEachLook([&](const testing::Look& look) {
        const bool dark = look.dark();
        AuditWindow audit;
        for (const QSize& size : testing::windowSizes) {
            SCOPED_TRACE(testing::sizeName(size).toStdString());
            audit.shell.model().setIssueCodeFilter(std::nullopt);
            IssuesScreen* issues = audit.show<IssuesScreen>(AppModel::Section::issues, size);
            ASSERT_NE(issues, nullptr);
            ASSERT_EQ(audit.window->size(), size);
            for (const char* name : {"categoryPicker", "issuePicker", "pagesPicker"}) {
                SCOPED_TRACE(name);
                EXPECT_TRUE(wholeInView(*issues->findChild<QComboBox*>(name)));
            }
            // The severities as segments where they fit beside the inspector,
            // else as a menu of the same entries.
            auto& severity = *issues->findChild<SegmentedPicker*>("severityFilter");
            EXPECT_EQ(severity.isFolded(), size.width() < 1180);
            if (severity.isFolded()) {
                EXPECT_TRUE(wholeInView(*severity.menu()));
                EXPECT_EQ(severity.menu()->count(), 5);
            } else {
                for (int segment = 0; segment < 5; ++segment) {
                    SCOPED_TRACE("segment " + std::to_string(segment));
                    EXPECT_TRUE(wholeInView(*severity.segments()->segment(segment)));
                }
            }
            testing::saveScreenshot(*audit.window, screenshotName("issues", size, dark));

            // "Show Only" on the row with the longest title: the picker says
            // so in full or cut with its whole title at hand, and Clear
            // Filters is in view and ends it.
            audit.shell.model().setIssueCodeFilter(longest);
            audit.settle();
            auto& picker = *issues->findChild<QComboBox*>("issuePicker");
            EXPECT_TRUE(wholeInView(picker));
            EXPECT_EQ(picker.currentText(), longestTitle);
            EXPECT_EQ(picker.toolTip(), Qt::convertFromPlainText(longestTitle));
            auto& clear = *issues->findChild<QPushButton*>("clearFilters");
            EXPECT_TRUE(wholeInView(clear));
            testing::saveScreenshot(*audit.window,
                                    screenshotName("issues", size, dark, "show-only"));
            clear.click();
            audit.settle();
            EXPECT_EQ(audit.shell.model().issueCodeFilter(), std::nullopt);
            EXPECT_FALSE(clear.isVisible());
        }
    });
}

TEST(WindowSizes, TableColumnsShareTheWidthWithinTheirBoundsBesideTheInspector) {
    testing::inEachLook([&](const testing::Look& look) {
        const bool dark = look.dark();
        AuditWindow audit;
        for (const QSize& size : testing::windowSizes) {
            SCOPED_TRACE(testing::sizeName(size).toStdString());
            {
                SCOPED_TRACE("issues");
                IssuesScreen* issues = audit.show<IssuesScreen>(AppModel::Section::issues, size);
                ASSERT_NE(issues, nullptr);
                ASSERT_TRUE(issues->viewState().showsInspector);
                issues->table()->selectRow(0);
                audit.settle();
                expectColumnsFit(*issues->table(), issuesBounds());
                testing::saveScreenshot(*audit.window,
                                        screenshotName("issues", size, dark, "inspector"));
            }
            {
                SCOPED_TRACE("pages");
                PagesScreen* pages = audit.show<PagesScreen>(AppModel::Section::pages, size);
                ASSERT_NE(pages, nullptr);
                ASSERT_TRUE(pages->viewState().showsInspector);
                pages->table()->selectRow(1);
                audit.settle();
                expectColumnsFit(*pages->table(), pagesBounds());
                testing::saveScreenshot(*audit.window, screenshotName("pages", size, dark));
            }
        }
    });
}

constexpr const char* localSite = "http://127.0.0.1:19303/";

// A local development site as a user's first audits leave it: short paths,
// page titles of a few words, and broken links whose detail names the
// missing page in full.
void storeLocalAudit(ScanStore& store) {
    const Project project = store.project(localSite);
    const ScanRecord scan = store.createScan(project.id, localSite, CrawlScope::host, 100, false);
    std::vector<PageSnapshot> pages;
    std::vector<Finding> findings;
    for (int index = 0; index < 40; ++index) {
        const std::string url = std::string(localSite) +
                                (index == 0 ? "" : "page-" + Text::integerText(index) + ".html");
        PageSnapshot page{.url = url, .finalURL = url, .statusCode = 200};
        page.contentType = "text/html";
        page.title = "Fixture page " + Text::integerText(index) + " of the local test site";
        pages.push_back(std::move(page));
        const std::string missing = std::string(localSite) + "missing-" + Text::integerText(index);
        findings.push_back(Finding{.code = IssueCode::brokenInternalLink,
                                   .severity = Severity::critical,
                                   .url = url,
                                   .detail = "Links to " + missing + " (404 Not Found)."});
        findings.push_back(Finding{.code = IssueCode::titleTooLong,
                                   .severity = descriptor(IssueCode::titleTooLong).severity,
                                   .url = url,
                                   .detail = "The title has 61 characters."});
    }
    store.saveResults(scan.id, ScanStatus::completed, std::nullopt, pages, CrawlFacts{}, findings,
                      std::nullopt);
}

// What a cell of `column` shows of `row`'s text at the column's width.
QString shownText(const QTableView& table, int row, int column) {
    const QString text = table.model()->index(row, column).data().toString();
    const int margin =
        table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
    return table.fontMetrics().elidedText(
        text, Qt::ElideRight, table.horizontalHeader()->sectionSize(column) - 2 * margin);
}

// The screen of `section` in the window, loaded.
template <typename Screen>
Screen* shownScreen(ShellFixture& shell, MainWindow& window, AppModel::Section section) {
    shell.model().setSection(section);
    shell.run();
    auto* screen = qobject_cast<Screen*>(window.mainView()->detail()->screenHost()->screen());
    if (!screen || !processEventsUntil([&] {
            shell.run();
            return screen->table()->isVisible() && screen->table()->model()->rowCount() > 0;
        }))
        return nullptr;
    processEventsUntil([] { return false; }, 50);
    return screen;
}

// At the size the window opens at, the issue detail and the page title can
// be read: an inspector with nothing to show keeps only its empty state's width, the
// Issue and Page (and URL) columns take no more than their texts need, and
// the detail and title have the rest. With a row selected the detail is
// still the widest column; with the inspector hidden, the URL column keeps
// to its paths and the titles have the rest.
TEST(WindowSizes, AtTheDefaultSizeTheDetailAndTheTitleCanBeRead) {
    ShellFixture shell;
    storeLocalAudit(shell.store());
    shell.model().setOnboardingComplete(true);
    MainWindow window(shell.services());
    window.show();
    shell.run();
    window.resize(testing::windowSizes[0]);
    processEventsUntil([&] { return window.size() == testing::windowSizes[0]; }, 2000);

    auto* issues = shownScreen<IssuesScreen>(shell, window, AppModel::Section::issues);
    ASSERT_NE(issues, nullptr);
    QTableView& findings = *issues->table();
    const QHeaderView& findingHeader = *findings.horizontalHeader();
    EXPECT_NEAR(issues->findChild<QWidget*>("issuesInspector")->width(), 160, 2);
    // A broken link's detail shows the missing page's address whole.
    ASSERT_EQ(findings.model()->index(0, 1).data().toString(),
              QStringLiteral("Broken internal link"));
    EXPECT_TRUE(
        shownText(findings, 0, 3).contains(QStringLiteral("http://127.0.0.1:19303/missing-")))
        << shownText(findings, 0, 3).toStdString();
    EXPECT_EQ(shownText(findings, 0, 1), QStringLiteral("Broken internal link"));
    // The paths are short: the Page column keeps to its minimum.
    EXPECT_EQ(findingHeader.sectionSize(2), findingColumns[2].minimumWidth);
    testing::saveScreenshot(window, QStringLiteral("window-local-issues"));
    findings.selectRow(0);
    shell.run();
    processEventsUntil([] { return false; }, 50);
    EXPECT_NEAR(issues->findChild<QWidget*>("issuesInspector")->width(), 320, 2);
    for (int column = 0; column < 3; ++column)
        EXPECT_GT(findingHeader.sectionSize(3), findingHeader.sectionSize(column));
    testing::saveScreenshot(window, QStringLiteral("window-local-issues-selected"));

    auto* pages = shownScreen<PagesScreen>(shell, window, AppModel::Section::pages);
    ASSERT_NE(pages, nullptr);
    QTableView& table = *pages->table();
    const QHeaderView& header = *table.horizontalHeader();
    const int url = static_cast<int>(PagesColumn::url);
    const int title = static_cast<int>(PagesColumn::title);
    EXPECT_NEAR(pages->findChild<QWidget*>("pagesInspector")->width(), 160, 2);
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(shownText(table, row, title), table.model()->index(row, title).data().toString());
    }
    EXPECT_EQ(header.sectionSize(url), pagesHeader(PagesColumn::url).minimumWidth);
    testing::saveScreenshot(window, QStringLiteral("window-local-pages"));

    pages->findChild<QToolButton*>("inspectorToggle")->click();
    shell.run();
    processEventsUntil([] { return false; }, 50);
    ASSERT_FALSE(pages->findChild<QWidget*>("pagesInspector")->isVisible());
    EXPECT_EQ(header.sectionSize(url), pagesHeader(PagesColumn::url).minimumWidth);
    int total = 0;
    for (int column = 0; column < header.count(); ++column)
        total += header.sectionSize(column);
    EXPECT_EQ(total, table.viewport()->width());
    testing::saveScreenshot(window, QStringLiteral("window-local-pages-no-inspector"));
}

// A site of sections whose pages have paths like "/sec01/page-117.html",
// a few archived articles with long ones, and on each page of a section a
// broken link whose detail names the missing address.
struct SectionsAudit {
    static constexpr const char* site = "http://127.0.0.1:19303/";

    explicit SectionsAudit(ShellFixture& shell) {
        std::vector<PageSnapshot> pages;
        std::vector<Finding> findings;
        const auto add = [&](const std::string& path, bool broken) {
            const std::string url = site + path;
            PageSnapshot page{.url = url, .finalURL = url, .statusCode = 200};
            page.contentType = "text/html";
            page.title = "Page " + path;
            pages.push_back(std::move(page));
            if (broken) {
                const std::string missing = site + ("gone/" + path);
                findings.push_back(Finding::make(IssueCode::brokenInternalLink, url, missing,
                                                 "Links to " + missing + " (404 Not Found)."));
                addresses.push_back(missing);
            }
            findings.push_back(
                Finding::make(IssueCode::titleTooLong, url, "", "The title has 61 characters."));
            findings.push_back(Finding::make(IssueCode::descriptionMissing, url, "",
                                             "The page has no meta description."));
        };
        for (int section = 0; section < 3; ++section)
            for (int index = 95; index < 125; ++index)
                add("sec0" + Text::integerText(section) + "/page-" + Text::integerText(index) +
                        ".html",
                    section == 0 && index >= 100);
        for (int index = 0; index < 4; ++index)
            add("archive/2019/an-article-about-seasonal-outdoor-furniture-" +
                    Text::integerText(index) + ".html",
                false);
        shell.storeCompletedScan(site, pages, findings);
    }

    // The missing addresses the broken links' details name.
    std::vector<std::string> addresses;
};

// Whether `path` is one of the sections' common ones, not an archived article's.
bool isCommonPath(const QString& path) {
    return path.startsWith(QStringLiteral("/sec"));
}

// What the table shows of each row's `column`, and whether it shows every
// common path whole (so rows of different pages never read alike).
void expectCommonPathsWhole(const QTableView& table, int column) {
    int common = 0;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        const QString path = table.model()->index(row, column).data().toString();
        if (!isCommonPath(path))
            continue;
        ++common;
        EXPECT_EQ(shownText(table, row, column), path);
    }
    EXPECT_GT(common, 0);
}

// On a scan whose pages have longer paths and whose broken links name
// their addresses: the inspector with nothing to show keeps only its empty
// state's width and the table has the rest, without a sideways scroll bar
// at the default size or the minimum. The Page and URL columns show the
// common paths whole (a few long ones cut), so that rows of different
// pages never read alike, and at the default size the detail shows a broken
// link's address whole. Beside a finding the inspector has its width and
// the detail column what is left: the inspector shows the detail whole.
TEST(WindowSizes, TablesFitTheCommonPathsAndTheAddressesABrokenLinkNames) {
    ShellFixture shell;
    const SectionsAudit audit(shell);
    shell.model().setOnboardingComplete(true);
    MainWindow window(shell.services());
    window.show();
    shell.run();
    const int detail = 3;
    const int page = 2;
    for (const QSize size : {testing::windowSizes[0], testing::windowSizes[1]}) {
        SCOPED_TRACE(testing::sizeName(size).toStdString());
        const bool atDefault = size == testing::windowSizes[0];
        window.resize(size);
        processEventsUntil([&] { return window.size() == size; }, 2000);

        auto* issues = shownScreen<IssuesScreen>(shell, window, AppModel::Section::issues);
        ASSERT_NE(issues, nullptr);
        QTableView& findings = *issues->table();
        findings.clearSelection();
        processEventsUntil([] { return false; }, 50);
        EXPECT_NEAR(issues->findChild<QWidget*>("issuesInspector")->width(), 160, 2);
        EXPECT_FALSE(findings.horizontalScrollBar()->isVisible());
        expectCommonPathsWhole(findings, page);
        if (atDefault) {
            int broken = 0;
            for (int row = 0; row < findings.model()->rowCount(); ++row) {
                const QString text = findings.model()->index(row, detail).data().toString();
                if (!text.startsWith(QStringLiteral("Links to ")))
                    continue;
                ++broken;
                const QString shown = shownText(findings, row, detail);
                const QString address = text.mid(9, text.indexOf(QLatin1Char(' '), 9) - 9);
                EXPECT_TRUE(shown.startsWith(QStringLiteral("Links to ") + address))
                    << shown.toStdString();
            }
            EXPECT_EQ(broken, static_cast<int>(audit.addresses.size()));
        }
        testing::saveScreenshot(window, QStringLiteral("window-sections-issues-") +
                                            testing::sizeName(size));

        findings.selectRow(0);
        shell.run();
        processEventsUntil([] { return false; }, 50);
        EXPECT_FALSE(findings.horizontalScrollBar()->isVisible());
        if (atDefault) {
            expectCommonPathsWhole(findings, page);
            EXPECT_EQ(shownText(findings, 0, 1), QStringLiteral("Broken internal link"));
        }
        testing::saveScreenshot(window, QStringLiteral("window-sections-issues-selected-") +
                                            testing::sizeName(size));

        auto* pages = shownScreen<PagesScreen>(shell, window, AppModel::Section::pages);
        ASSERT_NE(pages, nullptr);
        pages->table()->clearSelection();
        processEventsUntil([] { return false; }, 50);
        EXPECT_NEAR(pages->findChild<QWidget*>("pagesInspector")->width(), 160, 2);
        EXPECT_FALSE(pages->table()->horizontalScrollBar()->isVisible());
        expectCommonPathsWhole(*pages->table(), static_cast<int>(PagesColumn::url));
        // The archived articles' paths are longer than the column: cut.
        const QHeaderView& header = *pages->table()->horizontalHeader();
        EXPECT_LT(header.sectionSize(static_cast<int>(PagesColumn::url)),
                  RowTable::neededWidth(*pages->table(),
                                        {QStringLiteral("/archive/2019/an-article-about-seasonal-"
                                                        "outdoor-furniture-0.html")}));
        testing::saveScreenshot(window,
                                QStringLiteral("window-sections-pages-") + testing::sizeName(size));
    }
}

// A small local site as a first audit finds it: 45 pages with short paths,
// every one without a meta description, most of them articles without
// structured data, some with a long title, and three that link to a page
// that is missing: an address longer than the other details name.
void storeSmallSite(ShellFixture& shell) {
    const std::string site = "http://127.0.0.1:19303/";
    const std::string missing = site + "missing-page.html";
    std::vector<PageSnapshot> pages;
    std::vector<Finding> findings;
    for (int index = 0; index < 45; ++index) {
        const std::string url =
            site + (index == 0 ? std::string() : "page-" + Text::integerText(index) + ".html");
        PageSnapshot page{.url = url, .finalURL = url, .statusCode = 200};
        page.contentType = "text/html";
        page.title = "Page " + Text::integerText(index);
        pages.push_back(std::move(page));
        if (index % 15 == 1)
            findings.push_back(Finding::make(IssueCode::brokenInternalLink, url, missing,
                                             "Links to " + missing + " (404 Not Found)."));
        if (index % 4 == 0)
            findings.push_back(
                Finding::make(IssueCode::titleTooLong, url, "", "The title has 61 characters."));
        if (index > 2)
            findings.push_back(Finding::make(IssueCode::structuredDataTypeSuggested, url, "Article",
                                             "Looks like a page Article describes (headline), but "
                                             "declares no schema.org type."));
        findings.push_back(Finding::make(IssueCode::descriptionMissing, url, "",
                                         "The page has no meta description."));
    }
    shell.storeCompletedScan(site, pages, findings);
}

// At each size, with nothing selected and beside a selected row, the
// columns fill the table (unless their minimums are wider), and wherever
// the table has the room the detail shows a broken link's address whole.
TEST(WindowSizes, TheColumnsFillTheTablesAndTheDetailShowsTheAddressABrokenLinkNames) {
    ShellFixture shell;
    storeSmallSite(shell);
    shell.model().setOnboardingComplete(true);
    MainWindow window(shell.services());
    window.show();
    shell.run();
    for (const QSize size : testing::windowSizes) {
        SCOPED_TRACE(testing::sizeName(size).toStdString());
        window.resize(size);
        processEventsUntil([&] { return window.size() == size; }, 2000);
        for (const bool selected : {false, true}) {
            SCOPED_TRACE(selected ? "a row selected" : "nothing selected");
            auto* issues = shownScreen<IssuesScreen>(shell, window, AppModel::Section::issues);
            ASSERT_NE(issues, nullptr);
            QTableView& findings = *issues->table();
            if (selected)
                findings.selectRow(0);
            else
                findings.clearSelection();
            shell.run();
            processEventsUntil([] { return false; }, 50);
            expectColumnsFit(findings, issuesBounds());
            testing::saveScreenshot(window, screenshotName("small-site-issues", size, false,
                                                           selected ? "selected" : nullptr));
            // From the default size on, the table has room for the address
            // beside the common paths.
            int broken = 0;
            for (int row = 0; row < findings.model()->rowCount(); ++row) {
                const QString text = findings.model()->index(row, 3).data().toString();
                if (selected || !text.startsWith(QStringLiteral("Links to ")))
                    continue;
                ++broken;
                if (size.width() >= testing::windowSizes[0].width()) {
                    EXPECT_TRUE(shownText(findings, row, 3)
                                    .startsWith(QStringLiteral(
                                        "Links to http://127.0.0.1:19303/missing-page.html")))
                        << shownText(findings, row, 3).toStdString();
                }
            }
            EXPECT_EQ(broken, selected ? 0 : 3);

            auto* pages = shownScreen<PagesScreen>(shell, window, AppModel::Section::pages);
            ASSERT_NE(pages, nullptr);
            if (selected)
                pages->table()->selectRow(0);
            else
                pages->table()->clearSelection();
            shell.run();
            processEventsUntil([] { return false; }, 50);
            expectColumnsFit(*pages->table(), pagesBounds());
            testing::saveScreenshot(window, screenshotName("small-site-pages", size, false,
                                                           selected ? "selected" : nullptr));
        }
    }
}

// Below the size the window opens at, the sidebar and the inspector give up
// the width they have beyond their minimums before the table must scroll;
// at that size and above they keep their ideal widths. A drag of the
// sidebar's handle is the user's to keep.
TEST(WindowSizes, SideColumnsGiveUpTheirSpareWidthInASmallWindow) {
    AuditWindow audit;
    struct Expected {
        QSize size;
        int sidebar;
        int issuesInspector;
        int pagesInspector;
    };
    const Expected expected[] = {
        {testing::windowSizes[1], 200, 260, 280}, // the minimum: every side at its minimum
        {{1020, 700}, 220, 290, 310},             // half way
        {testing::windowSizes[0], 240, 320, 340}, // the default: the ideals
        {testing::windowSizes[2], 240, 320, 340},
    };
    for (const Expected& row : expected) {
        SCOPED_TRACE(testing::sizeName(row.size).toStdString());
        // Inspectors showing a finding and a page.
        IssuesScreen* issues = audit.show<IssuesScreen>(AppModel::Section::issues, row.size);
        ASSERT_NE(issues, nullptr);
        issues->table()->selectRow(0);
        audit.settle();
        EXPECT_NEAR(audit.window->mainView()->sidebar()->width(), row.sidebar, 3);
        EXPECT_NEAR(issues->findChild<QWidget*>("issuesInspector")->width(), row.issuesInspector,
                    3);
        PagesScreen* pages = audit.show<PagesScreen>(AppModel::Section::pages, row.size);
        ASSERT_NE(pages, nullptr);
        pages->table()->selectRow(0);
        audit.settle();
        EXPECT_NEAR(pages->findChild<QWidget*>("pagesInspector")->width(), row.pagesInspector, 3);
    }

    QSplitter& splitter = *audit.window->mainView()->splitter();
    splitter.handle(1)->setFocus();
    const QPoint grip = splitter.handle(1)->rect().center();
    QTest::mousePress(splitter.handle(1), Qt::LeftButton, {}, grip);
    QTest::mouseMove(splitter.handle(1), grip + QPoint(60, 0));
    QTest::mouseRelease(splitter.handle(1), Qt::LeftButton, {}, grip + QPoint(60, 0));
    const int dragged = audit.window->mainView()->sidebar()->width();
    EXPECT_GT(dragged, 280);
    audit.show<PagesScreen>(AppModel::Section::pages, testing::windowSizes[2]);
    EXPECT_EQ(audit.window->mainView()->sidebar()->width(), dragged);
}

} // namespace
} // namespace vantorel
