// The comparison sheet's widgets: loading, the segments, details that
// collapse after a tab switch, value-change rows, export through the
// model's save dialog, Return closing the sheet, and Done alone looking
// like the default button.

#include <Tests/Vantorel/History/HistoryFixture.h>
#include <Tests/Vantorel/LookTesting.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Vantorel/Kit/Disclosure.h>
#include <Vantorel/Kit/ElidedLabel.h>
#include <Vantorel/Kit/EmptyState.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Kit/WrappingText.h>
#include <Vantorel/Screens/History/ComparisonFindingDetails.h>
#include <Vantorel/Screens/History/FindingListView.h>
#include <Vantorel/Screens/History/ScanComparisonView.h>
#include <Vantorel/Screens/History/ValueChangeRowWidget.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Tab = ComparisonView::Tab;
using testing::application;
using testing::HistoryFixture;
using testing::page;
using testing::pageFinding;

// Stores scans through a HistoryFixture, opens the comparison sheet on a pair of them and reads
// its child widgets by object name. The sheet asks the model for the comparison when it opens, but
// the answer waits until fixture.run(), so whatever a test checks before that call is the loading
// state and whatever follows it is the loaded one. After loading, segment() gives a tab's button,
// selectTab() switches tabs and findingList() gives the list of the current one. Checks on colour
// grab the widgets and read pixels, while the row and long-list tests build their widgets without
// a sheet.
const std::string site = "https://shop.example/";

// The status defaults to 200, so a call that passes one stands out: /gone gets 404, which later
// makes the details say "Not indexable (error status)".
PageSnapshot titled(const std::string& url, const std::string& title,
                    std::int64_t statusCode = 200) {
    PageSnapshot snapshot = page(url, statusCode);
    snapshot.title = title;
    return snapshot;
}

// Works on its own copy and fills both parts the expanded details show: the source becomes the
// line "Evidence: Raw HTML", and the single item gives the findingEvidence widget something to
// hold. Without this step the finding would carry neither for the details test.
Finding withEvidence(Finding finding) {
    finding.source = EvidenceSource::rawHTML;
    finding.evidence = FindingEvidence{{EvidenceItem::make(
        "meta_description_count", "Meta description elements", EvidenceRole::observed,
        EvidenceOrigin::rawHTML, EvidenceValue::integer(0))}};
    return finding;
}

// Appends to the links the snapshot already has. The designated initializer sets href and leaves
// the other fields of the link at their defaults.
PageSnapshot linking(PageSnapshot snapshot, const std::vector<std::string>& targets) {
    for (const std::string& target : targets)
        snapshot.links.push_back(PageSnapshot::Link{.href = target});
    return snapshot;
}

// Base: a missing title on the home page (resolved later) and a long title
// on /about (remaining); head: a missing description on /gone, which the
// home page links to now and which answers 404 there (new), and /about
// still long. The home page's title changed.
struct TwoScans {
    explicit TwoScans(HistoryFixture& fixture) {
        // The base scan holds no page for /gone at all, yet the head's finding there counts as new
        // and not as unchecked, because this scan was not cut short. A cancelled base treats an
        // unfetched page the other way, as the test with a stopped earlier scan shows.
        base = fixture.storedScan(
            site,
            {pageFinding(IssueCode::titleMissing, site),
             pageFinding(IssueCode::titleTooLong, site + "about")},
            {linking(titled(site, "Shop"), {site + "about"}), titled(site + "about", "About us")});
        head = fixture.storedScan(
            site,
            {pageFinding(IssueCode::titleTooLong, site + "about"),
             withEvidence(pageFinding(IssueCode::descriptionMissing, site + "gone",
                                      "The page has no meta description."))},
            {linking(titled(site, "Shop <b>now</b>"), {site + "about", site + "gone"}),
             titled(site + "about", "About us"), titled(site + "gone", "Gone", 404)});
    }
    ScanRecord base;
    ScanRecord head;
};

// Declare it after the fixture and the scans, as the tests do: locals are destroyed in reverse
// order, so the sheet goes before the services it was given.
struct OpenSheet {
    OpenSheet(HistoryFixture& fixture, const TwoScans& scans)
        : sheet(fixture.services(), scans.base, scans.head) {
        sheet.show();
        // An EXPECT, since gtest's fatal ASSERT macros cannot be used in a constructor. Waiting
        // handles Qt events but does not deliver the comparison: the sheet is still loading after
        // this and stays so until fixture.run().
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    }
    ScanComparisonView sheet;
};

// The name has to belong to a button the sheet already has, because the result of the search is
// dereferenced at once. Both buttons asked for here exist before the load, so it also works in the
// loading state.
QPushButton& button(QWidget& sheet, const char* name) {
    return *sheet.findChild<QPushButton*>(QString::fromLatin1(name));
}

// A tab without a segment gives an empty string, so a comparison with the expected title fails
// with a readable message instead of a crash on null.
QString segmentText(const ScanComparisonView& sheet, Tab tab) {
    const QToolButton* segment = sheet.segment(tab);
    return segment ? segment->text() : QString();
}

TEST(ScanComparisonView, ShowsProgressUntilLoadedThenTheSegments) {
    application();
    HistoryFixture fixture;
    const TwoScans scans(fixture);
    OpenSheet open(fixture, scans);
    ScanComparisonView& sheet = open.sheet;
    EXPECT_EQ(sheet.size(), QSize(620, 520));
    EXPECT_TRUE(sheet.isModal());
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("comparisonTitle"))->text(),
              QStringLiteral("Compare scans"));
    // The expected line is put together with the locale service from the fixture's own services,
    // so the test follows its date format and does not fix one of its own.
    const LocaleServices& locale = *fixture.services().locale;
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("comparisonTimes"))->text().toStdString(),
              locale.dateTime(scans.base.startedAt) + " \u2192 " +
                  locale.dateTime(scans.head.startedAt));
    // The model answers on the main thread, which the test has not run yet.
    EXPECT_TRUE(sheet.findChild<QWidget*>(QStringLiteral("comparisonLoading"))->isVisible());
    EXPECT_FALSE(button(sheet, "exportButton").isEnabled());
    // Segments arrive with the content. Before that segment() returns null, which is also how a
    // tab that has nothing to offer is told apart later.
    EXPECT_EQ(sheet.segment(Tab::introduced), nullptr);

    fixture.run();
    EXPECT_FALSE(sheet.findChild<QWidget*>(QStringLiteral("comparisonLoading"))->isVisible());
    EXPECT_TRUE(button(sheet, "exportButton").isEnabled());
    EXPECT_EQ(segmentText(sheet, Tab::introduced), QStringLiteral("New 1"));
    EXPECT_EQ(segmentText(sheet, Tab::resolved), QStringLiteral("Resolved 1"));
    EXPECT_EQ(segmentText(sheet, Tab::persisting), QStringLiteral("Remaining 1"));
    // Nothing is unchecked between these two scans, and the segment is then left out altogether
    // rather than shown as "Not checked 0".
    EXPECT_EQ(sheet.segment(Tab::notChecked), nullptr);
    EXPECT_EQ(segmentText(sheet, Tab::values), QStringLiteral("Changed values"));
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("comparisonPartialHead")), nullptr);
    // The sheet starts on the new issues, so findingList() is their list and its one row is the
    // missing description on /gone.
    EXPECT_TRUE(sheet.segment(Tab::introduced)->isChecked());
    ASSERT_NE(sheet.findingList(), nullptr);
    EXPECT_EQ(sheet.findingList()->model()->rowCount(), 1);
}

TEST(ScanComparisonView, AStoppedLaterScanResolvesOnlyWhatItReachedAndSaysItIsPartial) {
    application();
    HistoryFixture fixture;
    // Two findings on two pages, so that the stopped scan can split them. The home page is fetched
    // again without its missing title, which makes that issue resolved; /about is not fetched, so
    // its long title can only be "not checked".
    const ScanRecord base =
        fixture.storedScan(site,
                           {pageFinding(IssueCode::titleMissing, site),
                            pageFinding(IssueCode::titleTooLong, site + "about")},
                           {page(site), page(site + "about")});
    // Stopped after the home page: /about was never fetched again.
    const ScanRecord stopped = fixture.storedScan(site, {}, {page(site)}, ScanStatus::cancelled);
    // Built by hand because OpenSheet takes a TwoScans, and this pair of scans is a different one.
    ScanComparisonView sheet(fixture.services(), base, stopped);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // Looked up before fixture.run(), so the note has to come from the scan records given to the
    // constructor and not from the loaded comparison.
    const QLabel* note = sheet.findChild<QLabel*>(QStringLiteral("comparisonPartialHead"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("The later scan ended before it finished, so issues "
                                           "on pages it didn't reach count as not checked, not "
                                           "as resolved."));
    EXPECT_EQ(note->textFormat(), Qt::PlainText);

    fixture.run();
    EXPECT_EQ(segmentText(sheet, Tab::resolved), QStringLiteral("Resolved 1"));
    EXPECT_EQ(segmentText(sheet, Tab::notChecked), QStringLiteral("Not checked 1"));
    // The unchecked issue must be listed as well as counted: the new tab's list has one row, the
    // long title on /about.
    sheet.selectTab(Tab::notChecked);
    ASSERT_NE(sheet.findingList(), nullptr);
    EXPECT_EQ(sheet.findingList()->model()->rowCount(), 1);
}

TEST(ScanComparisonView, AStoppedEarlierScanIntroducesOnlyWhatItReachedAndSaysItIsPartial) {
    application();
    HistoryFixture fixture;
    // Stopped after the home page: /about was never fetched.
    const ScanRecord stopped = fixture.storedScan(site, {}, {page(site)}, ScanStatus::cancelled);
    const ScanRecord head =
        fixture.storedScan(site,
                           {pageFinding(IssueCode::titleMissing, site),
                            pageFinding(IssueCode::titleTooLong, site + "about")},
                           {page(site), page(site + "about")});
    ScanComparisonView sheet(fixture.services(), stopped, head);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // The two notes have separate object names. The later scan finished, so its note must be
    // absent while the earlier scan's is there.
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("comparisonPartialHead")), nullptr);
    const QLabel* note = sheet.findChild<QLabel*>(QStringLiteral("comparisonPartialBase"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("The earlier scan ended before it finished, so issues "
                                           "on pages it didn't reach count as not checked, not "
                                           "as new."));
    EXPECT_EQ(note->textFormat(), Qt::PlainText);

    fixture.run();
    EXPECT_EQ(segmentText(sheet, Tab::introduced), QStringLiteral("New 1"));
    EXPECT_EQ(segmentText(sheet, Tab::notChecked), QStringLiteral("Not checked 1"));
}

TEST(ScanComparisonView, DetailsCollapseAfterATabSwitch) {
    application();
    HistoryFixture fixture;
    const TwoScans scans(fixture);
    OpenSheet open(fixture, scans);
    ScanComparisonView& sheet = open.sheet;
    fixture.run();

    // A click on the row's "Details" line opens it.
    FindingListView* list = sheet.findingList();
    ASSERT_NE(list, nullptr);
    // Measured while the row is still collapsed: it gives the place to click and, further down,
    // the height that the expanded row has to exceed.
    const QRect row = list->visualRect(list->model()->index(0, 0));
    const auto* delegate = static_cast<FindingRowDelegate*>(list->itemDelegate());
    // The click goes to the viewport, which is where an item view gets its mouse events, at the
    // centre of the rectangle the delegate gives for the "Details" line.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      delegate->detailsRect(row, true).center());
    ASSERT_TRUE(list->isExpanded(0));
    ComparisonFindingDetails* details = list->details(0);
    ASSERT_NE(details, nullptr);
    // The new issue's page answers 404 in the later scan.
    EXPECT_EQ(details->findChild<QLabel*>(QStringLiteral("findingIndexability"))->text(),
              QStringLiteral("Not indexable (error status)"));
    EXPECT_GT(list->visualRect(list->model()->index(0, 0)).height(), row.height());
    EXPECT_EQ(details->findChild<WrappingText*>(QStringLiteral("findingDetail"))->text(),
              QStringLiteral("The page has no meta description."));
    EXPECT_EQ(details->findChild<QLabel*>(QStringLiteral("findingSource"))->text(),
              QStringLiteral("Evidence: Raw HTML"));
    const auto* evidence = details->findChild<QWidget*>(QStringLiteral("findingEvidence"));
    ASSERT_NE(evidence, nullptr);
    // The whole expanded row is in sight: its list row is as tall as it is.
    QApplication::processEvents();
    // heightForWidth() at the viewport's width is the room the wrapped details need. A list row
    // shorter than that would cut off their lower end. The events handled just before let the
    // layout settle first.
    EXPECT_GE(list->visualRect(list->model()->index(0, 0)).height(),
              details->heightForWidth(list->viewport()->width()));

    // Going to another tab and back must drop the expansion: the row is collapsed and details(0)
    // is null again, so no details widget is left over from the first visit.
    sheet.selectTab(Tab::resolved);
    sheet.selectTab(Tab::introduced);
    ASSERT_NE(sheet.findingList(), nullptr);
    EXPECT_FALSE(sheet.findingList()->isExpanded(0));
    EXPECT_EQ(sheet.findingList()->details(0), nullptr);

    // Space on the current row opens it; Return is left to "Done".
    FindingListView* again = sheet.findingList();
    // The list is asked for again after the tab switches, and the pointer from before them is not
    // used any more. Key presses need the focus and a current row, so both are set first.
    again->setFocus();
    again->setCurrentIndex(again->model()->index(0, 0));
    QTest::keyClick(again, Qt::Key_Space);
    EXPECT_TRUE(again->isExpanded(0));
    QTest::keyClick(again, Qt::Key_Space);
    EXPECT_FALSE(again->isExpanded(0));
    // Return must pass through the list: the row stays collapsed and the sheet closes, where Space
    // would have toggled the row.
    QTest::keyClick(again, Qt::Key_Return);
    EXPECT_FALSE(again->isExpanded(0));
    EXPECT_FALSE(sheet.isVisible());
    // The Return above hid the sheet without destroying it, so the same object can be shown again
    // for the last part.
    sheet.show();

    // Closing the disclosure collapses the row again.
    sheet.findingList()->setExpanded(0, true);
    // The row was expanded a line earlier, so details(0) exists and its disclosure is open; one
    // click closes it, and the list has to follow by collapsing the row.
    sheet.findingList()
        ->details(0)
        ->findChild<Disclosure*>(QStringLiteral("detailsDisclosure"))
        ->toggleButton()
        ->click();
    EXPECT_FALSE(sheet.findingList()->isExpanded(0));
}

TEST(ScanComparisonView, EmptyTabsAndValueChanges) {
    application();
    HistoryFixture fixture;
    // Neither scan has findings, so the issue tabs are empty, and the one page differs just in its
    // title, which gives the values tab something to show.
    const ScanRecord base = fixture.storedScan(site, {}, {titled(site, "Shop")});
    const ScanRecord head = fixture.storedScan(site, {}, {titled(site, "Shop <b>now</b>")});
    ScanComparisonView sheet(fixture.services(), base, head);
    sheet.show();
    fixture.run();
    // One EmptyState serves the issue tabs: the same pointer is read again after selectTab() and
    // then holds the other tab's message.
    const auto* empty = sheet.findChild<EmptyState*>();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->message(), QStringLiteral("No issues appeared since the earlier scan."));
    EXPECT_EQ(empty->title(), QStringLiteral("Nothing here"));
    EXPECT_EQ(empty->symbol(), QStringLiteral("checkmark"));
    EXPECT_EQ(empty->actionButton(), nullptr);
    sheet.selectTab(Tab::persisting);
    EXPECT_EQ(empty->message(), QStringLiteral("No issues carried over."));

    sheet.selectTab(Tab::values);
    // The values tab brings its own scroll area, so the empty state has to step aside even though
    // there are still no findings.
    EXPECT_FALSE(empty->isVisible());
    const auto* values = sheet.findChild<QScrollArea*>(QStringLiteral("valueChangeList"));
    ASSERT_NE(values, nullptr);
    // The rows before it are about robots.txt and sitemaps.
    const QWidget* titleRow = nullptr;
    // Rows are told apart by their title text, not by position, so further site-wide rows above it
    // do not disturb the search.
    for (const auto* row : values->findChildren<ValueChangeRowWidget*>())
        if (row->findChild<QLabel*>(QStringLiteral("valueTitle"))->text() ==
            QStringLiteral("Title"))
            titleRow = row;
    ASSERT_NE(titleRow, nullptr);
    // Site text shows as written; a row with both values shows both.
    const auto* after = titleRow->findChild<QLabel*>(QStringLiteral("valueAfter"));
    ASSERT_NE(after, nullptr);
    // Both checks are needed. text() returns the string as it was set, even if the label drew it
    // as rich text; the plain format is what keeps the <b> on screen as written.
    EXPECT_EQ(after->textFormat(), Qt::PlainText);
    EXPECT_EQ(after->text(), QStringLiteral("Shop <b>now</b>"));
    EXPECT_NE(titleRow->findChild<QLabel*>(QStringLiteral("valueBefore")), nullptr);
    EXPECT_EQ(titleRow->findChild<ElidedLabel*>(QStringLiteral("valueURL"))->text(),
              QString::fromStdString(site));
}

TEST(ScanComparisonView, ValueRowsLeaveOutWhatTheyDoNotHave) {
    application();
    // A "More" row has no URL line; a row with only an after value no "Before".
    const ValueChangeRowWidget more(
        ValueChangeRow{{"More", "", std::nullopt, std::nullopt,
                        "5 more page changes. The export has all of them."}});
    // An empty URL gives no label at all, not an empty one, so the row keeps no blank line for it.
    EXPECT_EQ(more.findChild<ElidedLabel*>(QStringLiteral("valueURL")), nullptr);
    EXPECT_EQ(more.findChild<QLabel*>(QStringLiteral("valueBefore")), nullptr);
    EXPECT_EQ(more.findChild<QLabel*>(QStringLiteral("valueNote"))->text(),
              QStringLiteral("5 more page changes. The export has all of them."));
    // The opposite mix: URL and after value are given, before value and note are not. The "After"
    // caption still appears, so a lone value is not left unexplained.
    const ValueChangeRowWidget added(ValueChangeRow{
        {"Canonical", "https://a.test/", std::nullopt, "https://a.test/b", std::nullopt}});
    EXPECT_EQ(added.findChild<QLabel*>(QStringLiteral("valueBefore")), nullptr);
    EXPECT_EQ(added.findChild<QLabel*>(QStringLiteral("valueAfterLabel"))->text(),
              QStringLiteral("After"));
    EXPECT_EQ(added.findChild<QLabel*>(QStringLiteral("valueNote")), nullptr);
}

TEST(ScanComparisonView, ExportGoesThroughTheModelsSaveDialogAndTheSheetStays) {
    application();
    HistoryFixture fixture;
    const TwoScans scans(fixture);
    OpenSheet open(fixture, scans);
    fixture.run();
    const std::filesystem::path file = fixture.folder() / "comparison.json";
    // The saver's answer has to be in place before the click, because the export takes its path
    // from it.
    fixture.saver->answer = file;
    QTest::mouseClick(&button(open.sheet, "exportButton"), Qt::LeftButton);
    fixture.run();
    ASSERT_EQ(fixture.saver->suggestedNames.size(), 1u);
    // Just the start of the suggested name is fixed here, the host and "-comparison-"; what
    // follows is left open.
    EXPECT_NE(fixture.saver->suggestedNames[0].find("shop.example-comparison-"), std::string::npos);
    EXPECT_EQ(fixture.saver->types[0], FileSaver::ContentType::json);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(open.sheet.isVisible());
}

TEST(ScanComparisonView, AFailedLoadKeepsWaitingAndCannotExport) {
    application();
    HistoryFixture fixture;
    const TwoScans scans(fixture);
    // Deleted meanwhile, say by an agent.
    fixture.store().deleteScan(scans.base.id);
    // The record in scans.base is a copy in memory, so the sheet can still be built and show its
    // header. The load behind it fails, the error lands in the model's lastError, and the sheet
    // stays in its loading state with export disabled.
    OpenSheet open(fixture, scans);
    fixture.run();
    EXPECT_TRUE(fixture.model().lastError().has_value());
    EXPECT_TRUE(open.sheet.findChild<QWidget*>(QStringLiteral("comparisonLoading"))->isVisible());
    EXPECT_FALSE(button(open.sheet, "exportButton").isEnabled());
    EXPECT_EQ(open.sheet.segment(Tab::introduced), nullptr);
}

TEST(ScanComparisonView, ReturnPressesDoneAndALateLoadIsDropped) {
    application();
    HistoryFixture fixture;
    const TwoScans scans(fixture);
    // On the heap, so that the test can destroy the sheet while its comparison is still on the
    // way.
    auto* sheet = new ScanComparisonView(fixture.services(), scans.base, scans.head);
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    // Return closes the sheet even before the content is there.
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    // Deleted before fixture.run(), so the answer arrives after its receiver is gone. No check
    // follows: the test passes if delivering it touches nothing of the sheet.
    delete sheet;
    // The comparison that arrives now has no sheet to go to.
    fixture.run();
}

// Done alone looks like the button Return presses, filled with the accent,
// also while Export has the focus: the focus mark is not the default's.
TEST(ScanComparisonView, DoneAloneLooksTheDefaultWhileExportHasTheFocus) {
    application();
    // Fixture and sheet are built anew inside the callback, so the widgets are created under the
    // look being tested, and the accent is read from that look's palette.
    testing::inEachLook([](const testing::Look&) {
        HistoryFixture fixture;
        const TwoScans scans(fixture);
        OpenSheet open(fixture, scans);
        fixture.run();
        QPushButton& exportButton = button(open.sheet, "exportButton");
        QPushButton& done = button(open.sheet, "doneButton");
        // The Tab reason makes this keyboard focus, the case in which a focus mark is expected on
        // Export. The events handled next let both buttons repaint before they are grabbed.
        exportButton.setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QColor accent = QApplication::palette().color(QPalette::Highlight);
        // Samples one pixel near the left edge at half the height, inside the frame and clear of
        // the centred title: in a button 30 pixels high that is (6, 15).
        const auto fill = [](QPushButton& pushButton) {
            return pushButton.grab().toImage().pixelColor(6, pushButton.height() / 2);
        };
        EXPECT_EQ(fill(done), accent);
        EXPECT_NE(fill(exportButton), accent);
        // With Qt's own default flag off, Return cannot reach Done by way of it; the sheet has to
        // see to that itself, which the Return test covers.
        EXPECT_FALSE(done.isDefault()) << "the dialog's own default mark is the focus ring's";
    });
}

TEST(ScanComparisonView, ALongTabBuildsOnlyTheRowsInSight) {
    application();
    auto content = std::make_shared<ComparisonContent>();
    // Copies of one finding are enough, because the test counts built rows and not what they say.
    content->comparison.persisting.assign(
        50'000, pageFinding(IssueCode::titleTooLong, "https://shop.example/page"));
    FindingListView list(content, Tab::persisting, nullptr, std::chrono::milliseconds(0));
    list.resize(580, 360);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QApplication::processEvents();
    EXPECT_EQ(list.model()->rowCount(), 50'000);
    EXPECT_GT(list.findings().builtRowCount(), 0u);
    // The list is 360 pixels high, so 100 rows would fit only at under 4 pixels each. The limit
    // leaves room for rows built a little beyond the edge and still fails if the list builds its
    // whole content.
    EXPECT_LT(list.findings().builtRowCount(), 100u);
    // Expanding a row deep in the list builds that one.
    list.scrollTo(list.model()->index(40'000, 0));
    list.setExpanded(40'000, true);
    QApplication::processEvents();
    EXPECT_NE(list.details(40'000), nullptr);
    // Jumping 40,000 rows down may build another screenful, hence 200 instead of 100, but not the
    // rows passed on the way.
    EXPECT_LT(list.findings().builtRowCount(), 200u);
}

// A selected finding row's symbol and grey address line stand out from the
// highlight (3:1, WCAG's mark for symbols), read off the grab.
TEST(ScanComparisonView, ASelectedFindingRowStaysReadableOnTheHighlight) {
    application();
    testing::inEachLook([](const testing::Look& look) {
        const bool dark = look.dark();
        HistoryFixture fixture;
        const TwoScans scans(fixture);
        OpenSheet open(fixture, scans);
        fixture.run();
        FindingListView& list = *open.sheet.findingList();
        const QModelIndex first = list.model()->index(0, 0);
        list.selectionModel()->select(first, QItemSelectionModel::ClearAndSelect);
        QApplication::processEvents();
        const QImage image = list.viewport()->grab().toImage();
        const QRect row = list.visualRect(first);
        // One pixel in from the top right corner, away from symbol and text, so it shows the bare
        // background. The assertion after it matters: if this were not the highlight, both
        // contrasts would be measured against the wrong colour.
        const QPoint behind(row.right() - 1, row.top() + 1);
        ASSERT_EQ(image.pixelColor(behind), QApplication::palette().color(QPalette::Highlight));
        // The symbol in the row's top left corner; the address on the
        // line below the title, beside it.
        EXPECT_GE(testing::bestContrast(image, QRect(row.left(), row.top(), 22, 22), behind), 3.0);
        // Follows the row's layout: 6 pixels of padding, then one line of the body font. With a
        // 17-pixel line the title ends 23 pixels below the row's top and the address is looked for
        // from 25.
        const int titleBottom =
            row.top() + 6 + QFontMetrics(Theme::font(Theme::TextStyle::body)).height();
        // Starts at 28, past the 22-pixel symbol area, and ends 12 pixels before the right edge,
        // since 28 + (width - 40) = width - 12. In a row 580 pixels wide it covers 28 to 568.
        const QRect address(row.left() + 28, titleBottom + 2, row.width() - 40,
                            QFontMetrics(Theme::font(Theme::TextStyle::caption)).height());
        EXPECT_GE(testing::bestContrast(image, address, behind), 3.0);
        testing::saveScreenshot(open.sheet, dark ? QStringLiteral("comparison-selected-dark")
                                                 : QStringLiteral("comparison-selected-light"));
    });
}

TEST(ScanComparisonView, Screenshot) {
    application();
    HistoryFixture fixture;
    const TwoScans scans(fixture);
    OpenSheet open(fixture, scans);
    fixture.run();
    FindingListView& list = *open.sheet.findingList();
    list.setExpanded(0, true);
    QApplication::processEvents();
    const QImage introduced(testing::saveScreenshot(open.sheet, QStringLiteral("comparison-new")));
    // The expanded row's details are drawn whole, inside the list.
    ASSERT_NE(list.details(0), nullptr);
    // Moves the details' rectangle into viewport coordinates, so that contains() fails if a part
    // of them lies outside the visible area.
    const QRect details(list.details(0)->mapTo(list.viewport(), QPoint(0, 0)),
                        list.details(0)->size());
    EXPECT_TRUE(list.viewport()->rect().contains(details));
    open.sheet.selectTab(Tab::values);
    QApplication::processEvents();
    const QImage values(testing::saveScreenshot(open.sheet, QStringLiteral("comparison-values")));

    // Only the chosen segment is drawn in the accent colour, in each shot.
    const QColor accent = open.sheet.palette().color(QPalette::Active, QPalette::Highlight);
    // Maps a point inside the segment to the sheet and scales it to image pixels: at a ratio of 2,
    // (20, 40) becomes (40, 80). The position is read when the lambda runs, with the values tab
    // open, and is used for the earlier shot too, so the segments must stay in place when tabs
    // change.
    const auto accented = [&](const QImage& image, Tab tab) {
        const QToolButton& segment = *open.sheet.segment(tab);
        const QPoint inside =
            segment.mapTo(&open.sheet, QPoint(6, segment.height() / 2)) * image.devicePixelRatio();
        return testing::drawnAs(QColor(image.pixel(inside)), accent);
    };
    // The tabs that have a segment for these scans. "Not checked" has none here, and the lambda
    // dereferences the segment. Comparing two booleans checks both sides: the chosen one is
    // accented and the others are not.
    for (const Tab tab : {Tab::introduced, Tab::resolved, Tab::persisting, Tab::values}) {
        SCOPED_TRACE(static_cast<int>(tab));
        EXPECT_EQ(accented(introduced, tab), tab == Tab::introduced);
        EXPECT_EQ(accented(values, tab), tab == Tab::values);
    }
}

} // namespace
} // namespace vantorel
