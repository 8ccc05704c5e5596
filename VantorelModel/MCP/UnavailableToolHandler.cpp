/*
 * Answers a tool call with an error result that names the tool, without reading the arguments or
 * attempting any of the work the call asks for.
 */
#include <VantorelModel/MCP/UnavailableToolHandler.h>

namespace vantorel {

std::string UnavailableToolHandler::internalErrorText(const std::string& tool) {
    return "Vantorel could not complete " + tool +
           " because of an internal error. Try again; if it keeps failing, check the app.";
}

MCPToolResult UnavailableToolHandler::callTool(const std::string& name,
                                               const JSONValue::Object& /*arguments*/) {
    return MCPToolResult::error(internalErrorText(name));
}

} // namespace vantorel
