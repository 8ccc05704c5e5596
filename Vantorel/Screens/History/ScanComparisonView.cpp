/*
 * Shows the comparison of two scans in a window-modal sheet. The constructor builds the frame with
 * a spinner and asks the model for the content; loaded() then fills the tab segments, switches
 * from the spinner to the loaded page and shows the first tab. From there a segment click runs
 * through selectTab to showTab, which replaces the list below the segments. Tabs are addressed by
 * one number throughout: the enum value is also the segment's index and the position in allCases.
 */
#include <Vantorel/Kit/BusySpinner.h>
#include <Vantorel/Kit/ContainerScrollArea.h>
#include <Vantorel/Kit/DefaultAction.h>
#include <Vantorel/Kit/EmptyState.h>
#include <Vantorel/Kit/SegmentedControl.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/History/FindingListView.h>
#include <Vantorel/Screens/History/HistoryStyle.h>
#include <Vantorel/Screens/History/ScanComparisonView.h>
#include <Vantorel/Screens/History/ValueChangeRowWidget.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantorel {

using namespace HistoryStyle;

namespace {

// Relies on the enum values running from 0 in the order of allCases; buildSegments adds the
// segments in that order.
int tabIndex(ComparisonView::Tab tab) {
    return static_cast<int>(tab);
}

// Builds a widget for every row up front, unlike the finding tabs, whose rows are painted on
// demand.
QWidget* valueChangeList(const ComparisonContent& content, QWidget* parent) {
    auto* scroll = new ContainerScrollArea(parent);
    scroll->setObjectName(QStringLiteral("valueChangeList"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget;
    column->setBackgroundRole(QPalette::Base);
    column->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // At most a few hundred rows: the long lists are cut at 200 before they get here.
    for (std::size_t index = 0; index < content.valueChangeRows.size(); ++index)
        layout->addWidget(
            new ValueChangeRowWidget(ComparisonView::valueChangeRow(content, index), column));
    // Takes up the spare height, so a few rows stay together at the top and are not spread over
    // the area.
    layout->addStretch(1);
    scroll->setWidget(column);
    return scroll;
}

} // namespace

ScanComparisonView::ScanComparisonView(ScreenServices services, ScanRecord base, ScanRecord head,
                                       QWidget* parent)
    : QDialog(parent)
    , m_services(std::move(services))
    , m_view(std::move(base), std::move(head)) {
    setObjectName(QStringLiteral("comparisonSheet"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(qtText(ComparisonView::title));
    setFixedSize(620, 520);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    QLabel* title = plainLabel(ComparisonView::title, this);
    title->setObjectName(QStringLiteral("comparisonTitle"));
    QFont titleFont = Theme::font(Theme::TextStyle::title2);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    layout->addWidget(title);
    QLabel* times = plainLabel(m_view.timesLine(*m_services.locale), this);
    times->setObjectName(QStringLiteral("comparisonTimes"));
    Theme::setSecondaryText(*times);
    layout->addWidget(times);
    // A missing note adds no label, so the layout has no gap for it.
    const auto addNote = [&](std::optional<std::string_view> note, const QString& name) {
        if (!note)
            return;
        QLabel* partial = plainLabel(*note, this);
        partial->setObjectName(name);
        partial->setWordWrap(true);
        Theme::setSecondaryText(*partial);
        layout->addWidget(partial);
    };
    addNote(m_view.partialBaseNote(), QStringLiteral("comparisonPartialBase"));
    addNote(m_view.partialHeadNote(), QStringLiteral("comparisonPartialHead"));

    // The order of the pages matters: the spinner page is added first and shows as index 0, and
    // loaded() switches to the second by index 1.
    m_body = new QStackedWidget(this);
    auto* waiting = new QWidget(m_body);
    auto* waitingLayout = new QVBoxLayout(waiting);
    m_spinner = new BusySpinner(waiting, 32);
    m_spinner->setObjectName(QStringLiteral("comparisonLoading"));
    waitingLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_body->addWidget(waiting);

    auto* loadedPage = new QWidget(m_body);
    auto* loadedLayout = new QVBoxLayout(loadedPage);
    loadedLayout->setContentsMargins(0, 0, 0, 0);
    loadedLayout->setSpacing(12);
    m_segments = new SegmentedControl(loadedPage);
    m_segments->setObjectName(QStringLiteral("comparisonTabs"));
    m_segments->setAccessibleName(qtText(ComparisonView::pickerLabel));
    // Hidden until buildSegments has filled it.
    m_segments->setVisible(false);
    loadedLayout->addWidget(m_segments, 0, Qt::AlignHCenter);
    m_tabContent = new QStackedWidget(loadedPage);
    // This page stays in the stack for the sheet's lifetime; showTab gives it the text of the tab
    // that has no rows.
    m_emptyState =
        new EmptyState(qtText(ComparisonView::emptyTitle), qtText(ComparisonView::emptySymbol),
                       QString(), std::nullopt, {}, m_tabContent);
    m_tabContent->addWidget(m_emptyState);
    loadedLayout->addWidget(m_tabContent, 1);
    m_body->addWidget(loadedPage);
    layout->addWidget(m_body, 1);

    auto* bar = new QHBoxLayout;
    m_exportButton = new QPushButton(qtText(ComparisonView::exportTitle), this);
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_exportButton->setAutoDefault(false);
    // Stays off until loaded() asks the view state whether there is something to export.
    m_exportButton->setEnabled(false);
    bar->addWidget(m_exportButton);
    bar->addStretch(1);
    m_doneButton = new QPushButton(qtText(ComparisonView::doneTitle), this);
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
    // Filled with the accent as the default button, not the dialog's default
    // outline, which is the focus ring's own: a focused Export would look
    // like the button Return presses.
    m_doneButton->setAutoDefault(false);
    Theme::applyButtonStyle(*m_doneButton, Theme::ButtonStyle::prominent);
    bar->addWidget(m_doneButton);
    layout->addLayout(bar);
    // One path per Return press: a focused button (Export, a tab, a row's
    // Details) is pressed itself; elsewhere Return presses Done.
    new DefaultAction(this, m_doneButton);

    connect(m_doneButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_exportButton, &QPushButton::clicked, this, [this] {
        // The export outlives the sheet; the model asks where to save.
        m_services.model->exportComparison(m_view.base(), m_view.head());
    });

    // The request is the constructor's last step, so loaded() finds all its widgets even if the
    // model answers at once.
    m_services.model->comparison(m_view.base(), m_view.head(),
                                 [guard = QPointer<ScanComparisonView>(this)](
                                     std::shared_ptr<const ComparisonContent> content) {
                                     // A closed sheet drops what arrives late.
                                     if (guard)
                                         guard->loaded(std::move(content));
                                 });
}

ScanComparisonView::~ScanComparisonView() = default;

// Meant to run once with content, since each run adds segments and another connection to them. The
// content is stored first, because the steps after it read it through m_view.
void ScanComparisonView::loaded(std::shared_ptr<const ComparisonContent> content) {
    // A failed load keeps the progress showing; the model reports the error.
    if (!content)
        return;
    m_view.setContent(std::move(content));
    m_exportButton->setEnabled(m_view.isExportEnabled());
    buildSegments();
    m_body->setCurrentIndex(1);
    showTab();
}

// Adds a segment for every tab and hides those not listed. Leaving them out would shift the rest:
// with the first tab missing, the second would sit at index 0 while tabIndex still gives 1.
void ScanComparisonView::buildSegments() {
    const std::vector<ComparisonView::Segment> shown =
        ComparisonView::segments(*m_view.content(), *m_services.locale);
    // One segment per tab, at the tab's place in the table; a tab without one stays hidden.
    for (const ComparisonView::Tab tab : allCases<ComparisonView::Tab>()) {
        const auto found = std::find_if(shown.begin(), shown.end(),
                                        [tab](const auto& segment) { return segment.tab == tab; });
        const int index =
            m_segments->addSegment(found == shown.end() ? QString() : qtText(found->label));
        // Spaces are dropped from the name, so a raw value of "a b" gives "segmentab".
        m_segments->segment(index)->setObjectName(QStringLiteral("segment") +
                                                  qtText(rawValue(tab)).remove(QLatin1Char(' ')));
        m_segments->setSegmentVisible(index, found != shown.end());
    }
    // Set before the signal is connected, so it does not run selectTab; loaded() calls showTab
    // itself.
    m_segments->setCurrentIndex(tabIndex(m_view.tab()));
    m_segments->setVisible(true);
    connect(m_segments, &SegmentedControl::currentIndexChanged, this, [this](int index) {
        // A negative index means that no segment is current and names no tab. Otherwise the lookup
        // in allCases reverses tabIndex.
        if (index >= 0)
            selectTab(allCases<ComparisonView::Tab>()[static_cast<std::size_t>(index)]);
    });
}

// Gives null before the content has arrived and for a hidden tab. The count is tested first, so no
// index is used while there are no segments.
QToolButton* ScanComparisonView::segment(ComparisonView::Tab tab) const {
    if (m_segments->count() == 0 || !m_segments->isSegmentVisible(tabIndex(tab)))
        return nullptr;
    return m_segments->segment(tabIndex(tab));
}

// Ignores a tab that has no visible segment, and any tab before the content is there. A click has
// already moved the control, but a call from code has not, so the index is set here for both.
void ScanComparisonView::selectTab(ComparisonView::Tab tab) {
    if (!m_view.content() || !segment(tab))
        return;
    m_view.setTab(tab);
    {
        // Without the blocker a changed index would signal back into selectTab and build the tab
        // twice.
        const QSignalBlocker quiet(m_segments);
        m_segments->setCurrentIndex(tabIndex(tab));
    }
    showTab();
}

// Needs content, which both callers make sure of. The old list is deleted later, since this can
// run while one of the sheet's widgets is still handling an event.
void ScanComparisonView::showTab() {
    // Each tab gets a new list: rows start collapsed and at the top.
    if (m_tabWidget)
        m_tabWidget->deleteLater();
    m_tabWidget.clear();
    // Stays null on the values tab and on an empty one, so a non-null pointer means that a finding
    // list is showing.
    m_findingList = nullptr;
    const ComparisonContent& content = *m_view.content();
    const ComparisonView::Tab tab = m_view.tab();
    if (ComparisonView::rowCount(content, tab) == 0) {
        m_emptyState->setContents(qtText(ComparisonView::emptyTitle),
                                  qtText(ComparisonView::emptySymbol),
                                  qtText(ComparisonView::emptyText(tab)));
        m_tabContent->setCurrentWidget(m_emptyState);
        return;
    }
    if (tab == ComparisonView::Tab::values) {
        m_tabWidget = valueChangeList(content, m_tabContent);
    } else {
        // The list gets a share of the content, not a reference, so its model can build rows for
        // as long as it exists.
        m_findingList = new FindingListView(m_view.content(), tab, m_services.clipboard,
                                            m_services.timing.copyMark, m_tabContent);
        m_tabWidget = m_findingList;
    }
    // A stacked widget can only make current what it already holds, so the list is added first.
    m_tabContent->addWidget(m_tabWidget);
    m_tabContent->setCurrentWidget(m_tabWidget);
}

} // namespace vantorel
