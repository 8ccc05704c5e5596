#pragma once

// One robots.txt rule as an evidence record, with the group that applied it
// and the answer it gave. The agent-readiness findings and the check of
// structured data on blocked pages show rules this one way.

#include <VantorelCore/Findings/EvidenceValue.h>
#include <VantorelCore/Robots/RobotsTxt.h>

#include <optional>
#include <string>

namespace vantorel {

// "group" (the group's token), "text" (the rule as a robots.txt line),
// "line" and "allowed"; null where there is no group, rule or line number.
EvidenceRecord evidenceRecord(const std::optional<RobotsTxt::Rule>& rule,
                              const std::optional<std::string>& group, bool allowed);

} // namespace vantorel
