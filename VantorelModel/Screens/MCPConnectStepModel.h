#pragma once

// The onboarding's agent connection step without its widgets: its view
// state, texts, status and icon, the copy buttons' titles and states, and
// its actions. The connection test counts only tool calls made after the
// step was shown: prepareServer() takes the controller's count as the
// baseline the first time it runs.
//
// The access token never reaches a text this gives for the screen; only
// the copied set-up text carries it, marked secret for the clipboard.
//
// Main thread only. The widget schedules the 2-second resets of the copy
// marks (each copy its own) and the automatic advance while connected. A
// copy that needs a token the keyring has yet to give ends later; its
// completion is dropped when this object is gone by then.

#include <VantorelMCP/Setup/MCPClient.h>
#include <VantorelMCP/Setup/MCPConnectionStatus.h>
#include <VantorelModel/MCP/MCPController.h>
#include <VantorelModel/Screens/TintedSymbol.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

class Clipboard;

class MCPConnectStepModel {
public:
    struct State {
        MCPClient client = MCPClient::claudeCode;
        std::optional<std::int64_t> callsAtStart;
        bool copiedConfiguration = false;
        bool copiedPrompt = false;
        bool copyFailed = false;
        bool operator==(const State&) const = default;
    };

    static constexpr std::string_view step1Title = "1. Add Vantorel to your agent";
    static constexpr std::string_view step2Title = "2. Test the connection";
    static constexpr std::string_view tokenNote =
        "The access token is hidden here and included when you copy.";
    static constexpr std::string_view copyFailedText =
        "The access token is unavailable, so nothing was copied.";
    static constexpr std::string_view siteFieldTitle = "Website to test (optional)";
    static constexpr std::string_view promptNote =
        "Paste it into your agent. It only reads; it doesn't change your files.";
    static constexpr std::string_view continueTitle = "Continue";

    MCPConnectStepModel(std::shared_ptr<MCPController> mcp, std::shared_ptr<Clipboard> clipboard,
                        bool afterAudit);
    // A copy waiting for the keyring holds this very object.
    MCPConnectStepModel(const MCPConnectStepModel&) = delete;
    MCPConnectStepModel& operator=(const MCPConnectStepModel&) = delete;

    const State& state() const { return m_state; }
    MCPController& mcp() const { return *m_mcp; }

    // --- What the step shows --------------------------------------------------

    std::string_view title() const;
    std::string_view description() const;
    bool requiresToken() const { return m_mcp->requiresToken(); }
    // The loopback address, also while the server listens on the network.
    std::string endpoint() const;
    // Never connected before prepareServer() has taken the baseline.
    MCPConnectionStatus status() const;
    bool isConnected() const { return status().isConnected(); }
    // Nothing for the states that show a spinner (waiting, starting, the
    // wait for the keyring).
    static std::optional<TintedSymbol> statusIcon(const MCPConnectionStatus& status);
    std::string displayedConfiguration() const;
    std::string_view copyConfigurationTitle() const;
    // The configuration names the port Vantorel listens on: it is offered
    // (shown as usable, copied) only while no other app holds that port.
    bool offersConfiguration() const;
    bool canCopyConfiguration() const;
    // The copy button is the default one until the agent has connected.
    bool copyIsDefault() const { return !isConnected(); }
    std::string_view copyPromptTitle() const;
    std::string testPrompt(const std::string& site) const;
    std::string_view skipTitle() const;
    static std::string sitePlaceholder();

    // --- Actions ------------------------------------------------------------

    void setClient(MCPClient client) { m_state.client = client; }
    // Each time the step is shown: the baseline once, then the server on.
    void prepareServer();
    // `done` hears whether the text was copied: false when no token could
    // be had, and the clipboard is left as it was. At once, or once the
    // keyring has answered.
    void copyConfiguration(std::function<void(bool copied)> done = {});
    void copyPrompt(const std::string& site);
    void configurationMarkExpired() { m_state.copiedConfiguration = false; }
    void promptMarkExpired() { m_state.copiedPrompt = false; }

private:
    // The copy itself, with the token when one is needed.
    bool finishCopy(bool tokenRequired, const std::optional<MCPAccessToken>& token);

    std::shared_ptr<MCPController> m_mcp;
    std::shared_ptr<Clipboard> m_clipboard;
    bool m_afterAudit;
    State m_state;
    // Held weakly by a copy waiting for the keyring.
    std::shared_ptr<MCPConnectStepModel*> m_self;
};

} // namespace vantorel
