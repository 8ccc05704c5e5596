#pragma once

// The agent discovery files: llms.txt, Markdown negotiation, API and AI
// catalogs.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>

#include <vector>

namespace vantorel {

std::vector<Finding> checkAgentDiscovery(const CrawlFacts& facts,
                                         const AnalyzerConfiguration& configuration);

} // namespace vantorel
