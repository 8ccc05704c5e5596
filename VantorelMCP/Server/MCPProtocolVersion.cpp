/*
 * Groups the protocol versions into lists and tells by exact text comparison which group a version
 * is in. Each list is built once, on first use, and handed out by reference from then on.
 */
#include <VantorelMCP/Server/MCPProtocolVersion.h>

#include <algorithm>

namespace vantorel::MCPProtocolVersion {

const std::vector<std::string>& stateless() {
    static const std::vector<std::string> versions{"2026-07-28"};
    return versions;
}

const std::vector<std::string>& legacy() {
    static const std::vector<std::string> versions{"2025-11-25", "2025-06-18", "2025-03-26"};
    return versions;
}

const std::vector<std::string>& supported() {
    static const std::vector<std::string> versions = [] {
        // A copy, so that appending leaves the stateless list, which isStateless searches,
        // unchanged.
        auto all = stateless();
        all.insert(all.end(), legacy().begin(), legacy().end());
        return all;
    }();
    return versions;
}

bool isStateless(const std::string& version) {
    return std::find(stateless().begin(), stateless().end(), version) != stateless().end();
}

bool isLegacy(const std::string& version) {
    return std::find(legacy().begin(), legacy().end(), version) != legacy().end();
}

} // namespace vantorel::MCPProtocolVersion
