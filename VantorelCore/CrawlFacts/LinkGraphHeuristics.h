#pragma once

#include <VantorelCore/JSON/JSON.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace vantorel {

// The one tunable of the link checks: a page reached by at least one and at
// most this many distinct followed linking pages is reported. Carried in
// the analyzer configuration, the crawl facts and the scan defaults.
struct LinkGraphHeuristics {
    static constexpr std::int64_t defaultMaxSingleLinkFollowedPages = 1;
    static constexpr std::int64_t minimumMaxSingleLinkFollowedPages = 0;
    static constexpr std::int64_t maximumMaxSingleLinkFollowedPages = 10;

    std::int64_t maxSingleLinkFollowedPages = defaultMaxSingleLinkFollowedPages;

    // For values set from a number (settings, configuration): kept within 0
    // to 10. A decoded value is taken as stored.
    static constexpr std::int64_t clamped(std::int64_t value) {
        return std::clamp(value, minimumMaxSingleLinkFollowedPages,
                          maximumMaxSingleLinkFollowedPages);
    }

    bool operator==(const LinkGraphHeuristics&) const = default;

    // {"maxSingleLinkFollowedPages": n}; the key is required.
    Json toJSON() const;
    static LinkGraphHeuristics fromJSON(const Json& json);
};

} // namespace vantorel

template <>
struct std::hash<vantorel::LinkGraphHeuristics> {
    std::size_t operator()(const vantorel::LinkGraphHeuristics& heuristics) const noexcept {
        return std::hash<std::int64_t>{}(heuristics.maxSingleLinkFollowedPages);
    }
};
