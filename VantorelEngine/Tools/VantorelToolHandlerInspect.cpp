#include <VantorelCore/Sitemaps/SitemapMembership.h>
#include <VantorelCore/Support/Overloaded.h>
#include <VantorelEngine/Tools/ArgumentError.h>
#include <VantorelEngine/Tools/LinkGraphCache.h>
#include <VantorelEngine/Tools/ToolAnswerJSON.h>
#include <VantorelEngine/Tools/VantorelToolHandler.h>
#include <VantorelStore/Export/LinkGraphExport.h>
#include <VantorelStore/Store/ScanLinkGraph.h>

#include <algorithm>
#include <future>
#include <optional>

namespace vantorel {

namespace {

using ToolAnswerJSON::texts;

JSONValue findingsJSON(const std::vector<Finding>& findings,
                       const VantorelToolHandler::IndexabilityByURL& pageIndexability) {
    JSONValue::Array list;
    list.reserve(findings.size());
    for (const auto& finding : findings)
        list.push_back(VantorelToolHandler::findingJSON(
            finding, PageIndexability::context(finding, pageIndexability)));
    return list;
}

JSONValue indexingJSON(const std::optional<PageIndexingStatus>& status) {
    return status ? VantorelToolHandler::pageIndexingJSON(*status) : JSONValue(nullptr);
}

JSONValue recordJSON(const EvidenceRecord& record) {
    JSONValue::Object object;
    for (const auto& [name, cell] : record) {
        object.emplace(name, std::visit(Overloaded{
                                            [](const std::string& text) { return JSONValue(text); },
                                            [](std::int64_t number) { return JSONValue(number); },
                                            [](bool flag) { return JSONValue(flag); },
                                            [](EvidenceScalar::Null) { return JSONValue(nullptr); },
                                        },
                                        cell.storage));
    }
    return object;
}

constexpr const char* blockedNote =
    "Not fetched: robots.txt disallows it for Vantorel. robots.txt blocks crawling, not indexing, "
    "and this page's content and robots meta tags were not inspected.";
constexpr const char* liveNote = "Live inspection runs page-level rules only; site-wide rules "
                                 "(duplicates, broken links) need a scan.";

} // namespace

JSONValue VantorelToolHandler::inspectPage(const Arguments& arguments, std::stop_token stop) const {
    const URL url = requiredWebsiteURL("url", arguments);
    const auto renderJavaScript = boolean("render_javascript", arguments);
    // Read in every mode, so a wrong value is reported even where it has no effect.
    const std::int64_t offset = integer("links_offset", arguments, 0, 1'000'000).value_or(0);
    const std::int64_t limit = integer("links_limit", arguments, 1, 500).value_or(100);
    const auto scanID = optionalString("scan_id", arguments);
    if (!scanID)
        return liveInspection(url, renderJavaScript, std::move(stop));

    const std::string& key = url.absoluteString();
    auto& store = engine().store();
    // The facts take longest to read (the sitemaps' lists of URLs), so they
    // are read from the start on a thread of their own, beside the scan's
    // row and the page's, and what they answer is added last; only this
    // URL's answers are read from them. Their error is reported after the
    // scan's and before any other.
    auto pendingFacts =
        std::async(std::launch::async, [&] { return store.factsAbout(*scanID, key); });
    const ScanRecord record = store.scan(*scanID);
    if (record.status == ScanStatus::running)
        throw ScanEngineError::scanStillRunning(*scanID);
    // The links pointing to the page, quoted from the pages linking to it,
    // are read beside the rest too, and taken after the page's findings and
    // indexing status, so their error comes where it came when read there.
    auto pendingInbound = std::async(
        std::launch::async, [&] { return store.inboundLinks(*scanID, key, offset, limit); });
    std::optional<CrawlFacts> readFacts;
    const auto facts = [&]() -> const CrawlFacts& {
        if (!readFacts)
            readFacts.emplace(pendingFacts.get());
        return *readFacts;
    };
    const auto stored = [&]() -> JSONValue {
        const auto page = store.page(*scanID, key);
        if (!page) {
            const auto& blocked = facts().blockedByRobots;
            if (std::find(blocked.begin(), blocked.end(), key) == blocked.end())
                throw ArgumentError(key + " is not part of scan " + *scanID +
                                    ". Omit scan_id to fetch it now.");
            const auto findings = store.findingsAt(*scanID, key);
            return JSONValue::object({
                {"url", key},
                {"source", "scan"},
                {"scan_id", *scanID},
                {"status", "blocked_by_robots_txt"},
                {"page_indexing", indexingJSON(store.indexingStatus(*scanID, key))},
                {"robots_txt", robotsTxtJSON(key, facts())},
                {"agent_access", agentAccessJSON(key, facts())},
                // The scan holds no page to describe them with.
                {"findings", findingsJSON(findings, {})},
                {"note", blockedNote},
            });
        }

        const auto findings = store.findingsAt(*scanID, key);
        JSONValue::Object answer{
            {"url", key},
            {"source", "scan"},
            {"scan_id", *scanID},
            {"page", pageJSON(*page)},
            {"page_indexing", indexingJSON(store.indexingStatus(*scanID, key))},
            {"findings", findingsJSON(findings, {{page->url, PageIndexability::forPage(*page)}})},
        };
        // From the rows of this page and of the pages linking to it where the
        // scan keeps them: building the graph reads every page.
        std::optional<InternalLinkGraph> graph;
        if (const auto inbound = pendingInbound.get()) {
            answer["internal_links"] =
                inbound->place
                    ? internalLinksJSON(LinkGraphExport::from(*inbound->place), inbound->total,
                                        inbound->occurrences, offset, limit)
                    : JSONValue(nullptr);
        } else if ((graph = linkGraph(record))) {
            const auto pointing = graph->inbound(page->url);
            const auto total = pointing.linkCount();
            const auto first = std::min(offset, total);
            const auto end = std::min(first + limit, total);
            // Only up to the window: a page linked from every page has as many.
            const auto occurrences = pointing.occurrences(static_cast<std::size_t>(end));
            answer["internal_links"] = internalLinksJSON(
                LinkGraphExport::make(*page, *graph), total,
                {occurrences.begin() + first, occurrences.begin() + end}, offset, limit);
        } else {
            answer["internal_links"] = nullptr;
        }
        answer["robots_txt"] = robotsTxtJSON(key, facts());
        answer["agent_access"] = agentAccessJSON(key, facts());
        // A graph holds the sitemaps' membership already.
        answer["listed_in_sitemaps"] =
            texts(graph ? graph->sitemapsListing(key)
                        : SitemapMembership::sitemapsListing(facts().sitemaps, key));
        return answer;
    };
    try {
        return stored();
    } catch (...) {
        if (!readFacts && pendingFacts.valid())
            facts();
        throw;
    }
}

JSONValue VantorelToolHandler::liveInspection(const URL& url, std::optional<bool> renderJavaScript,
                                              std::stop_token stop) const {
    const URLCheck check = engine().inspect(url, renderJavaScript, std::move(stop));
    JSONValue answer = fetchOutcomeJSON(check.outcome);
    auto& object = *answer.objectValue();
    object["url"] = check.url;
    object["source"] = "live";
    IndexabilityByURL pageIndexability;
    JSONValue indexing = nullptr;
    if (const PageSnapshot* page = check.outcome.page()) {
        pageIndexability.emplace(page->url, PageIndexability::forPage(*page));
        // Nothing site-wide was evaluated, so every check no code settles
        // is listed as not evaluated.
        indexing = pageIndexingJSON(PageIndexingStatus::forPage(
            *page, nullptr, findingCodes(page->url, check.findings), {}));
    } else if (std::holds_alternative<URLCheck::Outcome::BlockedByRobotsTxt>(check.outcome.value)) {
        indexing = pageIndexingJSON(PageIndexingStatus::forBlockedURL(
            check.url, nullptr, findingCodes(check.url, check.findings)));
    }
    object["findings"] = findingsJSON(check.findings, pageIndexability);
    object["page_indexing"] = std::move(indexing);
    object["note"] = liveNote;
    return answer;
}

JSONValue
VantorelToolHandler::internalLinksJSON(const LinkGraphExport& place, std::int64_t total,
                                       const std::vector<InternalLinkGraph::Occurrence>& window,
                                       std::int64_t offset, std::int64_t limit) {
    JSONValue exported = jsonValue(place.toJSON());
    auto* object = exported.objectValue();
    if (!object)
        return nullptr;
    const std::int64_t first = std::min(offset, total);
    JSONValue::Array items;
    items.reserve(window.size());
    for (const auto& occurrence : window)
        items.push_back(recordJSON(occurrence.evidenceRecord()));
    (*object)["inbound_links"] = JSONValue::object({
        {"total", total},
        {"offset", first},
        {"limit", limit},
        {"items", std::move(items)},
        {"next_offset",
         ToolAnswerJSON::orNull(first + limit < total ? std::optional<std::int64_t>(first + limit)
                                                      : std::nullopt)},
    });
    return exported;
}

std::optional<InternalLinkGraph> VantorelToolHandler::linkGraph(const ScanRecord& record) const {
    auto& cache = LinkGraphCache::shared();
    if (auto cached = cache.graph(record.id))
        return cached;
    // The store keeps a finished scan's graph without its pages.
    auto graph = engine().store().linkGraph(record.id);
    if (graph)
        cache.insert(*graph, record.id);
    return graph;
}

std::optional<StoredScanViews::LinkGraphFigures>
VantorelToolHandler::linkGraphFigures(const ScanRecord& record) const {
    if (const auto cached = LinkGraphCache::shared().graph(record.id))
        return StoredScanViews::figures(*cached);
    return engine().store().linkGraphFigures(record.id);
}

} // namespace vantorel
