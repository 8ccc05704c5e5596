#include <VantorelCore/Findings/IssueEvidenceCatalog.h>
#include <VantorelCore/Support/HashCombine.h>
#include <VantorelCore/Support/Overloaded.h>
#include <VantorelCore/Text/Trim.h>

#include <algorithm>

namespace vantorel::IssueEvidenceCatalog {

namespace {

bool isSnakeCase(const std::string& key) {
    if (key.empty() || key[0] < 'a' || key[0] > 'z')
        return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

template <typename Map>
const typename Map::mapped_type* find(const Map& map, IssueCode code) {
    const auto it = map.find(code);
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

const std::vector<std::string>& Decision::keys() const {
    static const std::vector<std::string> none;
    return std::visit(Overloaded{
                          [](const Recorded& recorded) -> const std::vector<std::string>& {
                              return recorded.keys;
                          },
                          [](const auto&) -> const std::vector<std::string>& { return none; },
                      },
                      storage);
}

Decision decision(IssueCode code) {
    // entries() holds every code once, in declaration order.
    return entries()[static_cast<std::size_t>(code)].decision;
}

std::vector<std::string> problems(const std::vector<Entry>& table) {
    std::vector<std::string> messages;
    std::set<IssueCode> seen;
    for (const auto& entry : table) {
        const std::string raw(rawValue(entry.code));
        if (!seen.insert(entry.code).second)
            messages.push_back(raw + ": more than one entry");
        std::visit(Overloaded{
                       [&](const Recorded& recorded) {
                           if (recorded.keys.empty()) {
                               messages.push_back(raw + ": recorded without keys");
                               return;
                           }
                           const std::set<std::string> distinct(recorded.keys.begin(),
                                                                recorded.keys.end());
                           if (distinct.size() != recorded.keys.size())
                               messages.push_back(raw + ": repeats a key");
                           for (const auto& key : recorded.keys) {
                               if (!isSnakeCase(key))
                                   messages.push_back(raw + ": key " + key + " is not snake_case");
                           }
                       },
                       [&](const AlreadySufficient& sufficient) {
                           if (Text::isBlank(std::string_view(sufficient.rationale)))
                               messages.push_back(raw + ": no rationale");
                       },
                       [&](const NotApplicable& notApplicable) {
                           if (Text::isBlank(std::string_view(notApplicable.rationale)))
                               messages.push_back(raw + ": no rationale");
                       },
                   },
                   entry.decision.storage);
    }
    for (IssueCode code : allCases<IssueCode>()) {
        if (!seen.contains(code))
            messages.push_back(std::string(rawValue(code)) + ": no entry");
    }
    return messages;
}

bool evidenceMatches(const std::optional<FindingEvidence>& evidence, IssueCode code) {
    const Decision entry = decision(code);
    if (!entry.isRecorded())
        return !evidence;
    if (!evidence)
        return codesAllowedWithoutEvidence().contains(code);

    const auto& catalogKeys = entry.keys();
    const std::vector<std::string> stored = evidence->keys();
    const std::set<std::string> present(stored.begin(), stored.end());

    // Only catalog keys, each once, in the catalog's order.
    std::vector<std::string> expectedOrder;
    for (const auto& key : catalogKeys) {
        if (present.contains(key))
            expectedOrder.push_back(key);
    }
    if (stored != expectedOrder)
        return false;

    const auto* exactlyOne = find(exactlyOneOfKeys(), code);
    const auto* optional = find(optionalKeys(), code);
    const auto* groups = find(alternativeKeyGroups(), code);
    const auto* atLeastOne = find(atLeastOneOfKeys(), code);

    auto inGroups = [groups](const std::string& key) {
        return groups && std::any_of(groups->begin(), groups->end(),
                                     [&key](const auto& group) { return group.contains(key); });
    };
    for (const auto& key : catalogKeys) {
        const bool excused = (exactlyOne && exactlyOne->contains(key)) ||
                             (optional && optional->contains(key)) || inGroups(key) ||
                             (atLeastOne && atLeastOne->contains(key));
        if (!excused && !present.contains(key))
            return false;
    }

    if (atLeastOne && std::none_of(atLeastOne->begin(), atLeastOne->end(),
                                   [&present](const auto& key) { return present.contains(key); }))
        return false;

    if (groups) {
        const std::set<std::string>* complete = nullptr;
        std::size_t completeCount = 0;
        for (const auto& group : *groups) {
            if (std::all_of(group.begin(), group.end(),
                            [&present](const auto& key) { return present.contains(key); })) {
                complete = &group;
                ++completeCount;
            }
        }
        if (completeCount != 1)
            return false;
        for (const auto& key : present) {
            if (inGroups(key) && !complete->contains(key))
                return false;
        }
    }

    if (exactlyOne) {
        const auto count =
            std::count_if(exactlyOne->begin(), exactlyOne->end(),
                          [&present](const auto& key) { return present.contains(key); });
        return count == 1;
    }
    return true;
}

} // namespace vantorel::IssueEvidenceCatalog

std::size_t std::hash<vantorel::IssueEvidenceCatalog::Decision>::operator()(
    const vantorel::IssueEvidenceCatalog::Decision& decision) const noexcept {
    using namespace vantorel::IssueEvidenceCatalog;
    using vantorel::hashCombineValue;
    std::size_t seed = decision.storage.index();
    auto addKeys = [&seed](const std::vector<std::string>& keys) {
        hashCombineValue(seed, keys.size());
        for (const auto& key : keys)
            hashCombineValue(seed, key);
    };
    std::visit(vantorel::Overloaded{
                   [&](const Recorded& recorded) { addKeys(recorded.keys); },
                   [&](const AlreadySufficient& sufficient) {
                       hashCombineValue(seed, sufficient.rationale);
                   },
                   [&](const NotApplicable& notApplicable) {
                       hashCombineValue(seed, notApplicable.rationale);
                   },
               },
               decision.storage);
    return seed;
}

std::size_t std::hash<vantorel::IssueEvidenceCatalog::Entry>::operator()(
    const vantorel::IssueEvidenceCatalog::Entry& entry) const noexcept {
    std::size_t seed = 0;
    vantorel::hashCombineValue(seed, vantorel::rawValue(entry.code));
    vantorel::hashCombineValue(seed, entry.decision);
    return seed;
}
