#pragma once

#include <VantorelMCP/Tools/MCPToolHandler.h>

namespace vantorel {

// Stands in for the tool implementation until the application is built
// with it: every call is answered with the internal-error result the tools
// give for a failure they cannot name. Stateless; any thread.
class UnavailableToolHandler final : public MCPToolHandler {
public:
    MCPToolResult callTool(const std::string& name, const JSONValue::Object& arguments) override;

    // "Vantorel could not complete <tool> because of an internal error. Try
    // again; if it keeps failing, check the app."
    static std::string internalErrorText(const std::string& tool);
};

} // namespace vantorel
