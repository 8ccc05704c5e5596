#include <VantorelCore/HTTPFacts/ResourceCheckCoverage.h>
#include <VantorelCore/HTTPFacts/ResourceIssueCodes.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelCrawler/Resources/ResourceCandidate.h>
#include <VantorelStore/Store/ScanStore.h>
#include <VantorelStore/Store/StoredRows.h>

#include <algorithm>

namespace vantorel {

namespace {

PageSnapshot decodedSnapshot(const SQLiteRow& row) {
    // A column without bytes reads as empty input, which does not decode.
    return decodeStoredJSON<PageSnapshot>(row.data(0).value_or(Bytes()));
}

} // namespace

// --- Crawl facts -------------------------------------------------------------

std::optional<Bytes> ScanStore::factsDocument(const std::string& scanID) {
    const auto rows =
        m_db.query("SELECT facts FROM scans WHERE id = ?", {SQLiteValue::text(scanID)});
    if (rows.empty())
        throw ScanStoreError::scanNotFound(scanID);
    return rows.front().data(0);
}

CrawlFacts ScanStore::facts(const std::string& scanID) {
    std::lock_guard lock(m_mutex);
    return factsLocked(scanID);
}

CrawlFacts ScanStore::factsLocked(const std::string& scanID) {
    const auto document = factsDocument(scanID);
    // Scans saved before facts were kept read as the default facts.
    return document ? decodeStoredJSON<CrawlFacts>(*document) : CrawlFacts{};
}

std::optional<CrawlFacts> ScanStore::crawlFacts(const std::string& scanID) {
    std::lock_guard lock(m_mutex);
    return crawlFactsLocked(scanID);
}

std::optional<CrawlFacts> ScanStore::crawlFactsLocked(const std::string& scanID) {
    const auto document = factsDocument(scanID);
    if (!document)
        return std::nullopt;
    try {
        return decodeStoredJSON<CrawlFacts>(*document);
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
    scanLocked(scanID);
    const auto rows = m_db.query("SELECT snapshot FROM pages WHERE scan_id = ? ORDER BY url",
                                 {SQLiteValue::text(scanID)});
    std::vector<PageSnapshot> pages;
    pages.reserve(rows.size());
    for (const auto& row : rows)
        pages.push_back(decodedSnapshot(row));
    return pages;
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
    scanLocked(scanID);
    std::map<std::int64_t, std::int64_t> counts;
    for (const auto& row : m_db.query("SELECT status_code, COUNT(*) FROM pages WHERE scan_id = ? "
                                      "GROUP BY status_code",
                                      {SQLiteValue::text(scanID)}))
        counts[StoredRows::integerField(row.values.at(0))] =
            StoredRows::integerField(row.values.at(1));
    return counts;
}

// --- Derived views -----------------------------------------------------------

// A scan that is no longer running cannot change (results are saved once),
// so its views are kept until it or its project is deleted. A running scan's
// are computed afresh on every call.

template <typename View, typename Compute>
std::shared_ptr<const View> ScanStore::cachedView(std::shared_ptr<const View> Views::*view,
                                                  const std::string& scanID, Compute&& compute) {
    if (const auto kept = m_views.find(scanID); kept != m_views.end() && kept->second.*view)
        return kept->second.*view;
    const ScanStatus status = scanLocked(scanID).status;
    auto computed = std::make_shared<const View>(compute());
    if (status != ScanStatus::running)
        m_views[scanID].*view = computed;
    return computed;
}

std::shared_ptr<const ScanStore::IndexabilityByURL>
ScanStore::indexability(const std::string& scanID) {
    std::lock_guard lock(m_mutex);
    return indexabilityLocked(scanID);
}

std::shared_ptr<const ScanStore::IndexabilityByURL>
ScanStore::indexabilityLocked(const std::string& scanID) {
    return cachedView(&Views::indexability, scanID,
                      [&] { return PageIndexability::byURL(pagesLocked(scanID)); });
}

std::shared_ptr<const ScanStore::IndexingStatusByURL>
ScanStore::indexingStatuses(const std::string& scanID) {
    std::lock_guard lock(m_mutex);
    return indexingStatusesLocked(scanID);
}

std::shared_ptr<const ScanStore::IndexingStatusByURL>
ScanStore::indexingStatusesLocked(const std::string& scanID) {
    return cachedView(&Views::indexingStatuses, scanID, [&] {
        const auto scanPages = pagesLocked(scanID);
        const CrawlFacts scanFacts = factsLocked(scanID);
        return PageIndexingStatus::byURL(scanPages, &scanFacts, allFindingsLocked(scanID));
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
