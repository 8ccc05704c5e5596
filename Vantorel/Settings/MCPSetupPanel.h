#pragma once

// The MCP tab of the settings window: the server switch and state, port,
// token and network access, the set-up text for a coding agent and a test
// prompt. The rules are MCPSetupPanelModel's; this lays them out, renders
// whenever the controller publishes a change, and forwards every event.
// The access token is never put on screen: the snippet box only ever
// receives the display form.

#include <VantorelModel/MCP/MCPController.h>
#include <VantorelModel/Observation/Signal.h>
#include <VantorelModel/Screens/MCPSetupPanelModel.h>
#include <VantorelModel/Screens/UiTiming.h>

#include <QWidget>
#include <memory>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

namespace vantorel {

class Clipboard;
class FormSection;
class LocaleServices;
class MCPConfigurationText;
class MCPNetworkWarning;
class MCPProblemActions;
class MCPStatusLabel;
class SegmentedControl;

class MCPSetupPanel : public QWidget {
    Q_OBJECT
public:
    MCPSetupPanel(std::shared_ptr<MCPController> mcp, std::shared_ptr<Clipboard> clipboard,
                  std::shared_ptr<const LocaleServices> locale, UiTiming timing,
                  QWidget* parent = nullptr);
    ~MCPSetupPanel() override;

    const MCPSetupPanelModel& model() const { return m_model; }
    void render();

    // The open confirmation, if any (for tests and the window's tab switch).
    QMessageBox* openConfirmation() const { return m_confirmation; }

private:
    QWidget* makeServerSection();
    QWidget* makeAccessSection();
    QWidget* makeClientSection();
    QWidget* makeTestSection();
    void showConfirmation(bool network);
    void copyConfiguration();

    MCPSetupPanelModel m_model;
    std::shared_ptr<const LocaleServices> m_locale;
    UiTiming m_timing;

    QCheckBox* m_enabled = nullptr;
    QLabel* m_settingsLost = nullptr;
    QFormLayout* m_serverForm = nullptr;
    MCPStatusLabel* m_status = nullptr;
    QLabel* m_endpoint = nullptr;
    QLabel* m_lastRequest = nullptr;
    MCPProblemActions* m_problems = nullptr;
    FormSection* m_serverSection = nullptr;

    QLineEdit* m_port = nullptr;
    QPushButton* m_apply = nullptr;
    QWidget* m_portError = nullptr;
    QLabel* m_portErrorText = nullptr;
    QCheckBox* m_requireToken = nullptr;
    QLabel* m_requireTokenSubtitle = nullptr;
    QCheckBox* m_network = nullptr;
    MCPNetworkWarning* m_networkWarning = nullptr;
    QWidget* m_networkEndpoints = nullptr;
    QFormLayout* m_networkEndpointsForm = nullptr;
    std::vector<std::string> m_shownEndpoints;

    QFormLayout* m_clientForm = nullptr;
    QWidget* m_targetRow = nullptr;
    SegmentedControl* m_targets = nullptr;
    SegmentedControl* m_clients = nullptr;
    QLabel* m_instruction = nullptr;
    MCPConfigurationText* m_configuration = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_regenerate = nullptr;
    QWidget* m_copyFailed = nullptr;
    QLabel* m_tokenNote = nullptr;

    QMessageBox* m_confirmation = nullptr;
    Connection m_changed;
};

} // namespace vantorel
