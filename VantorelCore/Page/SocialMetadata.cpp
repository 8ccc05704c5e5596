/*
 * Answers the questions of the social card checks by searching the tag list anew each time, so a
 * change to the tags shows in the next answer. Most lookups go through content, which takes the
 * first tag of a name, while the card type comes from the last twitter:card tag. cardValue adds
 * the Open Graph fallback, missingCardProperties applies it to what a card type requires, and
 * summary turns the findings into two short texts.
 */
#include <VantorelCore/Page/SocialMetadata.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>

namespace vantorel {

namespace {

// The longest card type shown before it is cut with an ellipsis.
constexpr std::int64_t maxCardTextLength = 120;

} // namespace

const SocialMetadata::PropertyTable& SocialMetadata::requiredCardProperties() {
    static const PropertyTable table{
        {"summary", {"twitter:title"}},
        {"summary_large_image", {"twitter:title"}},
    };
    return table;
}

const std::map<std::string, std::string, std::less<>>& SocialMetadata::openGraphFallbacks() {
    static const std::map<std::string, std::string, std::less<>> table{
        {"twitter:title", "og:title"},
        {"twitter:description", "og:description"},
        {"twitter:image", "og:image"},
        {"twitter:image:alt", "og:image:alt"},
    };
    return table;
}

std::vector<SocialTag> SocialMetadata::tagsWithPrefix(std::string_view prefix) const {
    std::vector<SocialTag> result;
    for (const auto& tag : tags) {
        if (tag.property.starts_with(prefix))
            result.push_back(tag);
    }
    return result;
}

std::optional<SocialTag> SocialMetadata::tag(std::string_view name) const {
    for (const auto& tag : tags) {
        if (tag.property == name)
            return tag;
    }
    return std::nullopt;
}

// Only the first tag is consulted, so a blank og:title followed by one saying "Shop" still gives
// nothing, and the property counts as missing.
std::optional<std::string> SocialMetadata::content(std::string_view name) const {
    const auto first = tag(name);
    return first ? first->trimmedContent() : std::nullopt;
}

bool SocialMetadata::hasOpenGraph() const {
    for (const auto& tag : tags) {
        if (tag.isOpenGraph() && !Text::isBlank(tag.content))
            return true;
    }
    return false;
}

std::vector<std::string> SocialMetadata::missingOpenGraphProperties() const {
    std::vector<std::string> missing;
    for (const auto name : requiredOpenGraphProperties) {
        if (!content(name))
            missing.emplace_back(name);
    }
    return missing;
}

std::vector<std::string> SocialMetadata::missingOpenGraphFallbackProperties() const {
    std::vector<std::string> missing;
    for (const auto name : openGraphFallbackProperties) {
        if (!content(name))
            missing.emplace_back(name);
    }
    return missing;
}

std::optional<SocialTag> SocialMetadata::twitterCardTag() const {
    // Walks backwards so that the first hit is the last tag in document order.
    for (auto it = tags.rbegin(); it != tags.rend(); ++it) {
        if (it->property == "twitter:card")
            return *it;
    }
    return std::nullopt;
}

std::optional<std::string> SocialMetadata::twitterCard() const {
    const auto last = twitterCardTag();
    return last ? last->trimmedContent() : std::nullopt;
}

// A blank X property falls through like an absent one: an empty twitter:title with og:title "Shop"
// gives "Shop". A name without an entry in the fallback table has only its own content.
std::optional<std::string> SocialMetadata::cardValue(std::string_view name) const {
    if (auto value = content(name))
        return value;
    const auto& fallbacks = openGraphFallbacks();
    if (const auto it = fallbacks.find(name); it != fallbacks.end())
        return content(it->second);
    return std::nullopt;
}

std::optional<std::vector<std::string>>
SocialMetadata::missingCardProperties(std::string_view cardType) const {
    const auto& table = requiredCardProperties();
    // The table keys are lower-case, so "Summary" finds "summary". The types "app" and "player"
    // have no entry and give nothing, which callers must tell apart from an empty list, the result
    // when no required property is missing.
    const auto it = table.find(Text::lowercased(cardType));
    if (it == table.end())
        return std::nullopt;
    std::vector<std::string> missing;
    for (const auto& name : it->second) {
        if (!cardValue(name))
            missing.push_back(name);
    }
    return missing;
}

SocialMetadata::Summary SocialMetadata::summary() const {
    Summary summary;

    // Blank tags are counted too, unlike in hasOpenGraph. A filled og:title and a blank og:type
    // give "2 tags; missing or empty: og:type, og:image, og:url".
    const std::int64_t openGraphCount = static_cast<std::int64_t>(openGraphTags().size());
    if (openGraphCount == 0) {
        summary.openGraph = "None";
    } else {
        summary.openGraph =
            Text::integerText(openGraphCount) + (openGraphCount == 1 ? " tag" : " tags");
        const auto missing = missingOpenGraphProperties();
        if (!missing.empty())
            summary.openGraph += "; missing or empty: " + joinedText(missing, ", ");
    }

    // The order matters: a card type with content is shown, a blank last twitter:card gives
    // "Empty", and only without such a tag do og:type, og:title and og:description decide between
    // the two forms of "None".
    if (const auto card = twitterCard())
        summary.xCard = Text::cutWithinLimit(Text::collapseWhitespace(*card), maxCardTextLength);
    else if (twitterCardTag())
        summary.xCard = "Empty";
    else if (!missingOpenGraphFallbackProperties().empty())
        summary.xCard = "None";
    else
        summary.xCard = "None (Open Graph fallback applies)";
    return summary;
}

} // namespace vantorel
