#pragma once

#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/SiteModel/JavaScriptDependency.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelStore/Export/PageLinkMetrics.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

// One finished scan's results as the result screens read them, with the
// maps derived from them computed once when the scan is loaded. Immutable
// once built; the model shares it by pointer.
struct ScanContent {
    // In the store's order. Loaded from the store, they come without their
    // evidence, which stays in evidenceTexts: the screens list, count and
    // sort findings by their other fields and show the evidence of the one
    // selected, and decoding all of it at once cost a fault-dense scan
    // seconds and a gigabyte.
    std::vector<Finding> findings;
    // Empty, or the stored evidence of each of the findings, position for
    // position.
    std::vector<std::optional<std::string>> evidenceTexts;
    // By URL.
    std::vector<PageSnapshot> pages;
    CrawlFacts facts;
    std::map<std::string, PageIndexability> indexability;
    std::optional<JavaScriptDependency> javaScriptDependency;
    std::map<std::string, PageLinkMetrics> linkMetrics;
    std::map<std::string, PageIndexingStatus> indexingStatus;

    // The finding at the position, with its evidence: what the store's
    // allFindings reads there.
    Finding finding(std::size_t position) const;

    bool operator==(const ScanContent&) const = default;
};

} // namespace vantorel
