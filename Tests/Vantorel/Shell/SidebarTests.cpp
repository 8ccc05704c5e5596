// The sidebar over the real model: rows following the scans, the selection
// bound both ways, the context menu's entries and their states, the
// deletion confirmation, and the bottom bar.

#include <Tests/Vantorel/LookTesting.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/Shell/ShellFixture.h>
#include <Vantorel/Kit/ElidedLabel.h>
#include <Vantorel/Kit/PlainText.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/MainWindow.h>
#include <Vantorel/Shell/MCPStatusIndicator.h>
#include <Vantorel/Shell/MainView.h>
#include <Vantorel/Shell/ProjectRow.h>
#include <Vantorel/Shell/Sidebar.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::bestContrast;
using testing::processEventsUntil;
using testing::ShellFixture;

constexpr const char* first = "https://a.example/";
constexpr const char* second = "https://b.example/";

QStringList entries(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

QAction* entry(const QMenu& menu, const char* text) {
    for (QAction* action : menu.actions())
        if (action->text() == QString::fromUtf8(text))
            return action;
    return nullptr;
}

struct SidebarFixture {
    explicit SidebarFixture(ShellFixture& shell) {
        shell.serve(first);
        shell.serve(second);
        shell.startScan(first);
        shell.startScan(second);
        shell.finishScans();
        shell.launch();
        // The last start selected its website; the tests start from the first.
        shell.model().setSelectedProjectID(shell.model().projects().front().id);
        sidebar = std::make_unique<Sidebar>(shell.services());
    }
    std::string label(int row, const char* name) const {
        return sidebar->row(row)
            ->findChild<ElidedLabel*>(QString::fromUtf8(name))
            ->text()
            .toStdString();
    }
    std::unique_ptr<Sidebar> sidebar;
};

TEST(Sidebar, RowsFollowTheScansAndTheSelectionGoesBothWays) {
    ShellFixture shell;
    SidebarFixture fixture(shell);
    Sidebar& sidebar = *fixture.sidebar;
    AppModel& model = shell.model();
    ASSERT_EQ(sidebar.list()->count(), 2);
    EXPECT_EQ(fixture.label(0, "projectName"), "a.example");
    EXPECT_EQ(fixture.label(1, "projectName"), "b.example");
    // The scans started 59 and 58 minutes before the pinned "now".
    EXPECT_EQ(fixture.label(0, "projectSubtitle"), "59 minutes ago");
    EXPECT_EQ(fixture.label(1, "projectSubtitle"), "58 minutes ago");
    EXPECT_TRUE(sidebar.list()->item(0)->isSelected());

    sidebar.list()->item(1)->setSelected(true);
    EXPECT_EQ(model.selectedProjectID(), model.projects()[1].id);
    model.setSelectedProjectID(model.projects()[0].id);
    shell.run();
    EXPECT_TRUE(sidebar.list()->item(0)->isSelected());
    EXPECT_FALSE(sidebar.list()->item(1)->isSelected());

    // A rescan: "Scanning…", the spinner, and Rescan disabled in its menu.
    shell.hang(second);
    model.rescan(model.projects()[1]);
    shell.run();
    EXPECT_EQ(fixture.label(1, "projectSubtitle"), "Scanning\u2026");
    EXPECT_FALSE(sidebar.row(1)->findChild<QWidget*>(QStringLiteral("projectSpinner"))->isHidden());
    EXPECT_TRUE(sidebar.row(1)->findChild<QLabel*>(QStringLiteral("criticalBadge"))->isHidden());
    std::unique_ptr<QMenu> running(sidebar.contextMenu(model.projects()[1].id));
    EXPECT_EQ(entries(*running),
              (QStringList{QStringLiteral("Rescan"), QStringLiteral("Open in Browser"),
                           QStringLiteral("|"), QStringLiteral("Delete Website\u2026")}));
    EXPECT_FALSE(entry(*running, "Rescan")->isEnabled());
    std::unique_ptr<QMenu> idle(sidebar.contextMenu(model.projects()[0].id));
    EXPECT_TRUE(entry(*idle, "Rescan")->isEnabled());

    // Open in Browser hands the start address to the opener.
    entry(*idle, "Open in Browser")->trigger();
    EXPECT_EQ(shell.desktop.opener->requested, std::vector<std::string>{first});
}

// A row's "4 seconds ago" stays true while it shows: the row is drawn again
// when its text changes (each second, then each minute, each hour), with
// nothing else happening, by the model's clock and main thread.
TEST(Sidebar, RelativeDatesStayTrueWhileShown) {
    using namespace std::chrono_literals;
    ShellFixture shell;
    shell.serve(first);
    const ScanRecord scan = shell.store().scan(shell.startScan(first));
    shell.finishScans();
    shell.launch();
    ScreenServices services = shell.services();
    services.locale = std::make_shared<const LocaleServices>("en_US", shell.clock(), "UTC");
    shell.clock()->set(scan.startedAt + 4s);
    Sidebar sidebar(services);
    shell.run();
    const auto subtitle = [&] {
        return sidebar.row(0)->findChild<ElidedLabel*>(QStringLiteral("projectSubtitle"))->text();
    };
    // Time passes for the clock and the main thread alike.
    const auto elapse = [&](std::chrono::seconds total, std::chrono::seconds step) {
        for (std::chrono::seconds passed{0}; passed < total; passed += step) {
            shell.clock()->advance(step);
            shell.main().advance(step);
            shell.run();
        }
    };
    EXPECT_EQ(subtitle(), QStringLiteral("4 seconds ago"));
    elapse(1s, 1s);
    EXPECT_EQ(subtitle(), QStringLiteral("5 seconds ago"));
    elapse(6min - 5s, 1s);
    EXPECT_EQ(subtitle(), QStringLiteral("6 minutes ago"));
    elapse(59s, 1s);
    EXPECT_EQ(subtitle(), QStringLiteral("6 minutes ago"));
    elapse(1s, 1s);
    EXPECT_EQ(subtitle(), QStringLiteral("7 minutes ago"));
    elapse(2h, 1min);
    EXPECT_EQ(subtitle(), QStringLiteral("2 hours ago"));
    // One redraw waits at a time, however often the rows were drawn.
    EXPECT_EQ(shell.main().queuedCount(), 1u);
}

// Whether all of `part` lies inside the list's viewport.
bool inViewport(const QListWidget& list, const QWidget& part) {
    const QRect area(part.mapTo(list.viewport(), QPoint(0, 0)), part.size());
    return list.viewport()->rect().contains(area);
}

// However narrow the sidebar, every badge and spinner stays in view beside a
// name cut with an ellipsis, and the list never scrolls sideways; a long name
// does not push the other rows' badges away either.
TEST(Sidebar, NamesEllipsizeAndBadgesAndSpinnersStayInView) {
    ShellFixture shell;
    const std::string longHost = "https://a-shop-with-a-rather-long-name-for-its-host.example.com/";
    shell.storeCriticalScan(longHost, 12);
    // On one host, named with port and path: "127.0.0.1:19303/index.html".
    shell.storeCriticalScan("http://127.0.0.1:19303/index.html", 3);
    shell.storeCriticalScan("http://127.0.0.1:19303/about.html", 1234);
    shell.model().setOnboardingComplete(true);
    MainWindow window(shell.services());
    window.show();
    shell.run();
    shell.hang("http://127.0.0.1:19304/");
    shell.startScan("http://127.0.0.1:19304/");
    Sidebar& sidebar = *window.mainView()->sidebar();
    QListWidget& list = *sidebar.list();
    ASSERT_EQ(list.count(), 4);
    // Narrower and wider again: at 1000x680 and below the sidebar is narrower than it opens.
    for (const QSize size : {testing::windowSizes[0], QSize(1000, 680), testing::windowSizes[1],
                             testing::windowSizes[2], testing::windowSizes[1]}) {
        SCOPED_TRACE(testing::sizeName(size).toStdString());
        window.resize(size);
        processEventsUntil([&] { return window.size() == size; }, 2000);
        shell.run();
        EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
        EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
        for (int index = 0; index < list.count(); ++index) {
            ProjectRow& row = *sidebar.row(index);
            SCOPED_TRACE(row.state().name);
            const auto& name = *row.findChild<ElidedLabel*>(QStringLiteral("projectName"));
            const QWidget* indicator =
                row.state().indicator == ProjectRowState::Indicator::spinner
                    ? row.findChild<QWidget*>(QStringLiteral("projectSpinner"))
                    : row.findChild<QWidget*>(QStringLiteral("criticalBadge"));
            ASSERT_FALSE(indicator->isHidden());
            EXPECT_TRUE(inViewport(list, *indicator));
            EXPECT_LT(name.mapTo(&row, QPoint(name.width(), 0)).x(),
                      indicator->mapTo(&row, QPoint(0, 0)).x());
            // Cut, it says so, and keeps the whole name at hand.
            if (name.isElided()) {
                EXPECT_TRUE(name.displayedText().contains(QChar(0x2026)));
            }
            EXPECT_EQ(name.accessibleName(), qtText(row.state().name));
        }
        const auto& longName =
            *sidebar.row(3)->findChild<ElidedLabel*>(QStringLiteral("projectName"));
        EXPECT_EQ(longName.text(), QStringLiteral("a-shop-with-a-rather-long-name-for-its-host."
                                                  "example.com"));
        EXPECT_TRUE(longName.isElided());
        testing::saveScreenshot(window,
                                QStringLiteral("sidebar-long-names-") + testing::sizeName(size));
    }
}

// Websites on one host, at the window's default size and its minimum: a
// name that does not fit keeps its port and the last segment of its path
// (where even that is too wide, the segment's start and end), and the
// rows read differently, even those whose paths end alike.
TEST(Sidebar, NamesOnOneHostKeepTheirPortAndLastSegment) {
    ShellFixture shell;
    struct Website {
        const char* address;
        const char* port;
        const char* last;
    };
    const Website websites[] = {
        {"http://127.0.0.1:19303/index.html", ":19303", "/index.html"},
        {"http://127.0.0.1:19303/about.html", ":19303", "/about.html"},
        {"http://127.0.0.1:19304/promotions/spring/campaign-name", ":19304", "/campaign-name"},
        {"http://127.0.0.1:19305/promotions/autumn/campaign-name", ":19305", "/campaign-name"},
    };
    for (const Website& website : websites)
        shell.storeCriticalScan(website.address, 3);
    shell.model().setOnboardingComplete(true);
    MainWindow window(shell.services());
    window.show();
    shell.run();
    Sidebar& sidebar = *window.mainView()->sidebar();
    ASSERT_EQ(sidebar.list()->count(), 4);
    for (const QSize size : {testing::windowSizes[0], testing::windowSizes[1]}) {
        SCOPED_TRACE(testing::sizeName(size).toStdString());
        window.resize(size);
        processEventsUntil([&] { return window.size() == size; }, 2000);
        shell.run();
        QStringList shown;
        for (int index = 0; index < sidebar.list()->count(); ++index) {
            ProjectRow& row = *sidebar.row(index);
            const auto& name = *row.findChild<ElidedLabel*>(QStringLiteral("projectName"));
            const QString text = name.displayedText();
            SCOPED_TRACE(text.toStdString());
            const auto website =
                std::find_if(std::begin(websites), std::end(websites), [&](const Website& each) {
                    return row.state().toolTip == each.address;
                });
            ASSERT_NE(website, std::end(websites));
            EXPECT_LE(name.fontMetrics().horizontalAdvance(text), name.contentsRect().width());
            EXPECT_TRUE(text.contains(QString::fromUtf8(website->port)));
            const QString last = QString::fromUtf8(website->last);
            if (size == testing::windowSizes[0]) {
                EXPECT_TRUE(text.endsWith(last));
            } else {
                // Its start and end at least.
                EXPECT_TRUE(text.contains(last.left(3))) << last.toStdString();
                EXPECT_TRUE(text.endsWith(last.right(3)));
            }
            EXPECT_EQ(name.text(), qtText(row.state().name));
            shown << text;
        }
        EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), shown.size())
            << shown.join(u' ').toStdString();
        testing::saveScreenshot(window,
                                QStringLiteral("sidebar-one-host-") + testing::sizeName(size));
    }
}

TEST(Sidebar, TheBadgeShowsTheGroupedCriticalCount) {
    ShellFixture shell;
    ProjectRow row;
    row.setState({"example.com", "yesterday", ProjectRowState::Indicator::criticalBadge, "12,345",
                  "12,345 critical issues", true});
    const QLabel* badge = row.findChild<QLabel*>(QStringLiteral("criticalBadge"));
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(badge->text(), QStringLiteral("12,345"));
    EXPECT_EQ(badge->accessibleName(), QStringLiteral("12,345 critical issues"));
    // A name that looks like markup shows as written.
    row.setState({"<b>x</b>", "No scans yet", ProjectRowState::Indicator::none, "", "", true});
    row.resize(240, row.sizeHint().height());
    EXPECT_EQ(row.findChild<ElidedLabel*>(QStringLiteral("projectName"))->displayedText(),
              QStringLiteral("<b>x</b>"));
    EXPECT_TRUE(badge->isHidden());
}

TEST(Sidebar, DeletingAsksFirstAndCancellingChangesNothing) {
    ShellFixture shell;
    SidebarFixture fixture(shell);
    Sidebar& sidebar = *fixture.sidebar;
    AppModel& model = shell.model();
    const Project selected = model.projects()[0];

    std::unique_ptr<QMenu> menu(sidebar.contextMenu(selected.id));
    entry(*menu, "Delete Website\u2026")->trigger();
    QMessageBox* dialog = sidebar.deletionDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(sidebar.pendingDelete(), selected);
    EXPECT_EQ(dialog->text(), QStringLiteral("Delete a.example?"));
    EXPECT_EQ(dialog->informativeText(),
              QStringLiteral("All scans of https://a.example/ are removed from this computer. "
                             "This can't be undone."));
    EXPECT_EQ(dialog->textFormat(), Qt::PlainText);

    dialog->button(QMessageBox::Cancel)->click();
    shell.run();
    EXPECT_EQ(sidebar.pendingDelete(), std::nullopt);
    EXPECT_EQ(model.projects().size(), 2u);
    EXPECT_EQ(model.selectedProjectID(), selected.id);
    EXPECT_EQ(sidebar.deletionDialog(), nullptr);

    // Confirmed: the website goes, and the first remaining one is selected.
    sidebar.confirmDeletion(selected);
    sidebar.deletionDialog()->findChild<QPushButton*>(QStringLiteral("deleteWebsite"))->click();
    shell.run();
    EXPECT_EQ(sidebar.pendingDelete(), std::nullopt);
    ASSERT_EQ(model.projects().size(), 1u);
    EXPECT_EQ(model.selectedProjectID(), model.projects()[0].id);
    EXPECT_EQ(sidebar.list()->count(), 1);
    EXPECT_EQ(fixture.label(0, "projectName"), "b.example");
}

TEST(Sidebar, WebsitesOnOneHostAreToldApartUntilTheDeletionOfOne) {
    ShellFixture shell;
    shell.store().project("http://127.0.0.1:8000/");
    shell.store().project("http://127.0.0.1:3000/");
    shell.launch();
    Sidebar sidebar(shell.services());
    const auto name = [&](int row) {
        return sidebar.row(row)->findChild<ElidedLabel*>(QStringLiteral("projectName"))->text();
    };
    ASSERT_EQ(sidebar.list()->count(), 2);
    EXPECT_EQ(name(0), QStringLiteral("127.0.0.1:3000"));
    EXPECT_EQ(name(1), QStringLiteral("127.0.0.1:8000"));
    // The row's tooltip is the whole start address, as plain text.
    EXPECT_EQ(sidebar.row(1)->toolTip(),
              Qt::convertFromPlainText(QStringLiteral("http://127.0.0.1:8000/")));

    const Project eightThousand = shell.model().projects()[1];
    sidebar.confirmDeletion(eightThousand);
    QMessageBox* dialog = sidebar.deletionDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(), QStringLiteral("Delete 127.0.0.1:8000?"));
    EXPECT_EQ(dialog->informativeText(),
              QStringLiteral("All scans of http://127.0.0.1:8000/ are removed from this "
                             "computer. This can't be undone."));
    dialog->findChild<QPushButton*>(QStringLiteral("deleteWebsite"))->click();
    shell.run();
    ASSERT_EQ(shell.model().projects().size(), 1u);
    EXPECT_EQ(shell.model().projects()[0].startURL, "http://127.0.0.1:3000/");
    // Alone on its host, the other website goes back to its stored name.
    EXPECT_EQ(name(0), QStringLiteral("127.0.0.1"));
}

TEST(Sidebar, TheBottomBarOpensTheSheetAndTheSettings) {
    ShellFixture shell;
    shell.launch();
    Sidebar sidebar(shell.services());
    EXPECT_EQ(sidebar.list()->count(), 0);
    EXPECT_FALSE(sidebar.newScanButton()->isHidden());
    sidebar.newScanButton()->click();
    EXPECT_TRUE(shell.model().isShowingNewScan());

    // Without a controller the server reads as off.
    EXPECT_EQ(sidebar.mcpIndicator()->text(), QStringLiteral("MCP off"));
    int opened = 0;
    sidebar.mcpIndicator()->setOpenSettings([&] { ++opened; });
    sidebar.mcpIndicator()->click();
    EXPECT_EQ(opened, 1);
}

TEST(Sidebar, TabIntoTheListMarksTheSelectedRowInBothLooks) {
    testing::inEachLook([&](const testing::Look& look) {
        ShellFixture shell;
        SidebarFixture fixture(shell);
        Sidebar& sidebar = *fixture.sidebar;
        sidebar.resize(240, 300);
        ASSERT_TRUE(testing::showWithNothingFocused(sidebar));
        QApplication::processEvents();
        // The row as the list shows it: the selection behind it included.
        const auto rowImage = [&](int index) {
            QListWidget* list = sidebar.list();
            return list->viewport()->grab(list->visualItemRect(list->item(index))).toImage();
        };
        const QImage selectedBefore = rowImage(0);
        const QImage otherBefore = rowImage(1);
        ASSERT_TRUE(sidebar.list()->item(0)->isSelected());

        // Tab from nothing focused reaches the list first.
        QTest::keyClick(&sidebar, Qt::Key_Tab);
        ASSERT_TRUE(sidebar.list()->hasFocus());
        const QSize size = sidebar.row(0)->size();
        EXPECT_GE(testing::pixelsStandingOut(selectedBefore, rowImage(0), 3.0),
                  size.width() + size.height());
        EXPECT_EQ(testing::pixelsStandingOut(otherBefore, rowImage(1), 3.0), 0);
        testing::saveScreenshot(sidebar, QStringLiteral("sidebar-focus-%1").arg(look.name));

        // The mark follows the selection, and leaves with the focus.
        QTest::keyClick(sidebar.list(), Qt::Key_Down);
        shell.run();
        ASSERT_EQ(shell.model().selectedProjectID(), shell.model().projects()[1].id);
        const QImage firstFocused = rowImage(0);
        const QImage secondFocused = rowImage(1);
        sidebar.newScanButton()->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(testing::pixelsStandingOut(rowImage(0), firstFocused, 3.0), 0);
        EXPECT_GE(testing::pixelsStandingOut(rowImage(1), secondFocused, 3.0),
                  size.width() + size.height());
    });
}

TEST(Sidebar, TheSelectedRowStaysReadableOnTheHighlight) {
    testing::inEachLook([](const testing::Look& look) {
        const bool dark = look.dark();
        ShellFixture shell;
        SidebarFixture fixture(shell);
        Sidebar& sidebar = *fixture.sidebar;
        sidebar.resize(240, 300);
        sidebar.show();
        for (int index = 0; index < 2; ++index)
            sidebar.row(index)->setState({"example.com", "yesterday",
                                          ProjectRowState::Indicator::criticalBadge, "4",
                                          "4 critical issues", true});
        ASSERT_TRUE(sidebar.list()->item(0)->isSelected());
        testing::application().processEvents();
        QImage image = sidebar.grab().toImage();
        const auto areaOf = [&](int row, const char* name) {
            const QWidget* part = sidebar.row(row)->findChild<QWidget*>(QString::fromUtf8(name));
            return QRect(part->mapTo(&sidebar, QPoint(0, 0)), part->size());
        };
        const struct {
            int row;
            const char* part;
        } cases[] = {{0, "criticalBadge"},
                     {0, "projectName"},
                     {0, "projectSubtitle"},
                     {1, "criticalBadge"},
                     {1, "projectName"}};
        for (const auto& row : cases) {
            SCOPED_TRACE(std::to_string(row.row) + " " + row.part);
            const QRect area = areaOf(row.row, row.part);
            // Inside the badge's capsule, beside the number; beside a text, the row behind it.
            const QPoint behind = row.part == std::string("criticalBadge")
                                      ? QPoint(area.left() + 2, area.center().y())
                                      : QPoint(area.right() - 1, area.center().y());
            // Texts, the badge's number among them, at 4.5:1.
            EXPECT_GE(bestContrast(image, area, behind), 4.5);
        }

        // A scan running for the selected website: its spinner on the highlight.
        sidebar.row(0)->setState(
            {"example.com", "Scanning\u2026", ProjectRowState::Indicator::spinner, "", "", true});
        testing::application().processEvents();
        image = sidebar.grab().toImage();
        const QRect spinner = areaOf(0, "projectSpinner");
        EXPECT_GE(bestContrast(image, spinner, QPoint(spinner.right() + 2, spinner.top())), 3.0);
        testing::saveScreenshot(sidebar, dark ? QStringLiteral("sidebar-selected-dark")
                                              : QStringLiteral("sidebar-selected-light"));
    });
}

} // namespace
} // namespace vantorel
