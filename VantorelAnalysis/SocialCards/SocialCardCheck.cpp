/*
 * Checks a page's Open Graph and X card meta tags and turns each fault into a detail sentence plus
 * a list of evidence items. problem() picks one check by issue code; each check reads the members
 * meta, page, canonical and origin without changing them, so the checks can run in any order. An
 * empty result means there is nothing to report. The missing and incomplete checks for a tag
 * family test the same condition in opposite directions, so at most one of each pair reports. Each
 * evidence list passes through appendingCappedItem(), which adds a note when the page's tag list
 * was cut.
 */
#include <VantorelAnalysis/SocialCards/SocialCardCheck.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <unordered_set>

namespace vantorel {

namespace {

// Applies to each value quoted in a detail sentence, not to the sentence as a whole. Evidence
// items carry the uncut text.
constexpr std::int64_t displayLimit = 120;
// Counts distinct names, so repeated og:image tags use up one place.
constexpr std::size_t listedOpenGraphProperties = 5;

// The iterator-pair constructor builds each string explicitly, so ranges of string_view work too,
// although string_view doesn't convert to string implicitly.
std::vector<std::string> listOf(auto names) {
    return std::vector<std::string>(names.begin(), names.end());
}

EvidenceItem observedList(std::string key, std::string label, EvidenceOrigin origin,
                          std::vector<std::string> list) {
    return EvidenceItem::make(std::move(key), std::move(label), EvidenceRole::observed, origin,
                              EvidenceValue::textList(std::move(list)));
}

// The origin is fixed to configuration because these lists come from the rules the page is held
// to, not from the page.
EvidenceItem referenceList(std::string key, std::string label, std::vector<std::string> list) {
    return EvidenceItem::make(std::move(key), std::move(label), EvidenceRole::reference,
                              EvidenceOrigin::configuration,
                              EvidenceValue::textList(std::move(list)));
}

EvidenceItem requiredPropertiesItem() {
    return referenceList("required_properties", "Required for every page (Open Graph protocol)",
                         listOf(SocialMetadata::requiredOpenGraphProperties));
}

// Matches the property exactly, including letter case, and counts tags without content as well.
std::int64_t countOf(const std::vector<SocialTag>& tags, std::string_view property) {
    return std::ranges::count(tags, property, &SocialTag::property);
}

bool startsWithHTTPScheme(std::string_view text) {
    const std::string lower = Text::lowercased(text);
    return lower.starts_with("http://") || lower.starts_with("https://");
}

} // namespace

// Whitespace is collapsed before the cut, so that runs of blanks and line breaks don't use up the
// limit.
std::string socialDisplayText(std::string_view text) {
    return Text::cutWithinLimit(Text::collapseWhitespace(text), displayLimit);
}

// Keeps the order of first appearance: og:title, og:image, og:title gives "og:title, og:image".
// With seven distinct names the first five are listed, followed by an ellipsis.
std::string openGraphPropertyList(const std::vector<SocialTag>& tags) {
    std::vector<std::string> distinct;
    std::unordered_set<std::string> seen;
    for (const auto& tag : tags) {
        // Duplicates are judged on the shortened text, so two long names that look the same once
        // cut are listed once.
        std::string shown = socialDisplayText(tag.property);
        if (seen.insert(shown).second)
            distinct.push_back(std::move(shown));
    }
    // Has to be worked out before the resize, which would hide that names were dropped.
    const bool more = distinct.size() > listedOpenGraphProperties;
    if (more)
        distinct.resize(listedOpenGraphProperties);
    std::string list = joinedText(distinct, ", ");
    if (more)
        list += ", " + std::string(Text::ellipsis);
    return list;
}

// Builds one record per tag in the given order, repeats included, so the evidence shows duplicates
// that the detail sentence merges.
EvidenceItem SocialCardCheck::tagRecordsItem(std::string key, std::string label,
                                             const std::vector<SocialTag>& tags) const {
    std::vector<EvidenceRecord> records;
    records.reserve(tags.size());
    for (const auto& tag : tags) {
        EvidenceRecord record{
            {"property", EvidenceScalar::text(tag.property)},
            {"attribute", EvidenceScalar::text(std::string(rawValue(tag.attribute)))},
            {"content", EvidenceScalar::null()},
            {"content_length", EvidenceScalar::null()},
        };
        // Without content both fields stay null, which keeps an absent value apart from an empty
        // one, recorded as "" with its length. A contentLength stored on the tag wins over
        // counting the stored content, so the two may differ.
        if (tag.content) {
            record["content"] = EvidenceScalar::text(*tag.content);
            record["content_length"] = EvidenceScalar::integer(
                tag.contentLength.value_or(Text::graphemeCount(*tag.content)));
        }
        records.push_back(std::move(record));
    }
    return EvidenceItem::make(std::move(key), std::move(label), EvidenceRole::observed, origin,
                              EvidenceValue::records(std::move(records)));
}

// Hands the list back unchanged unless social tags are among the page's truncations. The item is
// added only when true, so its absence means that no cut was recorded.
std::vector<EvidenceItem>
SocialCardCheck::appendingCappedItem(std::vector<EvidenceItem> evidence) const {
    // The null test must come first, because the search dereferences page.truncated.
    if (!page.truncated ||
        std::ranges::find(*page.truncated, Truncation::socialTags) == page.truncated->end())
        return evidence;
    // Either version's list may have been cut.
    const EvidenceOrigin cappedOrigin = page.wasRendered() ? EvidenceOrigin::rawVsRendered : origin;
    evidence.push_back(
        EvidenceItem::make("social_tags_capped",
                           "Social tag list reached the per-page limit (served or rendered HTML)",
                           EvidenceRole::measured, cappedOrigin, EvidenceValue::boolean(true)));
    return evidence;
}

// Reports when hasOpenGraph() is false, which can happen although og: tags exist. Two blank
// og:title tags give "2 Open Graph meta tags (og:title), none with content.": the count includes
// repeats, the list doesn't.
std::optional<SocialCardCheck::Problem> SocialCardCheck::openGraphMissing() const {
    if (meta.hasOpenGraph())
        return std::nullopt;
    const std::vector<SocialTag> tags = meta.openGraphTags();
    const auto count = static_cast<std::int64_t>(tags.size());
    std::string detail =
        tags.empty() ? "No Open Graph (og:) meta tags."
                     : Text::countedText(count, "Open Graph meta tag", "Open Graph meta tags") +
                           " (" + openGraphPropertyList(tags) + "), none with content.";
    return Problem{
        std::move(detail),
        appendingCappedItem({
            tagRecordsItem("open_graph_tags", "Open Graph tags on the page", tags),
            EvidenceItem::make("open_graph_tag_count", "Open Graph tags", EvidenceRole::measured,
                               origin, EvidenceValue::integer(count), EvidenceUnit::items),
            requiredPropertiesItem(),
        })};
}

std::optional<SocialCardCheck::Problem> SocialCardCheck::openGraphIncomplete() const {
    if (!meta.hasOpenGraph())
        return std::nullopt;
    const std::vector<std::string> missing = meta.missingOpenGraphProperties();
    if (missing.empty())
        return std::nullopt;
    // The missing names that do have a tag. If og:image has none and og:url is blank, both are
    // listed as missing or empty, and a second sentence says that og:url is present without
    // content.
    std::vector<std::string> blank;
    for (const auto& name : missing) {
        if (meta.tag(name))
            blank.push_back(name);
    }
    std::string detail = "Missing or empty: " + joinedText(missing, ", ") + ".";
    if (!blank.empty()) {
        detail +=
            " " + joinedText(blank, ", ") + " " +
            std::string(Text::pluralized(static_cast<std::int64_t>(blank.size()), "is", "are")) +
            " present, but the first tag has no content.";
    }
    return Problem{
        std::move(detail),
        appendingCappedItem({
            observedList("missing_properties", "Missing or empty", origin, missing),
            tagRecordsItem("open_graph_tags", "Open Graph tags on the page", meta.openGraphTags()),
            requiredPropertiesItem(),
        })};
}

// Compares the resolved og:url with the canonical URL as exact strings, so any remaining
// difference in spelling is reported. A blank or unresolvable og:url, or a page without a
// canonical, gives no finding here.
std::optional<SocialCardCheck::Problem> SocialCardCheck::openGraphURLNotCanonical() const {
    const auto tag = meta.tag("og:url");
    // A tag with its own recorded contentLength is left out of the comparison.
    if (!tag || tag->contentLength || !canonical)
        return std::nullopt;
    const auto written = tag->trimmedContent();
    if (!written)
        return std::nullopt;
    const auto resolved = page.absoluteURL(*written);
    if (!resolved || *resolved == canonical->url)
        return std::nullopt;

    // True only if the header is the sole source. When the canonical is declared elsewhere as
    // well, the evidence keeps the page's origin and the sentence has no header note.
    const bool fromHeaderOnly =
        canonical->sources == std::vector{DeclaredCanonical::Source::httpHeader};
    std::string detail = "og:url ";
    // A relative value such as "/about" is quoted next to what it resolves to; for an absolute one
    // the resolved URL alone is enough.
    detail += startsWithHTTPScheme(*written)
                  ? "is"
                  : "\"" + socialDisplayText(*written) + "\" resolves to";
    detail += " " + socialDisplayText(*resolved) + "; the canonical URL is " +
              socialDisplayText(canonical->url) + ".";
    if (fromHeaderOnly)
        detail += " (from the canonical Link header)";

    std::vector<std::string> sources;
    for (const auto source : canonical->sources)
        sources.emplace_back(rawValue(source));
    const EvidenceOrigin canonicalOrigin = fromHeaderOnly ? EvidenceOrigin::httpHeader : origin;
    return Problem{
        std::move(detail),
        appendingCappedItem({
            EvidenceItem::make("og_url", "og:url as written", EvidenceRole::observed, origin,
                               EvidenceValue::text(*written)),
            EvidenceItem::make("resolved_og_url", "og:url resolved", EvidenceRole::measured, origin,
                               EvidenceValue::url(*resolved)),
            EvidenceItem::make("canonical_url", "Canonical URL", EvidenceRole::reference,
                               canonicalOrigin, EvidenceValue::url(canonical->url)),
            EvidenceItem::make("canonical_source", "Canonical declared in", EvidenceRole::reference,
                               canonicalOrigin, EvidenceValue::textList(std::move(sources))),
        })};
}

// A page without a usable twitter:card is reported only if the Open Graph fallback has gaps too.
std::optional<SocialCardCheck::Problem> SocialCardCheck::twitterCardMissing() const {
    if (meta.twitterCard())
        return std::nullopt;
    const std::vector<std::string> missing = meta.missingOpenGraphFallbackProperties();
    if (missing.empty())
        return std::nullopt;
    // Separates no tag, one blank tag and several. With three the text reads "The last of 3
    // twitter:card meta tags", since the last one decides here, whereas the og: texts speak of the
    // first.
    const std::int64_t cardTags = countOf(meta.tags, "twitter:card");
    std::string detail;
    if (cardTags == 0)
        detail = "No twitter:card meta tag.";
    else if (cardTags == 1)
        detail = "The twitter:card meta tag has no content.";
    else
        detail = "The last of " + Text::integerText(cardTags) +
                 " twitter:card meta tags, the one X uses, has no content.";
    detail +=
        " Open Graph fallback incomplete: " + joinedText(missing, ", ") + " missing or empty.";
    return Problem{
        std::move(detail),
        appendingCappedItem({
            tagRecordsItem("twitter_tags", "X card tags on the page", meta.twitterTags()),
            observedList("fallback_missing_properties", "Open Graph fallback missing or empty",
                         origin, missing),
            referenceList("fallback_properties",
                          "Open Graph properties X falls back to (X Cards markup)",
                          listOf(SocialMetadata::openGraphFallbackProperties)),
        })};
}

std::optional<SocialCardCheck::Problem> SocialCardCheck::twitterCardIncomplete() const {
    const auto card = meta.twitterCard();
    if (!card)
        return std::nullopt;
    // The lower-cased type serves the lookups, so "Summary" is accepted as "summary"; the evidence
    // keeps the value as written.
    const std::string type = Text::lowercased(*card);
    const bool documented = std::ranges::find(SocialMetadata::knownCardTypes, type) !=
                            SocialMetadata::knownCardTypes.end();
    std::vector<std::string> missing;
    std::string detail;
    if (documented) {
        // No list of requirements for the type and a list with no gaps both end without a finding.
        auto required = meta.missingCardProperties(type);
        if (!required || required->empty())
            return std::nullopt;
        missing = std::move(*required);
        std::vector<std::string> named;
        for (const auto& name : missing) {
            const auto& fallbacks = SocialMetadata::openGraphFallbacks();
            const auto fallback = fallbacks.find(name);
            // Names the Open Graph alternative where there is one, since filling either property
            // would close the gap.
            named.push_back(fallback == fallbacks.end() ? name
                                                        : name + " (or " + fallback->second + ")");
        }
        detail = "twitter:card is " + type + ", but " + joinedText(named, ", ") + " " +
                 std::string(
                     Text::pluralized(static_cast<std::int64_t>(missing.size()), "has", "have")) +
                 " no content.";
    } else {
        // On this path missing stays empty because requirements weren't looked up, not because
        // they were met. card_type_documented tells the two cases apart in the evidence.
        detail = "twitter:card is \"" + socialDisplayText(*card) +
                 "\", which isn't a card type X documents (" +
                 joinedText(listOf(SocialMetadata::knownCardTypes), ", ") + ").";
    }
    return Problem{
        std::move(detail),
        appendingCappedItem({
            EvidenceItem::make("card_type", "twitter:card (the last one)", EvidenceRole::observed,
                               origin, EvidenceValue::text(*card)),
            EvidenceItem::make("card_type_documented", "Card type documented by X",
                               EvidenceRole::measured, origin, EvidenceValue::boolean(documented)),
            observedList("missing_properties",
                         "Required and missing (after the Open Graph fallback)", origin,
                         std::move(missing)),
            tagRecordsItem("twitter_tags", "X card tags on the page", meta.twitterTags()),
        })};
}

// A new check needs its own case here. Codes that aren't handled return the same empty result as a
// check that found nothing, so a forgotten case goes unnoticed.
std::optional<SocialCardCheck::Problem> SocialCardCheck::problem(IssueCode code) const {
    switch (code) {
    case IssueCode::openGraphMissing:
        return openGraphMissing();
    case IssueCode::openGraphIncomplete:
        return openGraphIncomplete();
    case IssueCode::openGraphURLNotCanonical:
        return openGraphURLNotCanonical();
    case IssueCode::twitterCardMissing:
        return twitterCardMissing();
    case IssueCode::twitterCardIncomplete:
        return twitterCardIncomplete();
    default:
        return std::nullopt;
    }
}

} // namespace vantorel
