#pragma once

// The user's three MCP settings and what follows from them: where the
// server listens, whether a bearer token is required, which Host and Origin
// values are accepted, the endpoint addresses shown, and the reading of a
// typed port. A plain value, usable from any thread.

#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vantorel {

struct MCPAccessPolicy {
    enum class BindScope { loopback, network };

    std::uint16_t port = 18472;
    // A token asked for even on loopback.
    bool authRequested = false;
    // Connections from other devices accepted.
    bool listensOnNetwork = false;

    // The ports a user may choose: 1024 to 65535, both included.
    struct PortRange {
        std::uint16_t lower;
        std::uint16_t upper;
        constexpr bool contains(std::int64_t port) const { return port >= lower && port <= upper; }
    };
    static constexpr PortRange validPorts{1024, 65535};

    BindScope bindScope() const {
        return listensOnNetwork ? BindScope::network : BindScope::loopback;
    }
    bool requiresToken() const { return authRequested || listensOnNetwork; }
    bool isLoopbackOnly() const { return !listensOnNetwork; }

    // "127.0.0.1:", "localhost:" and "[::1]:" with the port.
    std::set<std::string> allowedHosts() const;

    // On loopback exactly one of allowedHosts (lower-cased first); on the
    // network any plausible host name or address with an optional port.
    // A missing or empty Host is refused.
    bool allowsHost(const std::optional<std::string>& host) const;

    // No Origin passes; otherwise only a member of the set (exact).
    static bool allowsOrigin(const std::optional<std::string>& origin,
                             const std::set<std::string, std::less<>>& allowedOrigins);

    // A decimal port in 1024 to 65535, with white space (not line breaks)
    // around it and an optional sign; nothing for anything else.
    static std::optional<std::uint16_t> parsePort(std::string_view text);

    // "http://127.0.0.1:<port>/mcp".
    static std::string endpointURL(std::uint16_t port);
    // "http://<host>:<port>/mcp"; the host must be fit for a URL as it stands.
    static std::string endpointURL(std::string_view host, std::uint16_t port);

    bool operator==(const MCPAccessPolicy&) const = default;
};

template <>
struct EnumTable<MCPAccessPolicy::BindScope> {
    using BindScope = MCPAccessPolicy::BindScope;
    static constexpr std::array entries{
        EnumEntry{BindScope::loopback, "loopback"},
        EnumEntry{BindScope::network, "network"},
    };
};

} // namespace vantorel
