/*
 * Decides which Host and Origin values the MCP server accepts, reads a typed port and writes the
 * endpoint address. The Host check depends on listensOnNetwork: an exact match on loopback, a
 * check of length and characters on the network.
 */
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelMCP/Access/MCPAccessPolicy.h>

#include <algorithm>

namespace vantorel {

std::set<std::string> MCPAccessPolicy::allowedHosts() const {
    const auto portText = Text::integerText(port);
    return {"127.0.0.1:" + portText, "localhost:" + portText, "[::1]:" + portText};
}

bool MCPAccessPolicy::allowsHost(const std::optional<std::string>& host) const {
    if (!host)
        return false;
    const auto value = Text::lowercased(*host);
    if (value.empty())
        return false;
    if (listensOnNetwork) {
        constexpr std::string_view allowed = "abcdefghijklmnopqrstuvwxyz0123456789.-:[]%_";
        return Text::codePointCount(value) <= 255 &&
               std::all_of(value.begin(), value.end(),
                           [&](char c) { return allowed.find(c) != std::string_view::npos; });
    }
    // The port is part of each entry: with port 18472, "LOCALHOST:18472" passes once lower-cased,
    // but "localhost" alone is refused.
    return allowedHosts().contains(value);
}

bool MCPAccessPolicy::allowsOrigin(const std::optional<std::string>& origin,
                                   const std::set<std::string, std::less<>>& allowedOrigins) {
    return !origin || allowedOrigins.contains(*origin);
}

std::optional<std::uint16_t> MCPAccessPolicy::parsePort(std::string_view text) {
    const auto value = Text::parseInteger(Text::trimWhitespace(text));
    // The range is tested before the cast to 16 bits; otherwise 84008 would wrap round to 18472.
    if (!value || !validPorts.contains(*value))
        return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

std::string MCPAccessPolicy::endpointURL(std::uint16_t port) {
    return endpointURL("127.0.0.1", port);
}

// The host is inserted unchanged, so an IPv6 address must already have its brackets, or its colons
// would run into the port.
std::string MCPAccessPolicy::endpointURL(std::string_view host, std::uint16_t port) {
    return "http://" + std::string(host) + ":" + Text::integerText(port) + "/mcp";
}

} // namespace vantorel
