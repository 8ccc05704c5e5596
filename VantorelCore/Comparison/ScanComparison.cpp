#include <VantorelCore/Comparison/ScanComparison.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace vantorel {

namespace {

// The identity keys of one list and, per key, the position of its first
// finding. The map's views point into `keys`, which is never resized after
// it is filled.
struct KeyedFindings {
    std::vector<std::string> keys;
    std::unordered_map<std::string_view, std::size_t> firstByKey;

    KeyedFindings(const KeyedFindings&) = delete;
    KeyedFindings& operator=(const KeyedFindings&) = delete;

    explicit KeyedFindings(const std::vector<Finding>& findings) {
        keys.reserve(findings.size());
        for (const auto& finding : findings)
            keys.push_back(finding.identityKey());
        firstByKey.reserve(findings.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            firstByKey.try_emplace(keys[i], i);
    }

    bool isFirst(std::size_t index) const { return firstByKey.at(keys[index]) == index; }
    bool contains(std::string_view key) const { return firstByKey.contains(key); }
};

} // namespace

ScanComparison ScanComparison::make(const std::vector<Finding>& base,
                                    const std::vector<Finding>& head,
                                    const std::function<bool(const Finding&)>& isChecked) {
    const KeyedFindings baseKeys(base);
    const KeyedFindings headKeys(head);
    ScanComparison comparison;
    for (std::size_t i = 0; i < base.size(); ++i) {
        if (!baseKeys.isFirst(i) || headKeys.contains(baseKeys.keys[i]))
            continue;
        if (isChecked(base[i]))
            comparison.resolved.push_back(base[i]);
        else
            comparison.notChecked.push_back(base[i]);
    }
    for (std::size_t i = 0; i < head.size(); ++i) {
        if (!headKeys.isFirst(i))
            continue;
        if (baseKeys.contains(headKeys.keys[i]))
            comparison.persisting.push_back(head[i]);
        else
            comparison.introduced.push_back(head[i]);
    }
    Finding::sort(comparison.resolved);
    Finding::sort(comparison.introduced);
    Finding::sort(comparison.persisting);
    Finding::sort(comparison.notChecked);
    return comparison;
}

Json ScanComparison::toJSON() const {
    Json json = Json::object();
    json::put(json, "resolved", resolved);
    json::put(json, "introduced", introduced);
    json::put(json, "persisting", persisting);
    json::put(json, "notChecked", notChecked);
    return json;
}

ScanComparison ScanComparison::fromJSON(const Json& json) {
    ScanComparison comparison;
    comparison.resolved = json::required<std::vector<Finding>>(json, "resolved");
    comparison.introduced = json::required<std::vector<Finding>>(json, "introduced");
    comparison.persisting = json::required<std::vector<Finding>>(json, "persisting");
    comparison.notChecked = json::required<std::vector<Finding>>(json, "notChecked");
    return comparison;
}

} // namespace vantorel
