/*
 * Backs a setup step that connects an AI agent to the app's MCP server: its wording, its status,
 * the texts to copy and the start of the server. Policy, port and call count are read from the
 * controller whenever they are needed, while m_state keeps the chosen client and the outcome of
 * copying. prepareServer records the call count against which status is then measured. Copying a
 * configuration finishes at once or after the token arrives, and both paths end in finishCopy.
 */
#include <VantorelCore/Support/Overloaded.h>
#include <VantorelMCP/Setup/MCPClientSetup.h>
#include <VantorelModel/Screens/Clipboard.h>
#include <VantorelModel/Screens/MCPConnectStepModel.h>
#include <VantorelModel/Screens/MCPProblemRow.h>
#include <VantorelModel/Screens/ScanAddressFormState.h>

namespace vantorel {

// m_self holds the only lasting strong reference to a small cell with this object's address.
// Callbacks take a weak one, so once the model is destroyed their lock fails and they leave it
// alone.
MCPConnectStepModel::MCPConnectStepModel(std::shared_ptr<MCPController> mcp,
                                         std::shared_ptr<Clipboard> clipboard, bool afterAudit)
    : m_mcp(std::move(mcp))
    , m_clipboard(std::move(clipboard))
    , m_afterAudit(afterAudit)
    , m_self(std::make_shared<MCPConnectStepModel*>(this)) {}

std::string_view MCPConnectStepModel::title() const {
    return m_afterAudit ? "Let your AI agent fix these issues" : "Connect your AI agent";
}

std::string_view MCPConnectStepModel::description() const {
    if (m_mcp->policy().listensOnNetwork)
        return "Claude Code, Codex and other MCP clients can scan your sites, read the issues and "
               "verify their fixes through Vantorel. The server runs only while Vantorel is open, "
               "and requires the access token.";
    return "Claude Code, Codex and other MCP clients can scan your sites, read the issues and "
           "verify their fixes through Vantorel. The server accepts connections from this "
           "computer only, and only while Vantorel is open.";
}

std::string MCPConnectStepModel::endpoint() const {
    return MCPAccessPolicy::endpointURL(m_mcp->policy().port);
}

MCPConnectionStatus MCPConnectStepModel::status() const {
    // Until prepareServer has run, the current count serves as its own baseline, so calls made
    // earlier do not count as new.
    return m_mcp->connectionStatus(m_state.callsAtStart.value_or(m_mcp->toolCallCount()));
}

std::optional<TintedSymbol> MCPConnectStepModel::statusIcon(const MCPConnectionStatus& status) {
    using Tint = TintedSymbol::Tint;
    using Status = MCPConnectionStatus;
    const TintedSymbol problem{"exclamationmark.triangle.fill", Tint::red};
    // The last, generic branch takes whatever has no branch of its own, so a status added later
    // shows the red triangle until it gets one. The named branches win over it because overload
    // resolution prefers an exact match that is not a template.
    return std::visit(
        Overloaded{
            [](const Status::Waiting&) -> std::optional<TintedSymbol> { return std::nullopt; },
            [](const Status::Starting&) -> std::optional<TintedSymbol> { return std::nullopt; },
            [](const Status::WaitingForKeyring&) -> std::optional<TintedSymbol> {
                return std::nullopt;
            },
            [](const Status::Connected&) -> std::optional<TintedSymbol> {
                return TintedSymbol{"checkmark.circle.fill", Tint::green};
            },
            [](const Status::Off&) -> std::optional<TintedSymbol> {
                return TintedSymbol{"circle", Tint::secondary};
            },
            [&](const auto&) -> std::optional<TintedSymbol> { return problem; },
        },
        status.value);
}

std::string MCPConnectStepModel::displayedConfiguration() const {
    // Only the need for a token is passed on, not its value; the token itself enters the text in
    // finishCopy.
    return MCPClientSetup::displayConfiguration(m_state.client, endpoint(), requiresToken());
}

std::string_view MCPConnectStepModel::copyConfigurationTitle() const {
    if (m_state.copiedConfiguration)
        return "Copied";
    return m_state.client == MCPClient::claudeCode ? "Copy Command" : "Copy Configuration";
}

bool MCPConnectStepModel::offersConfiguration() const {
    return MCPProblemRow::offersConfiguration(m_mcp->state());
}

bool MCPConnectStepModel::canCopyConfiguration() const {
    // A token error blocks copying only when the configuration would have to contain the token.
    return offersConfiguration() && !(requiresToken() && m_mcp->tokenError());
}

std::string_view MCPConnectStepModel::copyPromptTitle() const {
    return m_state.copiedPrompt ? "Copied" : "Copy Prompt";
}

std::string MCPConnectStepModel::testPrompt(const std::string& site) const {
    return MCPClientSetup::testPrompt(site);
}

std::string_view MCPConnectStepModel::skipTitle() const {
    return m_afterAudit ? "Skip for Now" : "Skip and Scan in Vantorel";
}

std::string MCPConnectStepModel::sitePlaceholder() {
    // The examples the address form and the empty-address message name.
    return std::string(ScanAddressFormState::exampleDomain) + " or " +
           ScanAddressFormState::exampleLocalServer;
}

void MCPConnectStepModel::prepareServer() {
    // Set once, so coming back to the step keeps the first baseline: with 3 calls at first and 5
    // now, it stays 3 and the 2 new calls still count.
    if (!m_state.callsAtStart)
        m_state.callsAtStart = m_mcp->toolCallCount();
    if (m_mcp->isEnabled())
        m_mcp->start();
    else
        m_mcp->setEnabled(true);
}

// Without a token `done` runs before this method returns; otherwise it runs from the controller's
// callback, and not at all if the model is gone by then. It may be empty.
void MCPConnectStepModel::copyConfiguration(std::function<void(bool copied)> done) {
    if (!requiresToken()) {
        const bool copied = finishCopy(false, std::nullopt);
        if (done)
            done(copied);
        return;
    }
    // A strong copy would keep the cell alive after the model, and the lock below would then
    // succeed with a dangling address.
    std::weak_ptr<MCPConnectStepModel*> self = m_self;
    m_mcp->loadOrCreateToken(
        [self, done = std::move(done)](const std::optional<MCPAccessToken>& token) {
            // The lock keeps the cell alive, not the model, so the model must not be destroyed
            // while this callback runs.
            const auto alive = self.lock();
            if (!alive)
                return;
            const bool copied = (*alive)->finishCopy(true, token);
            if (done)
                done(copied);
        });
}

bool MCPConnectStepModel::finishCopy(bool tokenRequired,
                                     const std::optional<MCPAccessToken>& token) {
    // A failed attempt leaves the clipboard as it was, and also copiedConfiguration, so an earlier
    // "Copied" title remains.
    if (tokenRequired && !token) {
        m_state.copyFailed = true;
        return false;
    }
    const std::optional<std::string> secret =
        token ? std::optional<std::string>(token->rawValue()) : std::nullopt;
    // Client and port are read now, not when the copy was asked for, so a client chosen while the
    // token was loading is the one copied. The second argument is true exactly when the text
    // contains the token.
    m_clipboard->copy(MCPClientSetup::configuration(m_state.client, endpoint(), secret),
                      secret.has_value());
    m_state.copyFailed = false;
    m_state.copiedConfiguration = true;
    return true;
}

void MCPConnectStepModel::copyPrompt(const std::string& site) {
    // The prompt is built from the site alone and holds no token, so the clipboard gets no flag
    // for a secret.
    m_clipboard->copy(testPrompt(site));
    m_state.copiedPrompt = true;
}

} // namespace vantorel
