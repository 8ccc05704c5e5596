#pragma once

// The site's hreflang clusters: alternates that fail, redirect, are not
// canonical, were not crawled or don't link back. Nothing when the hreflang
// checks are off.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/Site/PageSnapshot.h>
#include <VantorelCore/URL/URL.h>

#include <vector>

namespace vantorel {

std::vector<Finding> checkHreflangClusters(const std::vector<PageSnapshot>& pages,
                                           const URL& startURL, CrawlScope scope,
                                           const CrawlFacts& facts,
                                           const AnalyzerConfiguration& configuration);

} // namespace vantorel
