/*
 * Builds HTTP requests and JSON-RPC messages in memory and takes the answers apart, so no socket
 * is involved. A message from rpcRequest may pass through withStatelessMeta, then goes to mcpPost,
 * which serialises it and adds the headers; those of the stateless protocol come from
 * statelessHeaders and are handed in as extras. The answer goes to bodyOf when JSON is expected,
 * or to rpcError when an error may be there. No state is kept between calls.
 */
#include <Tests/VantorelMCP/Support/MCPRequests.h>
#include <VantorelCore/Text/Numbers.h>

#include <gtest/gtest.h>

namespace vantorel::testing {

MCPHTTPRequest mcpPost(const std::string& body, const MCPHTTPRequest::Headers& extra) {
    MCPHTTPRequest::Headers headers{
        {"host", "127.0.0.1:" + Text::integerText(testPort)},
        {"content-type", "application/json"},
        {"accept", "application/json, text/event-stream"},
    };
    // Assigned by subscript, since an insert would keep the default when an extra header has the
    // same name.
    for (const auto& [name, value] : extra)
        headers[name] = value;
    return MCPHTTPRequest("POST", "/mcp", headers, body);
}

MCPHTTPRequest mcpPost(const JSONValue& message, const MCPHTTPRequest::Headers& extra) {
    return mcpPost(message.jsonText(), extra);
}

JSONValue rpcRequest(const std::string& method, JSONValue params, std::optional<JSONValue> id) {
    JSONValue::Object message{
        {"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
    // A notification has no "id" member at all; an id of null would still be a member.
    if (id)
        message.emplace("id", *id);
    return message;
}

MCPHTTPRequest::Headers statelessHeaders(const std::string& method, const std::string& version) {
    return {{"mcp-protocol-version", version}, {"mcp-method", method}};
}

// Works on its own copy of params, which must hold an object. A "_meta" already in it is replaced
// whole, not merged.
JSONValue withStatelessMeta(JSONValue params, const std::string& version) {
    (*params.objectValue())["_meta"] = JSONValue::object({
        {"io.modelcontextprotocol/protocolVersion", version},
        {"io.modelcontextprotocol/clientCapabilities", JSONValue::Object{}},
    });
    return params;
}

JSONValue bodyOf(const MCPHTTPResponse& response) {
    const auto body = response.jsonBody();
    EXPECT_TRUE(body) << "not JSON: " << response.body;
    // The expectation above records a failure but does not stop the test, so a default value
    // stands in for the missing body.
    return body.value_or(JSONValue());
}

std::optional<std::pair<std::int64_t, std::string>> rpcError(const MCPHTTPResponse& response) {
    const auto body = response.jsonBody();
    if (!body)
        return std::nullopt;
    const auto* error = (*body)["error"];
    // The subscript gives a pointer that is null for a missing member, so both are tested before
    // they are followed.
    if (!error || !(*error)["code"] || !(*error)["message"])
        return std::nullopt;
    const auto* code = (*error)["code"]->integerValue();
    const auto* message = (*error)["message"]->stringValue();
    if (!code || !message)
        return std::nullopt;
    return std::pair(*code, *message);
}

} // namespace vantorel::testing
