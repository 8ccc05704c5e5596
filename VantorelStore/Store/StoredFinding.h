#pragma once

#include <VantorelCore/Findings/Finding.h>

#include <optional>
#include <string>

namespace vantorel {

// One finding row with its evidence left in the text of its column (see
// StoredFindings).
struct StoredFinding {
    Finding finding; // without evidence
    std::optional<std::string> evidenceText;

    bool operator==(const StoredFinding&) const = default;
};

} // namespace vantorel
