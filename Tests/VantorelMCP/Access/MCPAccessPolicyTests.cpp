/*
 * Checks who may reach the MCP listener: whether a token is needed, which Host and Origin values
 * pass, and how a typed port is read. A policy is built from a port, whether authentication was
 * requested and whether it listens on the network. The network flag decides both the token rule
 * and how strictly a Host is matched. The Origin and port checks are static and need no policy.
 */
#include <VantorelMCP/Access/MCPAccessPolicy.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

// A token is required if it was requested or if the policy listens on the network. The third row
// shows the second reason alone: nothing requested, network on, token required.
TEST(MCPAccessPolicy, ScopeAndTokenRequirement) {
    const struct {
        bool authRequested;
        bool listensOnNetwork;
        MCPAccessPolicy::BindScope scope;
        bool requiresToken;
    } cases[] = {
        {false, false, MCPAccessPolicy::BindScope::loopback, false},
        {true, false, MCPAccessPolicy::BindScope::loopback, true},
        {false, true, MCPAccessPolicy::BindScope::network, true},
        {true, true, MCPAccessPolicy::BindScope::network, true},
    };
    for (const auto& c : cases) {
        const MCPAccessPolicy policy{18472, c.authRequested, c.listensOnNetwork};
        EXPECT_EQ(policy.bindScope(), c.scope);
        EXPECT_EQ(policy.requiresToken(), c.requiresToken);
        EXPECT_EQ(policy.isLoopbackOnly(), !c.listensOnNetwork);
    }
    EXPECT_EQ(rawValue(MCPAccessPolicy::BindScope::network), "network");
    // Raw values match by exact case, so the capital L gives no scope.
    EXPECT_EQ(fromRawValue<MCPAccessPolicy::BindScope>("Loopback"), std::nullopt);
}

TEST(MCPAccessPolicy, HostCheckOnLoopbackNeedsHostAndPort) {
    const MCPAccessPolicy policy{18472, false, false};
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"127.0.0.1:18472", true},  {"localhost:18472", true},     {"LOCALHOST:18472", true},
        {"[::1]:18472", true},      {"localhost", false},          {"localhost:18473", false},
        {"127.0.0.2:18472", false}, {"evil.example:18472", false}, {"", false},
        {std::nullopt, false},      {" localhost:18472", false},
    };
    for (const auto& [host, allowed] : cases) {
        SCOPED_TRACE(host.value_or("(none)"));
        EXPECT_EQ(policy.allowsHost(host), allowed);
    }
}

// On the network the machine's names aren't known in advance, so only the form of the Host is
// judged. The port need not match: 9999 passes on a policy for 18472. A name may have 255
// characters, not 256.
TEST(MCPAccessPolicy, HostCheckOnTheNetworkTakesPlausibleNames) {
    const MCPAccessPolicy policy{18472, false, true};
    const std::pair<std::string, bool> cases[] = {
        {"studio.local", true},
        {"Studio.Local:9999", true},
        {"192.168.1.20:18472", true},
        {"[fe80::1%25en0]:18472", true},
        {"under_score.lan", true},
        {std::string(255, 'a'), true},
        {std::string(256, 'a'), false},
        {"a b", false},
        {"a/b", false},
        {"user@host", false},
        {"", false},
    };
    for (const auto& [host, allowed] : cases) {
        SCOPED_TRACE(host.substr(0, 40));
        EXPECT_EQ(policy.allowsHost(host), allowed);
    }
}

// A request without an Origin passes. One with an Origin needs an exact entry in the set, so an
// empty set refuses even the local address.
TEST(MCPAccessPolicy, OriginOnlyFromTheAllowedSet) {
    EXPECT_TRUE(MCPAccessPolicy::allowsOrigin(std::nullopt, {}));
    EXPECT_FALSE(MCPAccessPolicy::allowsOrigin("http://localhost:18472", {}));
    EXPECT_TRUE(MCPAccessPolicy::allowsOrigin("https://a.example", {"https://a.example"}));
    EXPECT_FALSE(MCPAccessPolicy::allowsOrigin("https://A.example", {"https://a.example"}));
}

TEST(MCPAccessPolicy, ParsesTypedPorts) {
    // The range is 1024 to 65535. Spaces, tabs and the em space around the digits are trimmed, a
    // newline is not. The twenty nines exceed 64 bits and must give no port, not a wrapped one.
    // The em space literal ends before "2000", as a hex escape would take in the digits.
    const std::pair<std::string, std::optional<std::uint16_t>> cases[] = {
        {"18472", 18472},
        {"  18472\t", 18472},
        {"\xE2\x80\x83"
         "2000",
         2000},
        {"+1024", 1024},
        {"0065535", 65535},
        {"1023", std::nullopt},
        {"65536", std::nullopt},
        {"-2000", std::nullopt},
        {"", std::nullopt},
        {"18472\n", std::nullopt},
        {"18 472", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"0x4848", std::nullopt},
    };
    for (const auto& [text, port] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MCPAccessPolicy::parsePort(text), port);
    }
}

TEST(MCPAccessPolicy, EndpointAddresses) {
    EXPECT_EQ(MCPAccessPolicy::endpointURL(18472), "http://127.0.0.1:18472/mcp");
    EXPECT_EQ(MCPAccessPolicy::endpointURL("studio.local", 2000), "http://studio.local:2000/mcp");
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((MCPAccessPolicy{2000, false, false}.allowedHosts()),
              (std::set<std::string>{"127.0.0.1:2000", "localhost:2000", "[::1]:2000"}));
}

} // namespace
} // namespace vantorel
