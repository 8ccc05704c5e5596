/*
 * Turns what the link graph and the crawl facts hold into single evidence items, each under a
 * fixed key and label. The functions share no state and can be called in any order, so a check
 * picks just the items it needs. The two items that list link elements use one record conversion
 * and give the full count beside a capped list.
 */
#include <VantorelAnalysis/Evidence/LinkGraphEvidence.h>

#include <string>
#include <utility>

namespace vantorel::LinkGraphEvidence {

namespace {

std::vector<EvidenceRecord> records(const std::vector<InternalLinkGraph::Occurrence>& occurrences) {
    std::vector<EvidenceRecord> result;
    result.reserve(occurrences.size());
    for (const auto& occurrence : occurrences)
        result.push_back(occurrence.evidenceRecord());
    return result;
}

} // namespace

EvidenceItem discoveredViaItem(const InternalLinkGraph& graph, std::string_view url) {
    std::vector<std::string> kinds;
    for (const auto kind : graph.discovery(url))
        kinds.emplace_back(rawValue(kind));
    return EvidenceItem::make("discovered_via", "How the scan found this URL",
                              EvidenceRole::observed, EvidenceOrigin::linkGraph,
                              EvidenceValue::textList(std::move(kinds)));
}

// The list goes in whole, with the cap of 50 set through maxItems; unlike the link lists, no
// separate length is passed.
EvidenceItem listedInSitemapsItem(const InternalLinkGraph& graph, std::string_view url) {
    return EvidenceItem::make("listed_in_sitemaps", "Sitemaps listing this URL",
                              EvidenceRole::observed, EvidenceOrigin::sitemap,
                              EvidenceValue::urlList(graph.sitemapsListing(url)), std::nullopt,
                              {.maxItems = 50});
}

// Looks nothing up: the zero is a constant, so the caller must already know that no crawled page
// links to the URL.
EvidenceItem noInternalLinkingPagesItem() {
    return EvidenceItem::make("internal_linking_pages", "Crawled pages linking here",
                              EvidenceRole::measured, EvidenceOrigin::linkGraph,
                              EvidenceValue::integer(0), EvidenceUnit::items);
}

// Tests whether the mark exists, not its value: a recorded false still gives an item, holding
// false.
std::optional<EvidenceItem> crawlStoppedEarlyItem(const CrawlFacts& facts) {
    if (!facts.crawlStoppedEarly)
        return std::nullopt;
    return EvidenceItem::make("crawl_stopped_early",
                              "Crawl stopped before fetching every URL it found",
                              EvidenceRole::observed, EvidenceOrigin::linkGraph,
                              EvidenceValue::boolean(*facts.crawlStoppedEarly));
}

EvidenceItem algorithmItem() {
    return EvidenceItem::make("link_graph_algorithm", "How links were counted (Vantorel's rules)",
                              EvidenceRole::reference, EvidenceOrigin::configuration,
                              EvidenceValue::text(std::string(InternalLinkGraph::algorithm)));
}

EvidenceItem linkTargetItem(std::string_view target, EvidenceOrigin origin) {
    return EvidenceItem::make("link_target", "Link target", EvidenceRole::observed, origin,
                              EvidenceValue::url(std::string(target)));
}

// The total is the caller's count and may exceed the cap: for 250 links on a page, length is 250
// while maxItems stays 100. The label spells out 100, so it has to change together with
// maxListedLinks.
EvidenceItem linkOccurrencesItem(const std::vector<InternalLinkGraph::Occurrence>& occurrences,
                                 std::int64_t total, EvidenceOrigin origin) {
    return EvidenceItem::make("link_occurrences", "The links on this page (first 100)",
                              EvidenceRole::observed, origin,
                              EvidenceValue::records(records(occurrences)), std::nullopt,
                              {.maxItems = maxListedLinks, .length = total});
}

// Passes the cap to occurrences as well as to the item, and takes the length from linkCount, so
// the full count does not depend on how many records were built.
EvidenceItem inboundLinksItem(const InternalLinkGraph::Inbound& inbound) {
    return EvidenceItem::make(
        "inbound_links", "Internal links to this page (first 100, by linking page)",
        EvidenceRole::observed, EvidenceOrigin::linkGraph,
        EvidenceValue::records(records(inbound.occurrences(maxListedLinks))), std::nullopt,
        {.maxItems = maxListedLinks, .length = inbound.linkCount()});
}

} // namespace vantorel::LinkGraphEvidence
