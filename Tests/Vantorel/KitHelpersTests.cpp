// The helper widgets Qt lacks: wrapping and shortened texts, segmented
// controls, whole-row buttons and Return outside dialogs; plain-text labels
// and the once-per-turn redraw every screen uses.

#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/ScreenTesting.h>
#include <Vantorel/Kit/ClampedLabel.h>
#include <Vantorel/Kit/DefaultAction.h>
#include <Vantorel/Kit/Disclosure.h>
#include <Vantorel/Kit/ElidedLabel.h>
#include <Vantorel/Kit/ElidingComboBox.h>
#include <Vantorel/Kit/FittingLabel.h>
#include <Vantorel/Kit/FlowLayout.h>
#include <Vantorel/Kit/LinkButton.h>
#include <Vantorel/Kit/PlainText.h>
#include <Vantorel/Kit/RenderQueue.h>
#include <Vantorel/Kit/RoundedPanel.h>
#include <Vantorel/Kit/RowButton.h>
#include <Vantorel/Kit/RowTable.h>
#include <Vantorel/Kit/SegmentedControl.h>
#include <Vantorel/Kit/SegmentedPicker.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Kit/WrappingText.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {
namespace {

using testing::application;

// The host part is 20 characters long and the run of x adds 280, which makes 300 with no space
// anywhere to break at.
const QString longURL = QStringLiteral("https://example.com/") + QString(280, QLatin1Char('x'));

TEST(WrappingText, ALongURLWrapsInsideItsColumnInsteadOfWideningIt) {
    application();
    ASSERT_EQ(longURL.size(), 300);
    QWidget column;
    // A fixed width holds the column at 260 whatever its content asks for. The minimum size hint
    // comes from the layout, so that is the check that would show a text demanding more room.
    column.setFixedWidth(260);
    auto* layout = new QVBoxLayout(&column);
    // Without margins the text gets the full 260 pixels, so its width can be compared with the
    // column's directly.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new WrappingText(longURL);
    layout->addWidget(plainLabel(QStringLiteral("URL")));
    layout->addWidget(text);
    layout->addStretch(1);
    column.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
    EXPECT_LE(column.minimumSizeHint().width(), 260);
    EXPECT_EQ(column.width(), 260);
    EXPECT_LE(text->width(), 260);
    // Many lines, all of them shown: the height follows the width.
    const int line = text->fontMetrics().lineSpacing();
    // A loose floor that does not depend on the exact font: 300 characters would need 60 to a
    // line, at little more than 4 pixels each, to fit in five lines.
    EXPECT_GE(text->height(), 5 * line);
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    EXPECT_GT(text->heightForWidth(130), text->heightForWidth(260));
    // Nothing was inserted to make it wrap.
    EXPECT_EQ(text->text(), longURL);

    // copy() takes the selection, so everything has to be selected first. This goes through the
    // application's real clipboard.
    text->selectAll();
    text->copy();
    // The clipboard keeps ownership of this object, so the test must not delete it, and the
    // pointer is good only until the clipboard changes.
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), longURL);
    // With an HTML form beside the plain one, a rich text editor would paste the address with the
    // widget's font and colours.
    EXPECT_FALSE(copied->hasHtml());
}

// Inspectors put their content in a scroll area that fits it to its width.
TEST(WrappingText, GrowsDownwardsInAScrollArea) {
    application();
    QScrollArea area;
    // The area now resizes its content to the viewport, but not below the content's minimum size.
    // A text with too wide a minimum would therefore push the content past the viewport, which the
    // width check below would catch.
    area.setWidgetResizable(true);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.resize(260, 200);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    // Twice the URL, 600 characters, so that the text outgrows the 200 pixel high view.
    auto* text = new WrappingText(longURL + longURL);
    layout->addWidget(plainLabel(QStringLiteral("URL")));
    layout->addWidget(text);
    layout->addWidget(plainLabel(QStringLiteral("Below")));
    layout->addStretch(1);
    // The layout has to be in place before this call, since QScrollArea does not show a content
    // widget whose layout comes later. The area owns the content from here on.
    area.setWidget(content);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    // Wrapping changes the height, and a vertical scroll bar takes width from the viewport, which
    // wraps the text anew. Handling the posted events lets these sizes settle before they are
    // compared.
    QApplication::processEvents();
    EXPECT_LE(content->width(), area.viewport()->width());
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    // Taller than the view: it scrolls vertically instead of cutting the text.
    EXPECT_GT(content->height(), area.viewport()->height());
}

TEST(WrappingText, ShowsMarkupAsWritten) {
    application();
    // Holds both a tag and an entity: read as HTML, it would come out as "bold & title".
    WrappingText text(QStringLiteral("<b>bold</b> &amp; title"));
    EXPECT_EQ(text.toPlainText(), QStringLiteral("<b>bold</b> &amp; title"));
}

TEST(ElidedLabel, CopiesTheWholeTextNotTheShortenedOne) {
    application();
    // Declared before the label, so that it is destroyed after the label that uses its clipboard.
    // The copy is recorded here and does not touch the system clipboard.
    testing::FakeDesktop desktop;
    ElidedLabel label(longURL);
    label.setClipboard(desktop.clipboard);
    label.resize(160, label.sizeHint().height());
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    // A precondition for the rest: if the whole URL fitted, the copied text would equal the
    // displayed one and the last check would prove nothing.
    ASSERT_TRUE(label.isElided());
    EXPECT_TRUE(label.displayedText().contains(QStringLiteral("…")));
    QTest::keyClick(&label, Qt::Key_C, Qt::ControlModifier);
    // Exactly one copy, with all 300 characters and no ellipsis.
    EXPECT_EQ(desktop.clipboard->copies,
              (std::vector<testing::RecordingClipboard::Copy>{{longURL.toStdString(), false}}));
}

TEST(FittingLabel, SwitchesToTheShorterTextBelowTheWidthOfTheLonger) {
    application();
    FittingLabel label;
    const QString longer = QStringLiteral("1,234 of 5,678 pages");
    const QString shorter = QStringLiteral("1,234 of 5,678");
    label.setTexts({longer, shorter});
    // Shown before the resizes: Qt sends a visible widget its resize event at once but holds it
    // back for a hidden one, and the loop reads the text right after each resize.
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    // The hint is measured for the longer text, so it marks the exact turning point: this width
    // still shows the longer text, one pixel less the shorter.
    const int needed = label.sizeHint().width();
    struct Case {
        int width;
        QString shown;
    };
    // The last case is too narrow even for the shorter text, which stays as the final fallback.
    for (const Case& c : {Case{needed + 40, longer}, Case{needed, longer},
                          Case{needed - 1, shorter}, Case{10, shorter}}) {
        SCOPED_TRACE(c.width);
        label.resize(c.width, label.sizeHint().height());
        EXPECT_EQ(label.text(), c.shown);
    }
    // A layout does not go below a widget's minimum, so a minimum as wide as the longer text would
    // keep the label from ever reaching the width where it switches.
    EXPECT_LT(label.minimumSizeHint().width(), needed);
}

// The label is not shown here: linesAt(), isClampedAt() and heightForWidth() answer for the width
// they are passed, not for the label's current size.
TEST(ClampedLabel, AtMostTwoLinesWithAnEllipsis) {
    application();
    ClampedLabel label;
    label.setText(QStringLiteral("A heading that is far too long to fit on two lines of a narrow "
                                 "inspector column, so it is cut"));
    const QStringList lines = label.linesAt(160);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(label.isClampedAt(160));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("…")));
    // The height must agree with the lines: a label that cut its text to two lines but asked for
    // the height of the whole text would leave a gap below it.
    EXPECT_EQ(label.heightForWidth(160), 2 * label.fontMetrics().lineSpacing());
    // Wide enough: one line, whole.
    EXPECT_EQ(label.linesAt(4000), QStringList{label.text()});
    EXPECT_FALSE(label.isClampedAt(4000));
    // The same width is asked about again after the text changes, so lines remembered from the
    // earlier text would show up here.
    label.setText(QStringLiteral("Short"));
    EXPECT_EQ(label.linesAt(160), QStringList{QStringLiteral("Short")});
    EXPECT_EQ(label.heightForWidth(160), label.fontMetrics().lineSpacing());
}

TEST(Disclosure, TheArrowShowsAndHidesTheContent) {
    application();
    auto* content = plainLabel(QStringLiteral("Page limit"));
    Disclosure disclosure(QStringLiteral("Advanced options"), content);
    QSignalSpy changes(&disclosure, &Disclosure::expandedChanged);
    EXPECT_FALSE(disclosure.isExpanded());
    // The disclosure itself is not shown, so isVisible() would be false in both states. isHidden()
    // tells the content's own state apart from that of its parent.
    EXPECT_TRUE(content->isHidden());
    disclosure.toggleButton()->click();
    EXPECT_TRUE(disclosure.isExpanded());
    EXPECT_FALSE(content->isHidden());
    EXPECT_EQ(disclosure.toggleButton()->arrowType(), Qt::DownArrow);
    disclosure.toggleButton()->click();
    EXPECT_TRUE(content->isHidden());
    // One signal for each of the two clicks, opening and closing alike.
    EXPECT_EQ(changes.count(), 2);
}

TEST(SegmentedControl, KeepsItsSelectionThroughNewLabelsAndHiddenSegments) {
    application();
    SegmentedControl control({QStringLiteral("New (3)"), QStringLiteral("Resolved (1)"),
                              QStringLiteral("Remaining (0)"), QStringLiteral("Not checked (2)")});
    QSignalSpy changes(&control, &SegmentedControl::currentIndexChanged);
    // A change made by the program is signalled as well, not just a click.
    control.setCurrentIndex(1);
    EXPECT_EQ(changes.count(), 1);

    control.setSegmentText(0, QStringLiteral("New (1,000)"));
    control.setSegmentText(1, QStringLiteral("Resolved (2)"));
    EXPECT_EQ(control.currentIndex(), 1);
    // Indices are positions in the list given at construction. Hiding segment 0 does not renumber
    // the rest, so "Resolved" keeps index 1.
    control.setSegmentVisible(3, false);
    control.setSegmentVisible(0, false);
    EXPECT_EQ(control.currentIndex(), 1);
    EXPECT_TRUE(control.segment(1)->isChecked());
    EXPECT_FALSE(control.isSegmentVisible(0));
    // Still the one signal from setCurrentIndex(1): new labels and hidden segments are no change
    // of selection.
    EXPECT_EQ(changes.count(), 1);

    // A user's click selects by index, and hiding the selected segment leaves the choice to the
    // caller.
    control.segment(2)->click();
    EXPECT_EQ(control.currentIndex(), 2);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.last().at(0).toInt(), 2);
    control.setSegmentVisible(2, false);
    EXPECT_EQ(control.currentIndex(), 2);

    // Labels are shown as written.
    control.setSegmentText(1, QStringLiteral("Q&A"));
    // Qt takes a single & in a button's text as the mark of a shortcut letter and does not draw
    // it. The control doubles it for the button and hands back the caller's own text.
    EXPECT_EQ(control.segmentText(1), QStringLiteral("Q&A"));
    EXPECT_EQ(control.segment(1)->text(), QStringLiteral("Q&&A"));

    // -1 stands for no selection. It is accepted like any other index and is signalled too.
    control.setCurrentIndex(-1);
    EXPECT_EQ(control.currentIndex(), -1);
    EXPECT_EQ(changes.last().at(0).toInt(), -1);
}

// Each row gives the focused widget, whether the default button is enabled, and how often each
// outcome must occur. With 8 rows and 2 keys the body runs 16 times, each time with a new window
// and new counters.
TEST(DefaultAction, ReturnMatrixGivesOneActionPerPress) {
    application();
    struct Case {
        const char* focus;
        bool buttonEnabled;
        int submits;
        int clicks;
        // Defaults to zero, so just the rows that focus Cancel have to give it.
        int cancels = 0;
    };
    // The address field has a submit handler of its own, which runs even while the button is
    // disabled. From the other field the press goes to the button, so there a disabled button
    // means that nothing happens.
    for (const Case& c : {
             Case{"address", true, 1, 0},
             Case{"address", false, 1, 0},
             Case{"other field", true, 0, 1},
             Case{"other field", false, 0, 0},
             Case{"check box", true, 0, 1},
             Case{"check box", false, 0, 0},
             // A focused button takes the press, not the default one.
             Case{"Cancel", true, 0, 0, 1},
             Case{"Cancel", false, 0, 0, 1},
         }) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(std::string(c.focus) + (c.buttonEnabled ? ", enabled" : ", disabled") +
                         (key == Qt::Key_Return ? ", Return" : ", Enter"));
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            auto* address = new QLineEdit;
            auto* other = new QLineEdit;
            auto* check = new QCheckBox(QStringLiteral("Render JavaScript"));
            auto* cancel = new QPushButton(QStringLiteral("Cancel"));
            auto* start = new QPushButton(QStringLiteral("Start SEO Audit"));
            for (QWidget* widget :
                 std::initializer_list<QWidget*>{address, other, check, cancel, start})
                layout->addWidget(widget);
            int submits = 0;
            int clicks = 0;
            int cancels = 0;
            QObject::connect(start, &QPushButton::clicked, [&] { ++clicks; });
            QObject::connect(cancel, &QPushButton::clicked, [&] { ++cancels; });
            // Declared after the window, so it is destroyed before the window and the button it
            // was given.
            DefaultAction defaultAction(&window, start);
            defaultAction.addSubmitField(address, [&] { ++submits; });
            // Set after the action was made, so an enabled state remembered from its construction
            // would be wrong by the time the key is pressed.
            start->setEnabled(c.buttonEnabled);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            QWidget* focus = check;
            // Compared as string_view because == on two const char pointers compares addresses,
            // not text. The name "check box" matches no branch and keeps the initial choice.
            if (std::string_view(c.focus) == "address")
                focus = address;
            else if (std::string_view(c.focus) == "other field")
                focus = other;
            else if (std::string_view(c.focus) == "Cancel")
                focus = cancel;
            focus->setFocus();
            QTest::keyClick(focus, key);
            // All three counters are checked on every run, so a press that both submits and clicks
            // fails as surely as one that does nothing.
            EXPECT_EQ(submits, c.submits);
            EXPECT_EQ(clicks, c.clicks);
            EXPECT_EQ(cancels, c.cancels);
        }
    }
}

TEST(DefaultAction, ReturnInAWindowWhereNothingHasFocusReachesTheShownScope) {
    application();
    // The scope is a part of the window, as a screen's step is.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* outside = new QLineEdit;
    auto* scope = new QWidget;
    auto* scopeLayout = new QVBoxLayout(scope);
    auto* connect = new QPushButton(QStringLiteral("Connect Your AI Agent"));
    scopeLayout->addWidget(connect);
    layout->addWidget(outside);
    layout->addWidget(scope);
    int clicks = 0;
    QObject::connect(connect, &QPushButton::clicked, [&] { ++clicks; });
    DefaultAction defaultAction(scope, connect);
    ASSERT_TRUE(testing::showWithNothingFocused(window));

    // The key goes to the window itself, an ancestor of the scope. It does not pass through any
    // widget inside the scope, and still the scope's default button has to answer.
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    connect->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_Enter);
    EXPECT_EQ(clicks, 1) << "a disabled default button is not pressed";
    // Enabled again, so that in the two checks that follow a missing click can be put down to the
    // focus or the hidden scope and not to the button's state.
    connect->setEnabled(true);
    // Focus outside the scope keeps its Return to itself.
    outside->setFocus();
    QTest::keyClick(outside, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    // A scope out of sight does not answer.
    outside->clearFocus();
    // Focus was cleared first, which restores the situation in which the first press worked. Being
    // hidden is then the one difference left.
    scope->hide();
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

TEST(DefaultAction, AScopeWithoutADefaultButtonPressesOnlyItsFocusedButtons) {
    application();
    // As a window is its own scope, with a screen's scope inside it.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    auto* apply = new QPushButton(QStringLiteral("Apply"));
    auto* row = new RowButton;
    auto* screen = new QWidget;
    auto* screenLayout = new QVBoxLayout(screen);
    auto* skip = new QPushButton(QStringLiteral("Skip for Now"));
    auto* copy = new QPushButton(QStringLiteral("Copy Command"));
    screenLayout->addWidget(skip);
    screenLayout->addWidget(copy);
    for (QWidget* widget : std::initializer_list<QWidget*>{field, apply, row, screen})
        layout->addWidget(widget);
    // With no default button of its own this scope still presses a focused button, but it has
    // nothing to press for a plain field.
    DefaultAction windowScope(&window, nullptr);
    DefaultAction screenScope(screen, copy);
    QSignalSpy applied(apply, &QPushButton::clicked);
    QSignalSpy opened(row, &RowButton::clicked);
    QSignalSpy skipped(skip, &QPushButton::clicked);
    QSignalSpy copied(copy, &QPushButton::clicked);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The first two belong to the window's scope alone, while Skip lies inside both scopes. Its
    // count of exactly one shows that the nested scopes do not both press it.
    for (QWidget* focus : std::initializer_list<QWidget*>{apply, row, skip}) {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Return);
    }
    // The field lies in the window but outside the screen's scope. Neither scope may act on it:
    // the window's has no default button, and the screen's must not reach out to Copy.
    field->setFocus();
    // The modifier makes this the Enter of the number pad, as a real keyboard reports it.
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(skipped.count(), 1);
    EXPECT_EQ(copied.count(), 0)
        << "the screen's default button answered a focused button's Return";
}

TEST(RowButton, APressAnywhereOnTheRowClicksIt) {
    application();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* row = new RowButton;
    auto* title = plainLabel(QStringLiteral("Missing title"));
    auto* count = plainLabel(QStringLiteral("12"));
    row->rowLayout()->addWidget(title);
    row->rowLayout()->addStretch(1);
    row->rowLayout()->addWidget(count);
    layout->addWidget(row);
    window.resize(300, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicks(row, &RowButton::clicked);
    // Through the window, so that Qt picks the widget under the pointer.
    for (QWidget* part : {static_cast<QWidget*>(title), static_cast<QWidget*>(count)}) {
        const QPoint point = part->mapTo(&window, part->rect().center());
        // childAt() passes over widgets that are transparent to the mouse, so finding the row
        // here, and not the label drawn at that point, shows that the labels let the press
        // through.
        EXPECT_EQ(window.childAt(point), row);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, point);
    }
    EXPECT_EQ(clicks.count(), 2);
}

TEST(LinkButton, ShowsItsTextAsWritten) {
    application();
    LinkButton link(QStringLiteral("Tom & Jerry"));
    EXPECT_EQ(link.linkText(), QStringLiteral("Tom & Jerry"));
    // The ampersand is doubled for Qt's button text, while linkText() gives back the single one.
    EXPECT_EQ(link.text(), QStringLiteral("Tom && Jerry"));
    EXPECT_TRUE(link.isFlat());
}

TEST(PlainText, SiteTextShowsAsWrittenWhateverItHolds) {
    application();
    // A view into a longer buffer: only its own bytes count.
    const std::string buffer = "Z\xC3\xBCrich <b>x</b> =1+1 & more";
    // The 21 bytes end right after "=1+1". The ü takes two bytes in UTF-8 but one QString
    // character, hence the size of 20 below. No terminator follows at that point, so a conversion
    // that looked for one would take in " & more" too.
    const std::string_view site = std::string_view(buffer).substr(0, 21);
    const QString text = qtText(site);
    EXPECT_EQ(text, QString::fromUtf8("Z\xC3\xBCrich <b>x</b> =1+1"));
    EXPECT_EQ(text.size(), 20);

    // No layout adopts this label, so the test has to own it.
    std::unique_ptr<QLabel> label(plainLabel(text));
    // QLabel's default format guesses from the text and would take the <b> tag for rich text.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), text);
}

TEST(RenderQueue, ABurstRedrawsOnceOnTheNextTurnAndNeverAfterItsWidget) {
    application();
    int renders = 0;
    auto widget = std::make_unique<QWidget>();
    RenderQueue queue(widget.get(), [&renders] { ++renders; });

    queue.schedule();
    queue.schedule();
    queue.schedule();
    EXPECT_EQ(renders, 0) << "never inside the caller's handler";
    // Stands for the next turn of the event loop, where the three requests come out as a single
    // redraw.
    QCoreApplication::processEvents();
    EXPECT_EQ(renders, 1);

    // A change after the redraw queues the next one.
    queue.schedule();
    QCoreApplication::processEvents();
    EXPECT_EQ(renders, 2);

    // A redraw still queued when its widget goes is dropped with it.
    auto doomed = std::make_unique<QWidget>();
    auto doomedQueue = std::make_unique<RenderQueue>(doomed.get(), [&renders] { ++renders; });
    doomedQueue->schedule();
    // The widget goes first and its queue second, so the queue has to bear losing its widget while
    // a redraw is pending. The count below then stays at 2.
    doomed.reset();
    doomedQueue.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(renders, 2);
}

TEST(RowTable, TheTableKeepsItsColumnsFittedAndShowsItsSortOrder) {
    application();
    QStandardItemModel rows(3, 3);
    QTableView table;
    table.setModel(&rows);
    // As the checks below show, the first column starts at 100 and stays between 60 and 150, and
    // the second starts at 120 and stops at 80 when narrowed. The last one, given zeros, takes
    // whatever width is left.
    RowTable::setUp(table, 8, {{60, 100, 150}, {80, 120, {}}, {0, 0, {}}});
    table.resize(500, 200);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    QHeaderView& header = *table.horizontalHeader();
    EXPECT_TRUE(header.isSortIndicatorShown());
    const auto widths = [&] {
        std::vector<int> sizes;
        for (int column = 0; column < header.count(); ++column)
            sizes.push_back(header.sectionSize(column));
        return sizes;
    };
    const auto total = [&] {
        // Kept in a variable because each call of widths() returns a new vector, and begin() and
        // end() must come from the same one.
        const std::vector<int> sizes = widths();
        return std::accumulate(sizes.begin(), sizes.end(), 0);
    };
    // The sections fill the viewport exactly, with neither a gap on the right nor a need to scroll
    // sideways.
    EXPECT_EQ(total(), table.viewport()->width());
    EXPECT_EQ(widths()[0], 100);
    EXPECT_EQ(widths()[1], 120);

    // Narrower: the bounded columns give way towards their minimums.
    table.resize(250, 200);
    QApplication::processEvents();
    EXPECT_EQ(total(), table.viewport()->width());
    EXPECT_LT(widths()[0], 100);
    EXPECT_GE(widths()[0], 60);
    EXPECT_GE(widths()[2], header.sectionSizeHint(2)) << "the free column keeps its title";

    // A drag keeps to the column's bounds, and the free column makes up the difference.
    table.resize(500, 200);
    QApplication::processEvents();
    // Stands in for a drag, as both end in the header's sectionResized signal. The 400 asked for
    // is cut to the upper bound of 150 before the call returns, since no events are handled before
    // the check.
    header.resizeSection(0, 400);
    EXPECT_EQ(widths()[0], 150);
    EXPECT_EQ(total(), table.viewport()->width());
    header.resizeSection(1, 10);
    EXPECT_EQ(widths()[1], 80);
    EXPECT_EQ(total(), table.viewport()->width());
}

TEST(FlowLayout, CarriesOnInANewRowWhereTheWidthRunsOut) {
    application();
    // A widget that would like `natural` but makes do with `least`.
    class Sized : public QWidget {
    public:
        Sized(QSize natural, QSize least)
            : m_natural(natural)
            , m_least(least) {}
        QSize sizeHint() const override { return m_natural; }
        QSize minimumSizeHint() const override { return m_least; }

    private:
        QSize m_natural;
        QSize m_least;
    };
    QWidget bar;
    // The checks below show 10 as the gap between neighbours in a row and 5 as the gap between
    // rows.
    auto* flow = new FlowLayout(&bar, 10, 5);
    auto* first = new Sized({100, 20}, {100, 20});
    auto* second = new Sized({100, 20}, {100, 20});
    auto* third = new Sized({100, 20}, {100, 20});
    auto* wide = new Sized({300, 30}, {120, 30});
    for (Sized* widget : {first, second, third, wide})
        flow->addWidget(widget);

    EXPECT_TRUE(flow->hasHeightForWidth());
    // Natural widths and three gaps: 3 * 100 + 300 + 3 * 10 = 630, as high as the tallest widget.
    EXPECT_EQ(flow->sizeHint(), QSize(630, 30)) << "all in one row";
    // The minimum is set by the most demanding single widget, 120 by 30, since each one can have a
    // row to itself.
    EXPECT_EQ(flow->minimumSize(), QSize(120, 30));
    // Two of the small ones to a row; the wide one gets a row of its own,
    // as wide as the row.
    EXPECT_EQ(flow->heightForWidth(230), 20 + 5 + 20 + 5 + 30);
    // Placed by hand, as the bar is not shown and nothing else would run the layout.
    flow->setGeometry(QRect(0, 0, 230, 80));
    EXPECT_EQ(first->geometry(), QRect(0, 0, 100, 20));
    EXPECT_EQ(second->geometry(), QRect(110, 0, 100, 20));
    EXPECT_EQ(third->geometry(), QRect(0, 25, 100, 20));
    // Its natural 300 is cut to the row's 230, which is still above its least width of 120.
    EXPECT_EQ(wide->geometry(), QRect(0, 50, 230, 30));
    // Wide enough: one row, the small ones centred on the wide one's height.
    EXPECT_EQ(flow->heightForWidth(1000), 30);
    flow->setGeometry(QRect(0, 0, 1000, 30));
    // Two widgets and two gaps come before it, 2 * (100 + 10) = 220, and half of the spare height,
    // (30 - 20) / 2 = 5, lies above it.
    EXPECT_EQ(third->geometry(), QRect(220, 5, 100, 20));
    // The spare width of the row is left empty: the widget gets its natural 300 and is not
    // stretched.
    EXPECT_EQ(wide->geometry(), QRect(330, 0, 300, 30));
    // A hidden widget takes no room.
    second->hide();
    // The third widget moves up beside the first, so a whole row goes together with its gap: 55 in
    // place of 80.
    EXPECT_EQ(flow->heightForWidth(230), 20 + 5 + 30);
}

TEST(ElidingComboBox, CutsTheChosenTitleWhereItDoesNotFitButListsEveryEntryWhole) {
    application();
    const QString longTitle =
        QStringLiteral("robots.txt asks every documented AI search agent not to crawl this page");
    ElidingComboBox picker(16);
    picker.addItems({QStringLiteral("All issue types"), longTitle});
    // An ordinary combo box sized to its longest entry serves as the measure: its width is known
    // to hold the long title whole.
    QComboBox plain;
    plain.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    plain.addItems({QStringLiteral("All issue types"), longTitle});
    EXPECT_LT(picker.sizeHint().width(), plain.sizeHint().width());
    EXPECT_LT(picker.minimumSizeHint().width(), picker.sizeHint().width());
    picker.resize(picker.sizeHint());
    EXPECT_EQ(picker.displayedText(), QStringLiteral("All issue types")) << "fits as it is";

    picker.setCurrentIndex(1);
    const QString shown = picker.displayedText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    // Without the final ellipsis the rest must be an exact beginning of the title, so the cut is
    // at the end and nothing else is altered.
    EXPECT_TRUE(longTitle.startsWith(shown.chopped(1)));
    // Just the drawing is shortened. Code that reads the choice still gets the full title.
    EXPECT_EQ(picker.currentText(), longTitle);
    picker.resize(plain.sizeHint());
    EXPECT_EQ(picker.displayedText(), longTitle);

    // Back to the narrow size, so that the list has to be wider than the box to pass the check
    // below.
    picker.resize(picker.sizeHint());
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    picker.showPopup();
    EXPECT_GE(picker.view()->width(), picker.view()->sizeHintForColumn(0));
    picker.hidePopup();
}

TEST(SegmentedPicker, FoldsIntoAMenuWhereTheSegmentsDoNotFitAndBothAgree) {
    application();
    // Inside a window, as in a bar: a window of its own would not get
    // narrower than its segments.
    QWidget window;
    window.resize(600, 60);
    // The window owns the picker but has no layout, so the sizes set by the test are not
    // overruled.
    SegmentedPicker& picker = *new SegmentedPicker(&window);
    for (const char* label : {"All 10", "Critical 2", "High 8"})
        picker.addSegment(QString::fromUtf8(label));
    // Chosen before the spy is attached, so this change is not among those counted below.
    picker.setCurrentIndex(0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy changes(&picker, &SegmentedPicker::currentIndexChanged);
    // If the two were equal, a layout would not squeeze the picker below its segments and it would
    // have no occasion to fold.
    EXPECT_LT(picker.minimumSizeHint().width(), picker.sizeHint().width());

    picker.resize(picker.sizeHint());
    EXPECT_FALSE(picker.isFolded());
    picker.resize(picker.minimumSizeHint());
    EXPECT_TRUE(picker.isFolded());
    EXPECT_TRUE(picker.segments()->isHidden());
    ASSERT_EQ(picker.menu()->count(), 3);
    EXPECT_EQ(picker.menu()->currentText(), QStringLiteral("All 10"));

    // A choice in the menu is the segments' choice, told once.
    picker.menu()->setCurrentIndex(2);
    emit picker.menu()->activated(2);
    EXPECT_EQ(picker.currentIndex(), 2);
    EXPECT_TRUE(picker.segments()->segment(2)->isChecked());
    // The choice passes from the menu to the segments. If the segments' own change were reported
    // as well, the count would be 2.
    EXPECT_EQ(changes.count(), 1);
    // And the other way round, with new counts in both forms.
    picker.setSegmentText(1, QStringLiteral("Critical 3"));
    // click() works on a hidden button too, and the picker is still folded at this point.
    picker.segments()->segment(1)->click();
    EXPECT_EQ(picker.menu()->currentIndex(), 1);
    EXPECT_EQ(picker.menu()->itemText(1), QStringLiteral("Critical 3"));
    EXPECT_EQ(changes.count(), 2);

    picker.resize(picker.sizeHint());
    EXPECT_FALSE(picker.isFolded());
    EXPECT_TRUE(picker.menu()->isHidden());
}

// Puts the helpers together in one narrow window and saves a picture of it. Apart from the window
// appearing, nothing is asserted: the result is there to be looked at.
TEST(KitGallery, HelperWidgetsScreenshot) {
    application();
    QWidget window;
    window.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&window);
    layout->setSpacing(12);
    auto* segments = new SegmentedControl({QStringLiteral("Overview"), QStringLiteral("Issues"),
                                           QStringLiteral("Pages"), QStringLiteral("History")});
    segments->setCurrentIndex(1);
    layout->addWidget(segments);
    auto* panel = new RoundedPanel(nullptr, 8);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(12, 12, 12, 12);
    panelLayout->addWidget(new WrappingText(longURL));
    layout->addWidget(panel);
    layout->addWidget(new ElidedLabel(longURL));
    auto* fitting = new FittingLabel;
    fitting->setTexts({QStringLiteral("1,234 of 5,678 pages"), QStringLiteral("1,234 of 5,678")});
    layout->addWidget(fitting);
    auto* clamped = new ClampedLabel;
    clamped->setText(QStringLiteral("A heading that is far too long to fit on two lines of a "
                                    "narrow inspector column, so it is cut at the end"));
    layout->addWidget(clamped);
    auto* disclosure = new Disclosure(QStringLiteral("Advanced options"),
                                      plainLabel(QStringLiteral("Page limit")));
    // Opened so that the picture shows the content and not just the heading.
    disclosure->setExpanded(true);
    layout->addWidget(disclosure);
    auto* row = new RowButton;
    row->rowLayout()->addWidget(plainLabel(QStringLiteral("Missing meta description")));
    row->rowLayout()->addStretch(1);
    row->rowLayout()->addWidget(plainLabel(QStringLiteral("12")));
    layout->addWidget(row);
    // The alignment keeps the button at its natural width, where the layout would otherwise
    // stretch it across the window.
    layout->addWidget(new LinkButton(QStringLiteral("https://example.com")), 0, Qt::AlignLeading);
    auto* prominent = new QPushButton(QStringLiteral("Compare"));
    Theme::applyButtonStyle(*prominent, Theme::ButtonStyle::prominent);
    layout->addWidget(prominent, 0, Qt::AlignLeading);
    layout->addStretch(1);
    // Narrow on purpose: a URL of 300 characters cannot fit on one line here, so the picture has
    // it both wrapped and shortened.
    window.resize(300, 520);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testing::saveScreenshot(window, QStringLiteral("kit-helpers"));
}

} // namespace
} // namespace vantorel
