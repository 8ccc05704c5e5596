/*
 * Flattens a robots.txt decision into a record with a fixed set of keys, writing null for what is
 * missing rather than dropping the key.
 */
#include <VantorelAnalysis/Evidence/RobotsRuleEvidence.h>

namespace vantorel {

// Rule and line number are optional separately: a rule without a line still gives its text, and
// only "line" is null.
EvidenceRecord evidenceRecord(const std::optional<RobotsTxt::Rule>& rule,
                              const std::optional<std::string>& group, bool allowed) {
    return EvidenceRecord{
        {"group", group ? EvidenceScalar::text(*group) : EvidenceScalar::null()},
        {"text", rule ? EvidenceScalar::text(rule->text()) : EvidenceScalar::null()},
        {"line",
         rule && rule->line ? EvidenceScalar::integer(*rule->line) : EvidenceScalar::null()},
        {"allowed", EvidenceScalar::boolean(allowed)},
    };
}

} // namespace vantorel
