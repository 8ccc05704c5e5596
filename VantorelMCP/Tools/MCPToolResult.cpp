/*
 * Wraps a failure message as a result flagged as an error.
 */
#include <VantorelMCP/Tools/MCPToolResult.h>

namespace vantorel {

MCPToolResult MCPToolResult::error(const std::string& message) {
    return {JSONValue::object({{"error", message}}), true};
}

} // namespace vantorel
