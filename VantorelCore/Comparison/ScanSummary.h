#pragma once

// The counts of one scan's findings, computed when the scan's results are
// saved and kept with the scan record (its JSON form carries the summary
// under "summary"). The four severity counts leave agent-readiness findings
// out and use each finding's own severity; the counts by code hold every
// finding.

#include <VantorelCore/Comparison/AgentReadinessCounts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vantorel {

struct ScanSummary {
    std::int64_t pagesAnalyzed = 0; // as passed in
    std::int64_t critical = 0;
    std::int64_t high = 0;
    std::int64_t warning = 0;
    std::int64_t info = 0;
    // Issue code raw value to number of findings, agent readiness included.
    std::map<std::string, std::int64_t> countsByCode;

    // Every list entry counts, repeated identity keys included. Never fails.
    static ScanSummary make(std::int64_t pagesAnalyzed, const std::vector<Finding>& findings);

    // The four severity counts added, saturating (not pagesAnalyzed).
    std::int64_t totalFindings() const;
    // countsByCode without the known agent-readiness codes; a key that names
    // no known code stays in.
    std::map<std::string, std::int64_t> seoCountsByCode() const;
    AgentReadinessCounts agentReadinessCounts() const;
    // No page analysed got an HTTP response: none was analysed, or each one's
    // fetch failed (the analysis gives every such page one fetch_failed).
    bool reachedNoPage() const;
    // No page analysed was read: each one got no response or was withheld
    // (401, 403, 429, 5xx), which the analysis reports with one finding of
    // its answer per page.
    bool readNoPage() const;

    bool operator==(const ScanSummary&) const = default;

    // Every key required except "high", which reads as 0 when absent.
    Json toJSON() const;
    static ScanSummary fromJSON(const Json& json);
};

} // namespace vantorel
