/*
 * Builds phase values in the short form that tests compare against: listening(8080) stands for the
 * nested Listening phase with port 8080.
 */
#pragma once

// The MCP server phases the controller and screen tests expect, by name.

#include <VantorelMCP/Setup/MCPServerPhase.h>

#include <cstdint>
#include <string>

namespace vantorel::testing {

// inline gives every file that includes this the same object instead of its own copy.
inline const MCPServerPhase stopped{MCPServerPhase::Stopped{}};
inline const MCPServerPhase starting{MCPServerPhase::Starting{}};
inline const MCPServerPhase waitingForKeyring{MCPServerPhase::WaitingForKeyring{}};

inline MCPServerPhase listening(std::uint16_t port) {
    return MCPServerPhase{MCPServerPhase::Listening{port}};
}
inline MCPServerPhase portInUse(std::uint16_t port) {
    return MCPServerPhase{MCPServerPhase::PortInUse{port}};
}
inline MCPServerPhase failed(std::string message) {
    return MCPServerPhase{MCPServerPhase::Failed{std::move(message)}};
}

} // namespace vantorel::testing
