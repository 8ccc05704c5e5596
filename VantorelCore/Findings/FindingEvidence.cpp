#include <VantorelCore/Findings/FindingEvidence.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Support/HashCombine.h>

#include <algorithm>

namespace vantorel {

std::vector<EvidenceItem> FindingEvidence::orderedItems() const {
    std::vector<EvidenceItem> ordered = items;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const EvidenceItem& a, const EvidenceItem& b) { return a.role < b.role; });
    return ordered;
}

std::vector<std::string> FindingEvidence::keys() const {
    std::vector<std::string> result;
    result.reserve(items.size());
    for (const auto& item : items)
        result.push_back(item.key);
    return result;
}

const EvidenceItem* FindingEvidence::item(std::string_view key) const {
    for (const auto& candidate : items) {
        if (candidate.key == key)
            return &candidate;
    }
    return nullptr;
}

std::string FindingEvidence::jsonText() const {
    return json::text(*this, {.escapeSlashes = false, .pretty = false});
}

std::optional<FindingEvidence>
FindingEvidence::fromJSONText(const std::optional<std::string>& text) {
    if (!text || text->empty())
        return std::nullopt;
    const auto json = parseUntrustedJSON(*text);
    if (!json)
        return std::nullopt;
    try {
        return fromJSON(*json);
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

void FindingEvidence::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "items", items);
    out.endObject();
}

Json FindingEvidence::toJSON() const {
    return json::tree(*this);
}

FindingEvidence FindingEvidence::fromJSON(const Json& json) {
    json::requireObject(json);
    const auto it = json.find("items");
    if (it == json.end() || !it->is_array())
        throw DecodeError("items", it == json.end()
                                       ? "required value is missing"
                                       : "expected array, found " + json::typeName(*it));
    FindingEvidence evidence;
    evidence.items.reserve(it->size());
    for (const auto& element : *it) {
        try {
            evidence.items.push_back(EvidenceItem::fromJSON(element));
        } catch (const DecodeError&) {
            // An unreadable item is skipped; the others stay.
        }
    }
    return evidence;
}

} // namespace vantorel

std::size_t std::hash<vantorel::FindingEvidence>::operator()(
    const vantorel::FindingEvidence& evidence) const noexcept {
    std::size_t seed = evidence.items.size();
    for (const auto& item : evidence.items)
        vantorel::hashCombineValue(seed, item);
    return seed;
}
