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
    if (auto found = kept(view, scanID))
        return found;
    const ScanRecord record = scanRow(reading.db, scanID);
    const std::vector<PageSnapshot> pages = decodedPages(reading.db, scanID);
    auto computed = std::make_shared<const View>(compute(record, pages));
    if (record.status != ScanStatus::running) {
        keep(reading, view, scanID, computed);
        keepPageViews(reading, record, pages);
    }
    return computed;
}

void ScanStore::keepPageViews(Reading& reading, const ScanRecord& scan,
                              const std::vector<PageSnapshot>& pages) {
    if (!kept(&Views::indexability, scan.id))
        keep(reading, &Views::indexability, scan.id,
             std::make_shared<const IndexabilityByURL>(PageIndexability::byURL(pages)));
    const bool needsGraph = !kept(&Views::linkGraph, scan.id);
    const bool needsStatuses = !kept(&Views::indexingStatuses, scan.id);
    if (!needsGraph && !needsStatuses)
        return;
    try {
        const CrawlFacts scanFacts = strictFacts(reading, scan.id);
        if (needsGraph)
            keep(reading, &Views::linkGraph, scan.id,
                 std::make_shared<const LinkGraphView>(detachedLinkGraph(scan, pages, scanFacts)));
        if (needsStatuses)
            keep(reading, &Views::indexingStatuses, scan.id,
                 std::make_shared<const IndexingStatusByURL>(PageIndexingStatus::byURL(
                     pages, &scanFacts, findingCodesByURL(reading.db, scan.id))));
    } catch (const Error&) {
        // Left to the view's own reader, which reports the failure.
    }
}

void ScanStore::keepViews(const std::string& scanID, const std::vector<PageSnapshot>& pages,
                          const CrawlFacts& facts, const std::vector<Finding>& findings) noexcept {
    try {
        read([&](Reading& reading) {
            const ScanRecord record = scanRow(reading.db, scanID);
            if (record.status == ScanStatus::running)
                return;
            // The rows keep one page per URL, the later one; views of a list
            // with repeats would describe pages the scan does not hold.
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
            std::lock_guard lock(m_viewsMutex);
            if (m_deletions == reading.deletions) {
                m_views[scanID] = std::move(views);
                usedGraph(scanID);
            }
        });
    } catch (...) {
        // Each view is then worked out by its first reader.
    }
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
    auto facts = std::make_shared<const StoredFacts>(
        document ? std::optional(decodeStoredJSON<CrawlFacts>(*document)) : std::nullopt);
    const auto* status = rows.front().values.at(1).asText();
    if (!status || *status != rawValue(ScanStatus::running))
        keep(reading, &Views::facts, scanID, facts);
    return facts;
}

CrawlFacts ScanStore::facts(const std::string& scanID) {
    return read([&](Reading& reading) { return strictFacts(reading, scanID); });
}

CrawlFacts ScanStore::strictFacts(Reading& reading, const std::string& scanID) {
    // Scans saved before facts were kept read as the default facts.
    return storedFacts(reading, scanID)->value_or(CrawlFacts{});
}

std::optional<CrawlFacts> ScanStore::crawlFacts(const std::string& scanID) {
    return read([&](Reading& reading) { return lenientFacts(reading, scanID); });
}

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
    if (const auto found = kept(&Views::statusCodeCounts, scanID))
        return *found;
    return read([&](Reading& reading) {
        const ScanRecord record = scanRow(reading.db, scanID);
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
    return cachedView(
        reading, &Views::indexability, scanID,
        [](const ScanRecord&, const auto& pages) { return PageIndexability::byURL(pages); });
}

ScanStore::IndexabilityByURL ScanStore::indexability(const std::string& scanID,
                                                     const std::set<std::string>& urls) {
    IndexabilityByURL result;
    if (const auto whole = kept(&Views::indexability, scanID)) {
        for (const auto& url : urls) {
            if (const auto found = whole->find(url); found != whole->end())
                result.insert(*found);
        }
        return result;
    }
    const std::vector<std::string> list(urls.begin(), urls.end());
    read([&](Reading& reading) {
        SQLiteStatement rows = reading.db.prepare(
            "SELECT snapshot FROM pages WHERE scan_id = ? AND url IN (SELECT value FROM "
            "json_each(?))",
            {SQLiteValue::text(scanID),
             SQLiteValue::text(StoredRows::jsonText(json::encode(list)))});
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
    return cachedView(reading, &Views::indexingStatuses, scanID,
                      [&](const ScanRecord&, const std::vector<PageSnapshot>& pages) {
                          const CrawlFacts scanFacts = strictFacts(reading, scanID);
                          return PageIndexingStatus::byURL(pages, &scanFacts,
                                                           findingCodesByURL(reading.db, scanID));
                      });
}

std::optional<InternalLinkGraph> ScanStore::linkGraph(const std::string& scanID) {
    return read([&](Reading& reading) {
        return *cachedView(reading, &Views::linkGraph, scanID,
                           [&](const ScanRecord& record, const std::vector<PageSnapshot>& pages) {
                               return detachedLinkGraph(record, pages,
                                                        strictFacts(reading, scanID));
                           });
    });
}

ScanComparison ScanStore::comparison(const std::string& baseScanID, const std::string& headScanID) {
    return read([&](Reading& reading) {
        const ScanRecord headRecord = scanRow(reading.db, headScanID);
        ScanComparison comparison = comparisonOf(reading, baseScanID, headRecord);
        // A head scan that did not complete never reached some pages: their
        // findings are not known to be resolved.
        if (headRecord.status == ScanStatus::completed)
            return comparison;
        const auto headPages = indexabilityOf(reading, headScanID);
        return comparison.reachedPagesOnly(
            [&](const std::string& url) { return headPages->contains(url); });
    });
}

ScanComparison ScanStore::comparisonOf(Reading& reading, const std::string& baseScanID,
                                       const ScanRecord& headRecord) {
    const auto base = allFindingsOf(reading.db, baseScanID);
    const auto head = allFindingsOf(reading.db, headRecord.id);
    const auto isResourceFinding = [](const Finding& finding) {
        return resourceKind(finding.code).has_value();
    };
    if (std::none_of(base.begin(), base.end(), isResourceFinding))
        return ScanComparison::make(base, head, [](const Finding&) { return true; });

    // Whether a resource finding missing from the head scan is resolved
    // depends on whether the head scan's resource checks looked at it again.
    const auto headFacts = lenientFacts(reading, headRecord.id);
    const std::optional<ResourceCheckReport> report =
        headFacts ? headFacts->resourceChecks : std::nullopt;
    const auto startURL = URL::parse(headRecord.startURL);
    if (!startURL) {
        return ScanComparison::make(
            base, head, [&](const Finding& finding) { return !isResourceFinding(finding); });
    }
    std::vector<ResourceCheckCoverage::Page> coveragePages;
    if (report) {
        for (const auto& page : scanPages(reading, headRecord.id))
            coveragePages.push_back(coveragePage(page));
    }
    const ResourceCheckCoverage coverage(report, coveragePages, *startURL, headRecord.scope);
    return ScanComparison::make(
        base, head, [&](const Finding& finding) { return coverage.wasChecked(finding); });
}

ScanValueChanges ScanStore::valueChanges(const std::string& baseScanID,
                                         const std::string& headScanID,
                                         std::int64_t minimumWordCountChange) {
    return read([&](Reading& reading) {
        auto basePages = scanPages(reading, baseScanID);
        auto headPages = scanPages(reading, headScanID);
        const auto baseFacts = lenientFacts(reading, baseScanID);
        const auto headFacts = lenientFacts(reading, headScanID);
        return ScanValueChanges::make(basePages, headPages, baseFacts, headFacts,
                                      minimumWordCountChange);
    });
}

} // namespace vantorel
