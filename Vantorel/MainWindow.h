#pragma once

#include <Vantorel/Kit/ScreenServices.h>
#include <VantorelModel/App/AppModel.h>
#include <VantorelModel/Observation/Signal.h>
#include <VantorelModel/Screens/MainWindowState.h>

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QStackedWidget;
class QToolBar;

namespace vantorel {

class AppMenus;
class ErrorAlertPresenter;
class MainView;
class NewScanPresenter;
class OnboardingView;

// The application's one main window. With a model it carries the menu
// commands, shows a spinner until the model's launch has run (once, when
// first shown), then the main view, with the new-scan sheet and the alert
// of the model's messages over it; without one it shows the start-up
// failure, or nothing at all under a test harness. A first run goes from
// the spinner to onboarding, whose end opens the main view.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr const char* failureTitle = "Vantorel can't start";

    // Without a model in `services`, the failure screen (or nothing).
    explicit MainWindow(ScreenServices services,
                        std::optional<std::string> startupError = std::nullopt,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    AppMenus* menus() const { return m_menus; }
    // Whether the model's launch step has run to its end.
    bool hasLaunched() const { return m_launched; }
    MainWindowState::Page page() const;
    // Built when the main view first shows.
    MainView* mainView() const { return m_mainView; }
    QToolBar* toolBar() const { return m_toolBar; }
    ErrorAlertPresenter* alerts() const { return m_alerts; }
    NewScanPresenter* newScan() const { return m_newScan; }

    // Built when onboarding first shows.
    OnboardingView* onboarding() const { return m_onboarding; }

    // What the MCP indicator's click and the Settings command do; the
    // settings window unless a test puts something else in its place.
    void setOpenSettings(std::function<void()> open);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPage();

    ScreenServices m_services;
    AppMenus* m_menus = nullptr;
    bool m_launchStarted = false;
    bool m_launched = false;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_spinnerPage = nullptr;
    OnboardingView* m_onboarding = nullptr;
    MainView* m_mainView = nullptr;
    QToolBar* m_toolBar = nullptr;
    ErrorAlertPresenter* m_alerts = nullptr;
    NewScanPresenter* m_newScan = nullptr;
    std::function<void()> m_openSettings;
    Connection m_modelChanged;
};

} // namespace vantorel
