#pragma once

// An RFC 3986 URI reference: parsed into its five components, resolved
// against a base (section 5.2, dot segments removed) and written back.
// Structured data needs only this much of an address, and nothing here ever
// resolves a host or fetches anything.

#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

struct URIReference {
    std::optional<std::string> scheme;
    std::optional<std::string> authority; // userinfo, host and port as written
    std::string path;
    std::optional<std::string> query; // an empty query ("?" at the end) is not absent
    std::optional<std::string> fragment;

    // nullopt when the text is not a well-formed URI reference (white space,
    // characters outside printable ASCII, a bad percent escape or authority).
    static std::optional<URIReference> parse(std::string_view text);

    // The target of `reference` with this reference as base; the base should
    // be absolute (have a scheme).
    URIReference resolving(const URIReference& reference) const;

    // The host of the authority as written: without user information and
    // port, without the brackets of an IP literal; nullopt without authority.
    std::optional<std::string> host() const;

    bool isAbsolute() const { return scheme.has_value(); }
    std::string text() const;

    bool operator==(const URIReference&) const = default;
};

} // namespace vantorel
