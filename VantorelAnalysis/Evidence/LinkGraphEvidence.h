#pragma once

// The evidence items the link checks share: how the scan found a URL, which
// sitemaps list it, that no crawled page links to it, whether the crawl
// stopped early, the rules the graph counted by, a link target and the link
// elements behind a finding. Pure functions; none fails.

#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/SiteModel/InternalLinkGraph.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vantorel::LinkGraphEvidence {

// Link elements are listed up to this many per item.
inline constexpr std::size_t maxListedLinks = 100;

// "discovered_via": the raw values of the graph's discovery kinds of the URL.
EvidenceItem discoveredViaItem(const InternalLinkGraph& graph, std::string_view url);
// "listed_in_sitemaps": the first 50 sitemaps that list the URL.
EvidenceItem listedInSitemapsItem(const InternalLinkGraph& graph, std::string_view url);
// "internal_linking_pages": 0, the finding's premise.
EvidenceItem noInternalLinkingPagesItem();
// "crawl_stopped_early", only when the scan recorded the mark.
std::optional<EvidenceItem> crawlStoppedEarlyItem(const CrawlFacts& facts);
// "link_graph_algorithm": the graph's rule identifier.
EvidenceItem algorithmItem();
// "link_target": the URL a link points to, read from `origin`.
EvidenceItem linkTargetItem(std::string_view target, EvidenceOrigin origin);
// "link_occurrences": the first 100 of `total` link elements on one page.
EvidenceItem linkOccurrencesItem(const std::vector<InternalLinkGraph::Occurrence>& occurrences,
                                 std::int64_t total, EvidenceOrigin origin);
// "inbound_links": the first 100 link elements pointing at a URL.
EvidenceItem inboundLinksItem(const InternalLinkGraph::Inbound& inbound);

} // namespace vantorel::LinkGraphEvidence
