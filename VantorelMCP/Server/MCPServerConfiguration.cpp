/*
 * Supplies the values a configuration starts with when its creator sets none, taking the name and
 * version from the build information.
 */
#include <VantorelCore/Support/BuildInfo.h>
#include <VantorelMCP/Server/MCPServerConfiguration.h>

#include <algorithm>

namespace vantorel {

MCPAccessPolicy MCPServerConfiguration::defaultAccess(std::int64_t port) {
    // Clamped before the narrowing cast, which would wrap: 70000 becomes 65535 rather than 4464,
    // and -5 becomes 0.
    return MCPAccessPolicy{static_cast<std::uint16_t>(std::clamp<std::int64_t>(port, 0, 65535)),
                           true, false};
}

std::string MCPServerConfiguration::defaultServerName() {
    return std::string(BuildInfo::displayName);
}

std::string MCPServerConfiguration::defaultServerVersion() {
    // A build without a version reports 1.0.0.
    return BuildInfo::version.empty() ? "1.0.0" : std::string(BuildInfo::version);
}

std::string MCPServerConfiguration::defaultInstructions() {
    return "Scan websites for technical SEO issues, read structured findings with remediation "
           "guidance, and verify fixes. Code changes happen in your own workspace; use "
           "verify_urls after a fix.";
}

} // namespace vantorel
