#pragma once

// What a finished scan's first readers would otherwise decode every page or
// count every finding for, worked out from the results when they are saved
// and stored in the scan's row: the findings counted by code and stored
// severity, the pages counted by HTTP status, the internal link graph's
// totals and deepest click depth, and the indexing status of each
// robots-blocked URL without a page (each page's own views are stored in
// its row, StoredPageViews). So a reader in a process that has read
// nothing of the scan yet answers from one row. A document of another
// version, or one that does not read, counts as absent; the readers then
// work the values out from the rows, as for a scan saved before the column.

#include <VantorelCore/SiteModel/InternalLinkGraph.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelStore/Store/FindingCounts.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct Finding;
struct PageSnapshot;

struct StoredScanViews {
    // Raised whenever what a view holds, or how it is worked out, changes.
    static constexpr std::int64_t currentVersion = 1;

    struct FindingCount {
        std::string code;     // as stored
        std::string severity; // as stored
        std::int64_t count = 0;

        bool operator==(const FindingCount&) const = default;
    };

    struct LinkGraphFigures {
        InternalLinkGraph::LinkTotals totals;
        std::optional<std::int64_t> maxClickDepth;

        bool operator==(const LinkGraphFigures&) const = default;
    };

    std::vector<FindingCount> findingCounts; // by code, then severity
    std::map<std::int64_t, std::int64_t> statusCodeCounts;
    std::optional<LinkGraphFigures> linkGraph; // absent when the scan has no graph
    std::map<std::string, PageIndexingStatus> blockedIndexing;

    // From the results as they are saved: `findingCounts` the findings
    // counted (countsOf), `graph` the scan's link graph, `indexing` the
    // indexing status of every page and blocked URL.
    static StoredScanViews make(const std::vector<PageSnapshot>& pages,
                                std::vector<FindingCount> findingCounts,
                                const std::optional<InternalLinkGraph>& graph,
                                const std::map<std::string, PageIndexingStatus>& indexing);
    // By code, then severity.
    static std::vector<FindingCount> countsOf(const std::vector<Finding>& findings);
    static LinkGraphFigures figures(const InternalLinkGraph& graph);

    FindingCounts counts() const;

    // The stored form: compact JSON with a version.
    std::string jsonText() const;
    // Nothing for another version or a document that does not read.
    static std::optional<StoredScanViews> fromJSONText(std::string_view text);

    bool operator==(const StoredScanViews&) const = default;
};

} // namespace vantorel
