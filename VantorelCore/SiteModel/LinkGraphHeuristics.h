#pragma once

// The one tunable of the link checks: a page reached from at least one and
// at most this many distinct followed linking pages is reported. The crawl
// facts keep the value each scan used.

#include <VantorelCore/JSON/JSON.h>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace vantorel {

struct LinkGraphHeuristics {
    static constexpr std::int64_t defaultMaxSingleLinkFollowedPages = 1;
    static constexpr std::int64_t lowerBound = 0;
    static constexpr std::int64_t upperBound = 10;

    std::int64_t maxSingleLinkFollowedPages = defaultMaxSingleLinkFollowedPages;

    // Wherever the value is set from a number; a decoded value is taken as stored.
    static constexpr std::int64_t clamped(std::int64_t value) {
        return std::clamp(value, lowerBound, upperBound);
    }

    bool operator==(const LinkGraphHeuristics&) const = default;

    Json toJSON() const {
        Json json = Json::object();
        json::put(json, "maxSingleLinkFollowedPages", maxSingleLinkFollowedPages);
        return json;
    }
    static LinkGraphHeuristics fromJSON(const Json& json) {
        return LinkGraphHeuristics{
            json::required<std::int64_t>(json, "maxSingleLinkFollowedPages")};
    }
};

} // namespace vantorel

template <>
struct std::hash<vantorel::LinkGraphHeuristics> {
    std::size_t operator()(const vantorel::LinkGraphHeuristics& value) const noexcept {
        return std::hash<std::int64_t>{}(value.maxSingleLinkFollowedPages);
    }
};
