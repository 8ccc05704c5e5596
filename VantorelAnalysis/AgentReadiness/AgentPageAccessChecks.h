#pragma once

// What robots.txt asks of AI agents beyond the start URL: the crawled
// indexable HTML pages that Googlebot may crawl but documented AI-search
// agents may not, one finding per page, and a training policy that opts out
// some documented training agents and control tokens but not others.
// Nothing when the per-page aggregation is off.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/Agents/AgentReadinessReport.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <vector>

namespace vantorel {

// At most one finding per page, in page order.
std::vector<Finding> checkAgentPageAccess(const CrawlFacts& facts,
                                          const std::vector<PageSnapshot>& pages,
                                          const AnalyzerConfiguration& configuration);

// Zero or one finding, about the report's robots.txt.
std::vector<Finding> checkTrainingOptOut(const AgentReadinessReport& report,
                                         const AnalyzerConfiguration& configuration);

} // namespace vantorel
