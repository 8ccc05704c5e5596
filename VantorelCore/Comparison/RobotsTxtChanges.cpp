/*
 * Matches the robots.txt facts of two scans by a key made from their URL, then compares the pairs
 * and lists the URLs that one scan alone holds. The maps and lists inside make hold key views and
 * fact pointers, not copies, so they serve only within the call. Map order is arbitrary, so each
 * list is sorted by key on its way into the result.
 */
#include <VantorelCore/Comparison/RobotsTxtChanges.h>
#include <VantorelCore/Comparison/StandardKeyArena.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace vantorel {

namespace {

using FactsByKey = std::unordered_map<std::string_view, const RobotsTxtFact*>;

// The primary file, then the additional ones; the first fact of a URL counts.
FactsByKey factsByKey(const CrawlFacts& facts, StandardKeyArena& keys) {
    FactsByKey byKey;
    for (const RobotsTxtFact* fact : facts.robotsTxtFacts())
        byKey.try_emplace(keys.key(fact->url), fact);
    return byKey;
}

using KeyedFact = std::pair<std::string_view, const RobotsTxtFact*>;

// Keys are unique and in NFC, so byte order is the standard text order.
void sortByKey(std::vector<KeyedFact>& facts) {
    std::sort(facts.begin(), facts.end(),
              [](const KeyedFact& a, const KeyedFact& b) { return a.first < b.first; });
}

// Order follows the key, while the text returned is the fact's own spelling of the URL.
std::vector<std::string> sortedURLs(std::vector<KeyedFact> facts) {
    sortByKey(facts);
    std::vector<std::string> urls;
    urls.reserve(facts.size());
    for (const auto& [key, fact] : facts)
        urls.push_back(fact->url);
    return urls;
}

} // namespace

RobotsTxtChanges RobotsTxtChanges::make(const std::optional<CrawlFacts>& base,
                                        const std::optional<CrawlFacts>& head) {
    RobotsTxtChanges changes;
    if (!base || !head) {
        changes.status = Status::notRecorded;
        return changes;
    }
    // One arena serves both maps and is declared before them, so it is destroyed after the views
    // they hold.
    StandardKeyArena keys;
    const FactsByKey before = factsByKey(*base, keys);
    const FactsByKey after = factsByKey(*head, keys);

    std::vector<KeyedFact> common;
    std::vector<KeyedFact> onlyBefore;
    std::vector<KeyedFact> onlyAfter;
    for (const auto& entry : before)
        (after.contains(entry.first) ? common : onlyBefore).push_back(entry);
    for (const auto& entry : after) {
        if (!before.contains(entry.first))
            onlyAfter.push_back(entry);
    }
    sortByKey(common);
    // `at` cannot throw here, since common holds only keys found in both maps. A pair without a
    // change adds nothing, so files may stay empty under the status compared.
    for (const auto& [key, fact] : common) {
        if (auto change = RobotsFileChange::make(fact->url, *fact, *after.at(key)))
            changes.files.push_back(std::move(*change));
    }
    // With A and B read in the base and B and C in the head, common holds B: the status is
    // compared, A is only in the base and C only in the head.
    changes.status = common.empty() ? Status::notRead : Status::compared;
    changes.onlyInBase = sortedURLs(std::move(onlyBefore));
    changes.onlyInHead = sortedURLs(std::move(onlyAfter));
    return changes;
}

} // namespace vantorel
