#pragma once

// The one way served and rendered lists of a page are merged: the rendered
// records in their order, each marked both when its key occurs among the
// served records and rendered otherwise, then the served records whose key
// the rendered list lacks, marked raw. Duplicates within one list remain.

#include <VantorelCore/Site/PageRecordTypes.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vantorel::served_rendered_merge {

// Records without an afterMetaPolicy mark.
template <typename Record, typename KeyOf>
std::vector<Record> merge(const std::vector<Record>& served, const std::vector<Record>& rendered,
                          KeyOf keyOf) {
    std::unordered_set<std::string> servedKeys;
    for (const auto& record : served)
        servedKeys.insert(keyOf(record));
    std::unordered_set<std::string> renderedKeys;
    std::vector<Record> merged;
    merged.reserve(served.size() + rendered.size());
    for (const auto& record : rendered) {
        std::string key = keyOf(record);
        Record copy = record;
        copy.source = servedKeys.contains(key) ? LinkSource::both : LinkSource::rendered;
        merged.push_back(std::move(copy));
        renderedKeys.insert(std::move(key));
    }
    for (const auto& record : served) {
        if (renderedKeys.contains(keyOf(record)))
            continue;
        Record copy = record;
        copy.source = LinkSource::raw;
        merged.push_back(std::move(copy));
    }
    return merged;
}

// Records with an afterMetaPolicy mark: one found in both keeps the served
// record's mark; a rendered-only one keeps its own only when the served HTML
// declares the upgrade-insecure-requests policy in a meta element.
template <typename Record, typename KeyOf>
std::vector<Record> mergeWithMetaPolicy(const std::vector<Record>& served,
                                        const std::vector<Record>& rendered, bool servedMetaPolicy,
                                        KeyOf keyOf) {
    std::unordered_map<std::string, std::optional<bool>> servedMarks;
    for (const auto& record : served)
        servedMarks.emplace(keyOf(record), record.afterMetaPolicy); // the first one wins
    std::unordered_set<std::string> renderedKeys;
    std::vector<Record> merged;
    merged.reserve(served.size() + rendered.size());
    for (const auto& record : rendered) {
        std::string key = keyOf(record);
        Record copy = record;
        if (const auto it = servedMarks.find(key); it != servedMarks.end()) {
            copy.source = LinkSource::both;
            copy.afterMetaPolicy = it->second;
        } else {
            copy.source = LinkSource::rendered;
            if (!servedMetaPolicy)
                copy.afterMetaPolicy.reset();
        }
        merged.push_back(std::move(copy));
        renderedKeys.insert(std::move(key));
    }
    for (const auto& record : served) {
        if (renderedKeys.contains(keyOf(record)))
            continue;
        Record copy = record;
        copy.source = LinkSource::raw;
        merged.push_back(std::move(copy));
    }
    return merged;
}

} // namespace vantorel::served_rendered_merge
