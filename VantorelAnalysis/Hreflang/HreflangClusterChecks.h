#pragma once

// The site's hreflang clusters: alternates that fail, redirect, are not
// canonical, were not crawled or don't link back. Nothing when the hreflang
// checks are off.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelAnalysis/Hreflang/UncrawledReason.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/URL/URL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vantorel {

// Each page of the scan that answered 2xx with HTML inside the scope (one
// per final URL) is followed through its alternates to the pages the scan
// fetched for them. Linear in the pages and their alternates.
std::vector<Finding> checkHreflangClusters(const std::vector<PageSnapshot>& pages,
                                           const URL& startURL, CrawlScope scope,
                                           const CrawlFacts& facts,
                                           const AnalyzerConfiguration& configuration);

// An alternate the scan holds no page for.
struct UncrawledHreflangAlternate {
    std::string target;
    std::vector<std::string> values; // the distinct values naming it, as written
    UncrawledReason reason = UncrawledReason::notFetched;
    bool operator==(const UncrawledHreflangAlternate&) const = default;
};

// The evidence lists of the redirect, missing-return-link and not-crawled
// findings; `page` is the page whose alternates are judged.
std::vector<EvidenceItem> hreflangRedirectEvidence(const std::string& target,
                                                   const std::vector<std::string>& values,
                                                   const PageSnapshot& targetPage,
                                                   const PageSnapshot& page);
std::vector<EvidenceItem> hreflangReturnLinkEvidence(const std::string& target,
                                                     const std::vector<std::string>& values,
                                                     const PageSnapshot& targetPage,
                                                     const PageSnapshot& page);
std::vector<EvidenceItem>
hreflangUncrawledEvidence(const std::vector<UncrawledHreflangAlternate>& uncrawled,
                          std::int64_t alternateCount, const CrawlFacts& facts,
                          const PageSnapshot& page);

} // namespace vantorel
