/*
 * Condenses the server's phase, a token error and the tool-call count into one status, then words
 * that status for the user. make chooses the alternative and stores in it what the texts need,
 * such as the endpoint or the port, so title and detail work from the value alone. The visits name
 * each alternative without a catch-all, so a new phase or status does not compile until it is
 * handled here.
 */
#include <VantorelCore/Support/Overloaded.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelMCP/Setup/MCPConnectionStatus.h>

namespace vantorel {

MCPConnectionStatus MCPConnectionStatus::make(const MCPServerPhase& phase,
                                              const std::optional<std::string>& tokenError,
                                              const std::string& endpoint, std::int64_t baseline,
                                              std::int64_t toolCallCount,
                                              const std::optional<std::string>& lastTool,
                                              std::optional<std::uint16_t> suggestedPort) {
    // Tested before the phase, so a token error is what the user sees even while the server is
    // listening.
    if (tokenError)
        return {TokenUnavailable{*tokenError}};
    // The lambdas spell out their return type because a braced list gives the compiler nothing to
    // deduce it from.
    return std::visit(
        Overloaded{
            [&](const MCPServerPhase::Listening&) -> MCPConnectionStatus {
                // Only calls beyond the baseline count. With a baseline of 3, a count of 3 still
                // waits, and a count of 4 with a last tool is connected. Without a tool name it
                // keeps waiting, since the title needs one.
                if (toolCallCount > baseline && lastTool)
                    return {Connected{*lastTool}};
                return {Waiting{endpoint}};
            },
            [&](const MCPServerPhase::PortInUse& inUse) -> MCPConnectionStatus {
                // The suggestion may be empty; detail words the two cases differently.
                return {PortInUse{inUse.port, suggestedPort}};
            },
            [](const MCPServerPhase::Failed& failed) -> MCPConnectionStatus {
                return {Failed{failed.message}};
            },
            [](const MCPServerPhase::Stopped&) -> MCPConnectionStatus { return {Off{}}; },
            [](const MCPServerPhase::Starting&) -> MCPConnectionStatus { return {Starting{}}; },
            [](const MCPServerPhase::WaitingForKeyring&) -> MCPConnectionStatus {
                return {WaitingForKeyring{}};
            },
        },
        phase.value);
}

// std::visit needs the same return type from each lambda. Those returning a bare literal declare
// std::string, while those that concatenate already yield one.
std::string MCPConnectionStatus::title() const {
    return std::visit(
        Overloaded{
            [](const Waiting&) -> std::string { return "Waiting for your agent\u2026"; },
            [](const Connected& connected) { return "Connected: " + connected.tool + " called"; },
            [](const PortInUse& inUse) {
                return "Port " + Text::integerText(inUse.port) + " is in use";
            },
            [](const TokenUnavailable&) -> std::string {
                // The title stays general; the stored message with the cause is shown by detail.
                return "The access token is unavailable";
            },
            [](const Failed&) -> std::string { return "The MCP server could not start"; },
            [](const Off&) -> std::string { return "MCP server is off"; },
            [](const Starting&) -> std::string { return "Starting the MCP server\u2026"; },
            [](const WaitingForKeyring&) -> std::string { return "Waiting for the keyring\u2026"; },
        },
        value);
}

// Failed and TokenUnavailable return their message unchanged, so whoever fills it in must write it
// for the user to read.
std::string MCPConnectionStatus::detail() const {
    return std::visit(
        Overloaded{
            [](const Waiting& waiting) {
                return "The server is running at " + waiting.endpoint +
                       " while Vantorel is open. Add it to your agent, then paste the test "
                       "prompt.";
            },
            [](const Connected&) -> std::string { return "Your agent reached Vantorel."; },
            [](const PortInUse& inUse) {
                const auto port = Text::integerText(inUse.port);
                // The suggestion is read only after this test. An empty one is worded as no free
                // port nearby, so a caller that passes none to make is telling the user exactly
                // that.
                if (inUse.suggestion)
                    return "Another app is using port " + port + ". Use port " +
                           Text::integerText(*inUse.suggestion) +
                           " instead, then copy the updated configuration.";
                return "Another app is using port " + port +
                       ", and no nearby port is free. Quit the other app and try again.";
            },
            [](const TokenUnavailable& unavailable) { return unavailable.message; },
            [](const Failed& failed) { return failed.message; },
            [](const Off&) -> std::string { return "Turn the server on to connect an agent."; },
            [](const Starting&) -> std::string { return "This takes a moment."; },
            [](const WaitingForKeyring&) -> std::string {
                return "The server starts once Vantorel has its MCP token from the keyring. Unlock "
                       "the login keyring, or allow access when the system asks.";
            },
        },
        value);
}

} // namespace vantorel
