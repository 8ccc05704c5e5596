#pragma once

// The HTTP Link header (RFC 8288), read leniently: malformed entries and
// parameters are skipped, commas and semicolons inside <...> or quoted
// strings never split.

#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class LinkHeader {
public:
    LinkHeader() = delete;

    struct Alternate {
        std::string href;     // as written between the angle brackets, trimmed
        std::string hreflang; // case kept; may be empty
        bool operator==(const Alternate&) const = default;
    };

    // The URLs of the entries whose first rel parameter includes `rel`
    // (case-insensitive), in header order; duplicates stay.
    static std::vector<std::string> targets(std::string_view rel, std::string_view value);

    // The rel="alternate" entries that carry an hreflang parameter.
    static std::vector<Alternate> hreflangAlternates(std::string_view value);
};

} // namespace vantorel
