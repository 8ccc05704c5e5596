/*
 * Writes the JSON document of one scan and builds the Sources that the CSV exports share. Sources
 * hide where data comes from: findings and pages arrive through visitor callbacks, over vectors in
 * memory or over the store, beside lookup maps keyed by URL. Each public form fills the Sources,
 * opens a stream and hands both to writeJSON, which emits members in one fixed order and converts
 * a finding or page only when it is visited. The Sources refer to the caller's data, so they must
 * not outlive it.
 */
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelStore/Export/AgentDiscoveryExport.h>
#include <VantorelStore/Export/AgentReadinessExport.h>
#include <VantorelStore/Export/CSVWriter.h>
#include <VantorelStore/Export/ExportFinding.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/ExportJSONStream.h>
#include <VantorelStore/Export/ExportPage.h>
#include <VantorelStore/Export/ExportPageIndexing.h>
#include <VantorelStore/Export/ExportRobotsTxt.h>
#include <VantorelStore/Export/ExportScan.h>
#include <VantorelStore/Export/ExportSitemap.h>
#include <VantorelStore/Export/MissingPageProbeExport.h>
#include <VantorelStore/Export/ResourceChecksExport.h>
#include <VantorelStore/Export/ScanExporter.h>
#include <VantorelStore/Store/ScanLinkGraph.h>
#include <VantorelStore/Store/ScanRecord.h>
#include <VantorelStore/Store/ScanStore.h>

#include <algorithm>
#include <numeric>
#include <string_view>

namespace vantorel {

namespace {

// Keeps the order of the sources; an empty vector gives an empty array, not null.
template <typename Record, typename Source>
Json listOf(const std::vector<Source>& sources) {
    Json list = Json::array();
    for (const auto& source : sources)
        list.push_back(Record::make(source).toJSON());
    return list;
}

} // namespace

std::shared_ptr<const std::vector<PageSnapshot>>
ScanExporter::borrowedPages(const std::vector<PageSnapshot>& pages) {
    // Aliasing an empty shared_ptr gives a pointer with no control block: it reads like a shared
    // owner but never deletes the vector. The caller must keep the pages alive for as long as the
    // result is used.
    return {std::shared_ptr<const void>(), &pages};
}

// Sorts positions, not pages, so no snapshot is moved or copied. For the URLs b, a, a the
// positions 0, 1, 2 become 1, 2, 0: the sort is stable, so pages with equal URLs keep their given
// order.
std::vector<std::size_t> ScanExporter::urlOrder(const std::vector<PageSnapshot>& pages) {
    std::vector<std::size_t> order(pages.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&pages](std::size_t a, std::size_t b) {
        return pages[a].url < pages[b].url;
    });
    return order;
}

ScanExporter::Sources ScanExporter::sourcesOf(const std::vector<Finding>* findings,
                                              const std::vector<PageSnapshot>& pages) {
    Sources sources;
    sources.indexability =
        std::make_shared<const IndexabilityByURL>(PageIndexability::byURL(pages));
    // Without findings the visitor stays empty, and calling an empty std::function throws. Only
    // the pages CSV passes null here, and it never calls the visitor.
    if (findings) {
        sources.findings = [findings](const std::function<void(const Finding&)>& visit) {
            // The order is worked out at each visit, so constructing the sources costs no sort.
            for (const std::size_t index : Finding::reportOrder(*findings))
                visit((*findings)[index]);
        };
    }
    sources.pages = [&pages](const std::function<void(const PageSnapshot&)>& visit) {
        for (const std::size_t index : urlOrder(pages))
            visit(pages[index]);
    };
    return sources;
}

ScanExporter::Sources ScanExporter::sourcesOf(ScanStore& store, const ScanRecord& scan,
                                              const CrawlFacts* facts) {
    Sources sources;
    sources.facts = facts;
    sources.indexability = store.indexability(scan.id);
    // The page views need the facts; an export that reads none has no pages.
    if (facts) {
        sources.linkPlaces = store.linkPlaces(scan.id);
        // Tests the optional inside the shared pointer: it is empty when the scan has no link
        // graph, and then the sitemap lookup is not needed either.
        if (*sources.linkPlaces)
            sources.sitemaps.emplace(facts->sitemaps);
        sources.statuses = store.indexingStatuses(scan.id);
    }
    // The id is copied, so the record may go away before the visit; the store is held by reference
    // and may not. Nothing here sorts, so findings and pages are written in the order the store
    // visits them.
    sources.findings = [&store, id = scan.id](const std::function<void(const Finding&)>& visit) {
        store.forEachFinding(id, visit);
    };
    sources.pages = [&store, id = scan.id](const std::function<void(const PageSnapshot&)>& visit) {
        store.forEachPage(id, visit);
    };
    return sources;
}

std::optional<ScanExporter::PageGraphFacts> ScanExporter::graphFactsOf(const Sources& sources,
                                                                       const PageSnapshot& page) {
    // A graph in memory wins over stored places. Only the in-memory forms set it.
    if (sources.graph)
        return PageGraphFacts{PageLinkPlace::of(page, *sources.graph),
                              sources.graph->sitemapsListing(page.url)};
    // Three ways to have no stored places: they were not loaded (no facts given), the scan has
    // none, or the sitemap lookup was not set up.
    if (!sources.linkPlaces || !*sources.linkPlaces || !sources.sitemaps)
        return std::nullopt;
    const auto& places = **sources.linkPlaces;
    const auto found = places.find(page.url);
    // A page missing from the places counts as having no graph facts, so its sitemap list is left
    // out too.
    if (found == places.end())
        return std::nullopt;
    return PageGraphFacts{found->second, sources.sitemaps->sitemaps(page.url)};
}

Bytes ScanExporter::json(const ScanRecord& scan, const std::vector<Finding>& findings,
                         const std::vector<PageSnapshot>& pages, const CrawlFacts* facts) {
    Sources sources = sourcesOf(&findings, pages);
    sources.facts = facts;
    // The graph keeps the pages it is given; it lives only in this call, so
    // it borrows them instead of copying the whole scan.
    if (facts)
        sources.graph = internalLinkGraph(scan, borrowedPages(pages), *facts);
    // Set even when facts is null, because writeJSON dereferences the statuses without a check.
    sources.statuses =
        std::make_shared<const IndexingByURL>(PageIndexingStatus::byURL(pages, facts, findings));
    ExportJSONStream document;
    writeJSON(document, scan, sources);
    return document.finish();
}

void ScanExporter::json(ScanStore& store, const ScanRecord& scan, const ByteSink& sink) {
    // Must outlive the sources, which keep a pointer to it. The sources are a temporary of the
    // writeJSON call and are gone before this local is destroyed.
    const CrawlFacts facts = store.facts(scan.id);
    ExportJSONStream document(sink);
    writeJSON(document, scan, sourcesOf(store, scan, &facts));
    document.finish();
}

void ScanExporter::writeJSON(ExportJSONStream& document, const ScanRecord& scan,
                             const Sources& sources) {
    // Null facts are allowed and drop the members that depend on them; indexability and statuses
    // must both be set.
    const CrawlFacts* facts = sources.facts;
    const IndexabilityByURL& indexability = *sources.indexability;
    const IndexingByURL& statuses = *sources.statuses;

    // Members in the order sorted keys give them.
    if (facts && facts->agentDiscovery)
        document.member("agent_discovery",
                        AgentDiscoveryExport::make(*facts->agentDiscovery).toJSON());
    if (facts) {
        if (const auto readiness = AgentReadinessExport::make(scan, *facts))
            document.member("agent_readiness", readiness->toJSON());
    }
    document.beginList("findings");
    sources.findings([&](const Finding& finding) {
        document.element(
            ExportFinding::make(finding, PageIndexability::context(finding, indexability))
                .toJSON());
    });
    document.endList();
    document.member("format_version", 1);
    if (facts) {
        if (const auto probes = MissingPageProbeExport::exports(*facts))
            document.member("missing_page_probes", ExportJSON::encode(*probes));
    }
    document.beginList("pages");
    sources.pages([&](const PageSnapshot& page) {
        // The record receives pointers into this local, so it has to stay in scope until the
        // element is written.
        const auto graph = graphFactsOf(sources, page);
        ExportPage record(page, facts, graph ? &graph->place : nullptr,
                          graph ? &graph->listedInSitemaps : nullptr);
        if (const auto status = statuses.find(page.url); status != statuses.end())
            record.pageIndexing = ExportPageIndexing::make(status->second);
        document.element(record.toJSON());
    });
    document.endList();
    if (facts) {
        if (const auto checks = ResourceChecksExport::make(*facts, true))
            document.member("resource_checks", checks->toJSON());

        // Every page has its indexability, so those keys are the page URLs.
        std::vector<std::string_view> blocked;
        // A URL that robots.txt blocked but that still has a page in this scan is already listed
        // under pages, so it is left out here.
        for (const auto& url : facts->blockedByRobots)
            if (!indexability.contains(url))
                blocked.push_back(url);
        // Sorts views, which point into the facts and stay valid because the facts outlive this
        // call.
        std::sort(blocked.begin(), blocked.end());
        Json blockedList = Json::array();
        for (const std::string_view url : blocked) {
            // The map's comparator takes only std::string keys, hence the copy. A blocked URL
            // without a status is skipped.
            const auto status = statuses.find(std::string(url));
            if (status != statuses.end())
                blockedList.push_back(
                    ExportBlockedURL{std::string(url), ExportPageIndexing::make(status->second)}
                        .toJSON());
        }
        // Written even when the list is empty, unlike the optional members around it.
        document.member("robots_blocked_urls", blockedList);

        Json robotsTxt = Json::array();
        for (const RobotsTxtFact* fact : facts->robotsTxtFacts())
            robotsTxt.push_back(ExportRobotsTxt::make(*fact).toJSON());
        document.member("robots_txt", robotsTxt);
    }
    document.member("scan", ExportScan::make(scan).toJSON());
    if (facts) {
        document.member("sitemaps", listOf<ExportSitemap>(facts->sitemaps));
        // This key precedes unread_sitemaps because an underscore sorts before a lowercase letter.
        // A recorded count of zero is still written; only an absent one is left out.
        if (facts->unreadSitemapCount)
            document.member("unread_sitemap_count", *facts->unreadSitemapCount);
        if (facts->unreadSitemaps)
            document.member("unread_sitemaps",
                            listOf<ExportSitemapReference>(*facts->unreadSitemaps));
    }
}

} // namespace vantorel
