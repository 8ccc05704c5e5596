/*
 * Declares a check that takes all pages together, since one page's links cannot show whether
 * another page also links to the same target in its served HTML. Findings follow the order of
 * `pages`, at most one per element.
 */
#pragma once

// In-scope pages that only the rendered documents link to.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/URL/URL.h>

#include <vector>

namespace vantorel {

std::vector<Finding> checkRenderedOnlyLinkTargets(const std::vector<PageSnapshot>& pages,
                                                  const URL& startURL, CrawlScope scope,
                                                  const CrawlFacts& facts,
                                                  const AnalyzerConfiguration& configuration);

} // namespace vantorel
