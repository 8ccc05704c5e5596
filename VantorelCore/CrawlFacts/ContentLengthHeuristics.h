#pragma once

// The three text thresholds of the page analyzer's length checks: shorter
// titles and meta descriptions, and pages with fewer words of visible text,
// are reported. Search engines set none of these; the user may change them
// within fixed bounds, and the crawl facts keep the values a scan used.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Support/HashCombine.h>

#include <cstdint>
#include <functional>

namespace vantorel {

struct ContentLengthHeuristics {
    struct Range {
        std::int64_t lowerBound;
        std::int64_t upperBound;

        constexpr bool contains(std::int64_t value) const {
            return value >= lowerBound && value <= upperBound;
        }
        constexpr std::int64_t clamp(std::int64_t value) const {
            return value < lowerBound ? lowerBound : value > upperBound ? upperBound : value;
        }
    };

    static constexpr std::int64_t defaultMinTitleLength = 10;
    static constexpr std::int64_t defaultMinDescriptionLength = 50;
    static constexpr std::int64_t defaultMinWordCount = 50;
    // The upper bounds equal the analyzer's maximum title and description lengths.
    static constexpr Range titleLengthRange{0, 60};
    static constexpr Range descriptionLengthRange{0, 160};
    static constexpr Range wordCountRange{0, 10'000};

    // In characters, characters and words; 0 switches the check off. The
    // record stores any value; clamped() and isWithinBounds() apply the ranges.
    std::int64_t minTitleLength = defaultMinTitleLength;
    std::int64_t minDescriptionLength = defaultMinDescriptionLength;
    std::int64_t minWordCount = defaultMinWordCount;

    constexpr ContentLengthHeuristics clamped() const {
        return ContentLengthHeuristics{titleLengthRange.clamp(minTitleLength),
                                       descriptionLengthRange.clamp(minDescriptionLength),
                                       wordCountRange.clamp(minWordCount)};
    }

    constexpr bool isWithinBounds() const {
        return titleLengthRange.contains(minTitleLength) &&
               descriptionLengthRange.contains(minDescriptionLength) &&
               wordCountRange.contains(minWordCount);
    }

    bool operator==(const ContentLengthHeuristics&) const = default;

    Json toJSON() const {
        Json json = Json::object();
        json::put(json, "minTitleLength", minTitleLength);
        json::put(json, "minDescriptionLength", minDescriptionLength);
        json::put(json, "minWordCount", minWordCount);
        return json;
    }
    static ContentLengthHeuristics fromJSON(const Json& json) {
        return ContentLengthHeuristics{
            .minTitleLength = json::required<std::int64_t>(json, "minTitleLength"),
            .minDescriptionLength = json::required<std::int64_t>(json, "minDescriptionLength"),
            .minWordCount = json::required<std::int64_t>(json, "minWordCount"),
        };
    }
};

} // namespace vantorel

template <>
struct std::hash<vantorel::ContentLengthHeuristics> {
    std::size_t operator()(const vantorel::ContentLengthHeuristics& value) const noexcept {
        std::size_t seed = std::hash<std::int64_t>{}(value.minTitleLength);
        for (const std::int64_t field : {value.minDescriptionLength, value.minWordCount})
            vantorel::hashCombineValue(seed, field);
        return seed;
    }
};
