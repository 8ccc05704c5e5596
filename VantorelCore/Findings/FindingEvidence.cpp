#include <VantorelCore/Findings/FindingEvidence.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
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
    // Read as outside JSON is: nested no deeper than untrusted text may be.
    try {
        return json::readText<FindingEvidence>(*text, untrustedJSONMaxDepth);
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

FindingEvidence FindingEvidence::readJSON(JSONReader& in) {
    json::requireObject(in);
    std::optional<std::vector<EvidenceItem>> items;
    std::optional<DecodeError> refused = DecodeError("items", "required value is missing");
    const std::size_t depth = in.depth();
    while (in.next() == JSONReader::Token::key) {
        const bool isItems = in.key() == "items";
        in.next();
        if (!isItems) {
            in.skipValue();
            continue;
        }
        items.reset();
        if (in.token() != JSONReader::Token::beginArray) {
            refused = DecodeError("items", "expected array, found " + std::string(in.typeName()));
            in.skipValue();
            continue;
        }
        refused.reset();
        items.emplace();
        while (in.next() != JSONReader::Token::endArray) {
            try {
                items->push_back(json::read<EvidenceItem>(in));
            } catch (const DecodeError&) {
                // An unreadable item is skipped; the others stay.
                in.skipTo(depth + 1);
            }
        }
    }
    if (refused)
        throw *refused;
    // Kept at its length: a scan keeps a hundred thousand of these.
    items->shrink_to_fit();
    return FindingEvidence{std::move(*items)};
}

FindingEvidence FindingEvidence::fromJSON(const Json& json) {
    return json::readTree<FindingEvidence>(json);
}

} // namespace vantorel

std::size_t std::hash<vantorel::FindingEvidence>::operator()(
    const vantorel::FindingEvidence& evidence) const noexcept {
    std::size_t seed = evidence.items.size();
    for (const auto& item : evidence.items)
        vantorel::hashCombineValue(seed, item);
    return seed;
}
