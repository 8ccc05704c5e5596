/*
 * Holds the small builders shared by the structured data checks: evidence items for places, text
 * lists and documentation references, plus helpers for joining findings, ordering types and
 * spotting cut pages. The item builders take their strings and lists by value and move them into
 * the item. Limits travel with an item as maxItems, and where a list may already be shortened, its
 * full length is passed alongside.
 */
#include <VantorelAnalysis/Evidence/RobotsStatementEvidence.h>
#include <VantorelAnalysis/StructuredData/StructuredDataGroup.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/StandardOrder.h>

#include <algorithm>
#include <iterator>

namespace vantorel {

// Starts with a blank so it can be appended directly: 3 places give " (3 times)", 0 or 1 give
// nothing.
std::string repeatSuffix(std::size_t places) {
    if (places < 2)
        return {};
    return " (" + Text::integerText(static_cast<std::int64_t>(places)) + " times)";
}

EvidenceItem listedPlacesItem(std::string key, std::string label, EvidenceRole role,
                              EvidenceOrigin origin, std::vector<std::string> listed,
                              std::size_t fullLength) {
    return EvidenceItem::make(
        std::move(key), std::move(label), role, origin, EvidenceValue::textList(std::move(listed)),
        std::nullopt,
        {.maxItems = maxListedPlaces, .length = static_cast<std::int64_t>(fullLength)});
}

EvidenceItem locationsEvidenceItem(std::vector<std::string> paths, EvidenceOrigin origin,
                                   std::optional<std::size_t> placeCount) {
    // Read before paths is moved from. With 10 paths and a placeCount of 40 the length is 40;
    // without placeCount it is 10.
    const std::size_t fullLength = placeCount.value_or(paths.size());
    return listedPlacesItem(
        "locations", "Where in the JSON-LD (first " + Text::integerText(maxListedPlaces) + ")",
        EvidenceRole::observed, origin, std::move(paths), fullLength);
}

EvidenceItem locationCountEvidenceItem(std::size_t places, EvidenceOrigin origin) {
    return EvidenceItem::make("location_count", "Places", EvidenceRole::measured, origin,
                              EvidenceValue::integer(static_cast<std::int64_t>(places)),
                              EvidenceUnit::items);
}

EvidenceItem textListEvidenceItem(std::string key, std::string label, EvidenceRole role,
                                  EvidenceOrigin origin, std::vector<std::string> list,
                                  std::int64_t maxItems) {
    return EvidenceItem::make(std::move(key), std::move(label), role, origin,
                              EvidenceValue::textList(std::move(list)), std::nullopt,
                              {.maxItems = maxItems});
}

EvidenceItem configurationReference(std::string key, std::string label, std::string_view text) {
    return EvidenceItem::make(std::move(key), std::move(label), EvidenceRole::reference,
                              EvidenceOrigin::configuration,
                              EvidenceValue::text(std::string(text)));
}

// Keeps the order of both lists and moves the findings instead of copying them.
void appendFindings(std::vector<Finding>& findings, std::vector<Finding> more) {
    findings.insert(findings.end(), std::make_move_iterator(more.begin()),
                    std::make_move_iterator(more.end()));
}

bool structuredDataCut(const PageSnapshot& page) {
    // No truncation record counts as not cut, and so does a record that lists only other kinds
    // than body and jsonLD.
    if (!page.truncated)
        return false;
    return std::ranges::any_of(*page.truncated, [](Truncation kind) {
        return kind == Truncation::body || kind == Truncation::jsonLD;
    });
}

// {"Product", "Article", "Product"} becomes {"Article", "Product"}.
std::vector<std::string> distinctSortedTypes(std::vector<std::string> types) {
    Text::sortInStandardOrder(types);
    return orderedUnique(types);
}

} // namespace vantorel
