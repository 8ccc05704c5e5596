#pragma once

// What robots.txt says to AI crawlers and agents: Content-Signal lines, a
// training-signal group and CDN-managed markers in every parsed file; then,
// for the start URL's robots.txt, the registry agents it asks to stay away,
// operators whose tokens it treats differently, Applebot falling back to the
// Googlebot group, Content-Signal preferences that contradict the groups,
// and a mixed training policy. What robots.txt asks, never what agents do.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/Agents/AgentReadinessReport.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Robots/RobotsTxt.h>
#include <VantorelCore/Robots/RobotsTxtFact.h>
#include <VantorelCore/URL/URL.h>

#include <vector>

namespace vantorel {

// Every step below, in this order; nothing for a start URL whose origin has
// no parsed primary robots.txt beyond the signals of the parsed files.
std::vector<Finding> checkAgentRobots(const CrawlFacts& facts, const URL& startURL,
                                      const AnalyzerConfiguration& configuration);

// The signals of one parsed file, each finding about the file's url.
std::vector<Finding> checkRobotsTxtSignals(const RobotsTxt& robotsTxt, const RobotsTxtFact& fact);

std::vector<Finding> checkDisallowedAgents(const AgentReadinessReport& report,
                                           const CrawlFacts& facts, const URL& startURL);
std::vector<Finding> checkOperatorConsistency(const AgentReadinessReport& report);
std::vector<Finding> checkApplebotFallback(const AgentReadinessReport& report,
                                           const CrawlFacts& facts, const URL& startURL);
std::vector<Finding> checkContentSignalConflicts(const AgentReadinessReport& report,
                                                 const CrawlFacts& facts, const URL& startURL);

} // namespace vantorel
