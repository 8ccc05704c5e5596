#include <Vantorel/Kit/ContainerScrollArea.h>
#include <Vantorel/Kit/DefaultAction.h>
#include <Vantorel/Kit/DialogOwner.h>
#include <Vantorel/Kit/Icons.h>
#include <Vantorel/Kit/WindowPlacement.h>
#include <Vantorel/Settings/AboutView.h>
#include <Vantorel/Settings/CrawlerSettingsView.h>
#include <Vantorel/Settings/ExportSettingsView.h>
#include <Vantorel/Settings/MCPSetupPanel.h>
#include <Vantorel/Settings/SettingsWindow.h>

#include <QAction>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace vantorel {

namespace {

QPointer<SettingsWindow>& theWindow() {
    static QPointer<SettingsWindow> window;
    return window;
}

QIcon tabIcon(std::string_view symbol) {
    return Icons::symbol(symbol);
}

} // namespace

SettingsWindow::SettingsWindow(ScreenServices services, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_services(std::move(services))
    , m_tabs(new QTabWidget(this)) {
    setWindowTitle(tr("Settings"));
    setFixedSize(contentSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);

    AppModel& model = *m_services.model;
    auto* mcpScroll = new ContainerScrollArea(m_tabs);
    mcpScroll->setFrameShape(QFrame::NoFrame);
    if (MCPController* mcp = model.mcp()) {
        m_mcpPanel = new MCPSetupPanel(mcp->shared_from_this(), m_services.clipboard,
                                       m_services.locale, m_services.timing, mcpScroll);
        mcpScroll->setWidget(m_mcpPanel);
    }
    m_tabs->addTab(mcpScroll, tabIcon("point.3.connected.trianglepath.dotted"), tr("MCP"));
    m_tabs->addTab(new CrawlerSettingsView(model.crawler(), m_services.locale, m_tabs),
                   tabIcon("network"), tr("Crawler"));
    m_tabs->addTab(new ExportSettingsView(m_tabs), tabIcon("square.and.arrow.up"), tr("Exports"));
    m_tabs->addTab(new AboutView(model.updates(), m_services.opener, m_tabs),
                   tabIcon("info.circle"), tr("About"));
    m_tabs->setCurrentIndex(0);

    // Return presses the focused button (Apply, say) on every tab.
    new DefaultAction(this, nullptr);
    // The keys go to a question open over the window whenever it is activated.
    passActivationToDialogs(*this);
    // Ctrl+W closes the window as its close button does, from any control.
    auto* closeWindow = new QAction(this);
    closeWindow->setShortcuts(QKeySequence::Close);
    connect(closeWindow, &QAction::triggered, this, &QWidget::close);
    addAction(closeWindow);
}

void SettingsWindow::keyPressEvent(QKeyEvent* event) {
    // An Escape that no control took (an open list keeps its own) closes the window.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

SettingsWindow& SettingsWindow::open(ScreenServices services, const QWidget* from) {
    // Its MCP tab, shown first, says why the server is off; the main
    // window need not say it any longer.
    if (MCPController* mcp = services.model->mcp())
        mcp->settingsOpened();
    QPointer<SettingsWindow>& window = theWindow();
    if (!window) {
        window = new SettingsWindow(std::move(services));
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Where the user works; raised again, it stays where they put it.
        if (from)
            placeOver(*window, *from);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return *window;
}

SettingsWindow* SettingsWindow::current() {
    return theWindow().data();
}

void showSettingsWindow(ScreenServices services, const QWidget* from) {
    SettingsWindow::open(std::move(services), from);
}

} // namespace vantorel
