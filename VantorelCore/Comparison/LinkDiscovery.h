#pragma once

// How a scan came to one of its URLs, as its link graph tells: the start
// URL, the pages linking to it, the sitemaps listing it.

#include <VantorelCore/Comparison/ScanReading.h>
#include <VantorelCore/SiteModel/InternalLinkGraph.h>

#include <string>

namespace vantorel {

ScanReading::Discovery linkDiscovery(const InternalLinkGraph& graph, const std::string& url);

} // namespace vantorel
