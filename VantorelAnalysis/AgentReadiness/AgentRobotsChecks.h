#pragma once

// What robots.txt says to AI crawlers and agents: Content-Signal lines,
// managed robots.txt, disallowed agent classes, inconsistent operators.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/URL/URL.h>

#include <vector>

namespace vantorel {

std::vector<Finding> checkAgentRobots(const CrawlFacts& facts, const URL& startURL,
                                      const AnalyzerConfiguration& configuration);

} // namespace vantorel
