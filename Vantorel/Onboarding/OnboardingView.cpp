/*
 * Builds the onboarding's steps one at a time in a centred column and swaps them as the rules move
 * on. A press or a callback changes OnboardingModel first; stepChanged then compares the flow's
 * step with m_shown and, when they differ, lets build() drop the old content and make the new. The
 * make functions leave guarded pointers to the widgets that need later updates and name the one
 * that gets the focus. Errors and audit progress arrive through modelChanged without a change of
 * step and reach those widgets in place. The finished step builds nothing and completes
 * onboarding.
 */
#include <Vantorel/Kit/BrandMark.h>
#include <Vantorel/Kit/DefaultAction.h>
#include <Vantorel/Kit/LinkButton.h>
#include <Vantorel/Kit/ScanProgressPanel.h>
#include <Vantorel/Kit/StatTile.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Onboarding/MCPConnectStep.h>
#include <Vantorel/Onboarding/OnboardingView.h>
#include <Vantorel/Screens/Overview/JavaScriptDependencyBanner.h>
#include <Vantorel/Screens/Overview/StartHereCard.h>
#include <Vantorel/Settings/SettingsLabels.h>
#include <Vantorel/Settings/SymbolIcon.h>
#include <Vantorel/Shell/ScanAddressForm.h>
#include <VantorelModel/Screens/StartHereCardViewModel.h>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantorel {

namespace {

using Step = OnboardingFlow::Step;

// The weight is changed on a local copy of the style's font, so other labels of the same style
// keep theirs.
QLabel* titled(const QString& text, Theme::TextStyle style, bool semibold, QWidget* parent) {
    QLabel* label = plainLabel(text, true, parent);
    QFont font = Theme::font(style);
    if (semibold)
        font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

QPushButton* prominent(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    Theme::applyButtonStyle(*button, Theme::ButtonStyle::prominent);
    return button;
}

} // namespace

// The rules are made from m_services, not from the parameter, which has been moved from by then.
// This relies on m_services being declared before m_rules in the class.
OnboardingView::OnboardingView(ScreenServices services, QWidget* parent)
    : ContainerScrollArea(parent)
    , m_services(std::move(services))
    , m_rules(std::make_unique<OnboardingModel>(m_services.model)) {
    setFrameShape(QFrame::NoFrame);
    // A bar only for a step taller than the window: the short ones show none.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* page = new QWidget(this);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(32, 32, 32, 32);
    // This stretch and the one at the end share spare height equally, which centres the column. In
    // a low window they shrink to nothing, and the margin of 32 plus the spacing of 24 still keep
    // 56 above and below it.
    pageLayout->addStretch(1);
    pageLayout->addSpacing(24);
    m_column = new QWidget(page);
    m_column->setMaximumWidth(600);
    auto* columnLayout = new QVBoxLayout(m_column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    // The column takes the width up to its maximum, centred.
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // With 1000 to share, the factors 1, 100 and 1 would give the column about 980. Its maximum
    // stops it at 600, and the two stretches take 200 each.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_column, 100);
    row->addStretch(1);
    pageLayout->addLayout(row);
    pageLayout->addSpacing(24);
    pageLayout->addStretch(1);
    setWidget(page);

    // Connected before the first build: until a step has set them, the pointers modelChanged tests
    // are null and a change does nothing.
    m_changed = m_services.model->changed.connect(
        [this](AppModel::Property property) { modelChanged(property); });
    // Recorded along with the first build, so that the first stepChanged compares against what is
    // really on screen.
    m_shown = m_rules->flow().step;
    build();
}

OnboardingView::~OnboardingView() = default;

// May be called when nothing has moved: an unchanged step returns early, which keeps the content
// with its typed text and focus.
void OnboardingView::stepChanged() {
    // A copy, so that the scan ID read below stays valid even if the flow moves on in the
    // meantime.
    const Step step = m_rules->flow().step;
    if (step == m_shown)
        return;
    // Set before the calls below, so that one of them leading back here for the same step ends at
    // the check above.
    m_shown = step;
    if (std::holds_alternative<Step::Finished>(step.value)) {
        dropContent();
        // The root view replaces the onboarding once the flag is stored.
        m_rules->completeOnboarding();
        return;
    }
    // The audit's content goes up before its wait starts. Should the wait call back at once,
    // stepChanged finds the audit recorded as shown and replaces it; in the other order the older
    // step would be built last.
    build();
    if (const auto* audit = std::get_if<Step::Audit>(&step.value)) {
        // The wait can outlast this view. The guarded pointer is null by then, and the callback
        // does nothing.
        QPointer<OnboardingView> self(this);
        m_rules->waitForFirstAudit(audit->scanID, [self] {
            if (self)
                self->stepChanged();
        });
    }
}

// Leaves m_errorRow, m_errorText, m_start and m_progress alone: they are guarded pointers and
// become null when the old content is really deleted, which is after this returns.
void OnboardingView::dropContent() {
    m_initialFocus = nullptr;
    // Later: the press that changed the step may come from a button inside it.
    if (m_content) {
        // Deletion waits for the event loop. Hidden, the old content takes no room in the column
        // beside the new one meanwhile.
        m_content->hide();
        m_content->deleteLater();
        // Cleared by hand, since the guarded pointer would still point to the old content until
        // the deletion happens.
        m_content = nullptr;
    }
}

void OnboardingView::build() {
    // Has to come before the make functions: they set m_initialFocus for the new step, and
    // dropping afterwards would clear it again.
    dropContent();
    const Step& step = m_rules->flow().step;
    QWidget* content = std::visit(
        [this](const auto& value) -> QWidget* {
            using T = std::decay_t<decltype(value)>;
            // The step's type picks the function at compile time. A type not listed gets a blank
            // widget, so the code after the visit always has content to add and show.
            if constexpr (std::is_same_v<T, Step::Welcome>)
                return makeWelcome();
            else if constexpr (std::is_same_v<T, Step::ConnectAgent>)
                return makeConnect();
            else if constexpr (std::is_same_v<T, Step::AddWebsite>)
                return makeAddWebsite();
            else if constexpr (std::is_same_v<T, Step::Audit>)
                return makeAudit(value.scanID);
            else if constexpr (std::is_same_v<T, Step::Complete>)
                return makeCompletion(value.scanID);
            else
                return new QWidget(m_column);
        },
        step.value);
    content->setObjectName("stepContent");
    m_column->layout()->addWidget(content);
    m_content = content;
    // Shown now rather than on the next turn, so that what is typed at once
    // lands in the first field.
    content->show();
    // A step that names no widget, as the audit does, or names a disabled one, makes no claim on
    // the focus.
    if (m_initialFocus && m_initialFocus->isEnabled())
        m_initialFocus->setFocus();
    // Each step fades in.
    if (m_services.timing.fade.count() > 0) {
        // A fade time of zero skips the effect altogether, and the content appears at full
        // opacity.
        auto* effect = new QGraphicsOpacityEffect(content);
        content->setGraphicsEffect(effect);
        // The animation is a child of the content, which also owns the effect, so dropping a step
        // halfway through its fade takes both with it.
        auto* fade = new QPropertyAnimation(effect, "opacity", content);
        fade->setDuration(static_cast<int>(m_services.timing.fade.count()));
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        // Slow at both ends: a quarter of the way through the time the opacity is 2 × 0.25² =
        // 0.125, at half time 0.5, at three quarters 0.875.
        fade->setEasingCurve(QEasingCurve::InOutQuad);
        // Without the effect afterwards: it would repaint every frame through a pixmap.
        connect(fade, &QPropertyAnimation::finished, content,
                [content] { content->setGraphicsEffect(nullptr); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

QWidget* OnboardingView::makeWelcome() {
    auto* box = new QWidget(m_column);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    layout->addWidget(new BrandMark(80, box), 0, Qt::AlignHCenter);
    QLabel* name = titled(tr("Vantorel"), Theme::TextStyle::largeTitle, true, box);
    name->setAlignment(Qt::AlignHCenter);
    layout->addWidget(name);
    QLabel* lead = titled(tr("Find and fix SEO issues on your websites."), Theme::TextStyle::title3,
                          false, box);
    lead->setAlignment(Qt::AlignHCenter);
    layout->addWidget(lead);
    QLabel* text = plainLabel(tr("Vantorel runs a local MCP server, so Claude Code or Codex can "
                                 "scan your site, read the issues, fix them in your code and "
                                 "verify the fixes. You can also scan right here."),
                              true, box);
    text->setAlignment(Qt::AlignHCenter);
    text->setMaximumWidth(480);
    Theme::setSecondaryText(*text);
    text->setObjectName("welcomeText");
    // Why the server that the first button connects to is off.
    const MCPController* mcp = m_services.model->mcp();
    // Without a controller or a note the text stays as it is. Otherwise the note follows in the
    // same label after a blank line.
    if (const auto note = mcp ? mcp->mainWindowSettingsLostNote() : std::nullopt)
        text->setText(text->text() + QStringLiteral("\n\n") + qtText(*note));
    // Stretches, not alignment, so that the wrapped text gets its height.
    auto* textRow = new QHBoxLayout;
    // In a column 600 wide the text stops at its maximum of 480, and the stretches take 60 on each
    // side.
    textRow->addStretch(1);
    textRow->addWidget(text, 100);
    textRow->addStretch(1);
    layout->addLayout(textRow);
    layout->addSpacing(4);
    QPushButton* connectAgent = prominent(tr("Connect Your AI Agent"), box);
    connectAgent->setObjectName("connectAgent");
    auto* scanHere = new LinkButton(tr("Scan in Vantorel"), box);
    scanHere->setObjectName("scanHere");
    layout->addWidget(connectAgent, 0, Qt::AlignHCenter);
    layout->addWidget(scanHere, 0, Qt::AlignHCenter);
    new DefaultAction(box, connectAgent);
    m_initialFocus = connectAgent;
    // The order matters here and in the other handlers: the rules move the flow, then stepChanged
    // reads it. Reversed, stepChanged would see the old step and leave it on screen.
    connect(connectAgent, &QPushButton::clicked, this, [this] {
        m_rules->connectAgent();
        stepChanged();
    });
    connect(scanHere, &QPushButton::clicked, this, [this] {
        m_rules->scanHere();
        stepChanged();
    });
    return box;
}

QWidget* OnboardingView::makeConnect() {
    MCPController* mcp = m_services.model->mcp();
    // Without a controller the step is blank and names no focus.
    if (!mcp)
        return new QWidget(m_column);
    // The step shares ownership of the controller. shared_from_this requires that a shared_ptr
    // already owns it and throws otherwise.
    auto* step =
        new MCPConnectStep(mcp->shared_from_this(), m_services.clipboard, m_services.timing,
                           m_rules->flow().hasAudited, qtText(m_rules->address()), m_column);
    // Edits go straight into the rules' address, the same one the website step's form reads, so a
    // site typed here is already there later. No step changes, so stepChanged isn't called.
    connect(step, &MCPConnectStep::siteEdited, this,
            [this](const QString& site) { m_rules->setAddress(site.toStdString()); });
    connect(step, &MCPConnectStep::agentConnected, this, [this] {
        m_rules->agentConnected();
        stepChanged();
    });
    connect(step, &MCPConnectStep::skipped, this, [this] {
        m_rules->skipConnect();
        stepChanged();
    });
    m_initialFocus = step->defaultButton();
    return step;
}

QWidget* OnboardingView::makeAddWebsite() {
    auto* box = new QWidget(m_column);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(titled(tr("Add your first website"), Theme::TextStyle::title, true, box));
    // Both bindings read and write the rules directly; the view holds no second copy of the
    // address or the options that could drift from them.
    auto* form = new ScanAddressForm(
        m_services.locale,
        Binding<std::string>{[this] { return m_rules->address(); },
                             [this](std::string address) {
                                 // Stored before the check below, which has to judge the new
                                 // address and not the previous one.
                                 m_rules->setAddress(std::move(address));
                                 // The form is made before the button, so a write can come while
                                 // m_start is still null.
                                 if (m_start)
                                     m_start->setEnabled(m_rules->canStartAudit());
                             }},
        Binding<AppModel::ScanOptions>{
            [this] { return m_rules->scanOptions(); },
            [this](AppModel::ScanOptions options) { m_rules->setScanOptions(options); }},
        box);
    layout->addWidget(form);
    QLabel* errorText = nullptr;
    QWidget* errorRow = makeErrorLine(errorText, box);
    errorRow->setObjectName("startError");
    // Kept for modelChanged, which shows and hides the row as the last error comes and goes.
    m_errorRow = errorRow;
    m_errorText = errorText;
    layout->addWidget(errorRow);

    auto* row = new QHBoxLayout;
    if (m_rules->offersConnectInstead()) {
        auto* instead = new LinkButton(tr("Connect an Agent Instead"), box);
        instead->setObjectName("connectInstead");
        connect(instead, &QPushButton::clicked, this, [this] {
            m_rules->connectAgent();
            stepChanged();
        });
        row->addWidget(instead);
    }
    row->addStretch(1);
    QPushButton* start = prominent(tr("Start SEO Audit"), box);
    start->setObjectName("startAudit");
    row->addWidget(start);
    layout->addLayout(row);
    m_start = start;

    // Shared by the button and Return in the address field. Unlike the other handlers it doesn't
    // call stepChanged itself: the rules call back, possibly after this view has gone.
    const auto startAudit = [this] {
        QPointer<OnboardingView> self(this);
        m_rules->startFirstAudit([self] {
            if (self)
                self->stepChanged();
        });
    };
    connect(start, &QPushButton::clicked, this, startAudit);
    // One Return, one start: Return in the address field starts even when
    // the button is disabled; elsewhere it presses the button.
    auto* defaultAction = new DefaultAction(box, start);
    defaultAction->addSubmitField(form->addressField(), startAudit);
    m_initialFocus = form->addressField();

    // The form's setter updates the button on edits only. Its first state is set here, since the
    // address may already be filled in from the connection step.
    start->setEnabled(m_rules->canStartAudit());
    // Called by hand to give the error row its first state: an error already stored shows at once,
    // and without one the row is hidden. The row's pointers must be set by now.
    modelChanged(AppModel::Property::lastError);
    return box;
}

QWidget* OnboardingView::makeAudit(const std::string& scanID) {
    auto* box = new QWidget(m_column);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(titled(tr("Your first audit"), Theme::TextStyle::title, true, box));
    QLabel* address = plainLabel(qtText(m_rules->address()), true, box);
    Theme::setSecondaryText(*address);
    layout->addWidget(address);
    const auto& progress = m_services.model->progress();
    // The audit may have no entry yet; the panel then starts without progress, and modelChanged
    // fills it in later.
    const auto found = progress.find(scanID);
    // The scan ID is captured by value, because the parameter refers to the flow's step and the
    // panel's callback runs later. Stopping only tells the rules; the content changes when the
    // wait begun in stepChanged calls back.
    auto* panel = new ScanProgressPanel(
        *m_services.locale,
        found == progress.end() ? std::nullopt : std::optional<ScanProgress>(found->second),
        [this, scanID] { m_rules->stopFirstAudit(scanID); }, box);
    panel->setObjectName("auditProgress");
    m_progress = panel;
    layout->addWidget(panel);
    return box;
}

// Shows one of three endings: a failure with a retry, a result with an issue to start from, or a
// result without one. Each names its main button as the first focus.
QWidget* OnboardingView::makeCompletion(const std::string& scanID) {
    auto* box = new QWidget(m_column);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    const OnboardingModel::Completion completion = m_rules->completion(scanID, *m_services.locale);
    if (const auto* failure = std::get_if<OnboardingModel::Failure>(&completion)) {
        layout->addWidget(
            titled(tr("The audit didn't finish"), Theme::TextStyle::title, true, box));
        QLabel* message = plainLabel(qtText(failure->message), true, box);
        message->setObjectName("failureMessage");
        Theme::setSecondaryText(*message);
        layout->addWidget(message);
        QPushButton* again = prominent(tr("Try Again"), box);
        again->setObjectName("tryAgain");
        connect(again, &QPushButton::clicked, this, [this] {
            m_rules->tryAgain();
            stepChanged();
        });
        layout->addWidget(again, 0, Qt::AlignLeft);
        m_initialFocus = again;
        return box;
    }
    // The failure has returned above. std::get would throw for anything but a result.
    const auto& result = std::get<OnboardingModel::Result>(completion);
    QLabel* title = titled(qtText(result.title), Theme::TextStyle::title, true, box);
    title->setObjectName("resultTitle");
    layout->addWidget(title);
    QLabel* pages = titled(qtText(result.pagesAnalyzed), Theme::TextStyle::title3, false, box);
    pages->setObjectName("pagesAnalyzed");
    layout->addWidget(pages);
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    for (const OnboardingModel::Tile& tile : result.tiles) {
        tiles->addWidget(new StatTile(*m_services.locale, qtText(tile.title), tile.value,
                                      qtText(tile.symbol.name),
                                      tintColor(tile.symbol.tint, palette()), box));
    }
    layout->addLayout(tiles);
    if (result.javaScriptDependency)
        layout->addWidget(new JavaScriptDependencyBanner(*result.javaScriptDependency, {}, box));
    if (result.startHere) {
        // Copied out because the result is a local that ends with this function, while the card's
        // action runs later.
        const IssueCode code = result.startHere->code;
        auto* card = new StartHereCard(
            *result.startHere, result.sameIssueCount,
            qtText(StartHereCardViewModel::exploreIssuesTitle),
            [this, code] {
                m_rules->exploreIssues(code);
                stepChanged();
            },
            box);
        layout->addWidget(card);
        m_initialFocus = card->actionButton();
    } else {
        // No issue to start from means one of two things: the audit found none, or it read
        // nothing. nothingRead holds the text for the second case and decides both the symbol and
        // the wording.
        auto* clean = new QHBoxLayout;
        auto* seal = new QLabel(box);
        // An audit that read nothing found nothing: no seal for it.
        setSymbol(*seal,
                  result.nothingRead
                      ? TintedSymbol{"exclamationmark.triangle", TintedSymbol::Tint::orange}
                      : TintedSymbol{"checkmark.seal", TintedSymbol::Tint::green},
                  18);
        // Beside the first line of a text that may wrap.
        clean->addWidget(seal, 0, result.nothingRead ? Qt::AlignTop : Qt::Alignment());
        QLabel* outcome =
            titled(qtText(result.nothingRead.value_or(std::string(OnboardingModel::noIssuesText))),
                   Theme::TextStyle::headline, false, box);
        outcome->setObjectName("auditOutcome");
        clean->addWidget(outcome, 1);
        layout->addLayout(clean);
        QPushButton* explore = prominent(qtText(StartHereCardViewModel::exploreIssuesTitle), box);
        explore->setObjectName("exploreIssues");
        connect(explore, &QPushButton::clicked, this, [this] {
            // No issue code to open with, unlike the card's action above.
            m_rules->exploreIssues(std::nullopt);
            stepChanged();
        });
        layout->addWidget(explore, 0, Qt::AlignLeft);
        m_initialFocus = explore;
    }
    return box;
}

// The guarded pointers tell which step's widgets exist, so a change that the current step doesn't
// show is ignored.
void OnboardingView::modelChanged(AppModel::Property property) {
    if (property == AppModel::Property::lastError && m_errorRow) {
        const std::optional<std::string>& message = m_services.model->lastError();
        m_errorRow->setVisible(message.has_value());
        m_errorText->setText(qtText(message.value_or(std::string())));
    }
    if (property == AppModel::Property::progress && m_progress) {
        // The panel can outlive its step for a moment while its deletion is pending, so the flow
        // is asked whether an audit is still the current step, and for which scan.
        if (const auto* audit = std::get_if<Step::Audit>(&m_rules->flow().step.value)) {
            const auto& progress = m_services.model->progress();
            const auto found = progress.find(audit->scanID);
            // A scan without an entry clears the panel's progress instead of leaving the last
            // figures standing.
            m_progress->setProgress(found == progress.end()
                                        ? std::nullopt
                                        : std::optional<ScanProgress>(found->second));
        }
    }
}

} // namespace vantorel
