#pragma once

// The findings of the resource checks: broken or redirected images, scripts
// and stylesheets, per resource and per page, and large stylesheets.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/URL/URL.h>

#include <vector>

namespace vantorel {

std::vector<Finding> checkSubresources(const std::vector<PageSnapshot>& pages, const URL& startURL,
                                       CrawlScope scope, const CrawlFacts& facts,
                                       const AnalyzerConfiguration& configuration);

} // namespace vantorel
