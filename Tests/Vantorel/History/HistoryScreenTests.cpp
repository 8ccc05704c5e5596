// The history screen's widgets: the selection kept to two, Show Scan, the
// comparison sheet opened with the right pair, and the delete confirmation.

#include <Tests/Vantorel/History/HistoryFixture.h>
#include <Tests/Vantorel/PixelContrast.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/History/HistoryScreen.h>
#include <Vantorel/Screens/History/ScanComparisonView.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::application;
using testing::HistoryFixture;

const std::string site = "https://shop.example/";

QPushButton& button(QWidget& screen, const char* name) {
    auto* found = screen.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

// Looks the row up by the identifier stored under Qt::UserRole, so the tests don't depend on the
// order of the list. Gives -1 when no row has it.
int rowOf(const HistoryScreen& screen, const std::string& id) {
    for (int index = 0; index < screen.list()->count(); ++index)
        if (screen.list()->item(index)->data(Qt::UserRole).toString().toStdString() == id)
            return index;
    return -1;
}

// Clicks the middle of the scan's row. The event goes to the viewport because visualItemRect
// answers in viewport coordinates. The tests start a selection with a plain click and add to it
// with Control.
void click(HistoryScreen& screen, const std::string& id,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QListWidget& list = *screen.list();
    const QRect rect = list.visualItemRect(list.item(rowOf(screen, id)));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, rect.center());
}

// What the list widget itself has selected, as opposed to the selection the screen's view keeps;
// tests compare the two. A set, so the order of selectedItems() doesn't matter.
std::set<std::string> selectedRows(const HistoryScreen& screen) {
    std::set<std::string> ids;
    for (const QListWidgetItem* item : screen.list()->selectedItems())
        ids.insert(item->data(Qt::UserRole).toString().toStdString());
    return ids;
}

// The scans whose rows carry the "Shown" mark.
std::vector<std::string> shownRows(const HistoryScreen& screen) {
    // In list order, top to bottom. The mark is a label inside the row's widget, so a row without
    // it simply has no child of that name.
    std::vector<std::string> ids;
    for (int index = 0; index < screen.list()->count(); ++index) {
        QListWidgetItem* item = screen.list()->item(index);
        if (screen.list()->itemWidget(item)->findChild<QLabel*>(QStringLiteral("shownMark")))
            ids.push_back(item->data(Qt::UserRole).toString().toStdString());
    }
    return ids;
}

// A history screen on display for the site. The fixture must already hold a scan the model can
// display, since the optional from displayedScan is dereferenced. It waits until the window is
// exposed, because clicks and grabs need rows that have been laid out. Declare it after the
// fixture, so that the screen is destroyed before the model it uses.
struct ShownScreen {
    explicit ShownScreen(HistoryFixture& fixture)
        : screen(fixture.services(), fixture.project(site),
                 *fixture.model().displayedScan(fixture.project(site).id)) {
        screen.resize(760, 420);
        screen.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }
    HistoryScreen screen;
};

TEST(HistoryScreen, AThirdSelectedRowLeavesTheFirstTwoIdentifiers) {
    application();
    HistoryFixture fixture;
    const ScanRecord first = fixture.storedScan(site);
    const ScanRecord second = fixture.storedScan(site);
    const ScanRecord third = fixture.storedScan(site);
    ShownScreen shown(fixture);
    HistoryScreen& screen = shown.screen;
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("historyHelp"))->text(),
              QStringLiteral("Select a scan to show it, or two to compare them."));
    // With nothing selected neither action applies.
    EXPECT_FALSE(button(screen, "showScanButton").isEnabled());
    EXPECT_FALSE(button(screen, "compareButton").isEnabled());

    // The two later scans are selected first, so that the third click brings in an identifier that
    // sorts before both.
    click(screen, third.id);
    click(screen, second.id, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(screen), (std::set<std::string>{second.id, third.id}));
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("historyHelp"))->text(),
              QStringLiteral("Compare the two selected scans."));
    EXPECT_TRUE(button(screen, "compareButton").isEnabled());
    // The row clicked last is the one that goes: the two smallest identifiers stay.
    click(screen, first.id, Qt::ControlModifier);
    // With all three selected, `third` drops out although it was clicked before the others, and
    // `first` stays although it was clicked last: identifiers decide, not the order of clicks.
    EXPECT_EQ(screen.view().selection(), (std::set<std::string>{first.id, second.id}));
    // Control+click adds the third row in the list widget by itself, so this holds only if the
    // screen writes the trimmed selection back to the list.
    EXPECT_EQ(selectedRows(screen), screen.view().selection());
}

TEST(HistoryScreen, ShowScanPinsTheScanAndSwitchesToTheOverview) {
    application();
    HistoryFixture fixture;
    const ScanRecord older = fixture.storedScan(site);
    const ScanRecord newer = fixture.storedScan(site);
    // Starts in the history section, so that the move to the overview further down is a real
    // change.
    fixture.model().setSection(AppModel::Section::history);
    ShownScreen shown(fixture);
    HistoryScreen& screen = shown.screen;
    // Nothing is pinned yet, so the website shows its latest scan.
    EXPECT_EQ(shownRows(screen), std::vector<std::string>{newer.id});

    click(screen, older.id);
    ASSERT_TRUE(button(screen, "showScanButton").isEnabled());
    QTest::mouseClick(&button(screen, "showScanButton"), Qt::LeftButton);
    // Pins are kept by project, so the older scan is looked up under its project's identifier.
    EXPECT_EQ(fixture.model().pinnedScanID().at(older.projectID), older.id);
    EXPECT_EQ(fixture.model().section(), AppModel::Section::overview);
    // The rows may be rebuilt only once events are handled, so the mark is waited for and not read
    // at once.
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return shownRows(screen) == std::vector<std::string>{older.id}; }));
}

TEST(HistoryScreen, CompareOpensTheSheetWithTheEarlierScanAsBase) {
    application();
    HistoryFixture fixture;
    const ScanRecord older = fixture.storedScan(site);
    const ScanRecord newer = fixture.storedScan(site);
    // Both click orders must give the same pair, because base and head follow the age of the
    // scans. Each round opens a new screen on the same two scans, so no selection carries over.
    for (const bool newerFirst : {true, false}) {
        SCOPED_TRACE(newerFirst ? "newer clicked first" : "older clicked first");
        ShownScreen shown(fixture);
        HistoryScreen& screen = shown.screen;
        click(screen, newerFirst ? newer.id : older.id);
        click(screen, newerFirst ? older.id : newer.id, Qt::ControlModifier);
        // Return presses Compare.
        QTest::keyClick(screen.list(), Qt::Key_Return);
        ScanComparisonView* sheet = screen.comparisonSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->view().base().id, older.id);
        EXPECT_EQ(sheet->view().head().id, newer.id);
        // The comparison's identifier is the base's followed by the head's: id-2 and id-3 would
        // give id-2id-3, so swapping the pair would change it.
        EXPECT_EQ(screen.view().comparison()->id(), older.id + newer.id);

        // Closing the sheet clears the pending comparison.
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("doneButton")),
                          Qt::LeftButton);
        // Checked without handling events in between: both the pending pair and the sheet must be
        // gone as soon as the click returns. `sheet` is not used after this point.
        EXPECT_EQ(screen.view().comparison(), std::nullopt);
        EXPECT_EQ(screen.comparisonSheet(), nullptr);
    }
}

TEST(HistoryScreen, DeletingAsksFirstAndCancellingKeepsTheScan) {
    application();
    HistoryFixture fixture;
    const ScanRecord older = fixture.storedScan(site);
    // The newer scan is the one shown and the one deleted below, so the test also covers the mark
    // falling back to the older scan.
    const ScanRecord newer = fixture.storedScan(site);
    ShownScreen shown(fixture);
    HistoryScreen& screen = shown.screen;
    // Opens the context menu by emitting the list's signal with a point in viewport coordinates,
    // then triggers the delete action. It returns nothing because a failed ASSERT leaves only the
    // lambda; the test checks the confirmation itself after each call.
    const auto deleteFromMenu = [&](const std::string& id) {
        QListWidget& list = *screen.list();
        emit list.customContextMenuRequested(
            list.visualItemRect(list.item(rowOf(screen, id))).center());
        auto* menu = screen.findChild<QMenu*>(QStringLiteral("scanMenu"));
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> actions = menu->actions();
        // Guards the indexing below, and pins down that the menu offers just these two actions.
        ASSERT_EQ(actions.size(), 2);
        EXPECT_EQ(actions[0]->text(), QStringLiteral("Show Scan"));
        EXPECT_EQ(actions[1]->text(), QStringLiteral("Delete Scan\u2026"));
        actions[1]->trigger();
        menu->close();
    };

    deleteFromMenu(newer.id);
    QMessageBox* confirmation = screen.deleteConfirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->text(), QStringLiteral("Delete this scan?"));
    EXPECT_EQ(confirmation->informativeText(),
              QStringLiteral("Its pages and findings are removed from this computer."));
    EXPECT_EQ(confirmation->textFormat(), Qt::PlainText);
    confirmation->button(QMessageBox::Cancel)->click();
    EXPECT_EQ(screen.view().pendingDelete(), std::nullopt);
    // Drains the main-thread queue first, so that a deletion wrongly queued by Cancel would show
    // in the count.
    fixture.run();
    EXPECT_EQ(screen.list()->count(), 2);

    deleteFromMenu(newer.id);
    // Asked for again, since the first message box was dismissed and its pointer may no longer be
    // valid.
    confirmation = screen.deleteConfirmation();
    ASSERT_NE(confirmation, nullptr);
    confirmation->findChild<QPushButton*>(QStringLiteral("confirmDelete"))->click();
    EXPECT_EQ(screen.view().pendingDelete(), std::nullopt);
    // The pending request is cleared at the click, but the row leaves only after the queued
    // main-thread work and the event loop have run.
    fixture.run();
    // The shown mark moves to the scan the website shows now.
    ASSERT_TRUE(testing::processEventsUntil([&] { return screen.list()->count() == 1; }));
    EXPECT_EQ(shownRows(screen), std::vector<std::string>{older.id});
}

// A selected row's texts and severity symbols stand out from the highlight
// (3:1, WCAG's mark for symbols), read off the grab, light and dark.
TEST(HistoryScreen, ASelectedRowStaysReadableOnTheHighlight) {
    application();
    // The body runs once for each palette with its own fixture and screen, so nothing selected or
    // drawn in one look reaches the other.
    testing::inBothPalettes([](bool dark) {
        HistoryFixture fixture;
        // One finding of each severity, so that every symbol shows.
        const ScanRecord scan = fixture.storedScan(
            site,
            {testing::pageFinding(IssueCode::titleMissing, site),
             testing::pageFinding(IssueCode::sitemapInvalid, site + "sitemap.xml"),
             testing::pageFinding(IssueCode::h1Missing, site),
             testing::pageFinding(IssueCode::titleTooLong, site)},
            {testing::page(site)});
        // A later scan without findings takes the shown mark, so the row being measured is
        // selected but not the one shown.
        fixture.storedScan(site);
        ShownScreen shown(fixture);
        HistoryScreen& screen = shown.screen;
        click(screen, scan.id);
        // Lets the selection be painted before the grab.
        QApplication::processEvents();
        QListWidget& list = *screen.list();
        QListWidgetItem* item = list.item(rowOf(screen, scan.id));
        ASSERT_TRUE(item->isSelected());
        // Grabbing the viewport gives the image the same origin as visualItemRect and the mapTo
        // call below.
        const QImage image = list.viewport()->grab().toImage();
        const QRect rowArea = list.visualItemRect(item);
        QWidget& row = *list.itemWidget(item);
        // Each part against the selection beside it, in the row's margin
        // at the same height (the selection is drawn with a gradient).
        const auto readable = [&](const QWidget& part) {
            const QRect area(part.mapTo(list.viewport(), QPoint(0, 0)), part.size());
            const QPoint behind(rowArea.left() + 2, area.center().y());
            // Without this a missing highlight could go unnoticed: dark text on a plain light row
            // would pass the 3:1 check just as well. The margin must therefore differ from the
            // list's base colour first.
            EXPECT_GT(testing::contrast(image.pixelColor(behind),
                                        QApplication::palette().color(QPalette::Base)),
                      1.5)
                << "the selection is drawn behind the row";
            return testing::bestContrast(image, area, behind);
        };
        for (const char* name : {"startedAt", "statusLine", "pagesCount"}) {
            SCOPED_TRACE(name);
            EXPECT_GE(readable(*row.findChild<QLabel*>(QString::fromUtf8(name))), 3.0);
        }
        const QList<QLabel*> symbols = row.findChildren<QLabel*>(QStringLiteral("severitySymbol"));
        // One for each of the four findings above, which differ in severity; a missing symbol
        // would otherwise just shorten the loop.
        ASSERT_EQ(symbols.size(), 4);
        for (const QLabel* symbol : symbols) {
            // The symbol's parent carries the accessible name, which tells in a failure which
            // severity was too faint.
            SCOPED_TRACE(symbol->parentWidget()->accessibleName().toStdString());
            EXPECT_GE(readable(*symbol), 3.0);
        }
        testing::saveScreenshot(screen, dark ? QStringLiteral("history-selected-dark")
                                             : QStringLiteral("history-selected-light"));
    });
}

TEST(HistoryScreen, Screenshot) {
    application();
    HistoryFixture fixture;
    ScanSummary summary;
    const std::vector<Finding> findings = {
        testing::pageFinding(IssueCode::titleMissing, site),
        testing::pageFinding(IssueCode::titleTooLong, site + "about"),
        testing::pageFinding(IssueCode::descriptionMissing, site + "about"),
    };
    // The three scans give three kinds of row: a completed one with findings, a failed one without
    // results, and a completed one that rendered JavaScript.
    fixture.storedScan(site, findings, {testing::page(site), testing::page(site + "about")});
    fixture.storedScan(site, {}, {}, ScanStatus::failed);
    const ScanRecord rendered = fixture.storedScan(
        site, {findings[1]}, {testing::page(site), testing::page(site + "about")},
        ScanStatus::completed, true);
    ShownScreen shown(fixture);
    click(shown.screen, rendered.id);
    const QString path = testing::saveScreenshot(shown.screen, QStringLiteral("history-list"));

    // The three rows lie whole inside the list, one below the other, and the
    // clicked one is drawn on the selection colour.
    const QImage image(path);
    // The checks read the saved file back, so a screenshot that was not written stops the test
    // here.
    ASSERT_FALSE(image.isNull());
    QListWidget& list = *shown.screen.list();
    ASSERT_EQ(list.count(), 3);
    // Starts at -1 so that a first row at 0 passes. QRect::bottom() is the last line inside the
    // rectangle, so rows that touch pass too: one covering 0 to 59 and the next starting at 60
    // don't overlap.
    int previousBottom = -1;
    for (int row = 0; row < list.count(); ++row) {
        SCOPED_TRACE(row);
        const QRect rect = list.visualItemRect(list.item(row));
        EXPECT_TRUE(list.viewport()->rect().contains(rect));
        EXPECT_GT(rect.top(), previousBottom);
        previousBottom = rect.bottom();
        // A point in the row's left margin, clear of its texts, mapped from the viewport to the
        // screen because the image shows the whole screen.
        const QPoint edge =
            list.viewport()->mapTo(&shown.screen, QPoint(rect.left() + 2, rect.center().y()));
        const bool selected = list.item(row)->isSelected();
        EXPECT_EQ(selected,
                  list.item(row)->data(Qt::UserRole).toString().toStdString() == rendered.id);
        const QColor drawn(image.pixel(edge * image.devicePixelRatio()));
        // Compared with `selected`, this works both ways: the clicked row must have the highlight
        // colour and the other two must not.
        EXPECT_EQ(
            testing::drawnAs(drawn, list.palette().color(QPalette::Active, QPalette::Highlight)),
            selected)
            << drawn.name().toStdString() << " at " << edge.x() << "," << edge.y();
    }
}

} // namespace
} // namespace vantorel
