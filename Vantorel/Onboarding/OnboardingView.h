#pragma once

// The first-run onboarding in the main window: welcome, the agent
// connection step, the first website and its audit, the result or the
// failure, and the end, which selects what the main view opens with and
// stores that onboarding is complete. The rules are OnboardingModel's;
// this builds the current step's content and forwards the buttons.

#include <Vantorel/Kit/ContainerScrollArea.h>
#include <Vantorel/Kit/ScreenServices.h>
#include <VantorelModel/Observation/Signal.h>
#include <VantorelModel/Screens/OnboardingModel.h>

#include <QPointer>
#include <memory>

class QLabel;
class QPushButton;

namespace vantorel {

class MCPConnectStep;
class ScanAddressForm;
class ScanProgressPanel;

class OnboardingView : public ContainerScrollArea {
    Q_OBJECT
public:
    explicit OnboardingView(ScreenServices services, QWidget* parent = nullptr);
    ~OnboardingView() override;

    const OnboardingModel& rules() const { return *m_rules; }
    // The content of the step on screen.
    QWidget* stepContent() const { return m_content; }

private:
    // After every flow operation: a changed step is built, the audit's wait
    // starts with its step, and the end completes onboarding.
    void stepChanged();
    void build();
    void dropContent();
    QWidget* makeWelcome();
    QWidget* makeConnect();
    QWidget* makeAddWebsite();
    QWidget* makeAudit(const std::string& scanID);
    QWidget* makeCompletion(const std::string& scanID);
    void modelChanged(AppModel::Property property);

    ScreenServices m_services;
    std::unique_ptr<OnboardingModel> m_rules;
    OnboardingFlow::Step m_shown;
    QWidget* m_column = nullptr;
    QPointer<QWidget> m_content;
    // What has focus when the step appears, so that Return and typing act
    // at once: its primary action, or the field where typing is expected.
    QPointer<QWidget> m_initialFocus;
    QPointer<QLabel> m_errorText;
    QPointer<QWidget> m_errorRow;
    QPointer<QPushButton> m_start;
    QPointer<ScanProgressPanel> m_progress;
    Connection m_changed;
};

} // namespace vantorel
