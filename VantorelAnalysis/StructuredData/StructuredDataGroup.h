#pragma once

// What the structured-data page checks share: their rule results grouped by
// a key (a type, a property, a name), one finding per group, the texts that
// name a group's places and the evidence items that list them.

#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantorel {

// Paths and urls a detail quotes keep this many characters, quoted values
// and type lists those.
inline constexpr std::int64_t structuredDataPathLimit = 120;
inline constexpr std::int64_t structuredDataValueLimit = 80;
inline constexpr std::int64_t structuredDataTypeListLimit = 200;
// Groups per check and page, and the places listed per group.
inline constexpr std::size_t maxStructuredDataGroup = 50;
inline constexpr std::int64_t maxListedPlaces = 50;
// Type and property names an evidence list shows.
inline constexpr std::int64_t maxListedNames = 100;

template <typename Item>
struct StructuredDataGroup {
    std::string_view key;           // points into the first item
    std::vector<const Item*> items; // in their order; the first names the place
};

// Groups in the order their keys first appear; items keep their order.
// Items of keys beyond the first `limit` are dropped. The groups point into
// `items`, which must outlive them.
template <typename Item, typename KeyOf>
std::vector<StructuredDataGroup<Item>>
groupedByFirstAppearance(const std::vector<Item>& items, KeyOf keyOf,
                         std::size_t limit = maxStructuredDataGroup) {
    std::vector<StructuredDataGroup<Item>> groups;
    std::unordered_map<std::string_view, std::size_t> groupOfKey;
    for (const Item& item : items) {
        const std::string_view key = keyOf(item);
        auto found = groupOfKey.find(key);
        if (found == groupOfKey.end()) {
            if (groups.size() >= limit)
                continue;
            found = groupOfKey.emplace(key, groups.size()).first;
            groups.push_back({key, {}});
        }
        groups[found->second].items.push_back(&item);
    }
    return groups;
}

// " (2 times)" for a group of two or more places; empty for one.
std::string repeatSuffix(std::size_t places);

// The values of a group's first `maxListedPlaces` items. Evidence lists show
// at most that many; the group's size goes with them as the full length, so
// a long group costs no more than its listed part.
template <typename Item, typename ValueOf>
std::vector<std::string> firstListed(const StructuredDataGroup<Item>& group, ValueOf valueOf) {
    std::vector<std::string> values;
    for (const Item* item : group.items) {
        if (static_cast<std::int64_t>(values.size()) >= maxListedPlaces)
            break;
        values.emplace_back(valueOf(*item));
    }
    return values;
}

// A list of at most `maxListedPlaces` entries out of `fullLength`.
EvidenceItem listedPlacesItem(std::string key, std::string label, EvidenceRole role,
                              EvidenceOrigin origin, std::vector<std::string> listed,
                              std::size_t fullLength);

// "locations": the paths of a group's places, at most 50 listed out of
// `placeCount` (absent: as many as given).
EvidenceItem locationsEvidenceItem(std::vector<std::string> paths, EvidenceOrigin origin,
                                   std::optional<std::size_t> placeCount = std::nullopt);
// "location_count": how many places the group holds.
EvidenceItem locationCountEvidenceItem(std::size_t places, EvidenceOrigin origin);

// A text list of at most `maxItems` entries.
EvidenceItem textListEvidenceItem(std::string key, std::string label, EvidenceRole role,
                                  EvidenceOrigin origin, std::vector<std::string> list,
                                  std::int64_t maxItems = EvidenceItem::maxListItems);

// A reference item of the rule lists and documentation the checks cite.
EvidenceItem configurationReference(std::string key, std::string label, std::string_view text);

// The page's body or its JSON-LD list was cut: what is missing from its
// structured data can't be judged.
bool structuredDataCut(const PageSnapshot& page);

void appendFindings(std::vector<Finding>& findings, std::vector<Finding> more);

// Type names each once, in ascending text order.
std::vector<std::string> distinctSortedTypes(std::vector<std::string> types);

} // namespace vantorel
