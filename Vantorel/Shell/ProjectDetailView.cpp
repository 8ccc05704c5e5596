#include <Vantorel/Kit/EmptyState.h>
#include <Vantorel/Kit/Icons.h>
#include <Vantorel/Kit/PlainText.h>
#include <Vantorel/Kit/ScanProgressPanel.h>
#include <Vantorel/Kit/SegmentedControl.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Shell/ProjectDetailView.h>
#include <Vantorel/Shell/ScreenFactory.h>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vantorel {
namespace {

using State = ProjectDetailState;

constexpr int searchFieldWidth = 220;
constexpr int searchSpacing = 8;

QToolButton* toolButton(const char* title, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(QString::fromUtf8(title));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

ProjectDetailView::ProjectDetailView(ScreenServices services, Project project, QToolBar* toolBar,
                                     ScreenHost::Factory factory, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_project(std::move(project))
    , m_renderQueue(this, [this] { render(); })
    , m_toolBar(toolBar) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_bannerHolder = new QWidget(this);
    auto* bannerLayout = new QVBoxLayout(m_bannerHolder);
    bannerLayout->setContentsMargins(16, 16, 16, 0);
    m_banner = new ScanProgressPanel(
        *m_services.locale, std::nullopt, [this] { stop(m_bannerScanID); }, m_bannerHolder);
    m_banner->setObjectName(QStringLiteral("progressBanner"));
    bannerLayout->addWidget(m_banner);
    layout->addWidget(m_bannerHolder);

    m_main = new QStackedWidget(this);
    // The message names the website as the list does, which may change: render() sets it.
    m_noScans = new EmptyState(
        QString::fromUtf8(State::noScansTitle), QString::fromUtf8(State::noScansSymbol), QString(),
        QString::fromUtf8(State::scanNowTitle), [this] { rescan(); }, m_main);
    m_main->addWidget(m_noScans);

    // The first scan's progress, at the leading edge and at most 640 wide.
    m_firstScan = new QWidget(m_main);
    auto* firstRow = new QHBoxLayout(m_firstScan);
    firstRow->setContentsMargins(16, 16, 16, 16);
    auto* firstColumn = new QVBoxLayout;
    firstColumn->setSpacing(16);
    m_firstScanPanel = new ScanProgressPanel(
        *m_services.locale, std::nullopt, [this] { stop(m_firstScanID); }, m_firstScan);
    m_firstScanPanel->setObjectName(QStringLiteral("firstScanPanel"));
    firstColumn->addWidget(m_firstScanPanel);
    QLabel* firstResults = plainLabel(QString::fromUtf8(State::firstResultsText), m_firstScan);
    Theme::setSecondaryText(*firstResults);
    firstColumn->addWidget(firstResults);
    firstColumn->addStretch();
    auto* column = new QWidget(m_firstScan);
    column->setLayout(firstColumn);
    column->setMaximumWidth(640);
    firstRow->addWidget(column, 1);
    firstRow->addStretch(0);
    m_main->addWidget(m_firstScan);

    m_host = new ScreenHost(m_services, std::move(factory), m_main);
    m_main->addWidget(m_host);
    layout->addWidget(m_main, 1);

    // The toolbar: the section switch in the middle, the actions at the end.
    // The end keeps one width whichever actions and field it shows, so the
    // switch stays under the pointer from section to section.
    auto* bar = new QWidget;
    bar->setMinimumHeight(toolBarPartHeight());
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addStretch(1);
    m_sectionSwitch = new SegmentedControl(bar);
    m_sectionSwitch->setFixedWidth(340);
    m_sectionSwitch->setAccessibleName(QString::fromUtf8(State::sectionPickerTitle));
    for (const AppModel::Section section : allCases<AppModel::Section>())
        m_sectionSwitch->addSegment(qtText(rawValue(section)));
    connect(m_sectionSwitch, &SegmentedControl::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_services.model->setSection(
                allCases<AppModel::Section>()[static_cast<std::size_t>(index)]);
    });
    barLayout->addWidget(m_sectionSwitch);
    barLayout->addStretch(1);
    m_rescan = toolButton(State::rescanTitle, bar);
    m_rescan->setIcon(Icons::symbol(State::rescanSymbol));
    connect(m_rescan, &QToolButton::clicked, this, [this] { rescan(); });
    barLayout->addWidget(m_rescan);
    m_stop = toolButton(State::stopScanTitle, bar);
    m_stop->setIcon(Icons::symbol(State::stopScanSymbol));
    m_stop->setToolTip(QString::fromUtf8(State::stopScanToolTip));
    connect(m_stop, &QToolButton::clicked, this, [this] {
        // The running scan of this moment, not of the last drawing.
        if (const std::optional<ScanRecord> running = m_services.model->runningScan(m_project.id))
            stop(running->id);
    });
    barLayout->addWidget(m_stop);
    // Rescan and Stop Scan take turns in one place.
    const int actionWidth = std::max(m_rescan->sizeHint().width(), m_stop->sizeHint().width());
    m_rescan->setFixedWidth(actionWidth);
    m_stop->setFixedWidth(actionWidth);
    m_export = toolButton(State::exportTitle, bar);
    m_export->setIcon(Icons::symbol(State::exportSymbol));
    m_export->setToolTip(QString::fromUtf8(State::exportToolTip));
    m_export->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_export);
    for (const ExportFormat format : allCases<ExportFormat>())
        menu->addAction(qtText(rawValue(format)), this, [this, format] { exportShown(format); });
    m_export->setMenu(menu);
    barLayout->addWidget(m_export);
    // The Issues and Pages screens' search fields go at the end of the bar; a
    // field leaves the layout by itself when its screen deletes it.
    auto* searchHolder = new QWidget(bar);
    searchHolder->setFixedWidth(searchSpacing + searchFieldWidth);
    m_searchSlot = new QHBoxLayout(searchHolder);
    m_searchSlot->setContentsMargins(searchSpacing, 0, 0, 0);
    barLayout->addWidget(searchHolder);
    if (m_toolBar) {
        m_toolBarContent = m_toolBar->addWidget(bar);
    } else {
        bar->setParent(this);
        bar->hide();
    }

    using Property = AppModel::Property;
    m_modelChanged = m_renderQueue.follow(
        *m_services.model, {Property::projects, Property::scansByProject, Property::progress,
                            Property::section, Property::pinnedScanID});
    render();
}

ProjectDetailView::~ProjectDetailView() {
    // The toolbar outlives the view; its part of the toolbar goes with it.
    if (m_toolBar && m_toolBarContent) {
        m_toolBar->removeAction(m_toolBarContent);
        delete m_toolBarContent;
    }
}

QWidget* ProjectDetailView::mainPart() const {
    return m_main->currentWidget();
}

void ProjectDetailView::render() {
    m_state = State::make(*m_services.model, m_project, *m_services.locale);

    std::visit(
        [this](const auto& main) {
            using Main = std::decay_t<decltype(main)>;
            if constexpr (std::is_same_v<Main, State::NoScans>) {
                if (m_noScans->message() != qtText(main.message))
                    m_noScans->setContents(
                        QString::fromUtf8(State::noScansTitle),
                        QString::fromUtf8(State::noScansSymbol), qtText(main.message),
                        QString::fromUtf8(State::scanNowTitle), [this] { rescan(); });
                m_main->setCurrentWidget(m_noScans);
                placeSearchField(nullptr);
            } else if constexpr (std::is_same_v<Main, State::FirstScanRunning>) {
                m_firstScanID = main.scan.scanID;
                m_firstScanPanel->setProgress(main.scan.progress);
                m_main->setCurrentWidget(m_firstScan);
                placeSearchField(nullptr);
            } else {
                m_host->show(main.section, m_project, main.scan);
                m_main->setCurrentWidget(m_host);
                placeSearchField(toolbarSearchField(m_host->screen()));
            }
        },
        m_state.main);

    m_bannerHolder->setVisible(m_state.banner.has_value());
    if (m_state.banner) {
        m_bannerScanID = m_state.banner->scanID;
        m_banner->setProgress(m_state.banner->progress);
    }

    m_sectionSwitch->setCurrentIndex(static_cast<int>(m_services.model->section()));
    m_rescan->setVisible(!m_state.stopScanID);
    m_rescan->setToolTip(Qt::convertFromPlainText(qtText(m_state.rescanToolTip)));
    m_stop->setVisible(m_state.stopScanID.has_value());
    m_export->setEnabled(m_state.exportScan.has_value());
    if (QWidget* top = window(); top && top != this)
        top->setWindowTitle(qtText(m_state.windowTitle));
}

int ProjectDetailView::toolBarPartHeight() {
    // The tallest of what the part may hold, measured once with the
    // application's font and style.
    static const int height = [] {
        QToolButton action;
        action.setText(QString::fromUtf8(State::rescanTitle));
        action.setIcon(Icons::symbol(State::rescanSymbol));
        action.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        action.setAutoRaise(true);
        const SegmentedControl sections(QStringList{QString::fromUtf8(State::rescanTitle)});
        const QLineEdit search;
        return std::max(
            {action.sizeHint().height(), sections.sizeHint().height(), search.sizeHint().height()});
    }();
    return height;
}

void ProjectDetailView::placeSearchField(QLineEdit* field) {
    if (field == m_searchField)
        return;
    // A field still here belongs to a screen that stays alive but out of sight.
    if (m_searchField) {
        m_searchSlot->removeWidget(m_searchField);
        m_searchField->hide();
    }
    m_searchField = field;
    if (field) {
        m_searchSlot->addWidget(field);
        field->setFixedWidth(searchFieldWidth);
        field->show();
        // Tab reaches the field where it stands, at the end of the toolbar
        // and before the screen below; put in the toolbar after its screen
        // was made, it would otherwise come last in the window.
        QWidget::setTabOrder(m_export, field);
    }
}

void ProjectDetailView::rescan() {
    m_services.model->rescan(m_project);
}

void ProjectDetailView::stop(const std::string& scanID) {
    // A scan that ended meanwhile answers false; the model's polling shows the end either way.
    m_services.model->engine().cancel(scanID);
}

void ProjectDetailView::exportShown(ExportFormat format) {
    // The scan shown at the moment of the choice; a running one is not exported.
    const State now = State::make(*m_services.model, m_project, *m_services.locale);
    if (now.exportScan)
        m_services.model->exportScan(*now.exportScan, format);
}

} // namespace vantorel
