#pragma once

// The evidence of a finding about one hreflang alternate: its value and
// href and, when the check judged them, what is wrong with them. Shared by
// the page analyzer's syntax check and the hreflang value checks.

#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Site/HreflangProblem.h>
#include <VantorelCore/Site/PageRecordTypes.h>

#include <optional>
#include <vector>

namespace vantorel {

// Without problems only the value and the href as stored; with problems also
// the href as written, the problems' raw values and, when a code was looked
// up, the code lists checked. The href is shown redacted and cut unless the
// problems are absent or only the syntax.
std::vector<EvidenceItem>
hreflangProblemEvidence(const HreflangAlternate& alternate, EvidenceOrigin origin,
                        const std::optional<std::vector<HreflangProblem>>& problems);

} // namespace vantorel
