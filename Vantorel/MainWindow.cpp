/*
 * Builds the application's main window and decides which page fills it. The constructor either
 * puts up a failure screen or an empty widget and stops, or builds the menus, tool bar, page stack
 * and presenters around the model. The first show event starts the model's launch; its completion
 * sets m_launched and calls showPage(), as does each later change of onboardingComplete.
 * showPage() asks page() for the page those two flags give, builds it when first needed, brings it
 * to the front and then updates both presenters.
 */
#include <Vantorel/AppMenus.h>
#include <Vantorel/Kit/BusySpinner.h>
#include <Vantorel/Kit/DefaultAction.h>
#include <Vantorel/Kit/DialogOwner.h>
#include <Vantorel/Kit/PlainText.h>
#include <Vantorel/MainWindow.h>
#include <Vantorel/Onboarding/OnboardingView.h>
#include <Vantorel/Settings/SettingsWindow.h>
#include <Vantorel/Shell/ErrorAlertPresenter.h>
#include <Vantorel/Shell/MCPStatusIndicator.h>
#include <Vantorel/Shell/MainView.h>
#include <Vantorel/Shell/NewScanPresenter.h>
#include <Vantorel/Shell/Sidebar.h>
#include <VantorelCore/Support/BuildInfo.h>
#include <VantorelModel/Screens/MainWindowState.h>

#include <QLabel>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace vantorel {
namespace {

// The wrap lets a long message grow downwards; without it the label would ask for the full width
// of its longest line.
QLabel* centredLabel(const QString& value, QWidget* parent) {
    QLabel* label = plainLabel(value, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// The start-up failure: a warning symbol, the title and the message, no action.
QWidget* failureScreen(const std::string& message, QWidget* parent) {
    auto* screen = new QWidget(parent);
    auto* layout = new QVBoxLayout(screen);
    // This stretch and the one at the end share the spare height equally, which keeps the block in
    // the vertical middle.
    layout->addStretch();
    auto* symbol = new QLabel(screen);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(screen->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    layout->addWidget(symbol);
    QLabel* title = centredLabel(QString::fromUtf8(MainWindow::failureTitle), screen);
    title->setObjectName(QStringLiteral("failureTitle"));
    QFont font = title->font();
    font.setBold(true);
    // Relative to the label's own size: a 10 pt font gives a 14 pt title.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    title->setFont(font);
    layout->addWidget(title);
    QLabel* detail = centredLabel(qtText(message), screen);
    detail->setObjectName(QStringLiteral("failureMessage"));
    layout->addWidget(detail);
    layout->addStretch();
    return screen;
}

// The spinner alone, centred in the whole window.
QWidget* spinnerPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(new BusySpinner(page, 32), 0, Qt::AlignCenter);
    layout->addStretch();
    return page;
}

} // namespace

MainWindow::MainWindow(ScreenServices services, std::optional<std::string> startupError,
                       QWidget* parent)
    : QMainWindow(parent)
    , m_services(std::move(services)) {
    setWindowTitle(qtText(BuildInfo::displayName));
    setMinimumSize(MainWindowState::minimumWindowWidth, MainWindowState::minimumWindowHeight);
    resize(MainWindowState::defaultWindowWidth, MainWindowState::defaultWindowHeight);
    // Returning here leaves the menus, tool bar, stack and presenters null, so their accessors
    // return null on a window without a model.
    if (!m_services.model) {
        setCentralWidget(startupError ? failureScreen(*startupError, this) : new QWidget(this));
        return;
    }
    m_menus = new AppMenus(m_services.model, menuBar(), this);
    // Return presses the focused button on every screen of the window.
    new DefaultAction(this, nullptr);
    // The keys go to a sheet open over the window whenever it is activated.
    passActivationToDialogs(*this);
    // Only the menus take this now, as the main view does not exist yet; showPage() passes the
    // stored function on when it builds the view. The lambda keeps its own copy of the services.
    setOpenSettings([this, services = m_services] { showSettingsWindow(services, this); });
    m_toolBar = addToolBar(QStringLiteral("Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("windowToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    // With the toggle action hidden and the context menu off, the user has no menu entry that
    // shows or hides the bar: its visibility belongs to the pages.
    m_toolBar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    m_toolBar->hide();
    m_pages = new QStackedWidget(this);
    m_spinnerPage = spinnerPage(m_pages);
    // The first widget added to a stack becomes its current one, so the spinner is on view before
    // showPage() has ever run.
    m_pages->addWidget(m_spinnerPage);
    setCentralWidget(m_pages);

    m_alerts = new ErrorAlertPresenter(m_services.model, this,
                                       [this] { return page() != MainWindowState::Page::main; });
    m_newScan = new NewScanPresenter(m_services, this);
    // Connected last, because showPage() uses the stack, the tool bar and both presenters without
    // checking them. Other properties are ignored: onboardingComplete is the one that page()
    // reads.
    m_modelChanged = m_services.model->changed.connect([this](AppModel::Property property) {
        if (property == AppModel::Property::onboardingComplete)
            showPage();
    });
}

MainWindow::~MainWindow() = default;

// Worked out afresh on each call, so there is no stored page to fall out of step. It reads the
// model unchecked and needs a window that was built with one.
MainWindowState::Page MainWindow::page() const {
    return MainWindowState::page(m_launched, m_services.model->onboardingComplete());
}

void MainWindow::setOpenSettings(std::function<void()> open) {
    m_openSettings = std::move(open);
    if (m_menus)
        m_menus->setOpenSettings(m_openSettings);
    if (m_mainView)
        m_mainView->sidebar()->mcpIndicator()->setOpenSettings(m_openSettings);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events come again whenever the window is hidden and reopened. The flag is set before
    // launch() is called, so a show event during the launch cannot start a second one.
    if (!m_services.model || m_launchStarted)
        return;
    m_launchStarted = true;
    // The completion may run after the window is gone; the QPointer is null by then and the call
    // ends there.
    m_services.model->launch([window = QPointer<MainWindow>(this)] {
        if (!window)
            return;
        // Set before showPage(), whose choice of page depends on it.
        window->m_launched = true;
        window->showPage();
    });
}

void MainWindow::showPage() {
    switch (page()) {
    case MainWindowState::Page::spinner:
        m_toolBar->hide();
        m_pages->setCurrentWidget(m_spinnerPage);
        break;
    case MainWindowState::Page::onboarding:
        m_toolBar->hide();
        if (!m_onboarding) {
            m_onboarding = new OnboardingView(m_services, m_pages);
            m_pages->addWidget(m_onboarding);
        }
        m_pages->setCurrentWidget(m_onboarding);
        break;
    case MainWindowState::Page::main: {
        // Taken before the switch below. On the first pass m_mainView is still null and differs
        // from the current page, so this is true; on a repeated call with the main view already in
        // front it is false, and the focus stays where the user left it.
        const bool arriving = m_pages->currentWidget() != m_mainView;
        if (!m_mainView) {
            m_mainView = new MainView(m_services, m_toolBar, {}, m_pages);
            m_mainView->sidebar()->mcpIndicator()->setOpenSettings(m_openSettings);
            m_pages->addWidget(m_mainView);
        }
        m_pages->setCurrentWidget(m_mainView);
        m_mainView->render();
        // The focus was on the spinner's window or went with the
        // onboarding's last step: the main view takes it, so that the keys
        // act at once.
        if (arriving)
            m_mainView->takeFocus();
        break;
    }
    }
    // A message stored meanwhile, and a sheet asked for meanwhile, show now.
    m_newScan->update();
    m_alerts->update();
}

} // namespace vantorel
