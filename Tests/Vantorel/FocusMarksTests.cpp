// The keyboard's focus marks on a real X server, in the light and dark
// looks and in Breeze Dark (as a palette, and as Qt reads it from a KDE
// desktop's scheme): each kind of control the windows show marks
// the focus Tab gives it with pixels at 3:1 against what they covered
// (push and tool buttons, a table's focused cell on a selected row and on
// one that is not, a tab bar, a check box, a pop-up menu, a field and a
// selectable value), measured on grabs. And an inspector's selectable
// values are one Tab stop that the arrows walk, each value showing its mark.

#include <Tests/Vantorel/KdeSessionTest.h>
#include <Tests/Vantorel/LookTesting.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/RealDisplayTest.h>
#include <Tests/Vantorel/Shell/ShellFixture.h>
#include <Vantorel/Kit/Icons.h>
#include <Vantorel/Kit/RowTable.h>
#include <Vantorel/Kit/SelectableValues.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Kit/WrappingText.h>
#include <Vantorel/MainWindow.h>
#include <Vantorel/Screens/Issues/FindingDetail.h>
#include <Vantorel/Screens/Issues/IssuesScreen.h>
#include <Vantorel/Screens/Pages/PageDetail.h>
#include <Vantorel/Screens/Pages/PagesScreen.h>
#include <Vantorel/Shell/MainView.h>
#include <Vantorel/Shell/ProjectDetailView.h>
#include <Vantorel/Shell/ScreenHost.h>
#include <VantorelCore/Text/Numbers.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace vantorel {
namespace {

using testing::processEventsUntil;

class FocusMarks : public testing::RealDisplayTest {};

// A key as the X server's focused window gets it.
void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWindow* window = QGuiApplication::focusWindow();
    ASSERT_NE(window, nullptr) << "no window has the keyboard";
    QTest::keyClick(window, static_cast<Qt::Key>(key), modifiers);
    QApplication::processEvents();
}

::testing::AssertionResult madeActive(QWidget& window) {
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window, 30000))
        return ::testing::AssertionFailure() << "the window did not become active";
    return ::testing::AssertionSuccess();
}

// A control in a window after a field that has the focus first; what the
// mark is measured on: the control, or one of its parts.
struct Control {
    const char* name;
    std::function<QWidget*(QWidget& window)> make;
    std::function<QRect(QWidget& control)> marked = [](QWidget& control) { return control.rect(); };
};

QStandardItemModel* rowsOf(QTableView& table) {
    auto* rows = new QStandardItemModel(4, 3, &table);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            rows->setItem(row, column,
                          new QStandardItem(QStringLiteral("/sec00/page-10%1.html").arg(row)));
    table.setModel(rows);
    RowTable::setUp(table, 10, {{80, 120, {}}, {80, 120, {}}, {0, 0, {}}});
    table.setMinimumSize(360, 160);
    return rows;
}

QRect focusedCell(QWidget& control) {
    auto& table = static_cast<QTableView&>(control);
    const QRect cell = table.visualRect(table.currentIndex());
    return {table.viewport()->mapTo(&table, cell.topLeft()), cell.size()};
}

std::vector<Control> controls() {
    return {
        {"push button",
         [](QWidget& window) {
             return new QPushButton(QStringLiteral("Open in Browser"), &window);
         }},
        {"small push button",
         [](QWidget& window) {
             auto* button = new QPushButton(QStringLiteral("Copy URL"), &window);
             Theme::applyButtonStyle(*button, Theme::ButtonStyle::small);
             return button;
         }},
        {"tool button",
         [](QWidget& window) {
             auto* button = new QToolButton(&window);
             button->setAutoRaise(true);
             button->setIcon(Icons::symbol("sidebar.right"));
             return button;
         }},
        {"tab bar",
         [](QWidget& window) {
             auto* tabs = new QTabWidget(&window);
             tabs->addTab(new QWidget, Icons::symbol("network"), QStringLiteral("MCP"));
             tabs->addTab(new QWidget, Icons::symbol("info.circle"), QStringLiteral("About"));
             tabs->setMinimumHeight(80);
             return tabs->tabBar();
         },
         [](QWidget& control) {
             auto& bar = static_cast<QTabBar&>(control);
             return bar.tabRect(bar.currentIndex());
         }},
        {"table cell on a selected row",
         [](QWidget& window) {
             auto* table = new QTableView(&window);
             rowsOf(*table);
             table->selectRow(1);
             return table;
         },
         focusedCell},
        {"table cell on a row not selected",
         [](QWidget& window) {
             auto* table = new QTableView(&window);
             QStandardItemModel* rows = rowsOf(*table);
             table->selectionModel()->setCurrentIndex(rows->index(2, 0),
                                                      QItemSelectionModel::NoUpdate);
             return table;
         },
         focusedCell},
        {"check box",
         [](QWidget& window) {
             return new QCheckBox(QStringLiteral("Only pages with issues"), &window);
         }},
        {"pop-up menu",
         [](QWidget& window) {
             auto* picker = new QComboBox(&window);
             picker->addItems({QStringLiteral("All issue types"), QStringLiteral("Broken link")});
             return picker;
         }},
        {"field", [](QWidget& window) { return new QLineEdit(&window); }},
        {"selectable value",
         [](QWidget& window) {
             return new WrappingText(QStringLiteral("http://127.0.0.1:19303/sec00/page-100.html"),
                                     &window);
         },
         // Its ring lies around it.
         [](QWidget& control) { return control.rect().adjusted(-3, -3, 3, 3); }},
    };
}

// The pixels of `area` in `window` that differ at 3:1 between the grabs.
int standingOut(const QImage& before, const QImage& after, const QRect& area) {
    return testing::pixelsStandingOut(before.copy(area), after.copy(area), 3.0);
}

// Each control's mark in the look in force.
void expectEveryMarkStandsOut(const char* look) {
    for (const Control& control : controls()) {
        SCOPED_TRACE(std::string(look) + ", " + control.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(16, 16, 16, 16);
        auto* start = new QLineEdit(&window);
        layout->addWidget(start);
        QWidget* made = control.make(window);
        QWidget* placed = made;
        while (placed->parentWidget() != &window)
            placed = placed->parentWidget();
        layout->addWidget(placed, 0, Qt::AlignLeft);
        layout->addStretch(1);
        window.resize(420, 320);
        window.show();
        ASSERT_TRUE(madeActive(window));
        start->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(start->hasFocus());
        const QImage before = window.grab().toImage();
        pressKey(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), made);
        const QImage after = window.grab().toImage();
        const QRect marked = control.marked(*made);
        const QRect area(made->mapTo(&window, marked.topLeft()), marked.size());
        // A ring: at least one pixel in two along its edge, each at 3:1
        // against what it covers.
        EXPECT_GE(standingOut(before, after, area), area.width() + area.height());
        testing::saveScreenshot(
            window,
            QStringLiteral("focus-marks-%1-%2")
                .arg(QString::fromUtf8(look), QString::fromUtf8(control.name).replace(' ', '-')));
    }
}

TEST_F(FocusMarks, EveryKindOfControlMarksItsFocusAtThreeToOneInEveryLook) {
    if (reportedFromRealDisplay())
        return;
    testing::application();
    for (const testing::Look& look : testing::looksWithBreezeDark()) {
        const testing::PaletteScope palette(look.palette);
        expectEveryMarkStandsOut(look.name);
    }
}

// Breeze Dark as Qt reads it on a KDE desktop, where the platform gives
// the controls its colours, as the application mends them.
class KdeFocusMarks : public testing::KdeSessionTest {};

TEST_F(KdeFocusMarks, EveryKindOfControlMarksItsFocusInBreezeDarkToo) {
    if (reportedFromRealDisplay())
        return;
    testing::application();
    ASSERT_EQ(testing::platformPalette().color(QPalette::Window), QColor(42, 46, 50));
    const testing::PaletteScope palette(testing::platformPalette());
    expectEveryMarkStandsOut("kde");
}

constexpr const char* site = "http://127.0.0.1:19303/";

// Two pages of a site, each with a broken link and a long title.
void storeSite(testing::ShellFixture& shell) {
    std::vector<PageSnapshot> pages;
    std::vector<Finding> findings;
    for (int index = 0; index < 2; ++index) {
        const std::string url = site + ("page-" + Text::integerText(index) + ".html");
        PageSnapshot page{.url = url, .finalURL = url, .statusCode = 200};
        page.contentType = "text/html";
        page.title = "A page of the site whose title runs on rather long, number " +
                     Text::integerText(index);
        pages.push_back(std::move(page));
        const std::string missing = site + ("gone-" + Text::integerText(index) + ".html");
        findings.push_back(Finding::make(IssueCode::brokenInternalLink, url, missing,
                                         "Links to " + missing + " (404 Not Found)."));
    }
    shell.storeCompletedScan(site, pages, findings);
}

// An inspector of the window: its screen and the pane of values it shows
// for the table's first row.
struct Inspector {
    const char* name;
    AppModel::Section section;
    std::function<QTableView*(QWidget& screen)> table;
    std::function<QWidget*(QWidget& screen)> pane;
};

std::vector<Inspector> inspectors() {
    return {
        {"Pages", AppModel::Section::pages,
         [](QWidget& screen) { return static_cast<PagesScreen&>(screen).table(); },
         [](QWidget& screen) -> QWidget* {
             return static_cast<PagesScreen&>(screen).pageDetail();
         }},
        {"Issues", AppModel::Section::issues,
         [](QWidget& screen) { return static_cast<IssuesScreen&>(screen).table(); },
         [](QWidget& screen) -> QWidget* { return static_cast<IssuesScreen&>(screen).detail(); }},
    };
}

// The values of `pane` that Tab stops at, once round the window from `from`.
std::vector<QWidget*> valueStops(QWidget& from, QWidget& pane) {
    std::vector<QWidget*> stops;
    from.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    for (int count = 0; count < 120; ++count) {
        pressKey(Qt::Key_Tab);
        QWidget* stop = QApplication::focusWidget();
        if (!stop || stop == &from)
            break;
        if (qobject_cast<WrappingText*>(stop) && pane.isAncestorOf(stop))
            stops.push_back(stop);
    }
    return stops;
}

// Whether `value` shows the keyboard's focus: its ring around it, at 3:1
// against what the ring covers.
bool showsFocus(WrappingText& value, QWidget& pane) {
    const QRect area = QRect(value.mapTo(&pane, QPoint(0, 0)), value.size()).adjusted(-3, -3, 3, 3);
    const QImage focused = pane.grab().toImage();
    value.clearFocus();
    QApplication::processEvents();
    const QImage unfocused = pane.grab().toImage();
    value.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    return standingOut(unfocused, focused, area) >= area.width() + area.height();
}

TEST_F(FocusMarks, AnInspectorsValuesAreOneTabStopThatTheArrowsWalk) {
    if (reportedFromRealDisplay())
        return;
    testing::application();
    testing::ShellFixture shell;
    storeSite(shell);
    shell.model().setOnboardingComplete(true);
    MainWindow window(shell.services());
    window.resize(testing::windowSizes[0]);
    window.show();
    shell.run();
    ASSERT_TRUE(madeActive(window));
    for (const Inspector& inspector : inspectors()) {
        SCOPED_TRACE(inspector.name);
        shell.model().setSection(inspector.section);
        QWidget* screen = nullptr;
        ASSERT_TRUE(processEventsUntil([&] {
            shell.run();
            screen = window.mainView()->detail()->screenHost()->screen();
            return screen && inspector.table(*screen)->model()->rowCount() > 0;
        }));
        QTableView& table = *inspector.table(*screen);
        table.selectRow(0);
        shell.run();
        QWidget* pane = nullptr;
        ASSERT_TRUE(processEventsUntil([&] {
            shell.run();
            pane = inspector.pane(*screen);
            return pane && pane->isVisible();
        }));
        auto* group = pane->findChild<SelectableValues*>();
        ASSERT_NE(group, nullptr);
        const std::vector<WrappingText*> values = group->values();
        ASSERT_GE(values.size(), 3u);

        // Once round the window, Tab stops at one value: the first.
        EXPECT_EQ(valueStops(table, *pane), std::vector<QWidget*>{values.front()});

        // From it the arrows go down and up the values, each showing its mark.
        values.front()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        for (std::size_t index = 1; index < values.size(); ++index) {
            pressKey(Qt::Key_Down);
            ASSERT_EQ(QApplication::focusWidget(), values[index]) << "Down to value " << index;
            EXPECT_TRUE(showsFocus(*values[index], *pane)) << "value " << index;
        }
        pressKey(Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), values.back()) << "the last value keeps the focus";
        pressKey(Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), values[values.size() - 2]);

        // Tab leaves the values; Shift+Tab comes back to the one walked to.
        pressKey(Qt::Key_Tab);
        QWidget* after = QApplication::focusWidget();
        EXPECT_TRUE(after && !qobject_cast<WrappingText*>(after));
        pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), values[values.size() - 2]);
        EXPECT_EQ(valueStops(table, *pane), std::vector<QWidget*>{values[values.size() - 2]});

        // Within a value the keyboard still selects, and copies what it selected.
        QWidget* value = values.front();
        value->setFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(values.front()->textCursor().selectedText(), values.front()->text());
        testing::saveScreenshot(window, QStringLiteral("focus-marks-%1-inspector-value")
                                            .arg(QString::fromUtf8(inspector.name)));
    }
}

} // namespace
} // namespace vantorel
