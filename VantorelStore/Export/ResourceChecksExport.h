#pragma once

// The export view of a scan's resource-check phase: the rule set, whether it
// ran and finished, the budget it used, the resources found, eligible,
// checked, failed and not checked, the count per outcome, its limits, a
// one-line summary and, when asked for, the per-resource results. No value
// is null; "results" and "skipped_results_omitted" are left out when the
// results are not included.

#include <VantorelCore/HTTPFacts/ResourceCheckReport.h>
#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <optional>

namespace vantorel {

struct CrawlFacts;

struct ResourceChecksExport {
    ResourceCheckReport report;
    bool includesResults = false;
    // The most results written; absent: all of them.
    std::optional<std::int64_t> resultLimit;

    // Nothing when the facts hold no resource-check report.
    static std::optional<ResourceChecksExport> make(const CrawlFacts& facts, bool includesResults);

    bool operator==(const ResourceChecksExport&) const = default;
    Json toJSON() const;
};

} // namespace vantorel
