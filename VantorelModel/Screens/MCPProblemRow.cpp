/*
 * Turns the controller's current trouble into at most one row with a message and a button, and
 * carries out that button's action. of() reads the token error, server phase and ports and hands
 * them to make(), which decides from those values alone. perform() later acts on the values stored
 * in the row, so the port applied is the one its button named.
 */
#include <VantorelModel/MCP/MCPController.h>
#include <VantorelModel/Screens/MCPProblemRow.h>

#include <variant>

namespace vantorel {

namespace {

constexpr const char* tryAgain = "Try Again";

} // namespace

std::optional<MCPProblemRow> MCPProblemRow::make(const std::optional<std::string>& tokenError,
                                                 const MCPServerPhase& state,
                                                 std::optional<std::uint16_t> suggestedPort,
                                                 std::uint16_t agentsPort) {
    // Tested first, so a token error hides a taken port or a failed start until it is gone.
    if (tokenError)
        return MCPProblemRow{*tokenError, true, tryAgain, Action::restart, 0};
    if (const auto* inUse = std::get_if<MCPServerPhase::PortInUse>(&state.value)) {
        const std::string port = std::to_string(inUse->port);
        if (suggestedPort) {
            std::string message = "Another app is using port " + port + ".";
            // With port 5000 taken, 5001 suggested and agents set up for 5000, the sentence is
            // added and names 5000. If the agents are set up for 5001, the switch brings Vantorel
            // back to them and it is left out.
            if (*suggestedPort != agentsPort)
                message += " After switching, copy the configuration again; agents set up for "
                           "port " +
                           std::to_string(agentsPort) + " stop reaching Vantorel.";
            return MCPProblemRow{std::move(message), false,
                                 "Use Port " + std::to_string(*suggestedPort), Action::usePort,
                                 *suggestedPort};
        }
        return MCPProblemRow{"Another app is using port " + port +
                                 ", and no nearby port is free. Quit the other app, then try "
                                 "again.",
                             false, tryAgain, Action::restart, 0};
    }
    if (std::holds_alternative<MCPServerPhase::Failed>(state.value))
        return MCPProblemRow{std::nullopt, false, tryAgain, Action::restart, 0};
    return std::nullopt;
}

std::optional<MCPProblemRow> MCPProblemRow::of(const MCPController& mcp) {
    return make(mcp.tokenError(), mcp.state(), mcp.suggestedPort(), mcp.agentsPort());
}

bool MCPProblemRow::offersConfiguration(const MCPServerPhase& state) {
    return !std::holds_alternative<MCPServerPhase::PortInUse>(state.value);
}

void MCPProblemRow::perform(MCPController& mcp) const {
    switch (action) {
    case Action::restart:
        mcp.restart();
        return;
    case Action::usePort:
        // A port outside the valid range leaves the policy as it is.
        if (!MCPAccessPolicy::validPorts.contains(port))
            return;
        // Only the port changes in this copy, so the other settings go back as they were.
        MCPAccessPolicy policy = mcp.policy();
        policy.port = port;
        mcp.setPolicy(policy);
        return;
    }
}

} // namespace vantorel
