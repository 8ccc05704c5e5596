#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/Text/Base64.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelStore/Store/RowConversion.h>
#include <VantorelStore/Store/ScanStore.h>
#include <VantorelStore/Store/StoredRows.h>

#include <algorithm>
#include <future>
#include <iterator>
#include <limits>

namespace vantorel {

namespace {

constexpr std::string_view cursorPrefix = "f:";
// Totals of URL and page filters kept per scan; an agent trying one URL
// text after another must not grow the store without bound.
constexpr std::size_t keptFilterTotals = 256;
// Finding rows are some hundreds of bytes: several hundred to a worker's
// task, so that handing tasks over costs little beside the copying.
constexpr std::size_t findingBatchBytes = 512 * 1024;
// No more parts than this, beside the pages' read.
constexpr std::size_t findingReadParts = 2;

// The SQL text is made only of fixed fragments and placeholders; every value
// an agent or a page supplies travels as a bound parameter.
class Conditions {
public:
    void add(std::string condition, std::vector<SQLiteValue> values = {}) {
        if (!m_text.empty())
            m_text += " AND ";
        m_text += condition;
        for (auto& value : values)
            m_parameters.push_back(std::move(value));
    }

    // The codes' raw values as one JSON array, expanded by json_each: a
    // placeholder per code would make every query a statement of hundreds of
    // parameters for SQLite to parse. An empty list matches nothing.
    void addCodes(std::string_view column, std::string_view op,
                  const std::vector<IssueCode>& codes) {
        std::vector<std::string> names;
        names.reserve(codes.size());
        for (const IssueCode code : codes)
            names.emplace_back(rawValue(code));
        add(std::string(column) + " " + std::string(op) + " (SELECT value FROM json_each(?))",
            {SQLiteValue::text(StoredRows::jsonText(names))});
    }

    // The page URLs as one JSON array, expanded by json_each, rather than a
    // placeholder per URL; findings about the whole site have no page.
    void addPages(std::vector<std::string> urls) {
        std::sort(urls.begin(), urls.end());
        add("url IN (SELECT value FROM json_each(?))",
            {SQLiteValue::text(StoredRows::jsonText(json::encode(urls)))});
        addCodes("code", "NOT IN", siteWideCodes());
    }

    const std::string& text() const { return m_text; }
    const std::vector<SQLiteValue>& parameters() const { return m_parameters; }

private:
    static const std::vector<IssueCode>& siteWideCodes() {
        static const std::vector<IssueCode> codes = [] {
            std::vector<IssueCode> result;
            for (const IssueCode code : allCases<IssueCode>()) {
                if (isSiteWide(code))
                    result.push_back(code);
            }
            return result;
        }();
        return codes;
    }

    std::string m_text;
    std::vector<SQLiteValue> m_parameters;
};

// A finished scan's finding rows with ids in the range, in row id order.
SQLiteStatement findingRowsBetween(SQLiteConnection& db, const std::string& scanID,
                                   std::pair<std::int64_t, std::int64_t> ids) {
    return db.prepare(std::string("SELECT ") + StoredRows::findingColumns +
                          " FROM findings WHERE scan_id = ? AND id BETWEEN ? AND ? ORDER BY id",
                      {SQLiteValue::text(scanID), SQLiteValue::integer(ids.first),
                       SQLiteValue::integer(ids.second)});
}

} // namespace

std::string ScanStore::encodeCursor(std::int64_t rowID) {
    return Text::base64Encoded(std::string(cursorPrefix) + Text::integerText(rowID));
}

std::optional<std::int64_t> ScanStore::decodeCursor(std::string_view cursor) {
    const auto bytes = Text::base64Decoded(cursor);
    if (!bytes)
        return std::nullopt;
    const std::string text = Text::decodeUTF8Replacing(*bytes);
    if (!text.starts_with(cursorPrefix))
        return std::nullopt;
    return Text::parseInteger(std::string_view(text).substr(cursorPrefix.size()));
}

FindingPage ScanStore::findings(const std::string& scanID, const FindingFilter& filter,
                                const std::optional<std::string>& cursor, std::int64_t limit) {
    return read(
        [&](Reading& reading) { return findingPage(reading, scanID, filter, cursor, limit); });
}

FindingPage ScanStore::findingPage(Reading& reading, const std::string& scanID,
                                   const FindingFilter& filter,
                                   const std::optional<std::string>& cursor, std::int64_t limit) {
    const ScanRecord record = scanRow(reading.db, scanID);

    // Always a list of codes, so rows with a code the catalog does not know
    // are neither counted nor returned.
    std::vector<IssueCode> candidates;
    for (const IssueCode code : allCases<IssueCode>()) {
        if (!filter.category || descriptor(code).category == *filter.category)
            candidates.push_back(code);
    }

    Conditions conditions;
    conditions.add("scan_id = ?", {SQLiteValue::text(scanID)});
    conditions.addCodes("code", "IN", candidates);
    if (filter.severity)
        conditions.add("severity = ?",
                       {SQLiteValue::text(std::string(rawValue(*filter.severity)))});
    if (filter.code)
        conditions.add("code = ?", {SQLiteValue::text(std::string(rawValue(*filter.code)))});
    // instr, not LIKE: the text is matched as it is, with no wildcard of its own.
    if (filter.urlContains && !filter.urlContains->empty())
        conditions.add("instr(url, ?) > 0", {SQLiteValue::text(*filter.urlContains)});
    if (filter.pageIndexability) {
        std::vector<std::string> urls;
        for (const auto& [url, indexability] : *indexabilityOf(reading, scanID)) {
            if (matches(*filter.pageIndexability, &indexability))
                urls.push_back(url);
        }
        conditions.addPages(std::move(urls));
    }
    if (filter.pageIndexingStatus) {
        std::vector<std::string> urls;
        for (const auto& [url, status] : *indexingStatusesOf(reading, scanID)) {
            if (status.status == *filter.pageIndexingStatus)
                urls.push_back(url);
        }
        conditions.addPages(std::move(urls));
    }

    FindingPage page;
    page.total = findingTotal(reading, record, filter, conditions.text(), conditions.parameters());

    // A cursor is only an id threshold: row ids only grow, so it stays
    // meaningful across calls; one from another query simply starts elsewhere.
    std::int64_t lastID = 0;
    std::string where = conditions.text();
    auto parameters = conditions.parameters();
    if (cursor) {
        const auto decoded = decodeCursor(*cursor);
        if (!decoded)
            throw ScanStoreError::invalidCursor();
        lastID = *decoded;
        where += " AND id > ?";
        parameters.push_back(SQLiteValue::integer(lastID));
    }

    // One row more than the page shows whether another page follows. The
    // limit is kept below the largest integer so that the extra row fits.
    const std::int64_t pageSize =
        std::clamp<std::int64_t>(limit, 1, std::numeric_limits<std::int64_t>::max() - 1);
    parameters.push_back(SQLiteValue::integer(pageSize + 1));
    const auto rows = reading.db.query(std::string("SELECT ") + StoredRows::findingColumns +
                                           " FROM findings WHERE " + where + " ORDER BY id LIMIT ?",
                                       parameters);
    const std::size_t shown =
        std::min<std::size_t>(rows.size(), static_cast<std::size_t>(pageSize));
    for (std::size_t i = 0; i < shown; ++i) {
        lastID = StoredRows::integerField(rows[i].values.at(0));
        if (auto finding = StoredRows::finding(rows[i]))
            page.findings.push_back(std::move(*finding));
    }
    if (rows.size() > shown)
        page.nextCursor = encodeCursor(lastID);
    return page;
}

std::vector<Finding> ScanStore::allFindings(const std::string& scanID) {
    return read([&](Reading& reading) { return allFindingsOf(reading.db, scanID); });
}

std::vector<Finding> ScanStore::readFindings(SQLiteStatement& rows) {
    // Rows with a code the catalog does not know read as nothing.
    std::vector<Finding> findings;
    for (auto& finding : convertedRows(rows, StoredRows::finding)) {
        if (finding)
            findings.push_back(std::move(*finding));
    }
    return findings;
}

StoredFindings ScanStore::allStoredFindings(const std::string& scanID) {
    // A finished scan's many findings are split by row id into parts, each
    // read on a connection of its own: once workers make the findings,
    // stepping through the rows on one thread is what the read costs. Each
    // part finds the scan in its own reading, so a scan deleted in between
    // fails the read as it fails one read; a finished scan's findings never
    // change otherwise.
    const auto parts = read([&](Reading& reading) {
        std::vector<std::optional<std::pair<std::int64_t, std::int64_t>>> ranges;
        if (scanRow(reading.db, scanID).status != ScanStatus::running) {
            const auto rows =
                reading.db.query("SELECT (SELECT min(id) FROM findings WHERE scan_id = ?1), "
                                 "(SELECT max(id) FROM findings WHERE scan_id = ?1)",
                                 {SQLiteValue::text(scanID)});
            const auto* first = rows.at(0).values.at(0).asInteger();
            const auto* last = rows.at(0).values.at(1).asInteger();
            if (first && last) {
                const std::int64_t span = *last - *first + 1;
                const std::int64_t count =
                    std::clamp<std::int64_t>((span + StoredRows::findingIDsPerReadPart - 1) /
                                                 StoredRows::findingIDsPerReadPart,
                                             1, static_cast<std::int64_t>(findingReadParts));
                for (std::int64_t part = 0; part < count; ++part)
                    ranges.emplace_back(std::pair(*first + span * part / count,
                                                  *first + span * (part + 1) / count - 1));
            }
        }
        if (ranges.empty())
            ranges.emplace_back(); // every row, as they are when the read begins
        return ranges;
    });
    const auto readPart = [&](const std::optional<std::pair<std::int64_t, std::int64_t>>& ids) {
        return read([&](Reading& reading) {
            const auto rowsOf = [&] {
                if (!ids)
                    return allFindingRows(reading.db, scanID);
                scanRow(reading.db, scanID); // as allFindingRows finds it
                return findingRowsBetween(reading.db, scanID, *ids);
            };
            SQLiteStatement rows = rowsOf();
            // With nothing to decode, making a finding is allocating its
            // texts: this thread only steps and copies the rows' bytes, a few
            // hundred rows to a buffer, and workers make the findings.
            return convertedRowBatches(rows, findingBatchBytes, StoredRows::storedFindings);
        });
    };
    std::vector<std::future<std::vector<StoredFindings>>> later;
    for (std::size_t part = 1; part < parts.size(); ++part)
        later.push_back(std::async(std::launch::async, readPart, parts[part]));
    std::vector<std::vector<StoredFindings>> batches;
    batches.push_back(readPart(parts.front()));
    for (auto& part : later)
        batches.push_back(part.get());

    std::size_t count = 0;
    for (const auto& part : batches)
        for (const auto& batch : part)
            count += batch.findings.size();
    StoredFindings stored;
    stored.findings.reserve(count);
    stored.evidenceTexts.reserve(count);
    for (auto& part : batches) {
        for (auto& batch : part) {
            std::move(batch.findings.begin(), batch.findings.end(),
                      std::back_inserter(stored.findings));
            std::move(batch.evidenceTexts.begin(), batch.evidenceTexts.end(),
                      std::back_inserter(stored.evidenceTexts));
            batch = {};
        }
    }
    return stored;
}

SQLiteStatement ScanStore::allFindingRows(SQLiteConnection& db, const std::string& scanID) {
    scanRow(db, scanID);
    return db.prepare(std::string("SELECT ") + StoredRows::findingColumns +
                          " FROM findings WHERE scan_id = ? ORDER BY id",
                      {SQLiteValue::text(scanID)});
}

std::vector<Finding> ScanStore::allFindingsOf(SQLiteConnection& db, const std::string& scanID) {
    SQLiteStatement rows = allFindingRows(db, scanID);
    return readFindings(rows);
}

std::vector<Finding> ScanStore::findingsAt(const std::string& scanID, const std::string& url) {
    return read([&](Reading& reading) {
        scanRow(reading.db, scanID);
        // The scan-and-URL index finds the rows; row id order is report order.
        SQLiteStatement rows =
            reading.db.prepare(std::string("SELECT ") + StoredRows::findingColumns +
                                   " FROM findings WHERE scan_id = ? AND url = ? ORDER BY id",
                               {SQLiteValue::text(scanID), SQLiteValue::text(url)});
        return readFindings(rows);
    });
}

namespace {

// The filter as a key: every field with its length, so no two filters share one.
std::string filterKey(const FindingFilter& filter) {
    std::string key;
    const auto field = [&key](const std::optional<std::string_view>& value) {
        key += value ? Text::integerText(static_cast<std::int64_t>(value->size())) + ":" +
                           std::string(*value)
                     : std::string("-");
        key += ";";
    };
    const auto raw = [](const auto& value) -> std::optional<std::string_view> {
        if (!value)
            return std::nullopt;
        return rawValue(*value);
    };
    field(raw(filter.severity));
    field(raw(filter.code));
    field(filter.urlContains ? std::optional<std::string_view>(*filter.urlContains) : std::nullopt);
    field(raw(filter.category));
    field(raw(filter.pageIndexability));
    field(raw(filter.pageIndexingStatus));
    return key;
}

} // namespace

std::shared_ptr<const FindingCounts> ScanStore::findingCounts(Reading& reading,
                                                              const ScanRecord& scan) {
    if (auto counts = kept(&Views::findingCounts, scan.id))
        return counts;
    if (const auto stored = storedViews(reading, scan); *stored) {
        auto counts = std::make_shared<const FindingCounts>((*stored)->counts());
        keep(reading, &Views::findingCounts, scan.id, counts);
        return counts;
    }
    auto counted = std::make_shared<FindingCounts>();
    for (const auto& row : reading.db.query("SELECT code, severity, count(*) FROM findings "
                                            "WHERE scan_id = ? GROUP BY code, severity",
                                            {SQLiteValue::text(scan.id)}))
        counted->add(StoredRows::textField(row.values.at(0)),
                     StoredRows::textField(row.values.at(1)),
                     StoredRows::integerField(row.values.at(2)));
    std::shared_ptr<const FindingCounts> counts = std::move(counted);
    if (scan.status != ScanStatus::running)
        keep(reading, &Views::findingCounts, scan.id, counts);
    return counts;
}

void ScanStore::forEachFinding(const std::string& scanID,
                               const std::function<void(const Finding&)>& visit) {
    read([&](Reading& reading) {
        const ScanRecord record = scanRow(reading.db, scanID);
        // Rows were saved in report order; they read in it again unless a
        // stored severity reads as another one (a code whose severity the
        // catalog has since changed), which can move a finding. Then the
        // findings are sorted again, all at once.
        if (!findingCounts(reading, record)->severitiesReadAsStored()) {
            const auto all = allFindingsOf(reading.db, scanID);
            for (const std::size_t index : Finding::reportOrder(all))
                visit(all[index]);
            return;
        }
        SQLiteStatement rows =
            reading.db.prepare(std::string("SELECT ") + StoredRows::findingColumns +
                                   " FROM findings WHERE scan_id = ? ORDER BY id",
                               {SQLiteValue::text(scanID)});
        forEachConvertedRow(rows, StoredRows::finding, [&](const std::optional<Finding>& finding) {
            if (finding)
                visit(*finding);
        });
    });
}

std::int64_t ScanStore::findingTotal(Reading& reading, const ScanRecord& scan,
                                     const FindingFilter& filter, const std::string& where,
                                     const std::vector<SQLiteValue>& parameters) {
    const auto count = [&] {
        const auto counted =
            reading.db.query("SELECT count(*) FROM findings WHERE " + where, parameters);
        return counted.empty() ? 0 : StoredRows::integerField(counted.front().values.at(0));
    };
    // A running scan's rows are still to come.
    if (scan.status == ScanStatus::running)
        return count();
    if (FindingCounts::answers(filter))
        return findingCounts(reading, scan)->total(filter);
    const std::string key = filterKey(filter);
    {
        std::lock_guard lock(m_viewsMutex);
        if (const auto views = m_views.find(scan.id); views != m_views.end()) {
            if (const auto total = views->second.filterTotals.find(key);
                total != views->second.filterTotals.end())
                return total->second;
        }
    }
    const std::int64_t total = count();
    std::lock_guard lock(m_viewsMutex);
    if (m_deletions == reading.deletions) {
        auto& totals = m_views[scan.id].filterTotals;
        if (totals.size() >= keptFilterTotals)
            totals.clear();
        totals.emplace(key, total);
    }
    return total;
}

} // namespace vantorel
