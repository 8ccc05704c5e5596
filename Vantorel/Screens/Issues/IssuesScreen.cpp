/*
 * Shows a scan's findings as a filtered, sorted table with an inspector beside it. Control runs in
 * a loop: a handler writes the user's choice into m_state or the app model and calls render(),
 * which reads both again, works out the visible rows and updates the filter bar, table, empty
 * state and inspector. Model changes reach the same render() through the render queue. The
 * m_rendering flag keeps changes made by a render from being taken for the user's. Content is
 * requested when the screen is shown, or when its scan changes while visible; until it is there, a
 * spinner page stands in.
 */
#include <Vantorel/Kit/BusySpinner.h>
#include <Vantorel/Kit/ElidingComboBox.h>
#include <Vantorel/Kit/EmptyState.h>
#include <Vantorel/Kit/FlowLayout.h>
#include <Vantorel/Kit/Icons.h>
#include <Vantorel/Kit/LinkButton.h>
#include <Vantorel/Kit/RowTable.h>
#include <Vantorel/Kit/SegmentedControl.h>
#include <Vantorel/Kit/SegmentedPicker.h>
#include <Vantorel/Kit/SideColumnFit.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/Issues/FindingDetail.h>
#include <Vantorel/Screens/Issues/FindingsTableModel.h>
#include <Vantorel/Screens/Issues/IssuesScreen.h>
#include <Vantorel/Screens/Issues/IssuesStyle.h>
#include <VantorelCore/Display/DisplayPath.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelModel/Screens/MainWindowState.h>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <string_view>

namespace vantorel {

using namespace IssuesStyle;

namespace {

// The minimum and maximum bound the inspector widget itself; the ideal is its share of the
// splitter at the start and is also handed to the column fit.
constexpr int inspectorMinimumWidth = 260;
constexpr int inspectorIdealWidth = 320;
constexpr int inspectorMaximumWidth = 460;
// "Select an issue" and its line need no more; the table has the rest.
constexpr int inspectorEmptyWidth = 160;

// Pages of one site share the start of their paths; cut in the middle, a
// narrow Page column still shows where each path ends.
class MiddleElidingDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The elide mode is set after the base class has filled the option, so nothing the base does
    // can override it.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideMiddle;
    }
};

// A picker with its label in front, kept together in the flow of the bar.
QWidget* labelledPicker(std::string_view text, QComboBox& picker, QWidget* parent) {
    auto* pair = new QWidget(parent);
    auto* layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Word wrap is off so that the label stays on one line; the stretch factor below gives spare
    // width to the picker instead. As the label's buddy, the picker takes the focus for it.
    QLabel* label = plainLabel(qtText(text), QFont(), pair);
    label->setWordWrap(false);
    label->setBuddy(&picker);
    layout->addWidget(label);
    picker.setParent(pair);
    layout->addWidget(&picker, 1);
    return pair;
}

// Fills a pop-up with entries (title, divider) unless it already holds
// them; each entry's item carries its index in the list.
template <typename Entry>
void fillPicker(QComboBox& picker, const std::vector<Entry>& entries, std::vector<Entry>& shown) {
    if (entries == shown)
        return;
    // Clearing and refilling move the combo box's current index; blocked signals keep those steps
    // from looking like a choice. The caller selects the right entry afterwards with
    // choosePickerEntry.
    const QSignalBlocker blocker(&picker);
    picker.clear();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        // A divider takes up an item position of its own, so item numbers and entry numbers drift
        // apart. With entries A, B, C and a divider before B, the items are A, divider, B, C: B is
        // item 2 but carries index 1 as its data.
        if (entries[index].dividerBefore)
            picker.insertSeparator(picker.count());
        picker.addItem(qtText(entries[index].title), static_cast<int>(index));
    }
    shown = entries;
}

// Selects the first entry that satisfies the predicate, going through findData because dividers
// shift the item positions. When none matches, the index becomes -1 and the picker shows no
// choice.
template <typename Entry, typename Matches>
void choosePickerEntry(QComboBox& picker, const std::vector<Entry>& entries, Matches matches) {
    const QSignalBlocker blocker(&picker);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (matches(entries[index])) {
            picker.setCurrentIndex(picker.findData(static_cast<int>(index)));
            return;
        }
    }
    picker.setCurrentIndex(-1);
}

// The entry behind a pop-up item; nothing for a divider.
template <typename Entry>
const Entry* pickedEntry(const QComboBox& picker, int item, const std::vector<Entry>& entries) {
    // A divider was inserted without user data, so its variant is invalid. The range check that
    // follows covers an index that no longer fits the list. The returned pointer leads into the
    // caller's vector and holds only until that vector is refilled.
    const QVariant data = picker.itemData(item);
    if (!data.isValid())
        return nullptr;
    const int index = data.toInt();
    return index >= 0 && static_cast<std::size_t>(index) < entries.size()
               ? &entries[static_cast<std::size_t>(index)]
               : nullptr;
}

// What the columns' texts take: every row's issue title, path and the part
// of its detail that names an address, which shows whole when the ellipsis
// that cuts the rest of the detail fits after it.
std::vector<ColumnFit::TextWidths> textWidths(const QTableView& table, const ScanContent& content) {
    std::vector<ColumnFit::TextWidths> widths;
    // The result has one element per column in the order of findingColumns; renderInspector relies
    // on that when it blanks the detail column by position.
    for (const FindingColumn& column : findingColumns) {
        const auto shown = [&column](std::string_view text) {
            switch (column.key) {
            case FindingSortKey::url:
                return qtText(displayPath(text));
            case FindingSortKey::detail:
                return qtText(text) + QChar(0x2026);
            default:
                return qtText(text);
            }
        };
        widths.push_back(
            RowTable::textWidths(table, findingColumnTexts(content.findings, column.key), shown));
    }
    return widths;
}

} // namespace

IssuesScreen::IssuesScreen(ScreenServices services, const Project& project, const ScanRecord& scan,
                           QWidget* parent)
    : ResultScreen(parent)
    , m_services(std::move(services))
    , m_project(project)
    , m_scan(scan)
    , m_renderQueue(this, [this] { render(); }) {
    // The field is created without a parent because it is not placed in this screen's own layout.
    // The destructor therefore deletes it explicitly.
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("issuesSearch"));
    m_search->setPlaceholderText(qtText(searchPrompt));
    m_search->setClearButtonEnabled(true);
    // Each change of the text filters again at once. Code that sets the field from m_state blocks
    // its signals, so this handler sees the user's edits only.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_state.search = text.toStdString();
        render();
    });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages);

    // The order of insertion matters: render() selects page 0, the spinner, while there is no
    // content and page 1, the splitter, once there is.
    auto* loading = new QWidget(m_pages);
    loading->setObjectName(QStringLiteral("issuesLoading"));
    auto* centred = new QVBoxLayout(loading);
    centred->addWidget(new BusySpinner(loading, 24), 0, Qt::AlignCenter);
    m_pages->addWidget(loading);

    m_splitter = new QSplitter(Qt::Horizontal, m_pages);
    m_splitter->setObjectName(QStringLiteral("issuesSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_pages->addWidget(m_splitter);

    auto* main = new QWidget(m_splitter);
    auto* mainColumn = new QVBoxLayout(main);
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(0);
    mainColumn->addWidget(buildFilterBar());
    auto* divider = new QFrame(main);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    mainColumn->addWidget(divider);

    // Holds the table as page 0 and the empty state as page 1, the numbers render() switches
    // between. The filter bar stays outside this stack, so filters can still be changed when no
    // row is left.
    m_underBar = new QStackedWidget(main);
    m_table = new QTableView(m_underBar);
    m_table->setObjectName(QStringLiteral("findingsTable"));
    m_tableModel = new FindingsTableModel(m_table);
    m_table->setModel(m_tableModel);
    std::vector<ColumnFit::Bounds> columns;
    // A maximumWidth of zero or less means the column has no upper bound, which ColumnFit::Bounds
    // expresses as an absent maximum.
    for (const FindingColumn& column : findingColumns)
        columns.push_back(
            {.minimum = column.minimumWidth,
             .ideal = column.idealWidth,
             .maximum = column.maximumWidth > 0 ? std::optional(column.maximumWidth) : std::nullopt,
             .takesRest = column.takesRest,
             .tellsRowsApart = column.tellsRowsApart});
    RowTable::setUp(*m_table, 10, std::move(columns));
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view does not take ownership of a delegate set for a column; the table as its parent
    // deletes it. The column is looked up by key, so findingColumns can be reordered without
    // touching this.
    for (std::size_t column = 0; column < findingColumns.size(); ++column) {
        if (findingColumns[column].key == FindingSortKey::url)
            m_table->setItemDelegateForColumn(static_cast<int>(column),
                                              new MiddleElidingDelegate(m_table));
    }
    QHeaderView* header = m_table->horizontalHeader();
    // The click changes only the sort order in m_state. The table model does not sort; render()
    // gets the rows already in order from visibleRows and then sets the header's indicator.
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        m_state.sortOrder = afterHeaderClick(m_state.sortOrder,
                                             findingColumns[static_cast<std::size_t>(column)].key);
        render();
    });
    // This connection has to come after setModel, which gives the view a new selection model; one
    // made earlier would be tied to the old object.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &IssuesScreen::selectionChangedInTable);
    connect(m_table, &QWidget::customContextMenuRequested, this, &IssuesScreen::showContextMenu);
    m_underBar->addWidget(m_table);
    m_emptyView = new EmptyState({}, {}, {}, std::nullopt, {}, m_underBar);
    m_emptyView->setObjectName(QStringLiteral("issuesEmptyState"));
    m_underBar->addWidget(m_emptyView);
    mainColumn->addWidget(m_underBar, 1);

    // Page 0 is the "select an issue" placeholder and page 1 the finding's detail. renderInspector
    // returns to the placeholder by its number.
    m_inspector = new QStackedWidget(m_splitter);
    m_inspector->setObjectName(QStringLiteral("issuesInspector"));
    m_inspector->setMinimumWidth(inspectorMinimumWidth);
    m_inspector->setMaximumWidth(inspectorMaximumWidth);
    auto* selectIssue =
        new EmptyState(qtText(selectIssueTexts.title), qtText(selectIssueTexts.symbol),
                       qtText(selectIssueTexts.message), std::nullopt, {}, m_inspector);
    selectIssue->setObjectName(QStringLiteral("selectIssue"));
    m_inspector->addWidget(selectIssue);
    m_detail = new FindingDetail(m_services, m_inspector);
    m_detail->setObjectName(QStringLiteral("findingDetail"));
    m_inspector->addWidget(m_detail);

    // Dragging the inspector shut closes it, as the toggle does.
    m_splitter->setCollapsible(1, true);
    // A width of zero for the second pane means the handle was dragged all the way. The state is
    // changed and rendered, so the toggle's tool tip follows and the pane is hidden rather than
    // left at zero width.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        if (m_state.showsInspector && m_splitter->sizes().value(1) == 0) {
            m_state.showsInspector = false;
            render();
        }
    });
    // Extra width goes to the table when the window grows; the inspector keeps its size.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setSizes({700, inspectorIdealWidth});
    m_inspectorFit = new SideColumnFit(
        *m_splitter, 1,
        {inspectorMinimumWidth, inspectorIdealWidth,
         MainWindowState::minimumWindowWidth - MainWindowState::sidebarMinimumWidth,
         MainWindowState::defaultWindowWidth - MainWindowState::sidebarIdealWidth,
         inspectorEmptyWidth});

    // These three properties live in the app model and can change from outside this screen. The
    // rest of what decides the rows is in m_state, whose handlers call render() themselves.
    m_modelChanges = m_renderQueue.follow(*m_services.model, {AppModel::Property::contents,
                                                              AppModel::Property::issueScope,
                                                              AppModel::Property::issueCodeFilter});
    // The first render has to come last, as it touches the widgets built above. It may find no
    // content yet and then just shows the spinner page.
    render();
}

IssuesScreen::~IssuesScreen() {
    // The host may have put the field into its toolbar; it goes with the screen.
    delete m_search.data();
}

QWidget* IssuesScreen::buildFilterBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("issuesFilterBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 12, 0);
    row->setSpacing(12);

    // The pickers carry on in a second row, and more, where the width runs
    // out: every filter stays in view, however narrow the window.
    auto* strip = new QWidget(bar);
    strip->setObjectName(QStringLiteral("pickerStrip"));
    auto* pickers = new FlowLayout(strip, 12, 8);
    pickers->setContentsMargins(12, 8, 0, 8);

    m_scopePicker = new ElidingComboBox(0, strip);
    m_scopePicker->setObjectName(QStringLiteral("categoryPicker"));
    m_scopePicker->setToolTip(Qt::convertFromPlainText(qtText(categoryPickerHelp)));
    // QComboBox emits activated only for a choice by the user, so the index set during a render
    // does not come back here. If the item gives no entry, the model is left alone and the render
    // puts the picker back on the current scope.
    connect(m_scopePicker, &QComboBox::activated, this, [this](int item) {
        if (const auto* entry = pickedEntry(*m_scopePicker, item, m_scopeEntries))
            m_services.model->setIssueScope(entry->scope);
        render();
    });
    pickers->addWidget(labelledPicker(categoryPickerLabel, *m_scopePicker, strip));

    m_severityControl = new SegmentedPicker(strip);
    m_severityControl->setObjectName(QStringLiteral("severityFilter"));
    m_severityControl->segments()->setObjectName(QStringLiteral("severityPicker"));
    m_severityControl->menu()->setObjectName(QStringLiteral("severityMenu"));
    m_severityControl->setChoiceName(qtText(severityPickerLabel));
    // The segments start without titles. renderFilterBar fills them by position from m_segments,
    // so segment number and vector index must mean the same severity here and in the handler
    // below.
    for (int index = 0; index < 5; ++index)
        m_severityControl->addSegment({});
    connect(m_severityControl, &SegmentedPicker::currentIndexChanged, this, [this](int index) {
        // renderFilterBar sets the current segment too; without this check, such a change could be
        // stored as if the user had picked it.
        if (m_rendering)
            return;
        if (index >= 0 && static_cast<std::size_t>(index) < m_segments.size())
            m_state.severity = m_segments[static_cast<std::size_t>(index)].severity;
        render();
    });
    pickers->addWidget(m_severityControl);

    // Issue titles run to seventy characters; the Issue and Pages pickers
    // keep to widths that let both share a row with Clear Filters at the
    // window's default size, and cut a longer title (the Issue picker's tool
    // tip shows it whole).
    m_codePicker = new ElidingComboBox(22, strip);
    m_codePicker->setObjectName(QStringLiteral("issuePicker"));
    connect(m_codePicker, &QComboBox::activated, this, [this](int item) {
        if (const auto* entry = pickedEntry(*m_codePicker, item, m_codeEntries))
            m_services.model->setIssueCodeFilter(entry->code);
        render();
    });
    pickers->addWidget(labelledPicker(issuePickerLabel, *m_codePicker, strip));

    m_pagesPicker = new ElidingComboBox(16, strip);
    m_pagesPicker->setObjectName(QStringLiteral("pagesPicker"));
    m_pagesPicker->setToolTip(Qt::convertFromPlainText(qtText(PageIndexability::explanation)));
    connect(m_pagesPicker, &QComboBox::activated, this, [this](int item) {
        // Unlike scope and issue code, which go to the shared model, the page filter is kept in
        // this screen's own m_state.
        if (const auto* entry = pickedEntry(*m_pagesPicker, item, m_pagesEntries))
            m_state.indexability = entry->filter;
        render();
    });
    pickers->addWidget(labelledPicker(pagesPickerLabel, *m_pagesPicker, strip));

    // Beside the filters it clears; its place is kept while it is hidden,
    // so that a filter turned on or off never moves the rows below.
    m_clearFilters = new LinkButton(qtText(clearFiltersTitle), strip);
    m_clearFilters->setObjectName(QStringLiteral("clearFilters"));
    QSizePolicy kept = m_clearFilters->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    m_clearFilters->setSizePolicy(kept);
    connect(m_clearFilters, &QPushButton::clicked, this, [this] {
        // The filters are cleared in both m_state and the model first. The search field is then
        // emptied with its signals blocked, so its handler does not add a render of its own and
        // the single one below sees everything cleared.
        clearFilters(m_state, *m_services.model);
        const QSignalBlocker blocker(m_search.data());
        m_search->clear();
        render();
    });
    pickers->addWidget(m_clearFilters);
    row->addWidget(strip, 1);

    m_inspectorToggle = new QToolButton(bar);
    m_inspectorToggle->setObjectName(QStringLiteral("inspectorToggle"));
    m_inspectorToggle->setAutoRaise(true);
    m_inspectorToggle->setIcon(Icons::symbol("sidebar.right"));
    connect(m_inspectorToggle, &QToolButton::clicked, this, [this] {
        m_state.showsInspector = !m_state.showsInspector;
        render();
    });
    // In line with the first row of pickers, however many rows follow.
    auto* toggleColumn = new QVBoxLayout;
    toggleColumn->setContentsMargins(0, 8, 0, 0);
    toggleColumn->addWidget(m_inspectorToggle);
    toggleColumn->addStretch(1);
    row->addLayout(toggleColumn);
    return bar;
}

// Only a different scan id asks for content, and only while the screen is visible; a hidden screen
// leaves that to showEvent. The record is replaced in either case, since render() passes it to
// emptyState.
void IssuesScreen::showScan(const ScanRecord& scan) {
    const bool changed = scan.id != m_scan.id;
    m_scan = scan;
    if (changed && isVisible())
        m_services.model->loadContent(m_scan.id);
    render();
}

QWidget* IssuesScreen::focusTarget() const {
    return m_table;
}

void IssuesScreen::showEvent(QShowEvent* event) {
    ResultScreen::showEvent(event);
    // Forgetting the count makes the next render with content check again that the chosen scope is
    // offered, even if the number of findings has not changed since.
    m_offeredFindingCount.reset();
    m_services.model->loadContent(m_scan.id);
    render();
}

void IssuesScreen::render() {
    // Setting widgets below can call back into handlers that render. The flag turns such a nested
    // call into a no-op, so every way out of this method has to reset it.
    if (m_rendering)
        return;
    m_rendering = true;
    AppModel& model = *m_services.model;
    const std::shared_ptr<const ScanContent> content = model.content(m_scan.id);
    if (!content) {
        m_pages->setCurrentIndex(0);
        m_rendering = false;
        return;
    }
    m_pages->setCurrentIndex(1);
    // The sort keys are made from the findings of m_content, so the old keys go before the content
    // they came from is released. Text widths are measured once per content, not on every render,
    // and resetting the fitted flag makes renderInspector apply the new ones.
    if (content != m_content) {
        m_keys.reset();
        m_content = content;
        m_keys = std::make_unique<FindingSortKeys>(m_content->findings, *m_services.locale);
        m_textWidths = textWidths(*m_table, *m_content);
        m_fittedForInspectorDetail.reset();
    }
    // Runs when the number of findings differs from the last one seen, or after showEvent has
    // reset it. It comes before the scope is read, because it is given the model and may change
    // the scope there.
    if (m_offeredFindingCount != content->findings.size()) {
        m_offeredFindingCount = content->findings.size();
        ensureScopeIsOffered(model, *content);
    }
    const IssueScope scope = model.issueScope();
    const std::optional<IssueCode> code = model.issueCodeFilter();
    m_rows = visibleRows(*content, scope, code, m_state, *m_keys);
    renderFilterBar(*content);

    m_tableModel->setRows(content, m_rows);
    if (!m_state.sortOrder.empty()) {
        // The header can mark one column only, so the indicator shows the first key of the sort
        // order; later keys merely break ties.
        const auto primary = std::find_if(findingColumns.begin(), findingColumns.end(),
                                          [&](const FindingColumn& column) {
                                              return column.key == m_state.sortOrder.front().key;
                                          });
        m_table->horizontalHeader()->setSortIndicator(
            static_cast<int>(primary - findingColumns.begin()),
            m_state.sortOrder.front().ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    {
        const QSignalBlocker blocker(m_table->selectionModel());
        // The selection is stored as an id and looked up again after each change of rows. If a
        // filter hides that row, the table's selection is cleared but m_state.selection stays, so
        // the finding is selected again once it returns to the list.
        const std::optional<int> row =
            m_state.selection ? m_tableModel->rowOf(*m_state.selection) : std::nullopt;
        if (row)
            m_table->selectionModel()->setCurrentIndex(m_tableModel->index(*row, 0),
                                                       QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
        else
            m_table->selectionModel()->clearSelection();
    }

    m_emptyState = emptyState(*content, scope, m_rows.size(), m_scan);
    if (m_emptyState) {
        const EmptyStateTexts texts = emptyStateTexts(*m_emptyState);
        // The button's callback runs long after this render, when m_emptyState may hold something
        // else or nothing. It captures a copy of the state whose title the button shows.
        const IssuesEmptyState shown = *m_emptyState;
        std::optional<QString> actionTitle;
        if (texts.actionTitle)
            actionTitle = qtText(*texts.actionTitle);
        m_emptyView->setContents(qtText(texts.title), qtText(texts.symbol), qtText(texts.message),
                                 actionTitle, [this, shown] {
                                     runEmptyStateAction(shown, m_state, *m_services.model);
                                     // The action is given m_state and may alter the search text,
                                     // so the field is brought into line with it. Signals are
                                     // blocked to keep textChanged from starting another render
                                     // before the one below.
                                     const QSignalBlocker blocker(m_search.data());
                                     m_search->setText(qtText(m_state.search));
                                     render();
                                 });
        m_underBar->setCurrentIndex(1);
    } else {
        m_underBar->setCurrentIndex(0);
    }
    renderInspector(*content);
    m_rendering = false;
}

void IssuesScreen::renderFilterBar(const ScanContent& content) {
    AppModel& model = *m_services.model;
    const IssueScope scope = model.issueScope();
    const LocaleServices& locale = *m_services.locale;

    // Each picker is handled in two steps: refill it if its entries differ, then select the entry
    // for the current state. The selection follows every time, since the state can change while
    // the entries stay equal.
    fillPicker(*m_scopePicker, scopePickerEntries(content.findings, locale), m_scopeEntries);
    choosePickerEntry(*m_scopePicker, m_scopeEntries,
                      [&](const ScopePickerEntry& entry) { return entry.scope == scope; });

    // Segments, issue codes and page entries are worked out for the current scope, so a change of
    // scope can alter their titles and choices.
    m_segments = severitySegments(content.findings, scope, locale);
    for (std::size_t index = 0; index < m_segments.size(); ++index) {
        m_severityControl->setSegmentText(static_cast<int>(index), qtText(m_segments[index].title));
        if (m_segments[index].severity == m_state.severity)
            m_severityControl->setCurrentIndex(static_cast<int>(index));
    }

    fillPicker(*m_codePicker, codePickerEntries(content.findings, scope), m_codeEntries);
    const std::optional<IssueCode> code = model.issueCodeFilter();
    choosePickerEntry(*m_codePicker, m_codeEntries,
                      [&](const CodePickerEntry& entry) { return entry.code == code; });

    fillPicker(*m_pagesPicker, pagesPickerEntries(content, scope, locale), m_pagesEntries);
    choosePickerEntry(*m_pagesPicker, m_pagesEntries, [&](const PagesPickerEntry& entry) {
        return entry.filter == m_state.indexability;
    });

    // This has to follow choosePickerEntry, because the tool tip repeats the text of the item that
    // is now current.
    m_codePicker->setToolTip(Qt::convertFromPlainText(m_codePicker->currentText()));
    m_clearFilters->setVisible(hasActiveFilter(scope, code, m_state));
    m_inspectorToggle->setToolTip(
        qtText(m_state.showsInspector ? hideDetailsHelp : showDetailsHelp));
}

void IssuesScreen::renderInspector(const ScanContent& content) {
    // Without a finding to show, the side column is told it is empty, which lets it fit to the
    // narrower placeholder.
    const auto detail = inspectorContent(content, m_rows, m_state.selection);
    m_inspectorFit->setEmpty(!detail);
    // While the inspector shows the finding's detail whole, the table's
    // detail column takes only what the others leave.
    const bool detailInInspector = detail && m_state.showsInspector;
    // The flag is an optional: empty after new content, it equals neither true nor false, so the
    // widths are applied at least once per content. After that they are set again only when the
    // detail moves into or out of the inspector. An emptied entry withdraws the detail column's
    // claim to text width.
    if (m_fittedForInspectorDetail != detailInInspector) {
        m_fittedForInspectorDetail = detailInInspector;
        std::vector<ColumnFit::TextWidths> widths = m_textWidths;
        for (std::size_t column = 0; column < widths.size(); ++column)
            if (detailInInspector && findingColumns[column].key == FindingSortKey::detail)
                widths[column] = {};
        RowTable::setTextWidths(*m_table, std::move(widths));
    }
    // isHidden tells whether the inspector itself was hidden; isVisible would also be false while
    // the whole screen is off view. With a splitter 1000 wide and an ideal of 320, the panes get
    // 680 and 320; the lower bound of 0 covers a splitter narrower than the ideal.
    if (m_state.showsInspector && m_inspector->isHidden()) {
        // Shown again at the width it wants.
        m_inspector->show();
        const int width = m_inspectorFit->widths().ideal;
        m_splitter->setSizes({std::max(m_splitter->width() - width, 0), width});
        m_inspectorFit->fit();
    }
    m_inspector->setVisible(m_state.showsInspector);
    if (detail) {
        m_detail->showFinding(*detail);
        m_inspector->setCurrentWidget(m_detail);
    } else {
        m_inspector->setCurrentIndex(0);
    }
}

void IssuesScreen::selectionChangedInTable() {
    // A reset of the rows is no choice of the user's: the selection stays.
    if (m_rendering)
        return;
    // The row's id is stored, not its position, so the choice survives sorting and filtering. An
    // empty selection clears it. The render that follows updates the inspector.
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    m_state.selection =
        selected.isEmpty() ? std::nullopt : m_tableModel->rowID(selected.front().row());
    render();
}

void IssuesScreen::showContextMenu(const QPoint& position) {
    const QModelIndex index = m_table->indexAt(position);
    // A click below the last row gives an invalid index with row -1, for which rowID returns
    // nothing, and no menu opens.
    const std::optional<std::int64_t> rowID = m_tableModel->rowID(index.row());
    const std::optional<FindingContextMenu> items =
        rowID ? contextMenu(m_rows, *rowID) : std::nullopt;
    if (!items)
        return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("findingContextMenu"));
    // popup() returns at once, so the menu must outlive this method. It is allocated on the heap
    // and deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Each action keeps its own copy of what it acts on: the rows may be
    // rebuilt while the menu is open.
    const std::string url = items->url;
    const IssueCode code = items->code;
    menu->addAction(qtText(FindingContextMenu::openTitle), this,
                    [opener = m_services.opener, url] { opener->open(url); });
    menu->addAction(qtText(FindingContextMenu::copyURLTitle), this,
                    [clipboard = m_services.clipboard, url] { clipboard->copy(url); });
    // An action text reads "&" as a mnemonic marker.
    menu->addAction(qtText(items->showOnlyTitle).replace(QLatin1Char('&'), QStringLiteral("&&")),
                    this, [this, code] {
                        m_services.model->setIssueCodeFilter(code);
                        render();
                    });
    // For a scroll area such as the table, the requested position is in viewport coordinates, so
    // the viewport has to map it; the table itself would be off by its headers.
    menu->popup(m_table->viewport()->mapToGlobal(position));
}

} // namespace vantorel
