#pragma once

// The fields of a page snapshot that decide whether a resource-check run
// takes its resources: what the crawl gathers candidates from, and what a
// stored scan's comparison and a URL verification judge coverage by.

#include <VantorelCore/HTTPFacts/ResourceCheckCoverage.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <vector>

namespace vantorel {

ResourceCheckCoverage::Page coveragePage(const PageSnapshot& page);
std::vector<ResourceCheckCoverage::Page> coveragePages(const std::vector<PageSnapshot>& pages);

} // namespace vantorel
