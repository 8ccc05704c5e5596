/*
 * Shows one scan as a scrolling column of blocks that is thrown away and rebuilt on each render,
 * so no block has to be updated in place. Model changes, a finished load, a new scan record and a
 * palette change all ask the render queue for a redraw. render() notes the content and running
 * state it drew, and the model handler compares against these to skip changes that would alter
 * nothing here. What is drawn depends on how far the scan has come: an empty state, the tiles with
 * a spinner, or the full set of blocks.
 */
#include <Vantorel/Kit/BusySpinner.h>
#include <Vantorel/Kit/ContainerScrollArea.h>
#include <Vantorel/Kit/DetailSection.h>
#include <Vantorel/Kit/EmptyState.h>
#include <Vantorel/Kit/LinkButton.h>
#include <Vantorel/Kit/RoundedPanel.h>
#include <Vantorel/Kit/RowButton.h>
#include <Vantorel/Kit/SeverityBadge.h>
#include <Vantorel/Kit/StatTile.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/Overview/AgentReadinessSection.h>
#include <Vantorel/Screens/Overview/JavaScriptDependencyBanner.h>
#include <Vantorel/Screens/Overview/OverviewKit.h>
#include <Vantorel/Screens/Overview/OverviewScreen.h>
#include <Vantorel/Screens/Overview/StartHereCard.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelModel/Screens/JavaScriptDependencyBannerViewModel.h>
#include <VantorelModel/Screens/OverviewViewModel.h>
#include <VantorelModel/Screens/StartHereCardViewModel.h>

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantorel {

using namespace overview;
using View = OverviewViewModel;

OverviewScreen::OverviewScreen(ScreenServices services, const Project& project,
                               const ScanRecord& scan, QWidget* parent)
    : ResultScreen(parent)
    , m_services(std::move(services))
    , m_project(project)
    , m_scan(scan)
    , m_renderQueue(this, [this] { render(); }) {
    m_scroll = new ContainerScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(page);
    m_column->setObjectName(QStringLiteral("overviewColumn"));
    // The column takes the stretch up to 860 and the spacer takes the rest, so it stays at the
    // left: a page 1000 wide gives 860 to the column and 140 to empty space.
    m_column->setMaximumWidth(860);
    m_blocks = new QVBoxLayout(m_column);
    m_blocks->setContentsMargins(24, 24, 24, 24);
    m_blocks->setSpacing(24);
    row->addWidget(m_column, 1);
    row->addStretch(0);
    m_scroll->setWidget(page);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);

    // Both tests compare the model with what the last render stored, so the handler relies on
    // render() refreshing m_shownContent and m_shownScanRunning each time.
    m_modelChanged = m_services.model->changed.connect([this](AppModel::Property property) {
        // Other scans' results come and go too; only this scan's matter.
        if (property == AppModel::Property::contents &&
            m_services.model->content(m_scan.id) != m_shownContent)
            m_renderQueue.schedule();
        // A rescan that starts or ends changes what "Scan Again" can do.
        if (property == AppModel::Property::scansByProject &&
            m_services.model->runningScan(m_project.id).has_value() != m_shownScanRunning)
            m_renderQueue.schedule();
    });
    // The loader must exist before the first render, because header() asks it for the comparison
    // without checking the pointer.
    m_loader =
        std::make_unique<OverviewLoader>(m_services.model, [this] { m_renderQueue.schedule(); });
    // Drawn directly so the screen has blocks at once; the loader's callback schedules another
    // render when it has something to add.
    render();
    m_loader->load(m_scan);
}

OverviewScreen::~OverviewScreen() = default;

void OverviewScreen::showScan(const ScanRecord& scan) {
    // The ids are compared before m_scan is overwritten. A newer record of the same scan is
    // redrawn but not loaded again, while another scan is both loaded and redrawn.
    const bool otherScan = scan.id != m_scan.id;
    m_scan = scan;
    if (otherScan)
        m_loader->load(m_scan);
    m_renderQueue.schedule();
}

void OverviewScreen::changeEvent(QEvent* event) {
    // The blocks take their colours from the palette when they are made.
    if (event->type() == QEvent::PaletteChange)
        m_renderQueue.schedule();
    ResultScreen::changeEvent(event);
}

// Outside the constructor this runs only through the queue. It deletes the old blocks on the spot,
// and a direct call from a model change set off by one of their buttons would delete that button
// during its own click.
void OverviewScreen::render() {
    // Taking an item from the layout does not delete its widget, so both are deleted here. A
    // stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = m_blocks->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Stored before header() is called, since the header's rendering note reads the pages from it.
    m_shownContent = m_services.model->content(m_scan.id);
    m_blocks->addWidget(header());
    const auto body = View::body(m_scan, m_shownContent != nullptr);
    // Read once and kept, so the empty state's button and the later comparison in the model
    // handler use the same answer.
    m_shownScanRunning = m_services.model->runningScan(m_project.id).has_value();
    if (body == View::Body::emptyState) {
        const auto empty = View::emptyState(m_scan, m_shownScanRunning);
        // The action captures copies of the model handle and the project instead of the screen, so
        // it does not reach back into this object.
        auto* state = new EmptyState(
            qtText(empty.title), qtText(empty.symbol), qtText(empty.message),
            qtText(empty.actionTitle),
            [model = m_services.model, project = m_project] { model->rescan(project); }, m_column);
        state->actionButton()->setEnabled(empty.isActionEnabled);
        m_blocks->addWidget(state, 1);
        return;
    }
    // Read without a check, so a body other than the empty state must come with a summary.
    const ScanSummary& summary = *m_scan.summary;
    m_blocks->addWidget(statTiles(summary));
    // The tiles and this banner need only the scan record, so they already appear while the
    // content is loading.
    if (JavaScriptDependencyBannerViewModel::isShown(m_scan.javaScriptDependency)) {
        m_blocks->addWidget(new JavaScriptDependencyBanner(
            *m_scan.javaScriptDependency,
            [this] { View::showJavaScriptIssues(*m_services.model, *m_scan.summary); }, m_column));
    }
    const auto& content = m_shownContent;
    // The blocks further down read findings, pages or facts. Until those are there a spinner takes
    // their place, and the change of contents in the model brings the next render.
    if (!content) {
        auto* loading = new BusySpinner(m_column);
        loading->setObjectName(QStringLiteral("overviewLoading"));
        m_blocks->addWidget(loading, 0, Qt::AlignLeft);
        m_blocks->addStretch(1);
        return;
    }
    // From here on the content is present, so the blocks can take it by reference; the order of
    // these calls is the order on screen.
    m_blocks->addWidget(startHereBlock(*content));
    m_blocks->addWidget(issuesSection(summary));
    m_blocks->addWidget(crawlSection(*content));
    auto* agents = new AgentReadinessSection(
        View::agentReadinessReport(m_scan, content->facts), content->facts.agentDiscovery,
        summary.agentReadinessCounts(), *m_services.locale,
        View::agentReadinessReach(m_scan, content->facts),
        [this] { View::showAgentReadinessIssues(*m_services.model); }, m_column);
    agents->setObjectName(QStringLiteral("agentReadiness"));
    m_blocks->addWidget(agents);
    m_blocks->addStretch(1);
}

QWidget* OverviewScreen::header() {
    auto* header = new QWidget(m_column);
    auto* rows = new QVBoxLayout(header);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);

    const auto link = View::headerLink(m_project);
    auto* linkButton = new LinkButton(qtText(link.text), header);
    linkButton->setObjectName(QStringLiteral("overviewLink"));
    linkButton->setFont(Theme::font(Theme::TextStyle::title3, font()));
    connect(linkButton, &QPushButton::clicked, this,
            [opener = m_services.opener, destination = link.destination] {
                opener->open(destination);
            });
    rows->addWidget(linkButton, 0, Qt::AlignLeft);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    auto* status = plainLabel(qtText(View::statusLine(m_scan, *m_services.locale)), header);
    status->setObjectName(QStringLiteral("overviewStatus"));
    Theme::setSecondaryText(*status);
    statusRow->addWidget(status);
    // The empty list is a named object so that both arms of the conditional are references, and
    // choosing between them does not copy the scan's pages.
    static const std::vector<PageSnapshot> notLoaded;
    if (const auto note =
            View::renderingNote(m_scan, m_shownContent ? m_shownContent->pages : notLoaded)) {
        auto* rendered = plainLabel(qtText(*note), header);
        rendered->setObjectName(QStringLiteral("overviewRendering"));
        Theme::setSecondaryText(*rendered);
        statusRow->addWidget(rendered);
    }
    statusRow->addStretch();
    rows->addLayout(statusRow);

    // There may be no comparison, either because it is not loaded yet or because the loader has
    // none; the line is then left out.
    if (const auto* comparison = m_loader->comparison()) {
        auto* since = plainLabel(qtText(View::sincePreviousScanText(*comparison)), header);
        since->setObjectName(QStringLiteral("overviewSincePrevious"));
        Theme::setSecondaryText(*since);
        rows->addWidget(since);
    }
    return header;
}

QWidget* OverviewScreen::statTiles(const ScanSummary& summary) {
    auto* tiles = new QWidget(m_column);
    tiles->setObjectName(QStringLiteral("overviewTiles"));
    auto* row = new QHBoxLayout(tiles);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // A tile with a severity gets that severity's colour, the others the primary text colour. The
    // equal stretch gives the tiles equal shares of the row.
    for (const auto& tile : View::statTiles(summary)) {
        const QColor tint =
            tile.tint ? SeverityBadge::color(*tile.tint, palette()) : Theme::primaryText(palette());
        row->addWidget(new StatTile(*m_services.locale, qtText(tile.title), tile.value,
                                    qtText(tile.symbol), tint, tiles),
                       1, Qt::AlignVCenter);
    }
    return tiles;
}

// Tries four answers in order and returns the first that applies: a site that could not be read,
// the finding to start with, a scan without an analyzed page, and last the line saying there is
// nothing to start with.
QWidget* OverviewScreen::startHereBlock(const ScanContent& content) {
    // The advice of a finding would not say what matters: nothing was read.
    if (const auto lead = View::unreadSite(m_scan, content.facts, content.pages))
        return leadBlock(*lead);
    if (const auto pick = View::startHere(content.findings)) {
        // Copied out because the pick is a local of this block, while the card's action runs long
        // after it is gone.
        const IssueCode code = pick->finding.code;
        auto* card = new StartHereCard(
            pick->finding, pick->sameIssueCount, qtText(StartHereCardViewModel::exploreIssuesTitle),
            [this, code] { View::showIssues(*m_services.model, code); }, m_column);
        card->setObjectName(QStringLiteral("startHere"));
        return card;
    }
    if (const auto lead = View::noPageAnalyzed(m_scan))
        return leadBlock(*lead);
    auto* none = new QWidget(m_column);
    auto* row = new QHBoxLayout(none);
    row->setContentsMargins(0, 0, 0, 0);
    // The invalid colour makes symbolLabel draw in the text colour.
    row->addWidget(symbolLabel(View::noStartHereSymbol, QColor(), none));
    auto* text = plainLabel(qtText(View::noStartHere), none);
    text->setObjectName(QStringLiteral("noStartHere"));
    text->setFont(Theme::font(Theme::TextStyle::headline, font()));
    row->addWidget(text);
    row->addStretch();
    return none;
}

QWidget* OverviewScreen::leadBlock(const View::Lead& lead) {
    auto* card = new RoundedPanel(m_column, 10);
    card->setObjectName(QStringLiteral("lead"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->addWidget(symbolLabel(View::leadSymbol, QColor(), card));
    auto* title = plainLabel(qtText(lead.title), card);
    title->setObjectName(QStringLiteral("leadTitle"));
    QFont titleFont = Theme::font(Theme::TextStyle::title3, font());
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setWordWrap(true);
    top->addWidget(title, 1);
    layout->addLayout(top);
    // Selectable, unlike the title, so the explanation can be copied.
    auto* message = selectableLabel(qtText(lead.message), card);
    message->setObjectName(QStringLiteral("leadMessage"));
    layout->addWidget(message);
    return card;
}

QWidget* OverviewScreen::issuesSection(const ScanSummary& summary) {
    // Made inside the column, so their colours come from the palette shown.
    auto* list = new QWidget(m_column);
    auto* stack = new QVBoxLayout(list);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    const auto rows = View::issueCountRows(summary);
    // With no rows the note is the whole list, as the loop below then adds nothing.
    if (rows.empty()) {
        auto* nothing = plainLabel(qtText(View::noIssueRowsText(summary)), list);
        nothing->setObjectName(QStringLiteral("nothingToFix"));
        Theme::setSecondaryText(*nothing);
        stack->addWidget(nothing);
    }
    for (const auto& row : rows) {
        const auto& entry = descriptor(row.code);
        auto* button = new RowButton(list);
        auto* content = button->rowLayout();
        content->setContentsMargins(0, 7, 0, 7);
        content->addWidget(new SeverityBadge(entry.severity, false, button));
        content->addWidget(plainLabel(qtText(entry.title), button));
        content->addStretch();
        auto* count = plainLabel(qtText(m_services.locale->groupedInteger(row.count)), button);
        Theme::setSecondaryText(*count);
        content->addWidget(count);
        content->addWidget(symbolLabel("chevron.right", Theme::tertiaryText(palette()), button));
        button->setObjectName(QStringLiteral("issueRow"));
        // All rows share one object name, so the code is kept as a property to tell them apart.
        button->setProperty("issueCode", qtText(rawValue(row.code)));
        // The row's text is spread over separate labels, so the button itself gets a name of the
        // title, a comma and the count as shown.
        button->setAccessibleName(qtText(entry.title) + QStringLiteral(", ") + count->text());
        const IssueCode code = row.code;
        connect(button, &QAbstractButton::clicked, this,
                [this, code] { View::showIssues(*m_services.model, code); });
        stack->addWidget(button);
        // Each row is followed by a line, the last one too: three rows give three lines.
        stack->addWidget(divider(list));
    }
    auto* section = new DetailSection(qtText(View::issuesSectionTitle), list, m_column);
    section->setObjectName(QStringLiteral("issuesSection"));
    return section;
}

QWidget* OverviewScreen::crawlSection(const ScanContent& content) {
    auto* facts = new QWidget(m_column);
    auto* grid = new QGridLayout(facts);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(6);
    int line = 0;
    for (const auto& row :
         View::crawlRows(m_scan, content.facts, content.pages, *m_services.locale)) {
        auto* label = plainLabel(qtText(row.label), facts);
        Theme::setSecondaryText(*label);
        grid->addWidget(label, line, 0, Qt::AlignTop | Qt::AlignLeft);
        // Only values marked multiline can be selected. Both kinds wrap, as the call below turns
        // wrapping on for the plain ones as well.
        auto* value = row.multiline ? selectableLabel(qtText(row.value), facts)
                                    : plainLabel(qtText(row.value), facts);
        // The object name contains the displayed label, so changing a label's text also changes
        // the name by which its value is found.
        value->setObjectName(QStringLiteral("crawl:") + qtText(row.label));
        value->setWordWrap(true);
        grid->addWidget(value, line, 1, Qt::AlignTop);
        ++line;
    }
    grid->setColumnStretch(1, 1);
    auto* section = new DetailSection(qtText(View::crawlSectionTitle), facts, m_column);
    section->setObjectName(QStringLiteral("crawlSection"));
    return section;
}

} // namespace vantorel
