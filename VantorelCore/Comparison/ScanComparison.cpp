/*
 * Sorts two finding lists into four by looking up each identity key in the other list. Both lists
 * are indexed first; a pass over the base then places the keys the head lacks, and a pass over the
 * head places the rest, so a key lands in exactly one list. The overloads that take readings turn
 * them into the `decided` callback and end in the same function.
 */
#include <VantorelCore/Comparison/ReadingPair.h>
#include <VantorelCore/Comparison/ScanComparison.h>

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace vantorel {

namespace {

// The identity keys of one list, held in one buffer rather than a string
// each, and which finding is the first of its key.
class KeyedFindings {
public:
    // Works in two passes because appending to m_text can move its buffer, which would leave
    // earlier views dangling. The first pass joins the keys and notes where each ends; the second
    // cuts the views from the finished text.
    explicit KeyedFindings(const std::vector<Finding>& findings) {
        std::vector<std::size_t> ends;
        ends.reserve(findings.size());
        for (const auto& finding : findings) {
            m_text += finding.identityKey();
            ends.push_back(m_text.size());
        }
        m_keys.reserve(findings.size());
        m_isFirst.reserve(findings.size());
        m_firstByKey.reserve(findings.size());
        std::size_t begin = 0;
        // Keys of 5, 3 and 5 bytes give the ends 5, 8 and 13, so the views cover bytes 0 to 4, 5
        // to 7 and 8 to 12. If the first and third are equal, m_isFirst reads true, true, false.
        for (std::size_t end : ends) {
            const std::string_view key(m_text.data() + begin, end - begin);
            m_keys.push_back(key);
            m_isFirst.push_back(m_firstByKey.insert(key).second);
            begin = end;
        }
    }
    // A copy would own a new m_text while its copied views still pointed into the old one.
    KeyedFindings(const KeyedFindings&) = delete;
    KeyedFindings& operator=(const KeyedFindings&) = delete;

    std::string_view key(std::size_t index) const { return m_keys[index]; }
    bool isFirst(std::size_t index) const { return m_isFirst[index]; }
    bool contains(std::string_view key) const { return m_firstByKey.contains(key); }

private:
    std::string m_text; // views below point into it; it is not changed once they exist
    std::vector<std::string_view> m_keys;
    std::vector<bool> m_isFirst;
    std::unordered_set<std::string_view> m_firstByKey;
};

} // namespace

ScanComparison
ScanComparison::make(const std::vector<Finding>& base, const std::vector<Finding>& head,
                     const std::function<bool(const Finding&, bool inBase)>& decided) {
    const KeyedFindings baseKeys(base);
    const KeyedFindings headKeys(head);
    ScanComparison comparison;
    for (std::size_t i = 0; i < base.size(); ++i) {
        // A key the head also has is left to the second loop, which keeps the head's finding for
        // it.
        if (!baseKeys.isFirst(i) || headKeys.contains(baseKeys.key(i)))
            continue;
        (decided(base[i], true) ? comparison.resolved : comparison.notChecked).push_back(base[i]);
    }
    for (std::size_t i = 0; i < head.size(); ++i) {
        if (!headKeys.isFirst(i))
            continue;
        if (baseKeys.contains(headKeys.key(i)))
            comparison.persisting.push_back(head[i]);
        else
            (decided(head[i], false) ? comparison.introduced : comparison.notChecked)
                .push_back(head[i]);
    }
    // The loops leave the lists in input order, and notChecked holds base findings before head
    // findings until it is sorted.
    Finding::sort(comparison.resolved);
    Finding::sort(comparison.introduced);
    Finding::sort(comparison.persisting);
    Finding::sort(comparison.notChecked);
    return comparison;
}

ScanComparison ScanComparison::make(const std::vector<Finding>& base,
                                    const std::vector<Finding>& head,
                                    const ScanReading& baseReading,
                                    const ScanReading& headReading) {
    // The temporary pair lives until the whole return expression is done, which covers each call
    // of the lambda that captures it by reference.
    return make(base, head, ReadingPair(baseReading, headReading));
}

ScanComparison ScanComparison::make(const std::vector<Finding>& base,
                                    const std::vector<Finding>& head, const ReadingPair& readings) {
    return make(base, head, [&](const Finding& finding, bool inBase) {
        return readings.decided(finding, inBase);
    });
}

Json ScanComparison::toJSON() const {
    Json json = Json::object();
    json::put(json, "resolved", resolved);
    json::put(json, "introduced", introduced);
    json::put(json, "persisting", persisting);
    json::put(json, "notChecked", notChecked);
    return json;
}

// The lists are taken in their stored order, without sorting or matching them again.
ScanComparison ScanComparison::fromJSON(const Json& json) {
    ScanComparison comparison;
    comparison.resolved = json::required<std::vector<Finding>>(json, "resolved");
    comparison.introduced = json::required<std::vector<Finding>>(json, "introduced");
    comparison.persisting = json::required<std::vector<Finding>>(json, "persisting");
    comparison.notChecked = json::required<std::vector<Finding>>(json, "notChecked");
    return comparison;
}

} // namespace vantorel
