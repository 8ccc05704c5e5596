/*
 * Answers questions about a scan's pages, crawl facts, indexing and links, and compares two scans.
 * A derived answer comes from the cheapest source that has it: a view kept in memory, then the
 * views stored as JSON with the scan and its pages, and last the decoded page snapshots. A public
 * method opens a read transaction and hands its Reading to the private helpers, so what they
 * combine comes from one committed state. What they work out for a finished scan goes back through
 * keep, which declines it when something was deleted since the reading began. The save has the
 * same views made from its results by resultViews.
 */
#include <VantorelCore/Comparison/ScanLinks.h>
#include <VantorelCore/HTTPFacts/ResourceCheckCoverage.h>
#include <VantorelCore/HTTPFacts/ResourceIssueCodes.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Page/CoveragePage.h>
#include <VantorelCore/Page/SnapshotLinks.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Support/BoundedTaskGroup.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelStore/Store/RowConversion.h>
#include <VantorelStore/Store/ScanLinkGraph.h>
#include <VantorelStore/Store/ScanStore.h>
#include <VantorelStore/Store/StoredInboundLinks.h>
#include <VantorelStore/Store/StoredRows.h>

#include <algorithm>
#include <future>
#include <map>
#include <set>
#include <span>
#include <string_view>
#include <type_traits>

namespace vantorel {

namespace {

// Reads the row's first column, so a query whose rows go through here must select the snapshot
// first.
PageSnapshot decodedSnapshot(const SQLiteRow& row) {
    // A column without bytes reads as empty input, which does not decode.
    return decodeStoredJSON<PageSnapshot>(row.dataView(0).value_or(std::string_view()));
}

// A list of URLs bound as one JSON array, for "url IN (SELECT value FROM json_each(?))".
SQLiteValue urlList(const std::set<std::string>& urls) {
    // The whole set travels as one bound parameter, so the statement's text is the same for one
    // URL or thousands, and SQLite's limit on the number of parameters does not matter.
    return SQLiteValue::text(
        StoredRows::jsonText(json::encode(std::vector<std::string>(urls.begin(), urls.end()))));
}

// What `read` takes from each page's stored views, by URL: of every page
// of the scan, or of those named. Nothing where the views of one page do
// not read, which leaves every page to the snapshots.
template <typename Read>
auto viewsByURL(SQLiteConnection& db, const std::string& scanID, const std::set<std::string>* urls,
                Read read)
    -> std::optional<
        std::map<std::string, typename std::invoke_result_t<Read, std::string_view>::value_type>> {
    // Parameters are bound in the order of the question marks: the scan id first, then the URL
    // list. The text added below and the value pushed beside it have to stay paired.
    std::vector<SQLiteValue> parameters{SQLiteValue::text(scanID)};
    std::string query = "SELECT url, views FROM pages WHERE scan_id = ?";
    if (urls) {
        query += " AND url IN (SELECT value FROM json_each(?))";
        parameters.push_back(urlList(*urls));
    }
    std::map<std::string, typename std::invoke_result_t<Read, std::string_view>::value_type> result;
    SQLiteStatement rows = db.prepare(query, parameters);
    while (rows.step()) {
        const SQLiteRow row = rows.row();
        const auto* text = row.values.at(1).asText();
        // A column without text counts the same as views that do not read. One such row gives up
        // the whole map, because callers take a URL missing from it for a URL without a page.
        auto views = text ? read(*text) : std::nullopt;
        if (!views)
            return std::nullopt;
        result.emplace(StoredRows::textField(row.values.at(0)), std::move(*views));
    }
    return result;
}

// The views of a save are worked out on a few threads beside the one
// writing its findings: enough to be done before it, not so many that they
// take the cores of the texts made for the writer.
constexpr std::size_t saveViewWidth = 4;

// `width`: the threads its pages are placed on.
ScanStore::LinkPlacesByURL linkPlacesOf(const std::vector<PageSnapshot>& pages,
                                        const InternalLinkGraph& graph, std::size_t width = 1) {
    // Each task writes only the slot of its own page in a vector sized beforehand, so the threads
    // need no lock. The map cannot take insertions from several threads at once and is filled
    // afterwards by one.
    std::vector<PageLinkPlace> byPage(pages.size());
    parallelForEach(pages.size(), width, {}, [&](std::size_t index, std::stop_token) {
        byPage[index] = PageLinkPlace::of(pages[index], graph);
    });
    ScanStore::LinkPlacesByURL places;
    // Should two pages share a URL, the later one's place stands.
    for (std::size_t index = 0; index < pages.size(); ++index)
        places.insert_or_assign(pages[index].url, std::move(byPage[index]));
    return places;
}

} // namespace

// --- Kept views --------------------------------------------------------------

// A scan that is no longer running cannot change (results are saved once),
// so its views are kept until it or its project is deleted. A running scan's
// are computed afresh on every call. Decoding every page is what the views
// cost, so whichever reader decodes a finished scan's pages keeps every view
// they give. Two readers may work out one view at once; both get the same.

template <typename View, typename Compute>
std::shared_ptr<const View> ScanStore::cachedView(Reading& reading,
                                                  std::shared_ptr<const View> Views::*view,
                                                  const std::string& scanID, Compute&& compute) {
    // A hit reads no row at all, not even to see whether the scan exists; kept views are dropped
    // when their scan is deleted.
    if (auto found = kept(view, scanID))
        return found;
    // The record comes before the pages, so an unknown scan is refused before anything is decoded.
    // Both are read in one transaction: a status other than running means that the pages read next
    // are the final ones.
    const ScanRecord record = scanRow(reading.db, scanID);
    const std::vector<PageSnapshot> pages = decodedPages(reading.db, scanID);
    auto computed = std::make_shared<const View>(compute(record, pages));
    if (record.status != ScanStatus::running) {
        // Kept before keepPageViews runs, so that it finds this view there and does not work it
        // out a second time.
        keep(reading, view, scanID, computed);
        keepPageViews(reading, record, pages);
    }
    // Returns the computed view itself instead of looking it up again, since keep stores nothing
    // when a scan was deleted after the reading began.
    return computed;
}

// The caller must have seen that the scan is no longer running: neither this method nor keep looks
// at the status, and a view kept of a running scan would go on describing it as it was before its
// results were saved.
void ScanStore::keepPageViews(Reading& reading, const ScanRecord& scan,
                              const std::vector<PageSnapshot>& pages) {
    // Indexability needs the pages alone, so it is kept outside the try below: crawl facts that do
    // not read cost the scan the other views but not this one.
    if (!kept(&Views::indexability, scan.id))
        keep(reading, &Views::indexability, scan.id,
             std::make_shared<const IndexabilityByURL>(PageIndexability::byURL(pages)));
    // The graph can be missing while the other two views are kept, because only keptGraphs of the
    // graphs stay in memory. It is then the one thing rebuilt here. Asking for it also marks it as
    // the most recently used.
    const bool needsGraph = !kept(&Views::linkGraph, scan.id);
    const bool needsPlaces = !kept(&Views::linkPlaces, scan.id);
    const bool needsStatuses = !kept(&Views::indexingStatuses, scan.id);
    if (!needsGraph && !needsPlaces && !needsStatuses)
        return;
    try {
        const CrawlFacts scanFacts = strictFacts(reading, scan.id);
        // Looked up again, since another thread may have kept the graph or pushed it out since
        // needsGraph was set. After the block below the pointer is not null, though the optional
        // it points to may be empty.
        auto graph = kept(&Views::linkGraph, scan.id);
        if (!graph) {
            graph =
                std::make_shared<const LinkGraphView>(detachedLinkGraph(scan, pages, scanFacts));
            keep(reading, &Views::linkGraph, scan.id, graph);
        }
        // A scan without a graph gets an empty LinkPlacesView kept, not nothing. The pointer is
        // then non-null, so the next reader has its answer without decoding the pages again.
        if (needsPlaces)
            keep(reading, &Views::linkPlaces, scan.id,
                 std::make_shared<const LinkPlacesView>(
                     *graph ? LinkPlacesView(linkPlacesOf(pages, **graph)) : LinkPlacesView()));
        if (needsStatuses)
            keep(reading, &Views::indexingStatuses, scan.id,
                 std::make_shared<const IndexingStatusByURL>(PageIndexingStatus::byURL(
                     pages, &scanFacts, findingCodesByURL(reading.db, scan.id))));
    } catch (const Error&) {
        // Left to the view's own reader, which reports the failure.
    }
}

ScanStore::FindingsDigest ScanStore::FindingsDigest::of(const std::vector<Finding>& findings) {
    return {PageIndexingStatus::codesByURL(findings), StoredScanViews::countsOf(findings)};
}

// Works in stages: the views by URL are made on two sides at once, then joined; from them each
// page's stored texts are made in parallel; last come the scan's own stored views, which need both
// the graph and the indexing statuses.
std::optional<ScanStore::ResultViews>
ScanStore::resultViews(const ScanRecord& scan, const std::vector<PageSnapshot>& pages,
                       const CrawlFacts& facts, FindingsDigest findings,
                       std::optional<InternalLinkGraph::Unquoted> linkGraph) {
    // The set holds views into the pages' own strings, so checking for repeats copies no URL. The
    // lookups by URL further down rely on each URL standing for one page.
    std::set<std::string_view> urls;
    for (const auto& page : pages) {
        if (!urls.insert(page.url).second)
            return std::nullopt;
    }
    ResultViews result;
    Views& views = result.views;
    // What needs no graph is worked out beside the graph and its places.
    auto pageViewsApart = std::async(std::launch::async, [&] {
        // This task sets facts, indexability and indexingStatuses while the calling thread sets
        // linkGraph and linkPlaces. They are different members of one Views, so no lock is needed
        // as long as neither side touches the other's before get().
        views.facts = std::make_shared<const StoredFacts>(facts);
        views.indexability =
            std::make_shared<const IndexabilityByURL>(PageIndexability::byURL(pages));
        views.indexingStatuses = std::make_shared<const IndexingStatusByURL>(
            PageIndexingStatus::byURL(pages, &facts, findings.codesByURL));
    });
    // A graph handed in by the caller still has to be tied to these pages by quoting. Without one,
    // detachedLinkGraph builds it, and gives nothing when the start address does not parse.
    views.linkGraph = std::make_shared<const LinkGraphView>(
        linkGraph ? std::optional(std::move(*linkGraph).quoting(pages))
                  : detachedLinkGraph(scan, pages, facts));
    const LinkGraphView& graph = *views.linkGraph;
    // The task above still occupies one of the saveViewWidth threads, so the places get the rest:
    // 4 - 1 = 3.
    views.linkPlaces = std::make_shared<const LinkPlacesView>(
        graph ? std::optional(linkPlacesOf(pages, *graph, saveViewWidth - 1)) : std::nullopt);
    // Must come before the first use of indexability and indexingStatuses below; it also throws on
    // what the task threw. If the graph work throws first, the future is destroyed before `result`
    // and its destructor waits for the task, so the task does not write into a destroyed object.
    pageViewsApart.get();
    // Sized beforehand so that each task below fills only the slots of its own page.
    result.pageTexts.resize(pages.size());
    if (graph)
        result.inboundTexts.resize(pages.size());
    parallelForEach(pages.size(), saveViewWidth, {}, [&](std::size_t index, std::stop_token) {
        const std::string& url = pages[index].url;
        // at() expects each view to have an entry for each page, and throws when one is missing,
        // so no text is stored with a part left out unnoticed. A missing place is legitimate only
        // when the scan has no graph.
        StoredPageViews pageViews{views.indexability->at(url), views.indexingStatuses->at(url),
                                  std::nullopt};
        if (*views.linkPlaces)
            pageViews.linkPlace = (*views.linkPlaces)->at(url);
        result.pageTexts[index] = pageViews.jsonText();
        // These origins are what lets inboundLinks answer later from a few rows, without building
        // the graph.
        if (graph)
            result.inboundTexts[index] =
                StoredInboundLinks::jsonText(graph->inbound(url).origins());
    });
    // The views kept in memory and the text stored for later readers are both taken from this one
    // object, so a reader gets the same counts and figures from either.
    const StoredScanViews stored =
        StoredScanViews::make(pages, std::move(findings.counts), graph, *views.indexingStatuses);
    views.statusCodeCounts = std::make_shared<const StatusCodeCounts>(stored.statusCodeCounts);
    views.findingCounts = std::make_shared<const FindingCounts>(stored.counts());
    views.linkFigures = std::make_shared<const LinkFigures>(stored.linkGraph);
    result.storedText = stored.jsonText();
    views.stored = std::make_shared<const StoredViews>(stored);
    return result;
}

// The pointer returned is not null; callers test the optional behind it, as in `*stored`.
std::shared_ptr<const ScanStore::StoredViews> ScanStore::storedViews(Reading& reading,
                                                                     const ScanRecord& scan) {
    if (auto found = kept(&Views::stored, scan.id))
        return found;
    // Not kept, because a running scan can still gain stored views when its results are saved.
    if (scan.status == ScanStatus::running)
        return std::make_shared<const StoredViews>();
    const auto rows =
        reading.db.query("SELECT views FROM scans WHERE id = ?", {SQLiteValue::text(scan.id)});
    const auto* text = rows.empty() ? nullptr : rows.front().values.at(0).asText();
    // A column without text and a document that does not read both give an empty optional. That is
    // kept as well, so a scan without stored views has its row read once and not on each call.
    auto stored = std::make_shared<const StoredViews>(text ? StoredScanViews::fromJSONText(*text)
                                                           : std::nullopt);
    keep(reading, &Views::stored, scan.id, stored);
    return stored;
}

std::optional<ScanStore::StoredPageViewsByURL>
ScanStore::storedPageViews(Reading& reading, const ScanRecord& scan,
                           const std::set<std::string>* urls) {
    // The scan's own views decide first: without them the page rows are not read. A null `urls`
    // asks for every page.
    if (!*storedViews(reading, scan))
        return std::nullopt;
    return viewsByURL(reading.db, scan.id, urls, &StoredPageViews::fromJSONText);
}

std::optional<ScanStore::IndexabilityByURL>
ScanStore::storedIndexability(Reading& reading, const ScanRecord& scan,
                              const std::set<std::string>& urls) {
    if (!*storedViews(reading, scan))
        return std::nullopt;
    // Each page's views are read only as far as their indexability: the
    // rest, its place in the link graph above all, is most of their text.
    return viewsByURL(reading.db, scan.id, &urls, &StoredPageViews::indexabilityFromJSONText);
}

// Builds all three views before keeping the first, so a gap found halfway leaves nothing kept.
// True means that the stored rows gave the views, not that they are now in memory: keep declines
// them after a deletion, so callers ask kept again and otherwise fall back on cachedView.
bool ScanStore::keepStoredPageViews(Reading& reading, const ScanRecord& scan) {
    if (scan.status == ScanStatus::running)
        return false;
    const auto stored = storedViews(reading, scan);
    if (!*stored)
        return false;
    const auto pageViews = storedPageViews(reading, scan, nullptr);
    if (!pageViews)
        return false;
    auto indexability = std::make_shared<IndexabilityByURL>();
    // Starts from the URLs blocked by robots.txt, whose statuses are stored with the scan. The
    // loop then adds the pages with insert_or_assign, so where a URL is in both the page's status
    // stands, the same precedence as in indexingStatus.
    auto statuses = std::make_shared<IndexingStatusByURL>((*stored)->blockedIndexing);
    auto places = std::make_shared<LinkPlacesView>();
    // An engaged, still empty map says that the scan has a graph; an optional left empty says that
    // it has none.
    if ((*stored)->linkGraph)
        places->emplace();
    for (const auto& [url, views] : *pageViews) {
        indexability->emplace(url, views.indexability);
        statuses->insert_or_assign(url, views.indexing);
        if (*places) {
            // With a graph each page must have a place. A page without one means that the stored
            // views do not fit together, and the caller then works from the snapshots.
            if (!views.linkPlace)
                return false;
            (*places)->emplace(url, *views.linkPlace);
        }
    }
    // The conversion to a pointer to const has to be spelled out: keep deduces View from this
    // argument, and template deduction does not turn a shared_ptr to a non-const map into one to a
    // const map.
    keep(reading, &Views::indexability, scan.id,
         std::shared_ptr<const IndexabilityByURL>(std::move(indexability)));
    keep(reading, &Views::indexingStatuses, scan.id,
         std::shared_ptr<const IndexingStatusByURL>(std::move(statuses)));
    keep(reading, &Views::linkPlaces, scan.id,
         std::shared_ptr<const LinkPlacesView>(std::move(places)));
    return true;
}

// --- Crawl facts -------------------------------------------------------------

std::shared_ptr<const ScanStore::StoredFacts> ScanStore::storedFacts(Reading& reading,
                                                                     const std::string& scanID) {
    if (auto found = kept(&Views::facts, scanID))
        return found;
    const auto rows = reading.db.query("SELECT facts, status FROM scans WHERE id = ?",
                                       {SQLiteValue::text(scanID)});
    if (rows.empty())
        throw ScanStoreError::scanNotFound(scanID);
    const auto document = rows.front().data(0);
    // Facts that do not read throw here, before keep, so the failure is not kept and the next call
    // reports it again. A column without bytes is not a failure: it gives an empty optional, which
    // is kept like any other answer.
    auto facts = std::make_shared<const StoredFacts>(
        document ? std::optional(decodeStoredJSON<CrawlFacts>(*document)) : std::nullopt);
    const auto* status = rows.front().values.at(1).asText();
    // The status is compared as its stored text, which spares reading the whole scan record.
    if (!status || *status != rawValue(ScanStatus::running))
        keep(reading, &Views::facts, scanID, facts);
    return facts;
}

CrawlFacts ScanStore::facts(const std::string& scanID) {
    return read([&](Reading& reading) { return strictFacts(reading, scanID); });
}

CrawlFacts ScanStore::factsAbout(const std::string& scanID, const std::string& url) {
    return read([&](Reading& reading) {
        // The whole facts are preferred when they are in memory, as they need no unpacking. Should
        // another thread drop them between this check and the call, strictFacts reads them from
        // the row.
        if (kept(&Views::facts, scanID))
            return strictFacts(reading, scanID);
        if (const auto packed = kept(&Views::packedFacts, scanID))
            return packed->about(url);
        const auto rows = reading.db.query("SELECT facts, status FROM scans WHERE id = ?",
                                           {SQLiteValue::text(scanID)});
        if (rows.empty())
            throw ScanStoreError::scanNotFound(scanID);
        // This is a view of the row's bytes, so `rows` has to stay alive until the text has been
        // packed.
        const auto document = rows.front().dataView(0);
        // strictFacts turns a column without bytes into the default facts, so there is nothing to
        // pack.
        if (!document)
            return strictFacts(reading, scanID);
        auto packed = PackedCrawlFacts::fromStoredText(*document);
        if (!packed) // the whole reader gives the error
            return strictFacts(reading, scanID);
        auto shared = std::make_shared<const PackedCrawlFacts>(std::move(*packed));
        const auto* status = rows.front().values.at(1).asText();
        if (!status || *status != rawValue(ScanStatus::running))
            keep(reading, &Views::packedFacts, scanID, shared);
        return shared->about(url);
    });
}

CrawlFacts ScanStore::strictFacts(Reading& reading, const std::string& scanID) {
    // Scans saved before facts were kept read as the default facts.
    return storedFacts(reading, scanID)->value_or(CrawlFacts{});
}

std::optional<CrawlFacts> ScanStore::crawlFacts(const std::string& scanID) {
    return read([&](Reading& reading) { return lenientFacts(reading, scanID); });
}

// Unlike strictFacts, this does not replace absent facts with the default ones, so a caller can
// tell a scan without facts from one whose facts are empty. Only DecodeError is caught;
// scanNotFound passes through.
std::optional<CrawlFacts> ScanStore::lenientFacts(Reading& reading, const std::string& scanID) {
    try {
        return *storedFacts(reading, scanID);
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

// --- Pages -------------------------------------------------------------------

std::vector<PageSnapshot> ScanStore::pages(const std::string& scanID) {
    return read([&](Reading& reading) { return scanPages(reading, scanID); });
}

// The snapshots are decoded again on each call; only the views derived from them are kept. A
// caller that needs just a view should ask for that view.
std::vector<PageSnapshot> ScanStore::scanPages(Reading& reading, const std::string& scanID) {
    const ScanRecord record = scanRow(reading.db, scanID);
    std::vector<PageSnapshot> pages = decodedPages(reading.db, scanID);
    if (record.status != ScanStatus::running)
        keepPageViews(reading, record, pages);
    return pages;
}

std::vector<PageSnapshot> ScanStore::decodedPages(SQLiteConnection& db, const std::string& scanID) {
    SQLiteStatement rows = db.prepare("SELECT snapshot FROM pages WHERE scan_id = ? ORDER BY url",
                                      {SQLiteValue::text(scanID)});
    return convertedRows(rows, decodedSnapshot);
}

void ScanStore::forEachPage(const std::string& scanID,
                            const std::function<void(const PageSnapshot&)>& visit) {
    read([&](Reading& reading) {
        // Called only for its refusal: without it an unknown scan would look like a scan without
        // pages.
        scanRow(reading.db, scanID);
        SQLiteStatement rows =
            reading.db.prepare("SELECT snapshot FROM pages WHERE scan_id = ? ORDER BY url",
                               {SQLiteValue::text(scanID)});
        forEachConvertedRow(rows, decodedSnapshot, visit);
    });
}

std::optional<PageSnapshot> ScanStore::page(const std::string& scanID, const std::string& url) {
    return read([&](Reading& reading) -> std::optional<PageSnapshot> {
        const auto rows =
            reading.db.query("SELECT snapshot FROM pages WHERE scan_id = ? AND url = ?",
                             {SQLiteValue::text(scanID), SQLiteValue::text(url)});
        if (rows.empty())
            return std::nullopt;
        return decodedSnapshot(rows.front());
    });
}

std::map<std::int64_t, std::int64_t> ScanStore::statusCodeCounts(const std::string& scanID) {
    // Asked before read, so a kept answer takes the views' lock alone and no read connection.
    if (const auto found = kept(&Views::statusCodeCounts, scanID))
        return *found;
    return read([&](Reading& reading) {
        const ScanRecord record = scanRow(reading.db, scanID);
        if (const auto stored = storedViews(reading, record); *stored) {
            keep(reading, &Views::statusCodeCounts, scanID,
                 std::make_shared<const StatusCodeCounts>((*stored)->statusCodeCounts));
            return (*stored)->statusCodeCounts;
        }
        // Without stored views the database does the counting from its own column, and no snapshot
        // is decoded. Three pages with status 200 and one without a response give {0: 1, 200: 3}.
        StatusCodeCounts counts;
        for (const auto& row : reading.db.query("SELECT status_code, COUNT(*) FROM pages WHERE "
                                                "scan_id = ? GROUP BY status_code",
                                                {SQLiteValue::text(scanID)}))
            counts[StoredRows::integerField(row.values.at(0))] =
                StoredRows::integerField(row.values.at(1));
        if (record.status != ScanStatus::running)
            keep(reading, &Views::statusCodeCounts, scanID,
                 std::make_shared<const StatusCodeCounts>(counts));
        return counts;
    });
}

PageIndexingStatus::CodesByURL ScanStore::findingCodesByURL(SQLiteConnection& db,
                                                            const std::string& scanID) {
    PageIndexingStatus::CodesByURL codes;
    SQLiteStatement rows =
        db.prepare("SELECT url, code FROM findings WHERE scan_id = ?", {SQLiteValue::text(scanID)});
    while (rows.step()) {
        const SQLiteRow row = rows.row();
        const auto* text = row.values.at(1).asText();
        const auto code = text ? issueCodeFromRawValue(*text) : std::nullopt;
        // A text that is no known issue code is skipped and does not fail the read. A site-wide
        // code is skipped too, as it would otherwise count against the one URL its row names.
        if (code && !isSiteWide(*code))
            codes[StoredRows::textField(row.values.at(0))].insert(*code);
    }
    return codes;
}

// --- Derived views -----------------------------------------------------------

std::shared_ptr<const ScanStore::IndexabilityByURL>
ScanStore::indexability(const std::string& scanID) {
    return read([&](Reading& reading) { return indexabilityOf(reading, scanID); });
}

std::shared_ptr<const ScanStore::IndexabilityByURL>
ScanStore::indexabilityOf(Reading& reading, const std::string& scanID) {
    if (auto found = kept(&Views::indexability, scanID))
        return found;
    // Stored views spare decoding the snapshots. When a deletion kept them from being stored in
    // memory, the second lookup finds nothing and cachedView works from the rows, which this
    // transaction still sees as they were when it began.
    if (keepStoredPageViews(reading, scanRow(reading.db, scanID)))
        if (auto found = kept(&Views::indexability, scanID))
            return found;
    return cachedView(
        reading, &Views::indexability, scanID,
        [](const ScanRecord&, const auto& pages) { return PageIndexability::byURL(pages); });
}

ScanStore::IndexabilityByURL ScanStore::indexability(const std::string& scanID,
                                                     const std::set<std::string>& urls) {
    IndexabilityByURL result;
    // The kept map answers without a read transaction, and a URL it does not hold is simply left
    // out.
    if (const auto whole = kept(&Views::indexability, scanID)) {
        for (const auto& url : urls) {
            if (const auto found = whole->find(url); found != whole->end())
                result.insert(*found);
        }
        return result;
    }
    read([&](Reading& reading) {
        // A scan of pages unknown here has no row to read either.
        const auto record = reading.db.query(std::string("SELECT ") + StoredRows::scanColumns +
                                                 " FROM scans WHERE id = ?",
                                             {SQLiteValue::text(scanID)});
        if (!record.empty()) {
            if (const auto stored =
                    storedIndexability(reading, StoredRows::scan(record.front()), urls)) {
                result = std::move(*stored);
                // Leaves only the lambda; read still commits the transaction.
                return;
            }
        }
        // Only the named pages are decoded, and the result is not kept: a map of some pages under
        // Views::indexability would be taken for the whole scan's.
        SQLiteStatement rows = reading.db.prepare(
            "SELECT snapshot FROM pages WHERE scan_id = ? AND url IN (SELECT value FROM "
            "json_each(?))",
            {SQLiteValue::text(scanID), urlList(urls)});
        for (const auto& page : convertedRows(rows, decodedSnapshot))
            result.emplace(page.url, PageIndexability::forPage(page));
    });
    return result;
}

std::shared_ptr<const ScanStore::IndexingStatusByURL>
ScanStore::indexingStatuses(const std::string& scanID) {
    return read([&](Reading& reading) { return indexingStatusesOf(reading, scanID); });
}

std::shared_ptr<const ScanStore::IndexingStatusByURL>
ScanStore::indexingStatusesOf(Reading& reading, const std::string& scanID) {
    if (auto found = kept(&Views::indexingStatuses, scanID))
        return found;
    if (keepStoredPageViews(reading, scanRow(reading.db, scanID)))
        if (auto found = kept(&Views::indexingStatuses, scanID))
            return found;
    return cachedView(reading, &Views::indexingStatuses, scanID,
                      [&](const ScanRecord&, const std::vector<PageSnapshot>& pages) {
                          // Here facts that do not read throw through to the caller. keepPageViews
                          // swallows the same failure, because it makes this view only as a
                          // by-product of another request.
                          const CrawlFacts scanFacts = strictFacts(reading, scanID);
                          return PageIndexingStatus::byURL(pages, &scanFacts,
                                                           findingCodesByURL(reading.db, scanID));
                      });
}

std::optional<StoredScanViews::LinkGraphFigures>
ScanStore::linkGraphFigures(const std::string& scanID) {
    if (const auto found = kept(&Views::linkFigures, scanID))
        return *found;
    // The pointer says whether a graph is kept, the optional behind it whether the scan has one.
    // An empty optional is therefore a final answer, not a reason to go on to the rows.
    if (const auto graph = kept(&Views::linkGraph, scanID))
        return *graph ? std::optional(StoredScanViews::figures(**graph)) : std::nullopt;
    return read([&](Reading& reading) -> LinkFigures {
        const ScanRecord record = scanRow(reading.db, scanID);
        // Stored views without link graph figures are an answer as well: the scan had no graph
        // when it was saved.
        if (const auto stored = storedViews(reading, record); *stored) {
            keep(reading, &Views::linkFigures, scanID,
                 std::make_shared<const LinkFigures>((*stored)->linkGraph));
            return (*stored)->linkGraph;
        }
        const auto graph = linkGraphOf(reading, scanID);
        // Only the graph is kept here, by linkGraphOf. The next call works the figures out from it
        // again, or from the rows once the graph has been pushed out.
        return *graph ? std::optional(StoredScanViews::figures(**graph)) : std::nullopt;
    });
}

std::shared_ptr<const ScanStore::LinkPlacesView> ScanStore::linkPlaces(const std::string& scanID) {
    if (auto found = kept(&Views::linkPlaces, scanID))
        return found;
    return read([&](Reading& reading) -> std::shared_ptr<const LinkPlacesView> {
        if (keepStoredPageViews(reading, scanRow(reading.db, scanID)))
            if (auto found = kept(&Views::linkPlaces, scanID))
                return found;
        return cachedView(reading, &Views::linkPlaces, scanID,
                          [&](const ScanRecord& scan, const std::vector<PageSnapshot>& pages) {
                              // A graph built here is kept before cachedView goes on to
                              // keepPageViews, which then finds it and does not build the same
                              // graph twice.
                              auto graph = kept(&Views::linkGraph, scanID);
                              if (!graph) {
                                  graph = std::make_shared<const LinkGraphView>(
                                      detachedLinkGraph(scan, pages, strictFacts(reading, scanID)));
                                  // cachedView checks the status only for the view it was asked
                                  // for, so the graph kept on the side needs its own check.
                                  if (scan.status != ScanStatus::running)
                                      keep(reading, &Views::linkGraph, scanID, graph);
                              }
                              return *graph ? LinkPlacesView(linkPlacesOf(pages, **graph))
                                            : LinkPlacesView();
                          });
    });
}

std::optional<InternalLinkGraph> ScanStore::linkGraph(const std::string& scanID) {
    // Returns a copy of the graph, so the caller's stays valid when the kept one is pushed out or
    // its scan is deleted.
    return read([&](Reading& reading) { return *linkGraphOf(reading, scanID); });
}

std::optional<PageIndexingStatus> ScanStore::indexingStatus(const std::string& scanID,
                                                            const std::string& url) {
    const auto lookUp =
        [&](const IndexingStatusByURL& statuses) -> std::optional<PageIndexingStatus> {
        const auto found = statuses.find(url);
        return found == statuses.end() ? std::nullopt : std::optional(found->second);
    };
    if (const auto found = kept(&Views::indexingStatuses, scanID))
        return lookUp(*found);
    // The two optionals mean different things. An empty outer one says that the stored views could
    // not answer and the slow path has to; an empty inner one says that they did answer and the
    // URL has no status.
    const auto stored =
        read([&](Reading& reading) -> std::optional<std::optional<PageIndexingStatus>> {
            const ScanRecord scan = scanRow(reading.db, scanID);
            const auto views = storedViews(reading, scan);
            if (!*views)
                return std::nullopt;
            const std::set<std::string> urls{url};
            const auto pageViews = storedPageViews(reading, scan, &urls);
            if (!pageViews)
                return std::nullopt;
            if (const auto found = pageViews->find(url); found != pageViews->end())
                return std::optional(found->second.indexing);
            // A URL without a page may still be one that robots.txt blocked. When it is not, the
            // empty result of lookUp is wrapped in an engaged outer optional, so the slow path is
            // not started for nothing.
            return lookUp((*views)->blockedIndexing);
        });
    if (stored)
        return *stored;
    // Called after the read above has ended, since indexingStatuses begins a read of its own.
    return lookUp(*indexingStatuses(scanID));
}

std::optional<ScanStore::InboundLinks> ScanStore::inboundLinks(const std::string& scanID,
                                                               const std::string& url,
                                                               std::int64_t offset,
                                                               std::int64_t limit) {
    return read([&](Reading& reading) -> std::optional<InboundLinks> {
        const ScanRecord scan = scanRow(reading.db, scanID);
        const auto stored = storedViews(reading, scan);
        if (!*stored)
            return std::nullopt;
        // The scan is known to have no graph, so this is a full answer with no place and a total
        // of 0. Returning nothing would send the caller off to build a graph that cannot be built.
        if (!(*stored)->linkGraph)
            return InboundLinks{};
        const auto rows =
            reading.db.query("SELECT views, inbound FROM pages WHERE scan_id = ? AND url = ?",
                             {SQLiteValue::text(scanID), SQLiteValue::text(url)});
        if (rows.empty())
            return std::nullopt;
        const auto* viewsText = rows.front().values.at(0).asText();
        const auto* inboundText = rows.front().values.at(1).asText();
        if (!viewsText || !inboundText)
            return std::nullopt;
        const auto views = StoredPageViews::fromJSONText(*viewsText);
        if (!views || !views->linkPlace)
            return std::nullopt;
        // The place counts them, so the list is read only up to the window's end.
        InboundLinks result{views->linkPlace, views->linkPlace->inbound.links, {}};
        // The window is cut to the links there are, so first + count cannot exceed the total. With
        // 10 links, offset 8 and limit 5 give first 8 and count 2; offset 50 gives first 10 and
        // count 0; a negative offset starts at 0 and a negative limit gives an empty window.
        const std::int64_t first = std::clamp<std::int64_t>(offset, 0, result.total);
        const std::int64_t count = std::clamp<std::int64_t>(limit, 0, result.total - first);
        const auto origins =
            StoredInboundLinks::fromJSONText(*inboundText, static_cast<std::size_t>(first + count));
        // Fewer origins than the place counts means that the two columns do not agree, so the rows
        // are not used at all. In the example of 10 links above, exactly 8 + 2 origins must come
        // back.
        if (!origins || origins->size() != static_cast<std::size_t>(first + count))
            return std::nullopt;
        const auto window = std::span(*origins).subspan(static_cast<std::size_t>(first),
                                                        static_cast<std::size_t>(count));
        // Each linking page is read up to the last of its links the window quotes.
        std::map<std::size_t, std::size_t> linksNeeded;
        // Link indexes count from 0, so quoting index n takes n + 1 links. Two origins on page 3
        // with link indexes 2 and 5 give linksNeeded[3] = 6. An index below 0 asks for no links.
        for (const auto& origin : window) {
            auto& needed = linksNeeded[origin.sourcePageIndex];
            needed = std::max(
                needed, static_cast<std::size_t>(std::max<std::int64_t>(origin.linkIndex + 1, 0)));
        }
        // An empty window still reports the place and the total; only the occurrences are missing.
        if (linksNeeded.empty())
            return result;
        std::vector<std::size_t> ordinals;
        ordinals.reserve(linksNeeded.size());
        // The map's keys name each linking page once, however many of its links the window quotes,
        // so no page's row is asked for twice.
        for (const auto& entry : linksNeeded)
            ordinals.push_back(entry.first);
        SQLiteStatement sourceRows = reading.db.prepare(
            "SELECT ordinal, snapshot FROM pages WHERE scan_id = ? AND ordinal IN (SELECT value "
            "FROM json_each(?))",
            {SQLiteValue::text(scanID),
             SQLiteValue::text(StoredRows::jsonText(json::encode(ordinals)))});
        struct Source {
            std::size_t ordinal;
            SnapshotLinks page;
        };
        const std::vector<Source> sources =
            convertedRows(sourceRows, [&linksNeeded](const SQLiteRow& row) {
                const auto ordinal =
                    static_cast<std::size_t>(StoredRows::integerField(row.values.at(0)));
                const auto found = linksNeeded.find(ordinal);
                const std::string_view text = row.dataView(1).value_or(std::string_view());
                if (found != linksNeeded.end()) {
                    // The quick way reads the address and only as many links as are needed. When
                    // it gives nothing, the whole snapshot is decoded below, which either yields
                    // the same two fields or throws.
                    if (auto links = SnapshotLinks::fromStoredText(text, found->second))
                        return Source{ordinal, std::move(*links)};
                }
                // The whole snapshot's reader gives the error of a text that does not read.
                PageSnapshot page = decodeStoredJSON<PageSnapshot>(text);
                return Source{ordinal, {std::move(page.finalURL), std::move(page.links)}};
            });
        // The pointers refer to elements of `sources`, which is const and does not grow, so they
        // stay valid to the end.
        std::map<std::size_t, const SnapshotLinks*> byOrdinal;
        for (const auto& source : sources)
            byOrdinal.emplace(source.ordinal, &source.page);
        result.occurrences.reserve(window.size());
        // The statement promises no order for the linking pages, so the occurrences are put
        // together by walking the window, which is in the graph's order.
        for (const auto& origin : window) {
            const auto source = byOrdinal.find(origin.sourcePageIndex);
            // One link that cannot be quoted gives up the whole answer: a shorter list would no
            // longer match the window and total reported with it.
            if (source == byOrdinal.end())
                return std::nullopt;
            auto occurrence = InternalLinkGraph::occurrence(*source->second, origin);
            if (!occurrence)
                return std::nullopt;
            result.occurrences.push_back(std::move(*occurrence));
        }
        return result;
    });
}

std::shared_ptr<const ScanStore::LinkGraphView> ScanStore::linkGraphOf(Reading& reading,
                                                                       const std::string& scanID) {
    // A hit and a newly kept graph both become the most recently used. A graph that was pushed out
    // costs the decoding of all the scan's pages again.
    return cachedView(reading, &Views::linkGraph, scanID,
                      [&](const ScanRecord& record, const std::vector<PageSnapshot>& pages) {
                          return detachedLinkGraph(record, pages, strictFacts(reading, scanID));
                      });
}

ScanComparison ScanStore::comparison(const std::string& baseScanID, const std::string& headScanID) {
    return read([&](Reading& reading) {
        const ScanRecord baseRecord = scanRow(reading.db, baseScanID);
        const ScanRecord headRecord = scanRow(reading.db, headScanID);
        const auto base = allFindingsOf(reading.db, baseScanID);
        const auto head = allFindingsOf(reading.db, headScanID);
        // Both ScanReadings refer to `reading` and to the records above. They are therefore
        // temporaries of this one call, made while the transaction is open and the records are
        // alive.
        return ScanComparison::make(
            base, head, readingOf(reading, baseRecord, ScanReading::Role::earlier, base),
            readingOf(reading, headRecord, ScanReading::Role::later, head));
    });
}

ScanReading ScanStore::readingOf(Reading& reading, const ScanRecord& record, ScanReading::Role role,
                                 const std::vector<Finding>& findings) {
    const auto renderFailures = ScanReading::renderFailuresIn(findings);
    ScanReading::Pages pages;
    // Which pages the scan reached, and with what status, is in two plain columns, so no snapshot
    // is decoded for it.
    SQLiteStatement rows = reading.db.prepare(
        "SELECT url, status_code FROM pages WHERE scan_id = ?", {SQLiteValue::text(record.id)});
    while (rows.step()) {
        const SQLiteRow row = rows.row();
        std::string url(row.dataView(0).value_or(std::string_view()));
        const std::int64_t status = StoredRows::integerField(row.values.at(1));
        // Looked up before the next statement moves the URL's text into the map.
        const bool renderFailed = renderFailures.contains(url);
        pages.try_emplace(std::move(url),
                          ScanReading::pageOf(status, record.renderJavaScript, renderFailed));
    }
    SiteFileAnswers siteFiles;
    try {
        if (const auto facts = storedFacts(reading, record.id); *facts)
            siteFiles = SiteFileAnswers(**facts);
    } catch (const DecodeError&) {
        // Unreadable facts read as no file read.
    }
    const auto startURL = URL::parse(record.startURL);
    // Falls back on the address as stored in two cases: when it does not parse, and when it parses
    // but has no normalized form.
    std::string startKey =
        startURL ? SiteURL::normalizedString(*startURL).value_or(record.startURL) : record.startURL;
    // The link graph is built only when a URL this scan alone holds is asked about.
    auto links = std::make_shared<const ScanLinks>(
        [this, &reading, id = record.id] { return linkGraphOf(reading, id); });
    // The resource coverage is passed as a function because working it out can mean decoding every
    // page of the scan. It captures `record` and `reading` by reference, so the ScanReading must
    // not outlive either of them.
    return ScanReading(role, record.readingExtent(), std::move(startKey), std::move(pages),
                       record.renderJavaScript, std::move(siteFiles), std::move(links),
                       [this, &reading, &record] { return resourceCoverageOf(reading, record); });
}

ResourceCheckCoverage ScanStore::resourceCoverageOf(Reading& reading, const ScanRecord& record) {
    const auto facts = lenientFacts(reading, record.id);
    const std::optional<ResourceCheckReport> report = facts ? facts->resourceChecks : std::nullopt;
    // Without a start URL no resource counts as checked.
    const auto startURL = URL::parse(record.startURL);
    if (!startURL)
        return {};
    // The pages are decoded only when there is a report to hold against them; without one an empty
    // list will do.
    return ResourceCheckCoverage(report,
                                 report ? coveragePages(scanPages(reading, record.id))
                                        : std::vector<ResourceCheckCoverage::Page>{},
                                 *startURL, record.scope);
}

ScanValueChanges ScanStore::valueChanges(const std::string& baseScanID,
                                         const std::string& headScanID,
                                         std::int64_t minimumWordCountChange) {
    return read([&](Reading& reading) {
        // Pages are read strictly and facts leniently: a page that does not read ends the
        // comparison with DecodeError, while facts that do not read leave only that scan's facts
        // absent. The pages of both scans are in memory at the same time.
        auto basePages = scanPages(reading, baseScanID);
        auto headPages = scanPages(reading, headScanID);
        const auto baseFacts = lenientFacts(reading, baseScanID);
        const auto headFacts = lenientFacts(reading, headScanID);
        return ScanValueChanges::make(basePages, headPages, baseFacts, headFacts,
                                      minimumWordCountChange);
    });
}

} // namespace vantorel
