/*
 * Normalizes letter case once, at construction, and lowers a looked-up name the same way, so
 * lookups match in any case.
 */
#include <VantorelCore/Text/Unicode.h>
#include <VantorelMCP/HTTP/MCPHTTPRequest.h>

namespace vantorel {

MCPHTTPRequest::MCPHTTPRequest(std::string_view method, std::string path, const Headers& headers,
                               Bytes body)
    : path(std::move(path))
    , body(std::move(body)) {
    this->method = Text::uppercased(method);
    // The bare name is the parameter, still in its received case; `this->` reaches the member.
    for (const auto& [name, value] : headers)
        this->headers.emplace(Text::lowercased(name), value);
}

std::optional<std::string> MCPHTTPRequest::header(std::string_view name) const {
    const auto it = headers.find(Text::lowercased(name));
    if (it == headers.end())
        return std::nullopt;
    return it->second;
}

} // namespace vantorel
