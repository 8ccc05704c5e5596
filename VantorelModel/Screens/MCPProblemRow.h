#pragma once

// The one row of fixes the MCP screens offer for a server problem: a token
// the keyring would not give, a port another program holds, a failed start.
// Shared by the settings panel and the onboarding's connect step. Pure,
// apart from perform(), which acts on the controller (main thread).

#include <VantorelMCP/Setup/MCPServerPhase.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vantorel {

class MCPController;

struct MCPProblemRow {
    enum class Action { restart, usePort };

    // Absent for a failed start: its message is already in the status row.
    std::optional<std::string> message;
    // The token error shows in red with the warning symbol; the port
    // texts in the secondary colour.
    bool isError = false;
    std::string buttonTitle;
    Action action = Action::restart;
    // The port "Use Port" switches to.
    std::uint16_t port = 0;

    bool operator==(const MCPProblemRow&) const = default;

    // The first case that applies, in this order: a token error, a taken
    // port with a free one nearby, a taken port without one, a failed start.
    // A move to the suggested port leaves behind the agents set up for
    // `agentsPort` (the taken one, unless the user just typed that), unless
    // it moves back to theirs.
    static std::optional<MCPProblemRow> make(const std::optional<std::string>& tokenError,
                                             const MCPServerPhase& state,
                                             std::optional<std::uint16_t> suggestedPort,
                                             std::uint16_t agentsPort);
    static std::optional<MCPProblemRow> of(const MCPController& mcp);

    // Whether the screens offer the configuration (shown as usable, copied)
    // in this state. It names the configured port: while another app holds
    // it, a client set up for it would reach that app, and the row says to
    // copy the configuration again once Vantorel moved to another port.
    static bool offersConfiguration(const MCPServerPhase& state);

    // "Try Again" restarts; "Use Port" moves to the suggested port with the
    // token and network settings unchanged, but never below the range a
    // user may choose.
    void perform(MCPController& mcp) const;
};

} // namespace vantorel
