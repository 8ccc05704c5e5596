#pragma once

// A control whose text reads like "load more": infinite-scroll pagination
// that crawlers cannot follow.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Site/PageRecordTypes.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct LoadMoreControl {
    std::string element;              // tag name
    std::string text;                 // collapsed, cut to 100 characters
    std::string phrase;               // the phrase it matched
    std::optional<LinkSource> source; // set by the merge

    bool operator==(const LoadMoreControl&) const = default;

    static constexpr std::int64_t maxPerPage = 20;

    // Normalized forms, in the order they are tried.
    static constexpr std::array<std::string_view, 16> phrases{
        "load more",     "more results",     "more posts",    "more articles",
        "more products", "load next",        "next page",     "older posts",
        "older entries", "newer posts",      "mehr laden",    "mehr anzeigen",
        "weitere laden", "weitere anzeigen", "nachste seite", "naechste seite"};

    // The first phrase the normalized text equals or starts with (followed
    // by a blank); nothing when none matches.
    static std::optional<std::string> matchedPhrase(std::string_view text);

    // Keyed by element and text.
    static std::vector<LoadMoreControl> merge(const std::vector<LoadMoreControl>& served,
                                              const std::vector<LoadMoreControl>& rendered);

    Json toJSON() const;
    static LoadMoreControl fromJSON(const Json& json);
};

} // namespace vantorel
