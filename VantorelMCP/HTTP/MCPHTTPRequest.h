#pragma once

#include <VantorelCore/Support/Bytes.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

// One HTTP request as the MCP server sees it. A plain value.
struct MCPHTTPRequest {
    using Headers = std::map<std::string, std::string, std::less<>>;

    std::string method; // upper-cased
    std::string path;   // percent-encoded, without the query
    Headers headers;    // lower-case names; values as received after trimming
    Bytes body;

    MCPHTTPRequest() = default;
    // Upper-cases the method and lower-cases every header name. Of two names
    // that differ only in letter case, the one that sorts first is kept (the
    // parser never produces such a pair).
    MCPHTTPRequest(std::string_view method, std::string path, const Headers& headers, Bytes body);

    // The value under a name, looked up in lower case.
    std::optional<std::string> header(std::string_view name) const;

    bool operator==(const MCPHTTPRequest&) const = default;
};

} // namespace vantorel
