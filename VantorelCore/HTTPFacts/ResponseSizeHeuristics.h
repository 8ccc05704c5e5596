#pragma once

// The user's threshold for a large HTML response, in kilobytes of 1000 bytes
// (setting "analysis.largeHTMLKilobytes").

#include <VantorelCore/JSON/JSON.h>

#include <algorithm>
#include <cstdint>

namespace vantorel {

struct ResponseSizeHeuristics {
    static constexpr std::int64_t defaultLargeHTMLKilobytes = 1000;
    static constexpr std::int64_t minimumKilobytes = 0;
    static constexpr std::int64_t maximumKilobytes = 5000;
    static constexpr std::int64_t bytesPerKilobyte = 1000;

    std::int64_t largeHTMLKilobytes = defaultLargeHTMLKilobytes;

    ResponseSizeHeuristics() = default;
    explicit ResponseSizeHeuristics(std::int64_t kilobytes)
        : largeHTMLKilobytes(clampedKilobytes(kilobytes)) {}

    static constexpr std::int64_t clampedKilobytes(std::int64_t kilobytes) {
        return std::clamp(kilobytes, minimumKilobytes, maximumKilobytes);
    }
    static constexpr bool isValidKilobytes(std::int64_t kilobytes) {
        return kilobytes >= minimumKilobytes && kilobytes <= maximumKilobytes;
    }

    // A stored value is taken as it stands, so it is clamped here again.
    std::int64_t largeHTMLBytes() const {
        return clampedKilobytes(largeHTMLKilobytes) * bytesPerKilobyte;
    }

    bool operator==(const ResponseSizeHeuristics&) const = default;

    Json toJSON() const {
        Json json = Json::object();
        json::put(json, "largeHTMLKilobytes", largeHTMLKilobytes);
        return json;
    }
    static ResponseSizeHeuristics fromJSON(const Json& json) {
        ResponseSizeHeuristics heuristics;
        heuristics.largeHTMLKilobytes = json::required<std::int64_t>(json, "largeHTMLKilobytes");
        return heuristics;
    }
};

} // namespace vantorel
