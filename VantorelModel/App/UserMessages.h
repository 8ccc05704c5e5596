#pragma once

// The one sentence the user sees for any failure, and the names the save
// dialog proposes for exports. Pure.

#include <VantorelModel/App/ExportFormat.h>
#include <VantorelStore/Store/Project.h>
#include <VantorelStore/Store/ScanRecord.h>

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

// An address the parser refused, the scan engine's own description, a
// fixed text per store failure, else "Something went wrong. Try again.".
// Nothing else of an error (SQLite codes, system messages) reaches the user.
std::string userMessage(const std::exception& error);
// The same for a caught error of any type.
std::string userMessage(const std::exception_ptr& error);

// "<host>-audit-<yyyy-mm-dd>.json", "<host>-findings-….csv",
// "<host>-pages-….csv": the host of the start URL ("scan" without one)
// and the day the scan started, in UTC. Where the sidebar tells the scan's
// website from another on its host by port or path (websiteName), that
// name stands in for the host, made safe for a file name, so exports of two
// such websites are not proposed the same file.
std::string exportFileName(const ScanRecord& scan, ExportFormat format,
                           const std::vector<Project>& projects);
// "<host>-comparison-<yyyy-mm-dd>.json" from the head scan, named the same way.
std::string comparisonExportFileName(const ScanRecord& head, const std::vector<Project>& projects);

// A website name as a piece of a file name: letters, digits, ".", "_" and
// "-" kept, every other character "-", runs of "-" made one, "-" and "."
// taken off both ends, at most 100 bytes; "scan" when nothing is left.
std::string fileNameSafe(std::string_view name);

// The UTC calendar day of a date: four-digit year, month and day joined by "-".
std::string utcCalendarDate(Date date);

} // namespace vantorel
