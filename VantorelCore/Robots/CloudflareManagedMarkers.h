#pragma once

// The comment lines that Cloudflare writes around the robots.txt content it
// manages for a site. Each is the first line where its marker was seen.

#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantorel {

struct CloudflareManagedMarkers {
    std::optional<std::int64_t> policyLine;
    std::optional<std::int64_t> beginLine;
    std::optional<std::int64_t> endLine;

    bool hasAnyMarker() const { return policyLine || beginLine || endLine; }

    // Looks at the comment of one robots.txt line (also one that follows a
    // directive) and records the markers it starts with, each only once.
    void note(std::string_view line, std::int64_t lineNumber);

    bool operator==(const CloudflareManagedMarkers&) const = default;

    Json toJSON() const;
    static CloudflareManagedMarkers fromJSON(const Json& json);
};

} // namespace vantorel
