#pragma once

// The definitions of the seven tools the MCP server offers (MCPTool), in
// catalog order. Built once, on first use from any thread, and never changed:
// nothing in it depends on settings, scans or the protocol version.

#include <VantorelMCP/JSON/JSONValue.h>
#include <VantorelMCP/Tools/MCPTool.h>
#include <VantorelMCP/Tools/MCPToolDefinition.h>

#include <string_view>
#include <vector>

namespace vantorel::MCPToolCatalog {

const std::vector<MCPToolDefinition>& all();

const MCPToolDefinition& definition(MCPTool tool);

// Exact name; nothing for any other text.
const MCPToolDefinition* definition(std::string_view name);

// The "tools" value of a "tools/list" result.
const JSONValue& toolsJSON();
// The same as compact JSON text, written once for every answer.
const Bytes& toolsJSONData();

// The category raw values, in the category order.
const JSONValue& categoryEnum();

} // namespace vantorel::MCPToolCatalog
