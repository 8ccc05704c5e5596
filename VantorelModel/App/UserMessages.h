#pragma once

// The one sentence the user sees for any failure, and the names the save
// dialog proposes for exports. Pure.

#include <VantorelModel/App/ExportFormat.h>
#include <VantorelStore/Store/ScanRecord.h>

#include <exception>
#include <string>

namespace vantorel {

// An address the parser refused, the scan engine's own description, a
// fixed text per store failure, else "Something went wrong. Try again.".
// Nothing else of an error (SQLite codes, system messages) reaches the user.
std::string userMessage(const std::exception& error);
// The same for a caught error of any type.
std::string userMessage(const std::exception_ptr& error);

// "<host>-audit-<yyyy-mm-dd>.json", "<host>-findings-….csv",
// "<host>-pages-….csv": the host of the start URL ("scan" without one)
// and the day the scan started, in UTC.
std::string exportFileName(const ScanRecord& scan, ExportFormat format);
// "<host>-comparison-<yyyy-mm-dd>.json" from the head scan.
std::string comparisonExportFileName(const ScanRecord& head);

// The UTC calendar day of a date: four-digit year, month and day joined by "-".
std::string utcCalendarDate(Date date);

} // namespace vantorel
