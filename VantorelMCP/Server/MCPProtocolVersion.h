#pragma once

#include <string>
#include <vector>

// The protocol versions the MCP server serves.
namespace vantorel::MCPProtocolVersion {

// Carries its version and capabilities in every request; no sessions.
const std::vector<std::string>& stateless();
// Opened by initialize, named by Mcp-Session-Id; the first is the one
// initialize falls back to.
const std::vector<std::string>& legacy();
// The stateless versions, then the legacy ones.
const std::vector<std::string>& supported();

bool isStateless(const std::string& version);
bool isLegacy(const std::string& version);

} // namespace vantorel::MCPProtocolVersion
