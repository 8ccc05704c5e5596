#pragma once

#include <VantorelMCP/Access/MCPAccessPolicy.h>
#include <VantorelMCP/Setup/MCPServerDefaults.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace vantorel {

// What an MCP server is started with; fixed for the server's life.
struct MCPServerConfiguration {
    MCPAccessPolicy access = defaultAccess();
    // The only endpoint path.
    std::string path = "/mcp";
    // Origin values accepted; none, so any request with an Origin is refused.
    std::set<std::string, std::less<>> allowedOrigins;
    std::int64_t maxBodyBytes = 1048576;
    std::int64_t maxConcurrentToolCalls = 4;
    std::int64_t maxLegacySessions = 16;
    std::string serverName = defaultServerName();
    std::string serverVersion = defaultServerVersion();
    std::optional<std::string> instructions = defaultInstructions();

    // The policy used when none is given: the port clamped into 0 to 65535,
    // a token required, loopback only.
    static MCPAccessPolicy defaultAccess(std::int64_t port = MCPServerDefaults::port);
    // The application's display name and version.
    static std::string defaultServerName();
    static std::string defaultServerVersion();
    static std::string defaultInstructions();

    bool operator==(const MCPServerConfiguration&) const = default;
};

} // namespace vantorel
