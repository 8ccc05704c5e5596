#pragma once

// The onboarding's agent connection step: the server's status, the set-up
// text for the chosen client with its copy, a test prompt for the website
// typed (the onboarding's address), and skip and continue. It switches the
// server on when shown, counts the first tool call made after that as the
// agent connecting, gives "Continue" the focus then, and moves on by itself
// a moment later unless the connection is lost first. The rules are
// MCPConnectStepModel's.

#include <VantorelModel/Observation/Signal.h>
#include <VantorelModel/Screens/MCPConnectStepModel.h>
#include <VantorelModel/Screens/UiTiming.h>

#include <QTimer>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vantorel {

class BusySpinner;
class Clipboard;
class DefaultAction;
class SegmentedControl;
class MCPConfigurationText;
class MCPProblemActions;

class MCPConnectStep : public QWidget {
    Q_OBJECT
public:
    MCPConnectStep(std::shared_ptr<MCPController> mcp, std::shared_ptr<Clipboard> clipboard,
                   UiTiming timing, bool afterAudit, const QString& site = {},
                   QWidget* parent = nullptr);

    const MCPConnectStepModel& model() const { return m_model; }
    QString site() const;
    // The onboarding's address changed elsewhere.
    void setSite(const QString& site);
    // What Return presses when no other button has focus: Continue once
    // connected, else the copy.
    QPushButton* defaultButton() const;
    void render();

signals:
    // The agent has connected: by the automatic advance or "Continue".
    void agentConnected();
    void skipped();
    // The website to test was edited here.
    void siteEdited(const QString& site);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void copyConfiguration();
    void copyPrompt();

    MCPConnectStepModel m_model;
    UiTiming m_timing;
    QTimer m_advance;
    DefaultAction* m_defaultAction = nullptr;
    bool m_wasConnected = false;

    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_statusIcon = nullptr;
    BusySpinner* m_spinner = nullptr;
    QLabel* m_statusTitle = nullptr;
    QLabel* m_statusDetail = nullptr;
    QWidget* m_statusRow = nullptr;
    MCPProblemActions* m_problems = nullptr;
    SegmentedControl* m_clients = nullptr;
    QLabel* m_instruction = nullptr;
    MCPConfigurationText* m_configuration = nullptr;
    QPushButton* m_copy = nullptr;
    QLabel* m_tokenNote = nullptr;
    QWidget* m_copyFailed = nullptr;
    QLabel* m_hint = nullptr;
    QLineEdit* m_site = nullptr;
    QLabel* m_prompt = nullptr;
    QPushButton* m_copyPrompt = nullptr;
    QPushButton* m_skip = nullptr;
    QPushButton* m_continue = nullptr;
    Connection m_changed;
};

} // namespace vantorel
