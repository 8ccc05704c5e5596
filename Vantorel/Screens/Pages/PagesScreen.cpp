/*
 * Shows the pages of a scan as a table that can be searched, filtered and sorted, with an
 * inspector for the selected page. User input changes m_view, and render() then brings table,
 * count and inspector in line with it. The results come from the model: loadContent asks for them,
 * and a change of its contents queues a render. The rows are derived once per set of results and
 * reused for each redraw. While render() writes to the widgets, their signals are held back, so
 * that a redraw isn't taken for user input.
 */
#include <Vantorel/Kit/BusySpinner.h>
#include <Vantorel/Kit/ContainerScrollArea.h>
#include <Vantorel/Kit/EmptyState.h>
#include <Vantorel/Kit/FittingLabel.h>
#include <Vantorel/Kit/Icons.h>
#include <Vantorel/Kit/PlainText.h>
#include <Vantorel/Kit/RowTable.h>
#include <Vantorel/Kit/SideColumnFit.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/Pages/PageDetail.h>
#include <Vantorel/Screens/Pages/PagesScreen.h>
#include <Vantorel/Screens/Pages/PagesTableModel.h>
#include <VantorelCore/Display/DisplayPath.h>
#include <VantorelModel/Screens/MainWindowState.h>

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <string_view>

namespace vantorel {

namespace {

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

PagesScreen::PagesScreen(ScreenServices services, const Project& /*project*/,
                         const ScanRecord& scan, QWidget* parent)
    : ResultScreen(parent)
    , m_services(std::move(services))
    , m_scan(scan)
    , m_renderQueue(this, [this] { render(); }) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The toolbar's search field: in a bar of its own until the host moves
    // it into the window's toolbar, which hides the bar.
    m_searchBar = new QWidget(this);
    m_search = new QLineEdit(m_searchBar);
    m_search->setObjectName(QStringLiteral("pagesSearch"));
    m_search->setPlaceholderText(tr("Filter by URL or title"));
    m_search->setClearButtonEnabled(true);
    m_search->setMaximumWidth(260);
    auto* searchRow = new QHBoxLayout(m_searchBar);
    searchRow->setContentsMargins(12, 6, 12, 6);
    searchRow->addStretch(1);
    searchRow->addWidget(m_search);
    layout->addWidget(m_searchBar);
    // The host may reparent the field at any time; eventFilter watches for that and shows or hides
    // the bar.
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_view.search = text.toStdString();
        render();
    });

    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);

    // Loading.
    auto* loading = new QWidget(m_stack);
    loading->setObjectName(QStringLiteral("pagesLoading"));
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new BusySpinner(loading, 24), 0, Qt::AlignCenter);
    // This is index 0 of m_stack and the splitter becomes index 1. render() selects them by
    // number, so the order of these calls has to stay.
    m_stack->addWidget(loading);

    // Loaded: the list with its header bar, and the inspector beside it.
    m_splitter = new QSplitter(Qt::Horizontal, m_stack);
    m_splitter->setChildrenCollapsible(false);
    m_stack->addWidget(m_splitter);

    // A splitter takes in child widgets as they are created. The list comes first and is pane 0,
    // the inspector is pane 1; the stretch factors, sizes and collapse rules below rely on that.
    auto* list = new QWidget(m_splitter);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);

    auto* header = new QWidget(list);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 8, 12, 8);
    headerLayout->setSpacing(0);
    m_onlyWithIssues = new QCheckBox(tr("Only pages with issues"), header);
    m_onlyWithIssues->setObjectName(QStringLiteral("onlyWithIssues"));
    connect(m_onlyWithIssues, &QCheckBox::toggled, this, [this](bool checked) {
        m_view.onlyWithIssues = checked;
        render();
    });
    m_count = new FittingLabel(header);
    m_count->setObjectName(QStringLiteral("pagesCount"));
    m_count->setTextFormat(Qt::PlainText);
    Theme::setSecondaryText(*m_count);
    m_inspectorToggle = new QToolButton(header);
    m_inspectorToggle->setObjectName(QStringLiteral("inspectorToggle"));
    m_inspectorToggle->setAutoRaise(true);
    m_inspectorToggle->setIcon(Icons::symbol("sidebar.right"));
    connect(m_inspectorToggle, &QToolButton::clicked, this, [this] {
        // showInspector runs before render() because dragging the inspector shut leaves its pane
        // without width, and render() only makes it visible.
        m_view.showsInspector = !m_view.showsInspector;
        showInspector(m_view.showsInspector);
        render();
    });
    headerLayout->addWidget(m_onlyWithIssues);
    headerLayout->addSpacing(8);
    headerLayout->addStretch(1);
    headerLayout->addWidget(m_count);
    headerLayout->addSpacing(8);
    headerLayout->addWidget(m_inspectorToggle);
    listLayout->addWidget(header);
    listLayout->addWidget(divider(list));

    m_body = new QStackedWidget(list);
    m_tableModel = new PagesTableModel(m_services.locale, this);
    m_table = new QTableView(m_body);
    m_table->setObjectName(QStringLiteral("pagesTable"));
    m_table->setModel(m_tableModel);
    // One entry per column in the order of PagesColumn, so the position in the vector is the
    // column's number.
    std::vector<ColumnFit::Bounds> bounds;
    for (int c = 0; c < pagesColumnCount; ++c) {
        const PagesHeader& column = pagesHeader(static_cast<PagesColumn>(c));
        bounds.push_back({.minimum = column.minimumWidth,
                          .ideal = column.idealWidth,
                          .maximum = column.maximumWidth,
                          .takesRest = column.takesRest,
                          .tellsRowsApart = column.tellsRowsApart});
    }
    RowTable::setUp(*m_table, 8, std::move(bounds));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Eliding in the middle keeps both ends of a long path readable, and the end is often what
    // tells two pages apart.
    m_table->setTextElideMode(Qt::ElideMiddle);
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &PagesScreen::headerClicked);
    // setModel gives the table a new selection model, so this connection must come after it.
    // Setting another model later would leave it attached to the old one.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PagesScreen::selectionChangedByUser);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        QMenu* menu = contextMenuAt(point);
        // Each request builds a new menu owned by the screen. Without this attribute they would
        // pile up until the screen is destroyed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // popup, not exec: no nested event loop while the model may reload.
        menu->popup(m_table->viewport()->mapToGlobal(point));
    });
    m_body->addWidget(m_table);
    // Index 1 of m_body, after the table at 0; render() picks between them by number.
    m_body->addWidget(new EmptyState(tr("No pages"), QStringLiteral("doc"),
                                     tr("This scan fetched no pages."), std::nullopt, {}, m_body));
    listLayout->addWidget(m_body, 1);

    m_inspector = new QWidget(m_splitter);
    m_inspector->setObjectName(QStringLiteral("pagesInspector"));
    m_inspector->setMinimumWidth(inspectorMinimumWidth);
    m_inspector->setMaximumWidth(inspectorMaximumWidth);
    auto* inspectorLayout = new QVBoxLayout(m_inspector);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    m_selectPage =
        new EmptyState(tr("Select a page"), QStringLiteral("sidebar.right"),
                       tr("See its metadata, headings and issues."), std::nullopt, {}, m_inspector);
    m_inspectorScroll = new ContainerScrollArea(m_inspector);
    m_inspectorScroll->setFrameShape(QFrame::NoFrame);
    m_inspectorScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inspectorLayout->addWidget(m_selectPage);
    inspectorLayout->addWidget(m_inspectorScroll);
    // When the window grows, the list takes the extra width and the inspector keeps its own.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    // Dragging the inspector shut closes it as the toggle does; the list
    // never collapses.
    m_splitter->setCollapsible(0, false);
    m_splitter->setCollapsible(1, true);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        // A pane dragged shut reports size 0. The flag is tested first because a hidden pane
        // reports 0 as well.
        if (m_view.showsInspector && m_splitter->sizes().value(1) == 0) {
            m_view.showsInspector = false;
            render();
        }
    });
    m_splitter->setSizes({640, inspectorIdealWidth});
    // The two differences are the width the main window leaves beside its sidebar, first at its
    // minimum size and then at its default size.
    m_inspectorFit = new SideColumnFit(
        *m_splitter, 1,
        {inspectorMinimumWidth, inspectorIdealWidth,
         MainWindowState::minimumWindowWidth - MainWindowState::sidebarMinimumWidth,
         MainWindowState::defaultWindowWidth - MainWindowState::sidebarIdealWidth,
         inspectorEmptyWidth});

    // Connected before loadContent is called, so a change raised during that call isn't missed.
    // The signal names only the property, not the scan, so results cached for another scan also
    // cause a redraw, which then finds its own content unchanged.
    if (m_services.model) {
        m_modelChanged = m_services.model->changed.connect([this](AppModel::Property property) {
            if (property == AppModel::Property::contents)
                m_renderQueue.schedule();
        });
        m_services.model->loadContent(m_scan.id);
    }
    // Draws at once, since the model may already hold this scan's results.
    render();
}

// While the field sits in the search bar, the bar deletes it as its child. A null m_search means
// the field is already gone.
PagesScreen::~PagesScreen() {
    // A field the host moved into its toolbar goes with the screen.
    if (m_search && m_search->parent() != m_searchBar)
        delete m_search.data();
}

bool PagesScreen::eventFilter(QObject* watched, QEvent* event) {
    // ParentChange arrives after the move, so parent() is already the new one. Moving the field
    // back into the bar shows the bar again.
    if (watched == m_search && event->type() == QEvent::ParentChange)
        m_searchBar->setVisible(m_search->parent() == m_searchBar);
    return ResultScreen::eventFilter(watched, event);
}

// The record is replaced in both cases, but results are requested only for another id. m_view
// stays as it is, so search, sort order and the selected URL carry over to the new scan.
void PagesScreen::showScan(const ScanRecord& scan) {
    const bool newKey = scan.id != m_scan.id;
    m_scan = scan;
    if (newKey && m_services.model)
        m_services.model->loadContent(m_scan.id);
    render();
}

QWidget* PagesScreen::focusTarget() const {
    return m_table;
}

void PagesScreen::render() {
    std::shared_ptr<const ScanContent> content =
        m_services.model ? m_services.model->content(m_scan.id) : nullptr;
    // Null content has to come out as loading, because everything after that return dereferences
    // the content. The earlier rows stay in the table, hidden behind the spinner.
    const PagesBody body = pagesBody(content.get());
    if (body == PagesBody::loading) {
        m_stack->setCurrentIndex(0);
        return;
    }
    // Compares pointers, not pages: typing, sorting and selecting find the same object and skip
    // this block, which measures every URL.
    if (content != m_content) {
        m_content = std::move(content);
        m_rows = pageRows(*m_content);
        // The URL column as wide as the common paths and no wider than the
        // longest: the titles have the rest.
        std::vector<std::string_view> urls;
        // The views point into the pages of m_content, so it must be assigned before they are
        // collected.
        urls.reserve(m_content->pages.size());
        for (const PageSnapshot& page : m_content->pages)
            urls.push_back(page.url);
        // One slot per column; only the URL column gets measured widths, the others keep the
        // default value.
        std::vector<ColumnFit::TextWidths> widths(pagesColumnCount);
        widths[static_cast<std::size_t>(PagesColumn::url)] =
            RowTable::textWidths(*m_table, std::move(urls),
                                 [](std::string_view url) { return qtText(displayPath(url)); });
        RowTable::setTextWidths(*m_table, std::move(widths));
    }
    m_stack->setCurrentIndex(1);
    m_body->setCurrentIndex(body == PagesBody::table ? 0 : 1);

    std::vector<PageRow> visible = visiblePageRows(m_rows, m_view);
    {
        // A reset drops the table's selection; the view state keeps it.
        const QSignalBlocker blocker(m_table->selectionModel());
        // A second guard next to the blocker: selectionChangedByUser returns while this is set, so
        // clearing the table's selection here can't clear the one in m_view.
        m_syncing = true;
        m_tableModel->setRows(visible);
        // The selection is a URL, looked up again among the visible rows. Say the page in row 5 is
        // selected and a search hides it: rowOf gives a negative number and the table shows no
        // selection, but m_view keeps the URL. Once the search is cleared, the row is found and
        // selected again.
        const int selected = m_view.selection ? m_tableModel->rowOf(*m_view.selection) : -1;
        if (selected < 0)
            m_table->selectionModel()->clearSelection();
        else if (!m_table->selectionModel()->isRowSelected(selected, {})) {
            // Sets the current index along with the selection, so the arrow keys go on from this
            // row.
            const QModelIndex index = m_tableModel->index(selected, 0);
            m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
        }
        m_syncing = false;
    }
    // The viewport repaints the selection the blocker kept quiet about.
    m_table->viewport()->update();

    // The sort order must hold at least one entry. The header can mark one column, so it shows the
    // first.
    const PageSortComparator& primary = m_view.sortOrder.front();
    m_table->horizontalHeader()->setSortIndicator(static_cast<int>(primary.column),
                                                  primary.ascending ? Qt::AscendingOrder
                                                                    : Qt::DescendingOrder);

    const PagesCountTexts count =
        pagesCountTexts(std::ssize(visible), std::ssize(m_content->pages), *m_services.locale);
    m_count->setTexts({QString::fromStdString(count.full), QString::fromStdString(count.brief)});

    m_inspectorToggle->setToolTip(m_view.showsInspector ? tr("Hide details") : tr("Show details"));
    {
        // Without the blocker, a change of the box would emit toggled and call render() from
        // within itself.
        const QSignalBlocker blocker(m_onlyWithIssues);
        m_onlyWithIssues->setChecked(m_view.onlyWithIssues);
    }
    renderInspector(visible);
}

// Shows the detail of the selected page, or the hint when there is none to inspect. It needs
// m_content set, so render() calls it last.
void PagesScreen::renderInspector(const std::vector<PageRow>& visible) {
    m_inspector->setVisible(m_view.showsInspector);
    const std::optional<PageDetailInput> input =
        inspectedPage(*m_content, visible, m_view.selection);
    m_inspectorFit->setEmpty(!input);
    m_selectPage->setVisible(!input);
    m_inspectorScroll->setVisible(input.has_value());
    if (!input) {
        // Forgetting the page makes the next selection build a new detail, even for the same page.
        // The old widget stays in the hidden scroll area until then.
        m_detailPage = nullptr;
        m_detailContent = nullptr;
        return;
    }
    // A redraw that changes neither page nor results keeps the widget, and with it the scroll
    // position.
    if (m_detail && input->page == m_detailPage && m_content.get() == m_detailContent)
        return;
    m_detailPage = input->page;
    m_detailContent = m_content.get();
    auto* detail = new PageDetail(m_services, *input);
    // takeWidget, then delete: setWidget alone would delete the old one at once,
    // possibly while a click on its button is still on the stack.
    if (QWidget* old = m_inspectorScroll->takeWidget())
        old->deleteLater();
    m_inspectorScroll->setWidget(detail);
    m_detail = detail;
}

// Made visible first, because a hidden pane counts as 0 in sizes(). With panes of 900 and 0 and an
// ideal width of 300, the list gets 600 and the inspector 300. If both together have only 200, the
// list's share is held at 0 instead of going negative.
void PagesScreen::showInspector(bool shown) {
    m_inspector->setVisible(shown);
    if (shown) {
        QList<int> sizes = m_splitter->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        const int width = m_inspectorFit->widths().ideal;
        m_splitter->setSizes({std::max(total - width, 0), width});
        m_inspectorFit->fit();
    }
}

// Stores the URL and not the row number, since rows move with each sort or search. An empty
// selection becomes nullopt, which brings back the hint in the inspector.
void PagesScreen::selectionChangedByUser() {
    if (m_syncing)
        return;
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    std::optional<std::string> selection;
    if (!rows.isEmpty() && rows.front().row() < std::ssize(m_tableModel->rows()))
        selection = m_tableModel->rows()[rows.front().row()].url();
    // Stops here when nothing changed, which saves filling the table again.
    if (selection == m_view.selection)
        return;
    m_view.selection = std::move(selection);
    render();
}

void PagesScreen::headerClicked(int section) {
    // Checked before the cast, so that only real columns become a PagesColumn.
    if (section < 0 || section >= pagesColumnCount)
        return;
    m_view.sortOrder = sortOrderAfterClick(m_view.sortOrder, static_cast<PagesColumn>(section));
    render();
}

// Returns a menu in every case, without entries when the point lies on no row, so the caller needs
// no null test. The caller also arranges its deletion.
QMenu* PagesScreen::contextMenuAt(const QPoint& viewportPosition) {
    auto* menu = new QMenu(this);
    const QModelIndex index = m_table->indexAt(viewportPosition);
    if (!index.isValid() || index.row() >= std::ssize(m_tableModel->rows()))
        return menu;
    // The URL, by value: the rows may be rebuilt while the menu is open.
    const std::string url = m_tableModel->rows()[index.row()].url();
    connect(menu->addAction(tr("Open in Browser")), &QAction::triggered, this,
            [this, url] { m_services.opener->open(url); });
    connect(menu->addAction(tr("Copy URL")), &QAction::triggered, this,
            [this, url] { m_services.clipboard->copy(url); });
    return menu;
}

} // namespace vantorel
