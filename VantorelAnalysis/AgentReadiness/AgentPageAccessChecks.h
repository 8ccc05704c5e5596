#pragma once

// Which documented AI-search agents robots.txt keeps from the crawled
// indexable HTML pages. Nothing when the per-page aggregation is off.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <vector>

namespace vantorel {

std::vector<Finding> checkAgentPageAccess(const CrawlFacts& facts,
                                          const std::vector<PageSnapshot>& pages,
                                          const AnalyzerConfiguration& configuration);

} // namespace vantorel
