/*
 * Checks how the connection status is derived and worded, and when the server is on by default.
 * Status::make() weighs the token error first, then the server's phase, and only for a listening
 * server the tool calls counted so far. The resulting status carries the details that title() and
 * detail() need for their texts, such as the port or the tool's name.
 */
#include <VantorelMCP/Setup/MCPConnectionStatus.h>
#include <VantorelMCP/Setup/MCPServerDefaults.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Status = MCPConnectionStatus;
using Phase = MCPServerPhase;

const std::string endpoint = "http://127.0.0.1:18472/mcp";

// Each row gives the inputs of Status::make() and the one status they must lead to. Where two
// rules could apply, the row shows which one wins.
TEST(MCPConnectionStatus, FirstRuleThatApplies) {
    // baseline is the call count that must be passed before the agent counts as connected. With
    // baseline 2 and count 3 the status is Connected; with 3 and 3 it stays Waiting, although
    // lastTool already names a tool. A count above the baseline is not enough either: Connected
    // needs a tool to name, so 1 over 0 without one is still Waiting.
    const struct {
        const char* name;
        Phase phase;
        std::optional<std::string> tokenError;
        std::int64_t baseline;
        std::int64_t count;
        std::optional<std::string> lastTool;
        std::optional<std::uint16_t> suggestion;
        Status expected;
    } cases[] = {
        {"token error beats listening",
         {Phase::Listening{18472}},
         "locked",
         0,
         3,
         "scan_website",
         std::nullopt,
         {Status::TokenUnavailable{"locked"}}},
        {"token error beats stopped",
         {Phase::Stopped{}},
         "locked",
         0,
         0,
         std::nullopt,
         std::nullopt,
         {Status::TokenUnavailable{"locked"}}},
        {"a call since the baseline",
         {Phase::Listening{18472}},
         std::nullopt,
         2,
         3,
         "list_scans",
         std::nullopt,
         {Status::Connected{"list_scans"}}},
        {"count at the baseline",
         {Phase::Listening{18472}},
         std::nullopt,
         3,
         3,
         "list_scans",
         std::nullopt,
         {Status::Waiting{endpoint}}},
        {"no last tool",
         {Phase::Listening{18472}},
         std::nullopt,
         0,
         1,
         std::nullopt,
         std::nullopt,
         {Status::Waiting{endpoint}}},
        {"port in use",
         {Phase::PortInUse{18472}},
         std::nullopt,
         0,
         0,
         std::nullopt,
         18473,
         {Status::PortInUse{18472, 18473}}},
        {"failed",
         {Phase::Failed{"boom"}},
         std::nullopt,
         0,
         0,
         std::nullopt,
         std::nullopt,
         {Status::Failed{"boom"}}},
        {"stopped",
         {Phase::Stopped{}},
         std::nullopt,
         0,
         0,
         std::nullopt,
         std::nullopt,
         {Status::Off{}}},
        {"starting",
         {Phase::Starting{}},
         std::nullopt,
         0,
         0,
         std::nullopt,
         std::nullopt,
         {Status::Starting{}}},
        {"waiting for the keyring",
         {Phase::WaitingForKeyring{}},
         std::nullopt,
         0,
         0,
         std::nullopt,
         std::nullopt,
         {Status::WaitingForKeyring{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The endpoint is the same for all rows but shows up only in Waiting. The suggested port
        // likewise matters only for PortInUse, which keeps both the busy port and the suggestion.
        EXPECT_EQ(Status::make(c.phase, c.tokenError, endpoint, c.baseline, c.count, c.lastTool,
                               c.suggestion),
                  c.expected);
    }
    EXPECT_TRUE(Status{Status::Connected{"x"}}.isConnected());
    EXPECT_FALSE(Status{Status::Waiting{"x"}}.isConnected());
    // No suggestion and port 0 must stay different values. The extra parentheses keep the macro
    // from splitting its arguments at the comma inside the braces.
    EXPECT_NE((Status{Status::PortInUse{1, std::nullopt}}), (Status{Status::PortInUse{1, 0}}));
}

// The texts are compared whole, so any change of wording in the status has to be made here too.
TEST(MCPConnectionStatus, TitlesAndDetails) {
    // PortInUse has two details: one offers the suggested port, the other, without a suggestion,
    // asks the user to quit the other app. TokenUnavailable and Failed put a fixed title over the
    // message they were given, which becomes the detail unchanged.
    const struct {
        Status status;
        std::string title;
        std::string detail;
    } cases[] = {
        {{Status::Waiting{endpoint}},
         "Waiting for your agent\u2026",
         "The server is running at http://127.0.0.1:18472/mcp while Vantorel is open. Add it to "
         "your agent, then paste the test prompt."},
        {{Status::Connected{"inspect_page"}},
         "Connected: inspect_page called",
         "Your agent reached Vantorel."},
        {{Status::PortInUse{18472, 18475}},
         "Port 18472 is in use",
         "Another app is using port 18472. Use port 18475 instead, then copy the updated "
         "configuration."},
        {{Status::PortInUse{18472, std::nullopt}},
         "Port 18472 is in use",
         "Another app is using port 18472, and no nearby port is free. Quit the other app and try "
         "again."},
        {{Status::TokenUnavailable{"why"}}, "The access token is unavailable", "why"},
        {{Status::Failed{"why not"}}, "The MCP server could not start", "why not"},
        {{Status::Off{}}, "MCP server is off", "Turn the server on to connect an agent."},
        {{Status::Starting{}}, "Starting the MCP server\u2026", "This takes a moment."},
        {{Status::WaitingForKeyring{}},
         "Waiting for the keyring\u2026",
         "The server starts once Vantorel has its MCP token from the keyring. Unlock the login "
         "keyring, or allow access when the system asks."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.status.title(), c.title);
        EXPECT_EQ(c.status.detail(), c.detail);
    }
}

// A stored value decides by itself, whatever the second argument is. Without one the result is the
// opposite of that argument: false gives on, true gives off.
TEST(MCPServerDefaults, EnabledFollowsTheStoredValueOrOnboarding) {
    // The expected addresses in these setup tests spell this port out, so changing the default
    // means changing them as well.
    EXPECT_EQ(MCPServerDefaults::port, 18472);
    EXPECT_TRUE(MCPServerDefaults::isEnabled(std::nullopt, false));
    EXPECT_FALSE(MCPServerDefaults::isEnabled(std::nullopt, true));
    EXPECT_FALSE(MCPServerDefaults::isEnabled(false, false));
    EXPECT_TRUE(MCPServerDefaults::isEnabled(true, true));
}

} // namespace
} // namespace vantorel
