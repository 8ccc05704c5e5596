#pragma once

#include <VantorelMCP/JSON/JSONValue.h>

#include <string>

namespace vantorel {

// A tool's answer: its output (an object) and whether the call failed, in
// which case the output says why.
struct MCPToolResult {
    JSONValue structured = JSONValue::Object{};
    bool isError = false;

    // {"error": message}, marked as an error.
    static MCPToolResult error(const std::string& message);

    bool operator==(const MCPToolResult&) const = default;
};

} // namespace vantorel
