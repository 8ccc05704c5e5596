#pragma once

// Requests and answers for driving an MCPServer directly.

#include <VantorelMCP/HTTP/MCPHTTPRequest.h>
#include <VantorelMCP/HTTP/MCPHTTPResponse.h>
#include <VantorelMCP/JSON/JSONValue.h>

#include <string>

namespace vantorel::testing {

inline constexpr std::uint16_t testPort = 18472;

// A POST to /mcp with a loopback Host, JSON content type and Accept; the
// extra headers are added or replace those.
MCPHTTPRequest mcpPost(const std::string& body, const MCPHTTPRequest::Headers& extra = {});
MCPHTTPRequest mcpPost(const JSONValue& message, const MCPHTTPRequest::Headers& extra = {});

// A JSON-RPC request (with an integer id) or notification (id absent).
JSONValue rpcRequest(const std::string& method, JSONValue params = JSONValue::Object{},
                     std::optional<JSONValue> id = JSONValue(1));

// The stateless headers and the _meta of protocol 2026-07-28 for a method.
MCPHTTPRequest::Headers statelessHeaders(const std::string& method,
                                         const std::string& version = "2026-07-28");
JSONValue withStatelessMeta(JSONValue params, const std::string& version = "2026-07-28");

// The body's JSON; fails the test when the body is not JSON.
JSONValue bodyOf(const MCPHTTPResponse& response);

// The "error" object's code and message, or nothing.
std::optional<std::pair<std::int64_t, std::string>> rpcError(const MCPHTTPResponse& response);

} // namespace vantorel::testing
