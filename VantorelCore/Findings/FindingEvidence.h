#pragma once

#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONReader.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

// The structured evidence of one finding, in the order the check added it.
struct FindingEvidence {
    std::vector<EvidenceItem> items;

    // By role (observed, measured, threshold, reference), stored order within a role.
    std::vector<EvidenceItem> orderedItems() const;
    // The keys in stored order.
    std::vector<std::string> keys() const;
    // The first item with the key, or nullptr.
    const EvidenceItem* item(std::string_view key) const;

    // The text the findings table keeps: sorted keys, compact, "/" left
    // unescaped. Throws EncodeError only for a non-finite number, which the
    // item builder never produces.
    std::string jsonText() const;
    // Reads stored evidence back. Absent or empty text, or text that does not
    // read as evidence, gives nullopt; the failure is not reported.
    static std::optional<FindingEvidence> fromJSONText(const std::optional<std::string>& text);

    // "items" must be an array; an element that does not read as an item is
    // skipped, so one bad item never loses the rest.
    Json toJSON() const;
    void writeJSON(JSONOutput& out) const;
    static FindingEvidence fromJSON(const Json& json);
    static FindingEvidence readJSON(JSONReader& in);

    bool operator==(const FindingEvidence&) const = default;
};

} // namespace vantorel

template <>
struct std::hash<vantorel::FindingEvidence> {
    std::size_t operator()(const vantorel::FindingEvidence& evidence) const noexcept;
};
