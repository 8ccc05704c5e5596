#pragma once

// How a database row becomes a record. Unexpected values never fail a read
// (an unknown status reads as failed, an unknown scope as host, anything but
// 1 as false), with one exception: a counts_by_code document that does not
// read as an object of integers fails the scan's read with DecodeError.

#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Support/Date.h>
#include <VantorelStore/SQLite/SQLiteRow.h>
#include <VantorelStore/SQLite/SQLiteRowBatch.h>
#include <VantorelStore/SQLite/SQLiteValue.h>
#include <VantorelStore/Store/Project.h>
#include <VantorelStore/Store/RowTexts.h>
#include <VantorelStore/Store/ScanRecord.h>
#include <VantorelStore/Store/StoredFinding.h>
#include <VantorelStore/Store/StoredFindings.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel::StoredRows {

// The columns each reader expects, in its order. A scan's row ends with its
// start page's status and final URL (ScanRecord::startPageLed); a snapshot
// that does not read leaves the URL out rather than the scan.
inline constexpr const char* projectColumns = "id, name, start_url, created_at";
inline constexpr const char* scanColumns =
    "id, project_id, start_url, scope, max_pages, render_javascript, status, stop_reason, error, "
    "started_at, finished_at, pages_analyzed, critical, warning, info, counts_by_code, "
    "javascript_dependency, high, "
    "(SELECT status_code FROM pages WHERE pages.scan_id = scans.id AND pages.url = "
    "scans.start_url), "
    "(SELECT CASE WHEN json_valid(snapshot) THEN json_extract(snapshot, '$.finalURL') END "
    "FROM pages WHERE pages.scan_id = scans.id AND pages.url = scans.start_url)";
inline constexpr const char* findingColumns =
    "id, code, url, subject, detail, source, evidence, severity";
// A read of every finding of a finished scan for the window is split by row
// id into parts of at most this many ids, as far as it may be split, each
// read on a connection of its own (ScanStore::allStoredFindings).
inline constexpr std::int64_t findingIDsPerReadPart = 100000;

std::string textField(const SQLiteValue& value);
std::optional<std::string> optionalTextField(const SQLiteValue& value);
std::int64_t integerField(const SQLiteValue& value);
bool truthField(const SQLiteValue& value);
// Seconds since 1970, integer or real; 1970 itself for anything else.
Date dateField(const SQLiteValue& value);
std::optional<Date> optionalDateField(const SQLiteValue& value);

// A point in time as the date columns keep it.
SQLiteValue dateValue(Date date);

// The form of the snapshot, counts_by_code, facts and javascript_dependency
// columns: sorted keys, compact, "/" escaped.
std::string jsonText(const Json& value);
// The same text written from the record itself, without a tree of values
// where the record writes itself (a page snapshot).
template <typename T>
std::string jsonText(const T& record) {
    return json::text(record, {.escapeSlashes = true});
}

// The snapshot column of each page, and the evidence column of the findings
// in the given order (nothing for a finding without evidence), made on
// workers as the save asks for them, each checked to be UTF-8 there. The
// records must stay unchanged while the texts are made, except that each
// page is given up, all but its URL and status code (which the writer binds
// beside its text), and each finding's evidence, once its text is made: so
// the save never holds every record beside what it has written of them.
RowTexts<std::string> snapshotTexts(std::vector<PageSnapshot>& pages);
RowTexts<std::optional<std::string>> evidenceTexts(std::vector<Finding>& findings,
                                                   const std::vector<std::size_t>& order);

Project project(const SQLiteRow& row);
ScanRecord scan(const SQLiteRow& row);
// Nothing for a code the catalog does not know.
std::optional<Finding> finding(const SQLiteRow& row);
// The findings of a batch of finding rows with their evidence columns as
// they are stored, rows with a code the catalog does not know left out.
StoredFindings storedFindings(const SQLiteRowBatch& rows);

} // namespace vantorel::StoredRows
