#pragma once

#include <VantorelCore/Support/Bytes.h>
#include <VantorelMCP/JSON/JSONValue.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace vantorel {

// One HTTP response: status, headers as the server sets them, body.
struct MCPHTTPResponse {
    using Headers = std::map<std::string, std::string>;

    std::int64_t status = 200;
    Headers headers;
    Bytes body;

    // A JSON answer: Content-Type "application/json" together with `headers`
    // (a given header of exactly that name replaces it), and the value's
    // compact JSON as body.
    static MCPHTTPResponse json(std::int64_t status, const JSONValue& value,
                                const Headers& headers = {});
    // The same for a value written as compact JSON already.
    static MCPHTTPResponse jsonData(std::int64_t status, Bytes data, const Headers& headers = {});

    // The body as JSON; nothing when it is empty or not JSON.
    std::optional<JSONValue> jsonBody() const;

    bool operator==(const MCPHTTPResponse&) const = default;
};

} // namespace vantorel
