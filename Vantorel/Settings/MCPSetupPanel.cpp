/*
 * Builds the settings controls for an MCP server as four stacked sections and keeps them in step
 * with m_model and its controller. The constructor creates the widgets, subscribes to the
 * controller and then calls render(), which relies on the pointers filled in by the section
 * builders. A user's event goes into m_model, and render() then writes the resulting state back to
 * the controls. Turning on network access or replacing the token can lead to a dialog from
 * showConfirmation(), whose answer arrives later and takes the same path through the model and
 * render().
 */
#include <Vantorel/Kit/SegmentedControl.h>
#include <Vantorel/Settings/FormSection.h>
#include <Vantorel/Settings/MCPConfigurationText.h>
#include <Vantorel/Settings/MCPNetworkWarning.h>
#include <Vantorel/Settings/MCPProblemActions.h>
#include <Vantorel/Settings/MCPSetupPanel.h>
#include <Vantorel/Settings/MCPStatusLabel.h>
#include <Vantorel/Settings/SettingsLabels.h>
#include <Vantorel/Settings/SymbolIcon.h>
#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelMCP/Setup/MCPClientSetup.h>
#include <VantorelModel/Screens/LocaleServices.h>

#include <QCheckBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace vantorel {

namespace {

using Target = MCPController::Target;

// Starts empty; the caller sets the text. Selection by mouse and keyboard lets a user copy a value
// such as an endpoint, which a plain label would not allow.
QLabel* monospacedSelectable(QWidget* parent) {
    QLabel* label = plainLabel({}, false, parent);
    label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

// A switch with its subtitle below it.
QWidget* toggleWithSubtitle(QCheckBox* toggle, QLabel* subtitle, QWidget* parent) {
    // Adding the toggle and the subtitle to this layout makes the box their parent, whatever
    // parent they were created with, so hiding or deleting the box takes both along.
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(toggle);
    makeSecondary(*subtitle, true);
    // The left margin of 24 sets the subtitle in from the edge of the switch above it, so it reads
    // as belonging to that switch.
    subtitle->setContentsMargins(24, 0, 0, 0);
    layout->addWidget(subtitle);
    return box;
}

} // namespace

// The controller pointer is copied into the model, not moved, because the body still needs it to
// subscribe. The clipboard and locale pointers are not used again here and can be moved.
MCPSetupPanel::MCPSetupPanel(std::shared_ptr<MCPController> mcp,
                             std::shared_ptr<Clipboard> clipboard,
                             std::shared_ptr<const LocaleServices> locale, UiTiming timing,
                             QWidget* parent)
    : QWidget(parent)
    , m_model(mcp, std::move(clipboard))
    , m_locale(std::move(locale))
    , m_timing(timing) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(14);
    // The four builders must run before the first render(), which dereferences the widgets they
    // create without checking for null. Their order here is the order on screen.
    layout->addWidget(makeServerSection());
    layout->addWidget(makeAccessSection());
    layout->addWidget(makeClientSection());
    layout->addWidget(makeTestSection());
    layout->addStretch(1);

    // The model takes in the change before render() reads it; the other way round, the controls
    // would show the state from before the change. Which property changed is ignored, since
    // render() refreshes the whole panel.
    m_changed = mcp->changed.connect([this](MCPController::Property) {
        m_model.controllerChanged();
        render();
    });
    render();
}

MCPSetupPanel::~MCPSetupPanel() = default;

QWidget* MCPSetupPanel::makeServerSection() {
    FormSection* section = new FormSection({}, this);
    // Kept as a member because render() hides whole rows of this form, label included, when there
    // is no lost-settings note or no last request.
    m_serverForm = section->form();
    m_enabled = new QCheckBox(qtText(MCPSetupPanelModel::enableTitle), section);
    m_enabled->setObjectName("enableServer");
    m_serverForm->addRow(m_enabled);
    m_settingsLost = plainLabel({}, true, section);
    m_settingsLost->setObjectName("settingsLostNote");
    makeSecondary(*m_settingsLost, true);
    m_serverForm->addRow(m_settingsLost);
    // This label and the problem row below each get their own share of the controller and follow
    // it themselves, which is why render() does not touch either of them.
    m_status = new MCPStatusLabel(m_model.mcp().shared_from_this(), section);
    m_serverForm->addRow(tr("Status"), m_status);
    m_endpoint = monospacedSelectable(section);
    m_endpoint->setObjectName("endpoint");
    m_serverForm->addRow(tr("Endpoint"), m_endpoint);
    m_lastRequest = plainLabel({}, false, section);
    m_lastRequest->setObjectName("lastRequest");
    m_serverForm->addRow(tr("Last request"), m_lastRequest);
    m_problems = new MCPProblemActions(m_model.mcp().shared_from_this(), section);
    m_serverForm->addRow(m_problems);
    m_serverSection = section;
    section->footer()->setObjectName("serverFootnote");

    // toggled also fires when code changes the box, so render() blocks signals around its own
    // setChecked(). The render() here puts the box back to the controller's actual state if that
    // differs from what was clicked.
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) {
        m_model.setEnabled(on);
        render();
    });
    return section;
}

QWidget* MCPSetupPanel::makeAccessSection() {
    FormSection* section = new FormSection(tr("Access"), this);
    QFormLayout* form = section->form();

    auto* portRow = new QWidget(section);
    auto* portLayout = new QHBoxLayout(portRow);
    portLayout->setContentsMargins(0, 0, 0, 0);
    m_port = new QLineEdit(portRow);
    m_port->setObjectName("port");
    m_port->setPlaceholderText(tr("Port"));
    m_port->setAccessibleName(tr("Port"));
    m_port->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_port->setFixedWidth(80);
    m_apply = new QPushButton(tr("Apply"), portRow);
    m_apply->setObjectName("applyPort");
    // Its room kept too: the row is as tall with it as without it.
    QSizePolicy applyKept = m_apply->sizePolicy();
    applyKept.setRetainSizeWhenHidden(true);
    m_apply->setSizePolicy(applyKept);
    portLayout->addWidget(m_port);
    portLayout->addWidget(m_apply);
    portLayout->addStretch(1);
    form->addRow(tr("Port"), portRow);
    // The error line comes and goes in room kept for it, so that a mistyped
    // port moves nothing below it (a form drops the rows it hides).
    auto* portErrorRoom = new QWidget(section);
    auto* roomLayout = new QVBoxLayout(portErrorRoom);
    roomLayout->setContentsMargins(0, 0, 0, 0);
    m_portError = makeErrorLine(m_portErrorText, portErrorRoom);
    m_portError->setObjectName("portError");
    // render() sets this text only when there is an error. An initial message gives the hidden
    // line a real height from the start, so the first error does not move the rows below.
    m_portErrorText->setText(qtText(MCPController::invalidPortText));
    QSizePolicy kept = m_portError->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    m_portError->setSizePolicy(kept);
    roomLayout->addWidget(m_portError);
    form->addRow(portErrorRoom);

    m_requireToken = new QCheckBox(qtText(MCPSetupPanelModel::requireTokenTitle), section);
    m_requireToken->setObjectName("requireToken");
    m_requireTokenSubtitle = plainLabel({}, true, section);
    form->addRow(toggleWithSubtitle(m_requireToken, m_requireTokenSubtitle, section));

    m_network = new QCheckBox(qtText(MCPSetupPanelModel::networkTitle), section);
    m_network->setObjectName("allowNetwork");
    form->addRow(toggleWithSubtitle(
        m_network, plainLabel(qtText(MCPSetupPanelModel::networkSubtitle), true, section),
        section));

    m_networkWarning = new MCPNetworkWarning(section);
    m_networkWarning->setObjectName("networkWarning");
    form->addRow(m_networkWarning);
    // The endpoints get a nested form of their own, so render() can remove and rebuild all of its
    // rows without disturbing the rest of the section.
    m_networkEndpoints = new QWidget(section);
    m_networkEndpointsForm = new QFormLayout(m_networkEndpoints);
    m_networkEndpointsForm->setContentsMargins(0, 0, 0, 0);
    form->addRow(m_networkEndpoints);
    section->setFooterText(qtText(MCPSetupPanelModel::accessFootnote));

    // textEdited reports the user's typing but not setText(), so text written by render() does not
    // come back here as an edit.
    connect(m_port, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model.setPortText(text.toStdString());
        render();
    });
    // Shared by Return and the Apply button. The field is read again first, so the port applied is
    // the one on screen even if the model's text was different.
    const auto apply = [this] {
        m_model.setPortText(m_port->text().toStdString());
        m_model.applyPort();
        render();
    };
    connect(m_port, &QLineEdit::returnPressed, this, apply);
    connect(m_apply, &QPushButton::clicked, this, apply);
    connect(m_requireToken, &QCheckBox::toggled, this, [this](bool on) {
        m_model.setRequiresToken(on);
        render();
    });
    // The model decides whether the change needs a confirmation. If it does, the dialog opens
    // without waiting for an answer, and render() then sets the box from networkOn() rather than
    // from the click.
    connect(m_network, &QCheckBox::toggled, this, [this](bool on) {
        m_model.setNetworkAccess(on);
        if (m_model.state().confirmsNetwork)
            showConfirmation(true);
        render();
    });
    return section;
}

QWidget* MCPSetupPanel::makeClientSection() {
    FormSection* section = new FormSection(tr("Connect a client"), this);
    QFormLayout* form = section->form();
    m_clientForm = form;

    QStringList targets;
    // The segments follow the order of the enum table. A chosen index is later looked up in
    // allCases<Target>(), and render() casts the enum value back to an index, so these orders must
    // agree: index 1 has to mean the same target in all three.
    for (const auto& entry : EnumTable<Target>::entries)
        targets << qtText(entry.raw);
    // The picker and its stretch sit in one widget so that render() can show or hide the form row
    // by naming that widget.
    m_targetRow = new QWidget(section);
    auto* targetLayout = new QHBoxLayout(m_targetRow);
    targetLayout->setContentsMargins(0, 0, 0, 0);
    m_targets = new SegmentedControl(targets, m_targetRow);
    m_targets->setObjectName("targetPicker");
    m_targets->setAccessibleName(tr("Agent runs on"));
    targetLayout->addWidget(m_targets);
    targetLayout->addStretch(1);
    form->addRow(tr("Agent runs on"), m_targetRow);

    QStringList clients;
    // The same rule as for the targets applies: table order, allCases<MCPClient>() and the numeric
    // enum values must match.
    for (const auto& entry : EnumTable<MCPClient>::entries)
        clients << qtText(entry.raw);
    auto* clientRow = new QWidget(section);
    auto* clientLayout = new QHBoxLayout(clientRow);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    m_clients = new SegmentedControl(clients, clientRow);
    m_clients->setObjectName("clientPicker");
    m_clients->setAccessibleName(tr("Client"));
    clientLayout->addWidget(m_clients);
    clientLayout->addStretch(1);
    form->addRow(tr("Client"), clientRow);

    // The snippet and the rows around it change their wrapped height with
    // the client and the token: under the form.
    QVBoxLayout* below = section->belowForm();
    m_instruction = plainLabel({}, true, section);
    m_instruction->setObjectName("instruction");
    makeSecondary(*m_instruction, true);
    below->addWidget(m_instruction);
    m_configuration = new MCPConfigurationText(section);
    below->addWidget(m_configuration);

    auto* copyRow = new QWidget(section);
    auto* copyLayout = new QHBoxLayout(copyRow);
    copyLayout->setContentsMargins(0, 0, 0, 0);
    m_copy = new QPushButton(copyRow);
    m_copy->setObjectName("copyConfiguration");
    m_regenerate = new QPushButton(qtText(MCPSetupPanelModel::regenerateButtonTitle), copyRow);
    m_regenerate->setObjectName("regenerateToken");
    copyLayout->addWidget(m_copy);
    copyLayout->addStretch(1);
    copyLayout->addWidget(m_regenerate);
    below->addWidget(copyRow);
    // A local pointer is enough for the label: its text is set once below, and render() only shows
    // or hides the row that contains it.
    QLabel* copyFailedText = nullptr;
    m_copyFailed = makeErrorLine(copyFailedText, section);
    m_copyFailed->setObjectName("copyFailed");
    copyFailedText->setText(qtText(MCPSetupPanelModel::copyFailedText));
    below->addWidget(m_copyFailed);
    m_tokenNote = plainLabel(qtText(MCPSetupPanelModel::tokenNote), true, section);
    m_tokenNote->setObjectName("tokenNote");
    makeSecondary(*m_tokenNote, true);
    below->addWidget(m_tokenNote);

    // The id is used directly as an array index, so it has to lie between 0 and the number of
    // targets minus one. render() blocks this signal while it sets the picker itself.
    connect(m_targets, &SegmentedControl::currentIndexChanged, this, [this](int id) {
        m_model.setTarget(allCases<Target>()[static_cast<std::size_t>(id)]);
        render();
    });
    connect(m_clients, &SegmentedControl::currentIndexChanged, this, [this](int id) {
        m_model.setClient(allCases<MCPClient>()[static_cast<std::size_t>(id)]);
        render();
    });
    connect(m_copy, &QPushButton::clicked, this, [this] { copyConfiguration(); });
    // Pressing the button only asks. The model's confirmRegenerate() is called from the dialog's
    // handler, after the user has agreed.
    connect(m_regenerate, &QPushButton::clicked, this, [this] {
        m_model.askToRegenerate();
        showConfirmation(false);
    });
    return section;
}

// These texts are set once while the panel is built; render() does not update them, so a prompt
// that came to depend on changing state would need a member pointer and a line there.
QWidget* MCPSetupPanel::makeTestSection() {
    FormSection* section = new FormSection(tr("Test the connection"), this);
    QLabel* prompt = plainLabel(qtText(m_model.testPrompt()), true, section);
    prompt->setObjectName("testPrompt");
    prompt->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    makeCallout(*prompt);
    section->form()->addRow(prompt);
    QLabel* note = plainLabel(qtText(MCPSetupPanelModel::testPromptNote), true, section);
    makeSecondary(*note, true);
    section->form()->addRow(note);
    return section;
}

// Opens the dialog for network access when network is true, otherwise the one for a new token, and
// returns at once. While one is open, further calls do nothing, so two questions cannot overlap.
void MCPSetupPanel::showConfirmation(bool network) {
    if (m_confirmation)
        return;
    auto* box = new QMessageBox(this);
    box->setIcon(QMessageBox::Warning);
    box->setWindowModality(Qt::WindowModal);
    // The box deletes itself once closed, so m_confirmation must be cleared in the finished
    // handler; otherwise it would dangle and block later confirmations.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* action = nullptr;
    if (network) {
        box->setText(qtText(MCPSetupPanelModel::networkConfirmationTitle));
        box->setInformativeText(qtText(m_model.networkConfirmationMessage()));
        action = box->addButton(qtText(MCPSetupPanelModel::networkConfirmationAction),
                                QMessageBox::AcceptRole);
    } else {
        box->setText(qtText(MCPSetupPanelModel::regenerateConfirmationTitle));
        box->setInformativeText(qtText(MCPSetupPanelModel::regenerateConfirmationMessage));
        action = box->addButton(qtText(MCPSetupPanelModel::regenerateConfirmationAction),
                                QMessageBox::DestructiveRole);
    }
    action->setObjectName("confirmAction");
    makePlainText(*box);
    box->addButton(QMessageBox::Cancel)->setObjectName("cancelAction");
    // Cancel is the default button, so pressing Return straight away does not confirm.
    box->setDefaultButton(QMessageBox::Cancel);
    m_confirmation = box;
    // Asynchronous: a nested event loop would let a model update destroy
    // what the dialog's answer then touches.
    connect(box, &QMessageBox::finished, this, [this, box, action, network] {
        // Only a click on the action button counts as consent. Cancel, Escape or closing the box
        // leaves a different button or none as the clicked one, and so ends in the cancel branch.
        const bool confirmed = box->clickedButton() == action;
        m_confirmation = nullptr;
        if (network)
            confirmed ? m_model.confirmNetwork() : m_model.cancelNetwork();
        else
            confirmed ? m_model.confirmRegenerate() : m_model.cancelRegenerate();
        // The answer may have changed the model, and after a refusal the network box must show the
        // unchanged state, so the panel is drawn again in both cases.
        render();
    });
    box->open();
}

// The model does the copying and calls back when it has a result. The callback draws that result
// at once and starts a timer of m_timing.copyMark, after which the model drops its mark and the
// panel is drawn again.
void MCPSetupPanel::copyConfiguration() {
    // The model drops its completion with the panel.
    m_model.copyConfiguration([this] {
        // Every press has its own reset, so an earlier one may end a later
        // mark early; the context object drops it with the panel.
        QTimer::singleShot(m_timing.copyMark, this, [this] {
            m_model.copyMarkExpired();
            render();
        });
        render();
    });
}

// Writes the current state of the controller and the model into the controls. It can be called at
// any time after construction and as often as needed, because it changes no model state and blocks
// the signals that would otherwise come back as user events.
void MCPSetupPanel::render() {
    const MCPController& mcp = m_model.mcp();
    const MCPSetupPanelModel::State& state = m_model.state();
    const bool networkOn = m_model.networkOn();

    {
        const QSignalBlocker blocker(m_enabled);
        m_enabled->setChecked(mcp.isEnabled());
    }
    const std::optional<std::string> settingsLost = mcp.settingsLostNote();
    m_settingsLost->setText(settingsLost ? qtText(*settingsLost) : QString());
    m_serverForm->setRowVisible(m_settingsLost, settingsLost.has_value());
    m_endpoint->setText(qtText(m_model.endpointText()));
    // Without locale services the time of the last request cannot be put into words, so the row is
    // hidden just as it is when there is no request to show.
    const std::optional<std::string> lastRequest =
        m_locale ? m_model.lastRequestText(*m_locale) : std::nullopt;
    m_lastRequest->setText(lastRequest ? qtText(*lastRequest) : QString());
    m_serverForm->setRowVisible(m_lastRequest, lastRequest.has_value());
    m_serverSection->setFooterText(qtText(MCPSetupPanelModel::serverFootnote(mcp.policy())));

    // setText() moves the cursor to the end and clears the selection and undo history, so the
    // field is left alone while it already holds the model's text. Without this check, typing in
    // the middle of the port would throw the cursor to the end.
    if (m_port->text().toStdString() != state.portText) {
        const QSignalBlocker blocker(m_port);
        m_port->setText(qtText(state.portText));
    }
    m_apply->setVisible(m_model.showsApply());
    m_portError->setVisible(state.portError.has_value());
    // Hidden, the line keeps its last text, so the room kept is a message's.
    if (state.portError)
        m_portErrorText->setText(qtText(*state.portError));

    // Whether the switch is on, whether it can be changed and its subtitle come from one value, so
    // the three agree with each other.
    const MCPSetupPanelModel::Toggle token = m_model.tokenToggle();
    {
        const QSignalBlocker blocker(m_requireToken);
        m_requireToken->setChecked(token.on);
    }
    m_requireToken->setEnabled(token.enabled);
    m_requireTokenSubtitle->setText(qtText(token.subtitle));
    {
        // Off until confirmed: the pending confirmation does not turn it on.
        const QSignalBlocker blocker(m_network);
        m_network->setChecked(networkOn);
    }
    m_networkWarning->setVisible(networkOn);
    // With network access off the list is empty, which makes the comparison below remove any rows
    // left from before.
    const std::vector<std::string> endpoints =
        networkOn ? mcp.networkEndpoints() : std::vector<std::string>{};
    // Rows are rebuilt only when the list differs from the one shown, so an unrelated change does
    // not destroy a label in which the user has selected text. Both the list and the form start
    // out empty, so they agree before the first pass.
    if (endpoints != m_shownEndpoints) {
        // removeRow() also deletes the row's label and value widgets. Each pass shortens the form
        // by one, so removing row 0 repeatedly empties it.
        while (m_networkEndpointsForm->rowCount() > 0)
            m_networkEndpointsForm->removeRow(0);
        for (const std::string& endpoint : endpoints) {
            QLabel* value = monospacedSelectable(m_networkEndpoints);
            value->setText(qtText(endpoint));
            value->setObjectName("networkEndpoint");
            m_networkEndpointsForm->addRow(tr("From another device"), value);
        }
        m_shownEndpoints = endpoints;
    }
    m_networkEndpoints->setVisible(!endpoints.empty());

    // Where the agent runs is a choice only while other devices can reach the server, so the row
    // is hidden when network access is off.
    m_clientForm->setRowVisible(m_targetRow, networkOn);
    {
        const QSignalBlocker targets(m_targets);
        const QSignalBlocker clients(m_clients);
        // The casts rely on enum values that count up from 0 in the order of the segments.
        m_targets->setCurrentIndex(static_cast<int>(state.target));
        m_clients->setCurrentIndex(static_cast<int>(state.client));
    }
    m_instruction->setText(qtText(MCPClientSetup::instructions(state.client)));
    // The box receives the display form of the configuration along with whether the token is
    // hidden in it; the text to be copied is left to the model.
    m_configuration->setContent(m_model.displayedConfiguration(), m_model.hidesToken());
    m_configuration->setEnabled(m_model.offersConfiguration());
    m_copy->setText(qtText(m_model.copyButtonTitle()));
    m_copy->setEnabled(m_model.offersConfiguration());
    // The button for a new token and the note about it make sense only while the controller
    // requires one, so both follow the same condition.
    m_regenerate->setVisible(mcp.requiresToken());
    m_copyFailed->setVisible(state.copyFailed);
    m_tokenNote->setVisible(mcp.requiresToken());
}

} // namespace vantorel
