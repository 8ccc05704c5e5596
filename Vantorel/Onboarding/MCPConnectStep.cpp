/*
 * Builds the step that connects an MCP client: a status box, the configuration to copy, a test
 * prompt and the buttons to skip or continue. The constructor lays out widgets that are largely
 * empty, and render() fills them from m_model. A change in the controller, a choice of client,
 * typing in the website field, the end of a copy, the expiry of a copied mark and a show event all
 * lead back to render(). It also notices when the connection comes or goes and starts or stops
 * m_advance, which emits agentConnected() just as the Continue button does. The website's text
 * lives in its field and is read from there whenever the prompt is made.
 */
#include <Vantorel/Kit/BusySpinner.h>
#include <Vantorel/Kit/DefaultAction.h>
#include <Vantorel/Kit/SegmentedControl.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Onboarding/MCPConnectStep.h>
#include <Vantorel/Settings/MCPConfigurationText.h>
#include <Vantorel/Settings/MCPProblemActions.h>
#include <Vantorel/Settings/SettingsLabels.h>
#include <Vantorel/Settings/SymbolIcon.h>
#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelMCP/Setup/MCPClientSetup.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vantorel {

namespace {

QLabel* headline(std::string_view text, QWidget* parent) {
    QLabel* label = plainLabel(qtText(text), false, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The margins are zeroed because these boxes are nested: the style's default margins would add up
// and indent the inner ones. The box owns the layout from its construction on.
QVBoxLayout* stack(QWidget* box, int spacing) {
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

// The controller is copied into the model rather than moved, since the body still needs it for the
// problem row, the change connection and the first render. The clipboard is not used again and is
// moved.
MCPConnectStep::MCPConnectStep(std::shared_ptr<MCPController> mcp,
                               std::shared_ptr<Clipboard> clipboard, UiTiming timing,
                               bool afterAudit, const QString& site, QWidget* parent)
    : QWidget(parent)
    , m_model(mcp, std::move(clipboard), afterAudit)
    , m_timing(timing) {
    QVBoxLayout* layout = stack(this, 22);

    // Header.
    auto* header = new QWidget(this);
    QVBoxLayout* headerLayout = stack(header, 8);
    m_title = plainLabel({}, true, header);
    m_title->setObjectName("title");
    QFont titleFont = m_title->font();
    // Half as large again as the label's own font: 12 pt becomes 18 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_description = plainLabel({}, true, header);
    m_description->setObjectName("description");
    makeSecondary(*m_description);
    headerLayout->addWidget(m_title);
    headerLayout->addWidget(m_description);
    layout->addWidget(header);

    // Status box.
    auto* box = new QFrame(this);
    box->setObjectName("statusBox");
    // The selector names this one box. A bare border rule would pass down to the widgets inside it
    // and frame each label as well.
    box->setStyleSheet("#statusBox { border: 1px solid palette(mid); border-radius: 8px; }");
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(14, 14, 14, 14);
    boxLayout->setSpacing(8);
    m_statusRow = new QWidget(box);
    auto* statusLayout = new QHBoxLayout(m_statusRow);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(10);
    m_statusIcon = new QLabel(m_statusRow);
    m_statusIcon->setObjectName("statusIcon");
    // The spinner and the icon stand side by side in the row, but render() shows exactly one of
    // them, so they appear to share one place.
    m_spinner = new BusySpinner(m_statusRow, 16);
    m_spinner->setObjectName("statusSpinner");
    statusLayout->addWidget(m_spinner, 0, Qt::AlignTop);
    auto* statusTexts = new QWidget(m_statusRow);
    QVBoxLayout* textsLayout = stack(statusTexts, 2);
    m_statusTitle = headline({}, statusTexts);
    m_statusTitle->setObjectName("statusTitle");
    m_statusDetail = plainLabel({}, true, statusTexts);
    m_statusDetail->setObjectName("statusDetail");
    makeSecondary(*m_statusDetail);
    textsLayout->addWidget(m_statusTitle);
    textsLayout->addWidget(m_statusDetail);
    statusLayout->addWidget(m_statusIcon, 0, Qt::AlignTop);
    statusLayout->addWidget(statusTexts, 1);
    boxLayout->addWidget(m_statusRow);
    // The status above says what is wrong; the row offers only its fix.
    m_problems = new MCPProblemActions(mcp, box);
    m_problems->setShowsMessage(false);
    boxLayout->addWidget(m_problems);
    layout->addWidget(box);

    // The screen's first step: the set-up text.
    auto* step1 = new QWidget(this);
    QVBoxLayout* step1Layout = stack(step1, 10);
    step1Layout->addWidget(headline(MCPConnectStepModel::step1Title, step1));
    // The picker's index stands for a client in three places: the order of this table, the
    // position in allCases() when the user picks, and the enumerator's value when render() sets
    // the index. The three must agree: if the third label is picked, allCases()[2] must be that
    // client and its value must be 2, or the picker jumps to another segment.
    QStringList clients;
    for (const auto& entry : EnumTable<MCPClient>::entries)
        clients << qtText(entry.raw);
    auto* clientRow = new QHBoxLayout;
    m_clients = new SegmentedControl(clients, step1);
    m_clients->setObjectName("clientPicker");
    m_clients->setAccessibleName(tr("Client"));
    clientRow->addWidget(m_clients);
    clientRow->addStretch(1);
    step1Layout->addLayout(clientRow);
    m_instruction = plainLabel({}, true, step1);
    m_instruction->setObjectName("instruction");
    makeSecondary(*m_instruction);
    step1Layout->addWidget(m_instruction);
    m_configuration = new MCPConfigurationText(step1);
    step1Layout->addWidget(m_configuration);
    auto* copyRow = new QHBoxLayout;
    // Created without a text: render() sets it, as the title depends on the model's state.
    m_copy = new QPushButton(step1);
    m_copy->setObjectName("copyConfiguration");
    m_tokenNote = plainLabel(qtText(MCPConnectStepModel::tokenNote), true, step1);
    m_tokenNote->setObjectName("tokenNote");
    makeSecondary(*m_tokenNote, true);
    // The button keeps the size its text asks for, and the note beside it, with stretch 1, takes
    // the rest of the row.
    m_copy->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    copyRow->addWidget(m_copy, 0, Qt::AlignLeft);
    copyRow->addWidget(m_tokenNote, 1);
    step1Layout->addLayout(copyRow);
    // Filled in by makeErrorLine(), which returns the whole line and hands back its label here.
    // The text is fixed; render() only shows or hides the line.
    QLabel* copyFailedText = nullptr;
    m_copyFailed = makeErrorLine(copyFailedText, step1);
    m_copyFailed->setObjectName("copyFailed");
    copyFailedText->setText(qtText(MCPConnectStepModel::copyFailedText));
    step1Layout->addWidget(m_copyFailed);
    m_hint = plainLabel({}, true, step1);
    m_hint->setObjectName("verificationHint");
    makeSecondary(*m_hint, true);
    step1Layout->addWidget(m_hint);
    layout->addWidget(step1);

    // Its second step: the test prompt.
    auto* step2 = new QWidget(this);
    QVBoxLayout* step2Layout = stack(step2, 10);
    step2Layout->addWidget(headline(MCPConnectStepModel::step2Title, step2));
    // The initial text goes in before any signal is connected, so it is not reported as an edit.
    m_site = new QLineEdit(site, step2);
    m_site->setObjectName("site");
    m_site->setAccessibleName(qtText(MCPConnectStepModel::siteFieldTitle));
    m_site->setPlaceholderText(qtText(MCPConnectStepModel::sitePlaceholder()));
    step2Layout->addWidget(m_site);
    auto* promptBox = new QFrame(step2);
    promptBox->setObjectName("promptBox");
    promptBox->setStyleSheet(
        "#promptBox { background: palette(alternate-base); border-radius: 6px; }");
    auto* promptLayout = new QVBoxLayout(promptBox);
    promptLayout->setContentsMargins(10, 10, 10, 10);
    m_prompt = plainLabel({}, true, promptBox);
    m_prompt->setObjectName("testPrompt");
    m_prompt->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    promptLayout->addWidget(m_prompt);
    step2Layout->addWidget(promptBox);
    auto* promptRow = new QHBoxLayout;
    m_copyPrompt = new QPushButton(step2);
    m_copyPrompt->setObjectName("copyPrompt");
    QLabel* promptNote = plainLabel(qtText(MCPConnectStepModel::promptNote), true, step2);
    makeSecondary(*promptNote, true);
    m_copyPrompt->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    promptRow->addWidget(m_copyPrompt);
    promptRow->addWidget(promptNote, 1);
    step2Layout->addLayout(promptRow);
    layout->addWidget(step2);

    // Skip and continue.
    auto* endRow = new QHBoxLayout;
    m_skip = new QPushButton(this);
    m_skip->setObjectName("skip");
    m_continue = new QPushButton(qtText(MCPConnectStepModel::continueTitle), this);
    m_continue->setObjectName("continue");
    Theme::applyButtonStyle(*m_continue, Theme::ButtonStyle::prominent);
    endRow->addWidget(m_skip);
    endRow->addStretch(1);
    endRow->addWidget(m_continue);
    layout->addLayout(endRow);
    layout->addStretch(1);

    // The model is told first, then everything that depends on the client (instruction,
    // configuration, hint) is drawn again in one pass.
    connect(m_clients, &SegmentedControl::currentIndexChanged, this, [this](int id) {
        m_model.setClient(allCases<MCPClient>()[static_cast<std::size_t>(id)]);
        render();
    });
    connect(m_copy, &QPushButton::clicked, this, [this] { copyConfiguration(); });
    connect(m_copyPrompt, &QPushButton::clicked, this, [this] { copyPrompt(); });
    // textEdited comes from the user's edits and not from setText(), so a text put in by setSite()
    // is not sent back out as siteEdited().
    connect(m_site, &QLineEdit::textEdited, this, [this](const QString& text) {
        render();
        emit siteEdited(text);
    });
    // The step changes no page itself; it reports through skipped() and agentConnected() and
    // leaves the move to the receiver.
    connect(m_skip, &QPushButton::clicked, this, [this] { emit skipped(); });
    connect(m_continue, &QPushButton::clicked, this, [this] { emit agentConnected(); });
    // Return runs the default button (Continue once connected, else the
    // copy) unless another button has focus; in the website field it copies
    // the prompt made from what was typed there.
    m_defaultAction = new DefaultAction(this, m_copy);
    m_defaultAction->addSubmitField(m_site, [this] { copyPrompt(); });

    // Single shot, so one start gives at most one advance; render() starts it again for a new
    // connection.
    m_advance.setSingleShot(true);
    m_advance.setInterval(m_timing.autoAdvance);
    connect(&m_advance, &QTimer::timeout, this, [this] {
        // Asked again when the time is up, so that a connection lost in the meantime does not move
        // the user on.
        if (m_model.isConnected())
            emit agentConnected();
    });

    // Any property leads to a full render, with no filter to keep up to date. This must stay below
    // the widgets and m_defaultAction, which render() uses unchecked, and above prepareServer(),
    // so that a change signalled during that call is not missed.
    m_changed = mcp->changed.connect([this](MCPController::Property) { render(); });
    m_model.prepareServer();
    render();
}

QString MCPConnectStep::site() const {
    return m_site->text();
}

void MCPConnectStep::setSite(const QString& site) {
    // Setting the same text again would still move the cursor to the end and clear the undo
    // history, so an equal value leaves the field alone.
    if (m_site->text() != site)
        m_site->setText(site);
    render();
}

// Null when the default action's current button is not a QPushButton.
QPushButton* MCPConnectStep::defaultButton() const {
    return qobject_cast<QPushButton*>(m_defaultAction->button());
}

// Runs at each show, on top of the call in the constructor, so coming back to the step prepares
// the server again and draws the current state.
void MCPConnectStep::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_model.prepareServer();
    render();
}

void MCPConnectStep::copyConfiguration() {
    // The model drops its completion with the step.
    m_model.copyConfiguration([this](bool copied) {
        // Only a successful copy has a mark to expire. After a failure no timer is started, and
        // the render below shows the error line from state.copyFailed.
        if (copied) {
            // Each copy resets its own mark; the context object drops it with the step.
            QTimer::singleShot(m_timing.copyMark, this, [this] {
                m_model.configurationMarkExpired();
                render();
            });
        }
        render();
    });
}

// Reached from the button and from Return in the website field. The field is read at that moment,
// the same source render() uses, so what is copied matches the prompt on screen.
void MCPConnectStep::copyPrompt() {
    m_model.copyPrompt(m_site->text().toStdString());
    QTimer::singleShot(m_timing.copyMark, this, [this] {
        m_model.promptMarkExpired();
        render();
    });
    render();
}

// Draws the whole step from the model, so callers need not know what changed and may call it as
// often as they like. The website field is read but never written here, which leaves the cursor
// alone while the user types.
void MCPConnectStep::render() {
    const MCPConnectStepModel::State& state = m_model.state();
    const MCPConnectionStatus status = m_model.status();
    const bool connected = status.isConnected();

    m_title->setText(qtText(m_model.title()));
    m_description->setText(qtText(m_model.description()));
    const std::optional<TintedSymbol> icon = MCPConnectStepModel::statusIcon(status);
    // Without an icon the label keeps its old pixmap, which does no harm as the label is hidden
    // below.
    if (icon)
        setSymbol(*m_statusIcon, *icon, 18);
    // Waiting or starting: the spinner in the symbol's place.
    m_statusIcon->setVisible(icon.has_value());
    m_spinner->setVisible(!icon);
    m_statusTitle->setText(qtText(status.title()));
    m_statusDetail->setText(qtText(status.detail()));
    // Joins both texts into one name for assistive tools: a title "A" with a detail "B" gives "A.
    // B".
    m_statusRow->setAccessibleName(m_statusTitle->text() + QStringLiteral(". ") +
                                   m_statusDetail->text());

    {
        // Setting the index may emit currentIndexChanged, whose handler calls render(); the
        // blocker keeps this method from entering itself.
        const QSignalBlocker blocker(m_clients);
        m_clients->setCurrentIndex(static_cast<int>(state.client));
    }
    m_instruction->setText(qtText(MCPClientSetup::instructions(state.client)));
    m_configuration->setContent(m_model.displayedConfiguration(), m_model.requiresToken());
    m_configuration->setEnabled(m_model.offersConfiguration());
    m_copy->setText(qtText(m_model.copyConfigurationTitle()));
    m_copy->setEnabled(m_model.canCopyConfiguration());
    const bool copyIsDefault = m_model.copyIsDefault();
    // The dynamic property remembers which style was applied last, so the style is not set again
    // on every keystroke. Before the first change it is unset and reads as false, which matches a
    // fresh standard button.
    if (m_copy->property("prominent").toBool() != copyIsDefault) {
        // Prominent while it is the default button; Continue takes over once connected.
        m_copy->setProperty("prominent", copyIsDefault);
        Theme::applyButtonStyle(*m_copy, copyIsDefault ? Theme::ButtonStyle::prominent
                                                       : Theme::ButtonStyle::standard);
    }
    m_tokenNote->setVisible(m_model.requiresToken());
    m_copyFailed->setVisible(state.copyFailed);
    m_hint->setText(qtText(MCPClientSetup::verificationHint(state.client)));

    // Made from the field's present text, so the prompt follows each typed character.
    m_prompt->setText(qtText(m_model.testPrompt(m_site->text().toStdString())));
    m_copyPrompt->setText(qtText(m_model.copyPromptTitle()));
    m_skip->setText(qtText(m_model.skipTitle()));
    // Made visible before the block below gives it the focus, as a hidden button could not take it
    // at once.
    m_continue->setVisible(connected);
    m_defaultAction->setButton(connected ? m_continue : m_copy);

    // The advance restarts whenever the connection comes, and stops when it goes.
    if (connected != m_wasConnected) {
        m_wasConnected = connected;
        if (connected) {
            m_advance.start();
            // What Return presses now has the focus too, unless the user is
            // typing in the website field.
            if (window()->focusWidget() != m_site)
                m_continue->setFocus(Qt::OtherFocusReason);
        } else {
            // Cancels the pending advance; by now Continue is hidden again and Return is back with
            // the copy button.
            m_advance.stop();
        }
    }
}

} // namespace vantorel
