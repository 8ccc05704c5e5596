#pragma once

// Pages with structured data that tell Googlebot noindex or that robots.txt
// disallows for Googlebot, whose markup can't produce a rich result. Up to
// two findings per page, the noindex one first; nothing when the policy
// checks are off.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <string>
#include <vector>

namespace vantorel {

std::vector<Finding> checkStructuredDataOnBlockedPages(const std::vector<PageSnapshot>& pages,
                                                       const CrawlFacts& facts,
                                                       const AnalyzerConfiguration& configuration);

// The types a page declares in JSON-LD (as the crawl recorded them, else read
// from its scripts), microdata and RDFa, each once, in ascending text order.
std::vector<std::string> structuredDataTypes(const PageSnapshot& page);

} // namespace vantorel
