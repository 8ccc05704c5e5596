/*
 * Reads the required names back out of a tool's schema and writes the tool as a list entry.
 */
#include <VantorelMCP/Tools/MCPToolDefinition.h>

namespace vantorel {

std::vector<std::string> MCPToolDefinition::requiredArguments() const {
    std::vector<std::string> names;
    const auto* required = inputSchema["required"];
    // Covers a schema without "required" as well as one where it is not an array; both mean that
    // nothing is required.
    if (!required || !required->arrayValue())
        return names;
    for (const auto& entry : *required->arrayValue()) {
        if (const auto* name = entry.stringValue())
            names.push_back(*name);
    }
    return names;
}

JSONValue MCPToolDefinition::json() const {
    // Both remaining hints are derived here, so readOnly is the only one a definition can set.
    return JSONValue::object({
        {"name", name},
        {"title", title},
        {"description", description},
        {"inputSchema", inputSchema},
        {"annotations", JSONValue::object({
                            {"readOnlyHint", readOnly},
                            {"destructiveHint", false},
                            {"openWorldHint", !readOnly},
                        })},
    });
}

} // namespace vantorel
