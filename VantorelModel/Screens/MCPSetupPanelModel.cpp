/*
 * Derives the panel's texts, symbols and toggles from the controller's live policy and phase, and
 * turns presses into controller calls. Policy edits start from a copy of the current policy,
 * change what they must and go back through one setPolicy() call. A configuration copy may have to
 * wait for the token, so it ends in finishCopy() either at once or from a callback.
 * controllerChanged() compares the policy with the one last seen to decide whether the typed port
 * text must give way.
 */
#include <VantorelMCP/Setup/MCPClientSetup.h>
#include <VantorelModel/Screens/Clipboard.h>
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Screens/MCPProblemRow.h>
#include <VantorelModel/Screens/MCPSetupPanelModel.h>

#include <variant>

namespace vantorel {

// The policy is read through m_mcp because the parameter has already been moved from; this needs
// m_mcp declared before m_seenPolicy. m_self owns a small box holding this object's address. The
// box dies with the object, which is how a late callback finds out that the panel is gone.
MCPSetupPanelModel::MCPSetupPanelModel(std::shared_ptr<MCPController> mcp,
                                       std::shared_ptr<Clipboard> clipboard)
    : m_mcp(std::move(mcp))
    , m_clipboard(std::move(clipboard))
    , m_seenPolicy(m_mcp->policy())
    , m_self(std::make_shared<MCPSetupPanelModel*>(this)) {
    m_state.portText = std::to_string(m_seenPolicy.port);
}

TintedSymbol MCPSetupPanelModel::statusSymbol(const MCPServerPhase& state) {
    using Tint = TintedSymbol::Tint;
    if (std::holds_alternative<MCPServerPhase::Listening>(state.value))
        return {"checkmark.circle.fill", Tint::green};
    if (std::holds_alternative<MCPServerPhase::PortInUse>(state.value) ||
        std::holds_alternative<MCPServerPhase::Failed>(state.value))
        return {"exclamationmark.triangle.fill", Tint::red};
    if (std::holds_alternative<MCPServerPhase::Starting>(state.value) ||
        std::holds_alternative<MCPServerPhase::WaitingForKeyring>(state.value))
        return {"circle.dotted", Tint::secondary};
    // Any phase not named above gets the plain circle.
    return {"circle", Tint::secondary};
}

std::string_view MCPSetupPanelModel::serverFootnote(const MCPAccessPolicy& policy) {
    // Network access is tested before authRequested, since the token is required on the network
    // whatever that flag says.
    if (policy.listensOnNetwork)
        return "The server runs only while Vantorel is open, accepts connections from other "
               "devices, and requires the access token.";
    if (policy.authRequested)
        return "The server runs only while Vantorel is open, accepts connections from this "
               "computer only (127.0.0.1), and requires the access token.";
    return "The server runs only while Vantorel is open and accepts connections from this "
           "computer only (127.0.0.1). Web pages can't use it. Turn on the access token if other "
           "people use this computer.";
}

// Built from the port alone, so the chosen target doesn't change it, unlike the address in
// displayedConfiguration().
std::string MCPSetupPanelModel::endpointText() const {
    return MCPAccessPolicy::endpointURL(m_mcp->policy().port);
}

std::optional<std::string> MCPSetupPanelModel::lastRequestText(const LocaleServices& locale) const {
    const auto& activity = m_mcp->lastActivity();
    if (!activity)
        return std::nullopt;
    return activity->tool + ", " + locale.relativeDate(activity->date);
}

bool MCPSetupPanelModel::showsApply() const {
    // Text that doesn't parse as a port gives no value, which differs from every port, so Apply
    // stays visible and a press can report the error. With port 5000 in use, "5000" hides it,
    // while "5001" or an empty field shows it.
    return MCPAccessPolicy::parsePort(m_state.portText) != m_mcp->policy().port;
}

MCPSetupPanelModel::Toggle MCPSetupPanelModel::tokenToggle() const {
    // Network access locks the switch in the on position; otherwise it follows the controller.
    if (networkOn())
        return {true, false, "Always on while other devices can connect."};
    return {m_mcp->requiresToken(), true,
            "Agents must send the token from the configuration below."};
}

std::string MCPSetupPanelModel::networkConfirmationMessage() const {
    return "Any device that can reach this computer on port " +
           std::to_string(m_mcp->policy().port) +
           " can try to connect. The access token is turned on and can't be turned off while this "
           "is on. Connections are not encrypted, so use this only on networks you trust, such as "
           "your home network or a VPN.";
}

std::string MCPSetupPanelModel::displayedConfiguration() const {
    return MCPClientSetup::displayConfiguration(m_state.client, m_mcp->endpointURL(m_state.target),
                                                m_mcp->requiresToken());
}

std::string_view MCPSetupPanelModel::configurationAccessibleName(bool hidesToken) {
    return hidesToken ? "Configuration, with the access token hidden" : "Configuration";
}

bool MCPSetupPanelModel::offersConfiguration() const {
    return MCPProblemRow::offersConfiguration(m_mcp->state());
}

std::string_view MCPSetupPanelModel::copyButtonTitle() const {
    return m_state.copied ? "Copied" : "Copy Configuration";
}

std::string MCPSetupPanelModel::testPrompt() const {
    return MCPClientSetup::testPrompt(std::nullopt);
}

void MCPSetupPanelModel::applyPort() {
    // A rejected text stays in the field beside its error, so the user can correct it.
    m_state.portError = m_mcp->applyPortText(m_state.portText);
    // An unchanged port publishes nothing, yet the field should read it
    // without the spaces typed around it.
    if (!m_state.portError)
        m_state.portText = std::to_string(m_mcp->policy().port);
}

void MCPSetupPanelModel::setNetworkAccess(bool on) {
    if (on) {
        // Turning it on only raises the question; the policy changes in confirmNetwork(). If
        // access is already on, nothing is asked.
        if (!networkOn())
            m_state.confirmsNetwork = true;
        return;
    }
    // authRequested is left alone, so a token requirement that confirmNetwork() turned on outlasts
    // the network access.
    MCPAccessPolicy policy = m_mcp->policy();
    policy.listensOnNetwork = false;
    m_mcp->setPolicy(policy);
}

void MCPSetupPanelModel::confirmNetwork() {
    m_state.confirmsNetwork = false;
    // Both flags travel in one policy, so the controller is never given network access without the
    // token request.
    MCPAccessPolicy policy = m_mcp->policy();
    policy.authRequested = true;
    policy.listensOnNetwork = true;
    m_mcp->setPolicy(policy);
}

void MCPSetupPanelModel::confirmRegenerate() {
    m_state.confirmsRegenerate = false;
    m_mcp->regenerateToken();
}

void MCPSetupPanelModel::copyConfiguration(std::function<void()> done) {
    // The state stays untouched here, yet `done` still runs, so it tells the caller that the press
    // was handled and not that something was copied.
    if (!offersConfiguration()) {
        if (done)
            done();
        return;
    }
    // The endpoint of the moment of the press.
    std::string endpoint = m_mcp->endpointURL(m_state.target);
    if (!m_mcp->requiresToken()) {
        finishCopy(endpoint, false, std::nullopt);
        if (done)
            done();
        return;
    }
    // The callback must not capture `this`, as the panel may close before the keyring answers. If
    // it has, neither the copy nor `done` runs.
    std::weak_ptr<MCPSetupPanelModel*> self = m_self;
    m_mcp->loadOrCreateToken([self, endpoint = std::move(endpoint),
                              done = std::move(done)](const std::optional<MCPAccessToken>& token) {
        const auto alive = self.lock();
        if (!alive)
            return;
        (*alive)->finishCopy(endpoint, true, token);
        if (done)
            done();
    });
}

void MCPSetupPanelModel::finishCopy(const std::string& endpoint, bool tokenRequired,
                                    const std::optional<MCPAccessToken>& token) {
    // A missing token counts as failure only when one is required. The clipboard keeps its
    // content, and an earlier "Copied" mark is cleared so that it can't stand beside the failure
    // text.
    if (tokenRequired && !token) {
        m_state.copyFailed = true;
        m_state.copied = false;
        return;
    }
    // The secret's presence decides two things together: whether the text carries a token and
    // whether the clipboard is told to treat it as secret.
    const std::optional<std::string> secret =
        token ? std::optional<std::string>(token->rawValue()) : std::nullopt;
    m_clipboard->copy(MCPClientSetup::configuration(m_state.client, endpoint, secret),
                      secret.has_value());
    m_state.copyFailed = false;
    m_state.copied = true;
}

void MCPSetupPanelModel::controllerChanged() {
    const MCPAccessPolicy& policy = m_mcp->policy();
    // Only a changed port refills the field. Other changes, such as a new server phase, also
    // arrive here and must not wipe a port the user is still typing.
    if (policy.port != m_seenPolicy.port) {
        m_state.portText = std::to_string(policy.port);
        m_state.portError.reset();
    }
    // Without network access an address for other devices would lead nowhere, so the target falls
    // back.
    if (!policy.listensOnNetwork)
        m_state.target = MCPController::Target::thisMac;
    // Updated last, because the port comparison above needs the earlier policy.
    m_seenPolicy = policy;
}

} // namespace vantorel
