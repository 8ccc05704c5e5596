#pragma once

// The seam between the MCP server and the tools. The server calls it for
// every "tools/call" whose tool is in the catalog and whose required
// arguments are present, with the arguments as the client sent them.
//
// callTool blocks until the tool is done and never throws: every failure is
// a result marked as an error. Up to the server's limit of concurrent tool
// calls (four) run at once, each on its own request worker thread, so an
// implementation must be safe to call from several threads at the same
// time. `stop` is signalled when the client has gone away: a tool that
// fetches should then end soon, with what it has, and give its place back.

#include <VantorelMCP/JSON/JSONValue.h>
#include <VantorelMCP/Tools/MCPToolResult.h>

#include <stop_token>
#include <string>

namespace vantorel {

class MCPToolHandler {
public:
    virtual ~MCPToolHandler() = default;

    virtual MCPToolResult callTool(const std::string& name, const JSONValue::Object& arguments,
                                   std::stop_token stop) = 0;
};

} // namespace vantorel
