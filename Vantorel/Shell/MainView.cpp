/*
 * Lays out the sidebar and a stack holding either the empty page or one project's detail view.
 * Changes to the project list or the selection reach render() through m_renderQueue, and render()
 * keeps, replaces or drops the detail to match the selected project. When the detail being dropped
 * held the window's focus, render() hands the focus on through takeFocus() once the new page is in
 * place.
 */
#include <Vantorel/Kit/EmptyState.h>
#include <Vantorel/Kit/PlainText.h>
#include <Vantorel/Kit/SideColumnFit.h>
#include <Vantorel/Shell/MainView.h>
#include <Vantorel/Shell/ProjectDetailView.h>
#include <Vantorel/Shell/Sidebar.h>
#include <VantorelModel/App/AppCommands.h>
#include <VantorelModel/Screens/MainWindowState.h>

#include <QListWidget>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace vantorel {

MainView::MainView(ScreenServices services, QToolBar* toolBar, ScreenHost::Factory factory,
                   QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_toolBar(toolBar)
    , m_factory(std::move(factory))
    , m_renderQueue(this, [this] { render(); }) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    m_sidebar = new Sidebar(m_services, m_splitter);
    m_sidebar->setMinimumWidth(MainWindowState::sidebarMinimumWidth);
    m_sidebar->setMaximumWidth(MainWindowState::sidebarMaximumWidth);
    m_detailColumn = new QStackedWidget(m_splitter);
    // The button only sets the model's flag; NewScanPresenter listens for that flag and opens the
    // sheet.
    m_noSelection = new EmptyState(
        QString::fromUtf8(MainWindowState::noSelectionTitle),
        QString::fromUtf8(MainWindowState::noSelectionSymbol),
        QString::fromUtf8(MainWindowState::noSelectionMessage),
        QString::fromUtf8(MainWindowState::newScanTitle),
        [this] { m_services.model->setShowingNewScan(true); }, m_detailColumn);
    m_detailColumn->addWidget(m_noSelection);
    m_splitter->addWidget(m_sidebar);
    m_splitter->addWidget(m_detailColumn);
    // Extra width goes to the detail column when the window grows; the sidebar keeps its own.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({MainWindowState::sidebarIdealWidth, 10000});
    // Narrower than the window opens, the sidebar gives up its spare width first.
    new SideColumnFit(*m_splitter, 0,
                      {MainWindowState::sidebarMinimumWidth, MainWindowState::sidebarIdealWidth,
                       MainWindowState::minimumWindowWidth, MainWindowState::defaultWindowWidth});
    layout->addWidget(m_splitter);

    // Without a website the toolbar holds nothing but keeps its height.
    if (m_toolBar) {
        // Zero width and a fixed height, so it holds the bar open without showing. The toolbar
        // takes ownership when it is added.
        auto* strut = new QWidget;
        strut->setObjectName(QStringLiteral("toolBarStrut"));
        strut->setFixedSize(0, ProjectDetailView::toolBarPartHeight());
        m_toolBar->addWidget(strut);
    }

    m_modelChanged = m_renderQueue.follow(
        *m_services.model, {AppModel::Property::projects, AppModel::Property::selectedProjectID});
    // Shows the present selection at once, without waiting for a change.
    render();
}

void MainView::render() {
    const std::optional<Project> shown = AppCommands(m_services.model).selectedProject();
    // The window's focus, also while a sheet over it has the keyboard: the
    // control it goes back to.
    const QWidget* focused = window()->focusWidget();
    // Kept as a flag because `focused` may point to a deleted widget once the old detail is gone.
    bool focusLeft = false;
    // Compared by id, not by content: a project whose other data changed keeps its view and is
    // refreshed by render() below, while going from one id to another builds a new view.
    if (m_detail && (!shown || m_detail->project().id != shown->id)) {
        focusLeft = focused && m_detail->isAncestorOf(focused);
        // Deleted directly, not later: the QPointer turns null at once, and the next test needs
        // that to build the replacement.
        delete m_detail;
    }
    if (shown && !m_detail) {
        m_detail = new ProjectDetailView(m_services, *shown, m_toolBar, m_factory, m_detailColumn);
        m_detailColumn->addWidget(m_detail);
        connect(m_detail->screenHost(), &ScreenHost::focusLeft, this, &MainView::takeFocus);
    }
    // Shown without a website too: the columns keep their place.
    if (m_toolBar)
        m_toolBar->setVisible(true);
    if (m_detail) {
        m_detailColumn->setCurrentWidget(m_detail);
        m_detail->render();
    } else {
        m_detailColumn->setCurrentWidget(m_noSelection);
        // Sets the title only on an enclosing window, not when this view is itself the top-level
        // one.
        if (QWidget* top = window(); top && top != this)
            top->setWindowTitle(QString::fromUtf8(MainWindowState::windowTitle));
    }
    // Comes last, since takeFocus() asks the new detail's screen first and that must exist and be
    // current by now.
    if (focusLeft)
        takeFocus();
}

void MainView::takeFocus() {
    // Without a detail, or when its screen reports false, the focus goes to the sidebar's list.
    if (m_detail && m_detail->screenHost()->focusScreen())
        return;
    m_sidebar->list()->setFocus(Qt::OtherFocusReason);
}

} // namespace vantorel
