#pragma once

// The MCP settings panel without its widgets: the panel's view state, what
// its rows show for the controller's state and policy, and its actions,
// which are calls on the controller. The server logic stays in the
// controller and the set-up texts in MCPClientSetup; this only chooses.
//
// The access token never reaches a text this gives for the screen: the
// snippet shown carries the masked placeholder, and only the copy puts the
// real token on the clipboard, marked secret.
//
// Main thread only, like the controller. The widget calls
// controllerChanged() whenever the controller publishes a change, and
// copyMarkExpired() when the copy mark's time is up (each copy schedules
// its own reset, so an earlier one may end a later mark early). A copy
// that waits for the keyring ends later; its completion is dropped when
// this object is gone by then.

#include <VantorelMCP/Access/MCPAccessPolicy.h>
#include <VantorelMCP/Setup/MCPClient.h>
#include <VantorelModel/MCP/MCPController.h>
#include <VantorelModel/Screens/TintedSymbol.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

class Clipboard;
class LocaleServices;

class MCPSetupPanelModel {
public:
    struct State {
        MCPClient client = MCPClient::claudeCode;
        MCPController::Target target = MCPController::Target::thisMac;
        bool confirmsRegenerate = false;
        bool confirmsNetwork = false;
        bool copied = false;
        bool copyFailed = false;
        std::string portText;
        std::optional<std::string> portError;
        bool operator==(const State&) const = default;
    };

    struct Toggle {
        bool on = false;
        bool enabled = true;
        std::string_view subtitle;
        bool operator==(const Toggle&) const = default;
    };

    static constexpr std::string_view enableTitle = "Enable MCP Server";
    static constexpr std::string_view requireTokenTitle = "Require access token";
    static constexpr std::string_view networkTitle = "Allow connections from other devices";
    static constexpr std::string_view networkSubtitle =
        "Listens on every network this computer is on, not just 127.0.0.1.";
    static constexpr std::string_view accessFootnote =
        "Changes restart the server. After changing the port or the token setting, copy the "
        "configuration again; agents set up with the old one stop reaching Vantorel.";
    static constexpr std::string_view networkConfirmationTitle =
        "Allow connections from other devices?";
    static constexpr std::string_view networkConfirmationAction = "Allow Connections";
    static constexpr std::string_view regenerateConfirmationTitle =
        "Regenerate the MCP access token?";
    static constexpr std::string_view regenerateConfirmationMessage =
        "Agents using the current token stop working until you give them the new configuration.";
    static constexpr std::string_view regenerateConfirmationAction = "Regenerate Token";
    static constexpr std::string_view regenerateButtonTitle = "Regenerate Token\u2026";
    static constexpr std::string_view copyFailedText =
        "The access token is unavailable, so nothing was copied.";
    static constexpr std::string_view tokenNote =
        "The token is never shown. Copy Configuration puts the full text, including the token, on "
        "the clipboard.";
    static constexpr std::string_view testPromptNote =
        "Paste this into your agent. It lists the Vantorel tools and inspects one local page, "
        "without changing any files.";
    static constexpr std::string_view networkWarning =
        "Connections from other devices aren't encrypted. Anyone who can watch this network can "
        "read the access token and the scan results. Use it only on a network you trust, or "
        "through a VPN such as Tailscale, and regenerate the token if you're unsure.";

    // The state at its initial values, the port field filled from the policy.
    MCPSetupPanelModel(std::shared_ptr<MCPController> mcp, std::shared_ptr<Clipboard> clipboard);
    // A copy waiting for the keyring holds this very object.
    MCPSetupPanelModel(const MCPSetupPanelModel&) = delete;
    MCPSetupPanelModel& operator=(const MCPSetupPanelModel&) = delete;

    const State& state() const { return m_state; }
    MCPController& mcp() const { return *m_mcp; }

    // --- What the rows show -----------------------------------------------

    // The status row's symbol for the server's phase.
    static TintedSymbol statusSymbol(const MCPServerPhase& state);
    // The first section's footer.
    static std::string_view serverFootnote(const MCPAccessPolicy& policy);
    // The loopback address, also while other devices may connect.
    std::string endpointText() const;
    // "<tool>, <when>", while a tool call has been recorded.
    std::optional<std::string> lastRequestText(const LocaleServices& locale) const;
    // Hidden only while the field holds exactly the current port.
    bool showsApply() const;
    Toggle tokenToggle() const;
    bool networkOn() const { return m_mcp->policy().listensOnNetwork; }
    std::string networkConfirmationMessage() const;
    // The snippet on screen: never the token.
    std::string displayedConfiguration() const;
    bool hidesToken() const { return m_mcp->requiresToken(); }
    static std::string_view configurationAccessibleName(bool hidesToken);
    // The snippet is shown as usable and copied only while no other app
    // holds its port, as on the connect step.
    bool offersConfiguration() const;
    std::string_view copyButtonTitle() const;
    std::string testPrompt() const;

    // --- Actions ------------------------------------------------------------

    void setEnabled(bool enabled) { m_mcp->setEnabled(enabled); }
    void setRequiresToken(bool required) { m_mcp->setRequireAuth(required); }
    void setClient(MCPClient client) { m_state.client = client; }
    void setTarget(MCPController::Target target) { m_state.target = target; }
    void setPortText(std::string text) { m_state.portText = std::move(text); }
    // Apply and Return in the port field.
    void applyPort();
    // On asks first; off applies at once and keeps the token setting.
    void setNetworkAccess(bool on);
    void confirmNetwork();
    void cancelNetwork() { m_state.confirmsNetwork = false; }
    void askToRegenerate() { m_state.confirmsRegenerate = true; }
    void confirmRegenerate();
    void cancelRegenerate() { m_state.confirmsRegenerate = false; }
    // `done` runs once the copy was made or failed: at once, or when the
    // keyring has answered.
    void copyConfiguration(std::function<void()> done = {});
    void copyMarkExpired() { m_state.copied = false; }

    // Follows the controller: a new port refills the field and clears its
    // error; network access turned off brings the target back to this computer.
    void controllerChanged();

private:
    void finishCopy(const std::string& endpoint, bool tokenRequired,
                    const std::optional<MCPAccessToken>& token);

    std::shared_ptr<MCPController> m_mcp;
    std::shared_ptr<Clipboard> m_clipboard;
    State m_state;
    MCPAccessPolicy m_seenPolicy;
    // Held weakly by a copy waiting for the keyring.
    std::shared_ptr<MCPSetupPanelModel*> m_self;
};

} // namespace vantorel
