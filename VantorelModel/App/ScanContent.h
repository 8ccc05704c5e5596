#pragma once

#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/SiteModel/JavaScriptDependency.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelStore/Export/PageLinkMetrics.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

// One finished scan's results as the result screens read them, with the
// maps derived from them computed once when the scan is loaded. Immutable
// once built; the model shares it by pointer.
struct ScanContent {
    // In the store's order.
    std::vector<Finding> findings;
    // By URL.
    std::vector<PageSnapshot> pages;
    CrawlFacts facts;
    std::map<std::string, PageIndexability> indexability;
    std::optional<JavaScriptDependency> javaScriptDependency;
    std::map<std::string, PageLinkMetrics> linkMetrics;
    std::map<std::string, PageIndexingStatus> indexingStatus;

    bool operator==(const ScanContent&) const = default;
};

} // namespace vantorel
