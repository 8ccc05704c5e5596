#include <VantorelCore/HTTPFacts/ResourceCheckCoverage.h>
#include <VantorelCore/HTTPFacts/ResourceIssueCodes.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelCrawler/Resources/ResourceCandidate.h>
#include <VantorelStore/Store/RowConversion.h>
#include <VantorelStore/Store/ScanLinkGraph.h>
#include <VantorelStore/Store/ScanStore.h>
#include <VantorelStore/Store/StoredRows.h>

#include <algorithm>
#include <set>

namespace vantorel {

namespace {

PageSnapshot decodedSnapshot(const SQLiteRow& row) {
    // A column without bytes reads as empty input, which does not decode.
    return decodeStoredJSON<PageSnapshot>(row.data(0).value_or(Bytes()));
}

} // namespace

// --- Crawl facts -------------------------------------------------------------

std::shared_ptr<const ScanStore::StoredFacts> ScanStore::storedFacts(const std::string& scanID) {
    if (const auto kept = m_views.find(scanID); kept != m_views.end() && kept->second.facts)
        return kept->second.facts;
    const auto rows =
        m_db.query("SELECT facts, status FROM scans WHERE id = ?", {SQLiteValue::text(scanID)});
    if (rows.empty())
        throw ScanStoreError::scanNotFound(scanID);
    const auto document = rows.front().data(0);
    auto facts = std::make_shared<const StoredFacts>(
        document ? std::optional(decodeStoredJSON<CrawlFacts>(*document)) : std::nullopt);
    const auto* status = rows.front().values.at(1).asText();
    if (!status || *status != rawValue(ScanStatus::running))
        m_views[scanID].facts = facts;
    return facts;
}

CrawlFacts ScanStore::facts(const std::string& scanID) {
    std::lock_guard lock(m_mutex);
    return factsLocked(scanID);
}

CrawlFacts ScanStore::factsLocked(const std::string& scanID) {
    // Scans saved before facts were kept read as the default facts.
    return storedFacts(scanID)->value_or(CrawlFacts{});
}

std::optional<CrawlFacts> ScanStore::crawlFacts(const std::string& scanID) {
    std::lock_guard lock(m_mutex);
    return crawlFactsLocked(scanID);
}

std::optional<CrawlFacts> ScanStore::crawlFactsLocked(const std::string& scanID) {
    try {
        return *storedFacts(scanID);
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

// --- Pages -------------------------------------------------------------------

std::vector<PageSnapshot> ScanStore::pages(const std::string& scanID) {
    std::lock_guard lock(m_mutex);
    return pagesLocked(scanID);
}

std::vector<PageSnapshot> ScanStore::pagesLocked(const std::string& scanID) {
    const ScanRecord record = scanLocked(scanID);
    std::vector<PageSnapshot> pages = decodedPages(scanID);
    if (record.status != ScanStatus::running)
        keepPageViews(record, pages);
    return pages;
}

std::vector<PageSnapshot> ScanStore::decodedPages(const std::string& scanID) {
    SQLiteStatement rows = m_db.prepare("SELECT snapshot FROM pages WHERE scan_id = ? ORDER BY url",
                                        {SQLiteValue::text(scanID)});
    return convertedRows(rows, decodedSnapshot);
}

std::optional<PageSnapshot> ScanStore::page(const std::string& scanID, const std::string& url) {
    std::lock_guard lock(m_mutex);
    const auto rows = m_db.query("SELECT snapshot FROM pages WHERE scan_id = ? AND url = ?",
                                 {SQLiteValue::text(scanID), SQLiteValue::text(url)});
    if (rows.empty())
        return std::nullopt;
    return decodedSnapshot(rows.front());
}

std::map<std::int64_t, std::int64_t> ScanStore::statusCodeCounts(const std::string& scanID) {
    std::lock_guard lock(m_mutex);
    if (const auto kept = m_views.find(scanID);
        kept != m_views.end() && kept->second.statusCodeCounts)
        return *kept->second.statusCodeCounts;
    const ScanRecord record = scanLocked(scanID);
    StatusCodeCounts counts;
    for (const auto& row : m_db.query("SELECT status_code, COUNT(*) FROM pages WHERE scan_id = ? "
                                      "GROUP BY status_code",
                                      {SQLiteValue::text(scanID)}))
        counts[StoredRows::integerField(row.values.at(0))] =
            StoredRows::integerField(row.values.at(1));
    if (record.status != ScanStatus::running)
        m_views[scanID].statusCodeCounts = std::make_shared<const StatusCodeCounts>(counts);
    return counts;
}

PageIndexingStatus::CodesByURL ScanStore::findingCodesByURL(const std::string& scanID) {
    PageIndexingStatus::CodesByURL codes;
    SQLiteStatement rows = m_db.prepare("SELECT url, code FROM findings WHERE scan_id = ?",
                                        {SQLiteValue::text(scanID)});
    while (rows.step()) {
        const SQLiteRow row = rows.row();
        const auto* text = row.values.at(1).asText();
        const auto code = text ? issueCodeFromRawValue(*text) : std::nullopt;
        if (code && !isSiteWide(*code))
            codes[StoredRows::textField(row.values.at(0))].insert(*code);
    }
    return codes;
}

// --- Derived views -----------------------------------------------------------

// A scan that is no longer running cannot change (results are saved once),
// so its views are kept until it or its project is deleted. A running scan's
// are computed afresh on every call. Decoding every page is what the views
// cost, so whichever reader decodes a finished scan's pages keeps every view
// they give.

template <typename View, typename Compute>
std::shared_ptr<const View> ScanStore::cachedView(std::shared_ptr<const View> Views::*view,
                                                  const std::string& scanID, Compute&& compute) {
    if (const auto kept = m_views.find(scanID); kept != m_views.end() && kept->second.*view)
        return kept->second.*view;
    const ScanRecord record = scanLocked(scanID);
    const std::vector<PageSnapshot> pages = decodedPages(scanID);
    auto computed = std::make_shared<const View>(compute(record, pages));
    if (record.status != ScanStatus::running) {
        m_views[scanID].*view = computed;
        keepPageViews(record, pages);
    }
    return computed;
}

void ScanStore::keepPageViews(const ScanRecord& scan, const std::vector<PageSnapshot>& pages) {
    Views& views = m_views[scan.id];
    if (!views.indexability)
        views.indexability =
            std::make_shared<const IndexabilityByURL>(PageIndexability::byURL(pages));
    if (views.linkGraph && views.indexingStatuses)
        return;
    try {
        const CrawlFacts scanFacts = factsLocked(scan.id);
        if (!views.linkGraph)
            views.linkGraph =
                std::make_shared<const LinkGraphView>(detachedLinkGraph(scan, pages, scanFacts));
        if (!views.indexingStatuses)
            views.indexingStatuses = std::make_shared<const IndexingStatusByURL>(
                PageIndexingStatus::byURL(pages, &scanFacts, findingCodesByURL(scan.id)));
    } catch (const Error&) {
        // Left to the view's own reader, which reports the failure.
    }
}

void ScanStore::keepViews(const std::string& scanID, const std::vector<PageSnapshot>& pages,
                          const CrawlFacts& facts, const std::vector<Finding>& findings) noexcept {
    try {
        std::lock_guard lock(m_mutex);
        const ScanRecord record = scanLocked(scanID);
        if (record.status == ScanStatus::running)
            return;
        // The rows keep one page per URL, the later one; views of a list with
        // repeats would describe pages the scan does not hold.
        std::set<std::string_view> urls;
        for (const auto& page : pages) {
            if (!urls.insert(page.url).second)
                return;
        }
        Views views;
        views.facts = std::make_shared<const StoredFacts>(facts);
        auto statusCodes = std::make_shared<StatusCodeCounts>();
        for (const auto& page : pages)
            ++(*statusCodes)[page.statusCode];
        views.statusCodeCounts = std::move(statusCodes);
        views.indexability =
            std::make_shared<const IndexabilityByURL>(PageIndexability::byURL(pages));
        views.linkGraph =
            std::make_shared<const LinkGraphView>(detachedLinkGraph(record, pages, facts));
        views.indexingStatuses = std::make_shared<const IndexingStatusByURL>(
            PageIndexingStatus::byURL(pages, &facts, findings));
        auto counts = std::make_shared<FindingCounts>();
        for (const auto& finding : findings)
            counts->add(rawValue(finding.code), rawValue(finding.severity));
        views.findingCounts = std::move(counts);
        m_views[scanID] = std::move(views);
    } catch (...) {
        // Each view is then worked out by its first reader.
    }
}

std::shared_ptr<const ScanStore::IndexabilityByURL>
ScanStore::indexability(const std::string& scanID) {
    std::lock_guard lock(m_mutex);
    return indexabilityLocked(scanID);
}

std::shared_ptr<const ScanStore::IndexabilityByURL>
ScanStore::indexabilityLocked(const std::string& scanID) {
    return cachedView(&Views::indexability, scanID, [](const ScanRecord&, const auto& pages) {
        return PageIndexability::byURL(pages);
    });
}

ScanStore::IndexabilityByURL ScanStore::indexability(const std::string& scanID,
                                                     const std::set<std::string>& urls) {
    std::lock_guard lock(m_mutex);
    IndexabilityByURL result;
    if (const auto kept = m_views.find(scanID);
        kept != m_views.end() && kept->second.indexability) {
        for (const auto& url : urls) {
            if (const auto found = kept->second.indexability->find(url);
                found != kept->second.indexability->end())
                result.insert(*found);
        }
        return result;
    }
    const std::vector<std::string> list(urls.begin(), urls.end());
    SQLiteStatement rows = m_db.prepare(
        "SELECT snapshot FROM pages WHERE scan_id = ? AND url IN (SELECT value FROM json_each(?))",
        {SQLiteValue::text(scanID), SQLiteValue::text(StoredRows::jsonText(json::encode(list)))});
    for (const auto& page : convertedRows(rows, decodedSnapshot))
        result.emplace(page.url, PageIndexability::forPage(page));
    return result;
}

std::shared_ptr<const ScanStore::IndexingStatusByURL>
ScanStore::indexingStatuses(const std::string& scanID) {
    std::lock_guard lock(m_mutex);
    return indexingStatusesLocked(scanID);
}

std::shared_ptr<const ScanStore::IndexingStatusByURL>
ScanStore::indexingStatusesLocked(const std::string& scanID) {
    return cachedView(&Views::indexingStatuses, scanID,
                      [&](const ScanRecord&, const std::vector<PageSnapshot>& pages) {
                          const CrawlFacts scanFacts = factsLocked(scanID);
                          return PageIndexingStatus::byURL(pages, &scanFacts,
                                                           findingCodesByURL(scanID));
                      });
}

std::optional<InternalLinkGraph> ScanStore::linkGraph(const std::string& scanID) {
    std::lock_guard lock(m_mutex);
    return *cachedView(&Views::linkGraph, scanID,
                       [&](const ScanRecord& record, const std::vector<PageSnapshot>& pages) {
                           return detachedLinkGraph(record, pages, factsLocked(scanID));
                       });
}

ScanComparison ScanStore::comparison(const std::string& baseScanID, const std::string& headScanID) {
    std::lock_guard lock(m_mutex);
    const auto base = allFindingsLocked(baseScanID);
    const auto head = allFindingsLocked(headScanID);
    const auto isResourceFinding = [](const Finding& finding) {
        return resourceKind(finding.code).has_value();
    };
    if (std::none_of(base.begin(), base.end(), isResourceFinding))
        return ScanComparison::make(base, head, [](const Finding&) { return true; });

    // Whether a resource finding missing from the head scan is resolved
    // depends on whether the head scan's resource checks looked at it again.
    const ScanRecord headRecord = scanLocked(headScanID);
    const auto headFacts = crawlFactsLocked(headScanID);
    const std::optional<ResourceCheckReport> report =
        headFacts ? headFacts->resourceChecks : std::nullopt;
    const auto startURL = URL::parse(headRecord.startURL);
    if (!startURL) {
        return ScanComparison::make(
            base, head, [&](const Finding& finding) { return !isResourceFinding(finding); });
    }
    std::vector<ResourceCheckCoverage::Page> coveragePages;
    if (report) {
        for (const auto& page : pagesLocked(headScanID))
            coveragePages.push_back(coveragePage(page));
    }
    const ResourceCheckCoverage coverage(report, coveragePages, *startURL, headRecord.scope);
    return ScanComparison::make(
        base, head, [&](const Finding& finding) { return coverage.wasChecked(finding); });
}

ScanValueChanges ScanStore::valueChanges(const std::string& baseScanID,
                                         const std::string& headScanID,
                                         std::int64_t minimumWordCountChange) {
    std::lock_guard lock(m_mutex);
    auto basePages = pagesLocked(baseScanID);
    auto headPages = pagesLocked(headScanID);
    const auto baseFacts = crawlFactsLocked(baseScanID);
    const auto headFacts = crawlFactsLocked(headScanID);
    return ScanValueChanges::make(basePages, headPages, baseFacts, headFacts,
                                  minimumWordCountChange);
}

} // namespace vantorel
