#pragma once

// The social tags of one document with the questions the social card checks
// ask of them. For a property name the first tag counts, except for
// "twitter:card", where the last one does.

#include <VantorelCore/Page/SocialTag.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct SocialMetadata {
    std::vector<SocialTag> tags; // in document order

    static constexpr std::array<std::string_view, 4> requiredOpenGraphProperties{
        "og:title", "og:type", "og:image", "og:url"};
    // The Open Graph tags an X card falls back to.
    static constexpr std::array<std::string_view, 3> openGraphFallbackProperties{
        "og:type", "og:title", "og:description"};
    static constexpr std::array<std::string_view, 4> knownCardTypes{
        "summary", "summary_large_image", "app", "player"};

    using PropertyTable = std::map<std::string, std::vector<std::string>, std::less<>>;
    // Card type to the X properties it requires.
    static const PropertyTable& requiredCardProperties();
    // X property to its Open Graph fallback.
    static const std::map<std::string, std::string, std::less<>>& openGraphFallbacks();

    std::vector<SocialTag> tagsWithPrefix(std::string_view prefix) const;
    std::vector<SocialTag> openGraphTags() const { return tagsWithPrefix("og:"); }
    std::vector<SocialTag> twitterTags() const { return tagsWithPrefix("twitter:"); }

    // The first tag whose property equals the name exactly.
    std::optional<SocialTag> tag(std::string_view name) const;
    // The trimmed content of that first tag; nothing when it is blank.
    std::optional<std::string> content(std::string_view name) const;
    // Some "og:" tag has a content that is not blank.
    bool hasOpenGraph() const;
    std::vector<std::string> missingOpenGraphProperties() const;
    std::vector<std::string> missingOpenGraphFallbackProperties() const;

    // The last "twitter:card" tag.
    std::optional<SocialTag> twitterCardTag() const;
    // Its trimmed content; an earlier "twitter:card" tag is not consulted.
    std::optional<std::string> twitterCard() const;
    // The X property's content, else that of its Open Graph fallback.
    std::optional<std::string> cardValue(std::string_view name) const;
    // Nothing for a card type without requirements; otherwise the required
    // properties that have no card value (possibly none).
    std::optional<std::vector<std::string>> missingCardProperties(std::string_view cardType) const;

    struct Summary {
        std::string openGraph; // "4 tags", "1 tag; missing or empty: og:type, …", "None"
        std::string xCard; // the card type, "Empty", "None" or "None (Open Graph fallback applies)"
        bool operator==(const Summary&) const = default;
    };
    Summary summary() const;

    bool operator==(const SocialMetadata&) const = default;
};

} // namespace vantorel
