/*
 * Condenses a scan's results into one summary, and turns that summary into versioned JSON and
 * back. The findings come to make() already counted, in the form countsOf() gives. Writer and
 * reader must agree on the member names and also on the position of each value in the small
 * arrays, which carry no keys. A DecodeError at any point of the reading gives an empty result,
 * not a half-filled summary.
 */
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelStore/Store/StoredRows.h>
#include <VantorelStore/Store/StoredScanViews.h>

#include <set>
#include <utility>

namespace vantorel {

namespace {

// The members of a fixed-length array, or a DecodeError.
const Json& member(const Json& entry, std::size_t index, std::size_t length) {
    // The length must match exactly, so an entry with a surplus element is refused like a short
    // one. The index is not checked against it, and the returned reference lives only as long as
    // `entry`.
    if (!entry.is_array() || entry.size() != length)
        throw DecodeError("", "expected an array of " + std::to_string(length));
    return entry[index];
}

} // namespace

StoredScanViews StoredScanViews::make(const std::vector<PageSnapshot>& pages,
                                      std::vector<FindingCount> findingCounts,
                                      const std::optional<InternalLinkGraph>& graph,
                                      const std::map<std::string, PageIndexingStatus>& indexing) {
    StoredScanViews views;
    views.findingCounts = std::move(findingCounts);
    // A status seen for the first time starts from zero: pages with 200, 200 and 404 give 200 → 2
    // and 404 → 1.
    for (const auto& page : pages)
        ++views.statusCodeCounts[page.statusCode];
    if (graph)
        views.linkGraph = figures(*graph);
    // Holds views of the pages' own URLs, which stay in place for the whole call.
    std::set<std::string_view> pageURLs;
    for (const auto& page : pages)
        pageURLs.insert(page.url);
    // `indexing` covers pages and blocked URLs alike, so what has no page is a blocked one: with
    // pages a and b and statuses for a, b and c, only c is kept.
    for (const auto& [url, status] : indexing) {
        if (!pageURLs.contains(url))
            views.blockedIndexing.emplace(url, status);
    }
    return views;
}

std::vector<StoredScanViews::FindingCount>
StoredScanViews::countsOf(const std::vector<Finding>& findings) {
    // The map's key order gives the result its order by code, then severity. Names are copied into
    // strings once per distinct pair, not once per finding.
    std::map<std::pair<std::string_view, std::string_view>, std::int64_t> counted;
    for (const auto& finding : findings)
        ++counted[{rawValue(finding.code), rawValue(finding.severity)}];
    std::vector<FindingCount> counts;
    counts.reserve(counted.size());
    for (const auto& [key, count] : counted)
        counts.push_back({std::string(key.first), std::string(key.second), count});
    return counts;
}

StoredScanViews::LinkGraphFigures StoredScanViews::figures(const InternalLinkGraph& graph) {
    return {graph.linkTotals(), graph.maxClickDepth()};
}

FindingCounts StoredScanViews::counts() const {
    FindingCounts counts;
    for (const auto& entry : findingCounts)
        counts.add(entry.code, entry.severity, entry.count);
    return counts;
}

std::string StoredScanViews::jsonText() const {
    Json counts = Json::array();
    for (const auto& entry : findingCounts)
        counts.push_back(Json::array({entry.code, entry.severity, entry.count}));
    Json statuses = Json::array();
    // Pairs keep the status a number, which an object's key could not be: two pages with 404
    // become [404, 2].
    for (const auto& [status, count] : statusCodeCounts)
        statuses.push_back(Json::array({status, count}));
    Json document = {
        {"version", currentVersion},
        {"findingCounts", std::move(counts)},
        {"statusCodeCounts", std::move(statuses)},
    };
    // Without a graph the member is left out altogether, and the reader takes its absence as no
    // graph.
    if (linkGraph) {
        Json graph = {
            {"pages", linkGraph->totals.pages},
            {"internalLinks", linkGraph->totals.internalLinks},
            {"nofollowInternalLinks", linkGraph->totals.nofollowInternalLinks},
            {"externalLinks", linkGraph->totals.externalLinks},
        };
        json::putIfPresent(graph, "maxClickDepth", linkGraph->maxClickDepth);
        document["linkGraph"] = std::move(graph);
    }
    json::put(document, "blockedIndexing", blockedIndexing);
    return StoredRows::jsonText(document);
}

std::optional<StoredScanViews> StoredScanViews::fromJSONText(std::string_view text) {
    try {
        const Json document = parseStoredJSON(text);
        // Compared before the rest is decoded, so a document with another layout is never read by
        // this version's rules.
        if (json::required<std::int64_t>(document, "version") != currentVersion)
            return std::nullopt;
        StoredScanViews views;
        for (const auto& entry : json::required<std::vector<Json>>(document, "findingCounts")) {
            views.findingCounts.push_back({json::decode<std::string>(member(entry, 0, 3)),
                                           json::decode<std::string>(member(entry, 1, 3)),
                                           json::decode<std::int64_t>(member(entry, 2, 3))});
        }
        for (const auto& entry : json::required<std::vector<Json>>(document, "statusCodeCounts")) {
            // Assigned, not added: of two entries for the same status, the later one holds.
            views.statusCodeCounts[json::decode<std::int64_t>(member(entry, 0, 2))] =
                json::decode<std::int64_t>(member(entry, 1, 2));
        }
        if (const auto graph = json::optional<Json>(document, "linkGraph")) {
            // The totals are filled by position, so their order here has to stay that of the
            // members of LinkTotals.
            views.linkGraph =
                LinkGraphFigures{{json::required<std::int64_t>(*graph, "pages"),
                                  json::required<std::int64_t>(*graph, "internalLinks"),
                                  json::required<std::int64_t>(*graph, "nofollowInternalLinks"),
                                  json::required<std::int64_t>(*graph, "externalLinks")},
                                 json::optional<std::int64_t>(*graph, "maxClickDepth")};
        }
        views.blockedIndexing =
            json::required<std::map<std::string, PageIndexingStatus>>(document, "blockedIndexing");
        return views;
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

} // namespace vantorel
