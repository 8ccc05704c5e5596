/*
 * Turns a page's parsed JSON-LD, and the visibility facts recorded with the page, into policy
 * findings with evidence. checkStructuredDataPolicies is the way in: it has the JSON-LD read into
 * a document, runs structuredDataPolicyFindings on it, then appends what
 * checkStructuredDataNotVisible finds. Apart from self-serving reviews, the steps collect places,
 * group them by type or property, describe the first place in the detail text and list up to 50 in
 * the evidence. The groups hold pointers into the collected lists, so a list must be complete
 * before it is grouped and must stay alive until its findings are made.
 */
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Evidence/RobotsStatementEvidence.h>
#include <VantorelAnalysis/StructuredData/StructuredDataGroup.h>
#include <VantorelAnalysis/StructuredData/StructuredDataPolicyChecks.h>
#include <VantorelCore/StructuredData/RetiredTypesAndInvalidValues.h>
#include <VantorelCore/StructuredData/RichResultRequirements.h>
#include <VantorelCore/StructuredData/SelfServingReviews.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>

#include <algorithm>
#include <set>
#include <utility>

namespace vantorel {

namespace {

namespace Google = GoogleStructuredData;

using Text::cutWithinLimit;

// Only the detail sentences use this cut; the evidence items are handed the full path.
std::string clippedPath(std::string_view path) {
    return cutWithinLimit(path, structuredDataPathLimit);
}

// The quotes go on after the cut, so a long value still gets its closing quote and the result can
// be two characters longer than the limit.
std::string quotedValue(std::string_view value) {
    return "\"" + cutWithinLimit(value, structuredDataValueLimit) + "\"";
}

// The start must leave a parenthesis open, which this closes: "Values as written (first " becomes
// "Values as written (first 50)". The number comes from maxListedPlaces, the same constant
// firstListed stops at, so label and list stay in step.
std::string firstFiftyLabel(std::string_view start) {
    return std::string(start) + Text::integerText(maxListedPlaces) + ")";
}

// Names the dated rule list a finding rests on. The recommended-property and visibility findings
// don't carry it; they cite Google's documentation instead.
EvidenceItem rulesItem() {
    return configurationReference("google_rules", "Rules (dated)", Google::policiesRuleListID);
}

// The gate of both public page checks. checkStructuredDataNotVisible tests it again for itself
// because it can also be called on its own.
bool qualifies(const PageSnapshot& page, const AnalyzerConfiguration& configuration) {
    return configuration.structuredDataPolicies && page.isSuccess() && page.isHTML();
}

// A retired type met on a node; a type counts once per entity.
struct RetiredPlace {
    // Held by value, since the optional that retiredType returns is gone after its loop step. The
    // group keys are views into this entry's type.
    Google::RetiredType entry;
    const std::string* path = nullptr;
};

// Works in two passes: the first collects the retired types found on nodes, the second makes one
// finding per type. It doesn't ask for a document read whole, because it only speaks of types that
// are present.
std::vector<Finding> retiredTypeFindings(const StructuredDataDocument& document,
                                         const PageSnapshot& page) {
    std::vector<RetiredPlace> places;
    // Pairs of type name and entity identity already counted. The names are views into the nodes'
    // type lists and hold only while the document lives.
    std::set<std::pair<std::string_view, std::size_t>> counted;
    for (const auto& node : document.nodes()) {
        // A node without an entity has to be skipped as well, because the count below reads the
        // entity's identity.
        if (!node.isSchemaOrg || !node.entity)
            continue;
        for (const auto& type : node.types) {
            // emplace reports false for a pair already in the set, so two nodes of one entity with
            // the same retired type give one place, while two entities give two and the detail
            // then says "(2 times)". The entry is tested first, so types that aren't retired don't
            // enter the set.
            auto entry = Google::retiredType(type);
            if (!entry || !counted.emplace(type, node.entity->identity).second)
                continue;
            places.push_back({std::move(*entry), &node.path});
        }
    }

    const EvidenceOrigin origin = htmlOrigin(page);
    std::vector<Finding> findings;
    // Grouping may start only once places has stopped growing: the groups keep pointers to its
    // elements, and a later push_back could move them.
    for (const auto& group :
         groupedByFirstAppearance(places, [](const RetiredPlace& place) -> std::string_view {
             return place.entry.type;
         })) {
        const Google::RetiredType& entry = group.items.front()->entry;
        const auto pathOf = [](const RetiredPlace& place) { return *place.path; };
        std::string detail = entry.type + " (" + clippedPath(*group.items.front()->path) + ")" +
                             repeatSuffix(group.items.size()) + " is for Google's " +
                             entry.feature + ", removed " + entry.since +
                             ": no Google rich result; harmless, other consumers may use it.";
        // The group's size goes along as the full length of the list. With 70 places, 50 paths are
        // listed while the list's length and location_count both say 70.
        findings.push_back(Finding::make(
            IssueCode::structuredDataRetiredType, page.url, entry.type, std::move(detail),
            std::nullopt,
            FindingEvidence{{
                locationsEvidenceItem(firstListed(group, pathOf), origin, group.items.size()),
                locationCountEvidenceItem(group.items.size(), origin),
                configurationReference("retired_feature", "Removed Google feature", entry.feature),
                configurationReference("retired_since", "Removed since", entry.since),
                configurationReference("google_source", "Google's announcement", entry.source),
                rulesItem(),
            }}));
    }
    return findings;
}

// Groups by property alone, so a property with two different problems still gives one finding. The
// detail quotes the first value and its problem; the evidence lists the others.
std::vector<Finding> invalidValueFindings(const StructuredDataDocument& document,
                                          const PageSnapshot& page) {
    // Keys and items of the groups point into this vector, so it has to stay in scope through the
    // loop.
    const std::vector<Google::InvalidValue> values = Google::invalidValues(document);
    const EvidenceOrigin origin = htmlOrigin(page);
    std::vector<Finding> findings;
    for (const auto& group : groupedByFirstAppearance(
             values, [](const Google::InvalidValue& value) -> std::string_view {
                 return value.property;
             })) {
        const Google::InvalidValue& first = *group.items.front();
        std::vector<std::string> problems;
        // Runs over the whole group and not just the 50 listed values, so a problem first met at
        // the 60th place is still named.
        for (const auto* value : group.items)
            problems.emplace_back(enumLabel(value->problem));
        // Three values with the same problem name it once.
        problems = orderedUnique(problems);

        std::string detail =
            first.property + " " + quotedValue(first.value) + " at " + clippedPath(first.path) +
            " is " + std::string(enumLabel(first.problem)) + repeatSuffix(group.items.size()) + ".";
        findings.push_back(Finding::make(
            IssueCode::structuredDataInvalidValue, page.url, first.property, std::move(detail),
            std::nullopt,
            FindingEvidence{{
                locationsEvidenceItem(
                    firstListed(group, [](const auto& value) { return value.path; }), origin,
                    group.items.size()),
                listedPlacesItem("invalid_values", firstFiftyLabel("Values as written (first "),
                                 EvidenceRole::observed, origin,
                                 firstListed(group, [](const auto& value) { return value.value; }),
                                 group.items.size()),
                EvidenceItem::make("problems", "What is wrong", EvidenceRole::measured, origin,
                                   EvidenceValue::textList(std::move(problems))),
                locationCountEvidenceItem(group.items.size(), origin),
                rulesItem(),
            }}));
    }
    return findings;
}

// What is missing can only be told of a document read whole.
bool readWhole(const StructuredDataDocument& document, const PageSnapshot& page) {
    // Either sign is enough to hold back: the document itself may be partial, or the page body or
    // JSON-LD list it was read from was cut. A property that seems absent could then stand in the
    // unread part.
    return !document.isPartial() && !structuredDataCut(page);
}

// Gives one finding per recommended property, however many places lack it. An empty result can
// mean that nothing is missing or that the document was not read whole.
std::vector<Finding> recommendedPropertyFindings(const StructuredDataDocument& document,
                                                 const PageSnapshot& page) {
    if (!readWhole(document, page))
        return {};
    const std::vector<Google::Recommended> missing = Google::missingRecommendedProperties(document);
    const EvidenceOrigin origin = htmlOrigin(page);
    std::vector<Finding> findings;
    for (const auto& group : groupedByFirstAppearance(
             missing,
             [](const Google::Recommended& entry) -> std::string_view { return entry.property; })) {
        const Google::Recommended& first = *group.items.front();
        std::string detail = first.property + " is missing or empty at " + clippedPath(first.path) +
                             repeatSuffix(group.items.size()) +
                             "; Google recommends it for Article markup, none is required.";
        findings.push_back(Finding::make(
            IssueCode::structuredDataRecommendedPropertyMissing, page.url, first.property,
            std::move(detail), std::nullopt,
            FindingEvidence{{
                locationsEvidenceItem(
                    firstListed(group, [](const auto& entry) { return entry.path; }), origin,
                    group.items.size()),
                EvidenceItem::make("missing_property", "Missing or empty (recommended)",
                                   EvidenceRole::measured, origin,
                                   EvidenceValue::text(first.property)),
                locationCountEvidenceItem(group.items.size(), origin),
                configurationReference("google_documentation", "Google documentation",
                                       Google::articleDocumentation()),
            }}));
    }
    return findings;
}

// Makes one finding per entry instead of grouping, so the limit of 50 has to be applied by hand in
// the loop.
std::vector<Finding> selfServingReviewFindings(const StructuredDataDocument& document,
                                               const PageSnapshot& page) {
    if (!readWhole(document, page))
        return {};
    const EvidenceOrigin origin = htmlOrigin(page);
    std::vector<Finding> findings;
    for (const auto& entry : Google::selfServingReviews(document, page.finalURL)) {
        if (findings.size() >= maxStructuredDataGroup)
            break;
        // The fallback name serves the sentence alone; the organization_types item gets the empty
        // list as it is.
        const std::string type = entry.types.empty() ? "Organization" : entry.types.front();
        // Two rating properties a and b make the sentence end in "has a and b markup."
        std::string detail = "The " + type + " at " + clippedPath(entry.path) +
                             " names this site (" + clippedPath(entry.url) +
                             ") as its url and has " + joinedText(entry.ratingProperties, " and ") +
                             " markup.";
        findings.push_back(Finding::make(
            IssueCode::structuredDataSelfServingReview, page.url, entry.siteURL, std::move(detail),
            std::nullopt,
            FindingEvidence{{
                EvidenceItem::make("organization_path", "Where in the JSON-LD",
                                   EvidenceRole::observed, origin, EvidenceValue::text(entry.path)),
                textListEvidenceItem("organization_types", "Types", EvidenceRole::observed, origin,
                                     entry.types, maxListedNames),
                EvidenceItem::make("organization_url", "Its url (this site)",
                                   EvidenceRole::observed, origin, EvidenceValue::text(entry.url)),
                EvidenceItem::make("rating_properties", "Review markup", EvidenceRole::observed,
                                   origin, EvidenceValue::textList(entry.ratingProperties)),
                configurationReference("google_documentation",
                                       "Google documentation (review snippet guidelines)",
                                       Google::reviewSnippetDocumentation()),
                rulesItem(),
            }}));
    }
    return findings;
}

} // namespace

std::vector<Finding> structuredDataPolicyFindings(const StructuredDataDocument& document,
                                                  const PageSnapshot& page) {
    std::vector<Finding> findings = retiredTypeFindings(document, page);
    // The braced list needs steps of one signature, so that a single function pointer type can be
    // deduced. Their order here is the order of the findings, after the retired types.
    for (auto* step :
         {invalidValueFindings, recommendedPropertyFindings, selfServingReviewFindings}) {
        appendFindings(findings, step(document, page));
    }
    return findings;
}

std::vector<Finding> checkStructuredDataPolicies(const PageSnapshot& page,
                                                 const AnalyzerConfiguration& configuration) {
    std::vector<Finding> findings;
    // A page without JSON-LD skips the reading, but the visibility check below still runs and
    // decides by its own conditions.
    if (qualifies(page, configuration) && !page.jsonLD.empty()) {
        // The document is used only inside the callback; what leaves it is the list of finished
        // findings.
        findings = StructuredDataDocument::withDocument(
            page.jsonLD, page.finalURL, [&page](const StructuredDataDocument& document) {
                return structuredDataPolicyFindings(document, page);
            });
    }
    appendFindings(findings, checkStructuredDataNotVisible(page, configuration));
    return findings;
}

// Does no text search of its own: it reports the values already recorded as missing in the page's
// facts, one finding per property.
std::vector<Finding> checkStructuredDataNotVisible(const PageSnapshot& page,
                                                   const AnalyzerConfiguration& configuration) {
    // The order matters, as the visibility record can only be looked up once the facts are known
    // to exist. Without that record nothing was compared, so nothing is reported.
    if (!qualifies(page, configuration) || page.wasRendered() || !page.pageTypeFacts ||
        !page.pageTypeFacts->visibility)
        return {};
    const StructuredDataVisibility& visibility = *page.pageTypeFacts->visibility;
    const EvidenceOrigin origin = htmlOrigin(page);
    std::vector<Finding> findings;
    for (const auto& group : groupedByFirstAppearance(
             visibility.missing,
             [](const StructuredDataVisibility::Value& value) -> std::string_view {
                 return value.property;
             })) {
        const StructuredDataVisibility::Value& first = *group.items.front();
        // An AggregateRating value can be either of two numbers, so the wording names both. A
        // first value of 4.8 reads: The AggregateRating rating value or count "4.8".
        const std::string_view word =
            first.property == "AggregateRating" ? "rating value or count" : "value";
        std::string detail = "The " + first.property + " " + std::string(word) + " " +
                             quotedValue(first.value) + " (" + clippedPath(first.path) + ")" +
                             repeatSuffix(group.items.size()) +
                             " isn't in the served HTML's visible text.";
        // compared_count is the figure for the whole page, not for this group. With 12 values
        // checked and 2 of them missing for one property, the finding tells of 2 places and 12
        // compared values.
        findings.push_back(Finding::make(
            IssueCode::structuredDataNotVisible, page.url, first.property, std::move(detail),
            std::nullopt,
            FindingEvidence{{
                locationsEvidenceItem(
                    firstListed(group, [](const auto& value) { return value.path; }), origin,
                    group.items.size()),
                listedPlacesItem("missing_values",
                                 firstFiftyLabel("Values not found in the visible text (first "),
                                 EvidenceRole::observed, origin,
                                 firstListed(group, [](const auto& value) { return value.value; }),
                                 group.items.size()),
                EvidenceItem::make("compared_count", "Values compared on the page",
                                   EvidenceRole::measured, origin,
                                   EvidenceValue::integer(visibility.checked), EvidenceUnit::items),
                configurationReference("visibility_rule", "Rule (Vantorel heuristic)",
                                       StructuredDataVisibility::ruleID),
                configurationReference("google_documentation", "Google documentation",
                                       Google::policiesDocumentation()),
            }}));
    }
    return findings;
}

} // namespace vantorel
