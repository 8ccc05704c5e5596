#pragma once

// Pages with structured data that tell Googlebot noindex or that robots.txt
// disallows for Googlebot. Nothing when the policy checks are off.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <vector>

namespace vantorel {

std::vector<Finding> checkStructuredDataOnBlockedPages(const std::vector<PageSnapshot>& pages,
                                                       const CrawlFacts& facts,
                                                       const AnalyzerConfiguration& configuration);

} // namespace vantorel
