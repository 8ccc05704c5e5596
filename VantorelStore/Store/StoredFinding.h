#pragma once

#include <VantorelCore/Findings/Finding.h>

#include <optional>
#include <string>

namespace vantorel {

// A finding row with its evidence left in the text of its column, for a
// reader that lists many findings and shows the evidence of few: decoding
// evidence is most of what reading a finding costs, and its decoded form
// takes several times the text's memory. FindingEvidence::fromJSONText
// reads the text as every other reader of findings does.
struct StoredFinding {
    Finding finding; // without evidence
    std::optional<std::string> evidenceText;

    bool operator==(const StoredFinding&) const = default;
};

} // namespace vantorel
