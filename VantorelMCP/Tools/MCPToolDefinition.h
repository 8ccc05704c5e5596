#pragma once

#include <VantorelMCP/JSON/JSONValue.h>

#include <string>
#include <vector>

namespace vantorel {

// One tool of the catalog.
struct MCPToolDefinition {
    std::string name;
    std::string title;
    // The manual for agents.
    std::string description;
    // A JSON Schema object.
    JSONValue inputSchema;
    // Announced to clients as read-only.
    bool readOnly = true;

    // The strings of the schema's "required" array in order; entries that
    // are not strings are skipped.
    std::vector<std::string> requiredArguments() const;

    // The "tools/list" entry: name, title, description, inputSchema and the
    // annotations readOnlyHint, destructiveHint (always false) and
    // openWorldHint (the opposite of readOnly).
    JSONValue json() const;

    bool operator==(const MCPToolDefinition&) const = default;
};

} // namespace vantorel
