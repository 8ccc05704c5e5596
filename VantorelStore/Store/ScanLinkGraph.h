#pragma once

// The internal link graph of a stored scan, rebuilt from its record's start
// address and scope, its pages and its crawl facts (sitemaps, and hreflang
// targets as a way of discovery only when the scan ran the hreflang cluster
// check). Nothing when the start address does not parse. Pure; callers build
// it once and reuse it for every page.

#include <VantorelCore/SiteModel/InternalLinkGraph.h>

#include <memory>
#include <optional>
#include <vector>

namespace vantorel {

struct CrawlFacts;
struct PageSnapshot;
struct ScanRecord;

// The graph keeps the pages: this form shares them, so a large scan is not
// copied.
std::optional<InternalLinkGraph>
internalLinkGraph(const ScanRecord& scan, std::shared_ptr<const std::vector<PageSnapshot>> pages,
                  const CrawlFacts& facts);
// The same with a copy of the pages.
std::optional<InternalLinkGraph> internalLinkGraph(const ScanRecord& scan,
                                                   const std::vector<PageSnapshot>& pages,
                                                   const CrawlFacts& facts);
// The same detached from the pages (InternalLinkGraph::detached), to be kept
// after them.
std::optional<InternalLinkGraph> detachedLinkGraph(const ScanRecord& scan,
                                                   const std::vector<PageSnapshot>& pages,
                                                   const CrawlFacts& facts);

} // namespace vantorel
