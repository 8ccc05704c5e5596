#pragma once

#include <VantorelCore/Findings/Finding.h>

#include <optional>
#include <string>
#include <vector>

namespace vantorel {

// A scan's findings with their evidence left in the text of its column,
// position for position, for a reader that lists many findings and shows
// the evidence of few: decoding evidence is most of what reading a finding
// costs, and its decoded form takes more memory than its text.
// FindingEvidence::fromJSONText reads a text as every other reader of
// findings does.
struct StoredFindings {
    std::vector<Finding> findings; // without evidence
    std::vector<std::optional<std::string>> evidenceTexts;

    bool operator==(const StoredFindings&) const = default;
};

} // namespace vantorel
