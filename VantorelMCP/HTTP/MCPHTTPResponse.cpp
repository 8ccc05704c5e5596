/*
 * Builds JSON responses and reads their bodies back; json only serializes the value and leaves the
 * assembly to jsonData.
 */
#include <VantorelMCP/HTTP/MCPHTTPResponse.h>

namespace vantorel {

MCPHTTPResponse MCPHTTPResponse::json(std::int64_t status, const JSONValue& value,
                                      const Headers& headers) {
    return jsonData(status, value.jsonData(), headers);
}

MCPHTTPResponse MCPHTTPResponse::jsonData(std::int64_t status, Bytes data, const Headers& headers) {
    MCPHTTPResponse response;
    response.status = status;
    response.headers = headers;
    // Must follow the copy of the caller's headers: emplace leaves an existing entry alone, so
    // theirs wins.
    response.headers.emplace("Content-Type", "application/json");
    response.body = std::move(data);
    return response;
}

std::optional<JSONValue> MCPHTTPResponse::jsonBody() const {
    if (body.empty())
        return std::nullopt;
    return JSONValue::decode(body);
}

} // namespace vantorel
