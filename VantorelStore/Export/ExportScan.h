#pragma once

// One scan as the JSON and comparison exports describe it: its settings,
// status and times, and, once its results are saved, the summary counts
// and the JavaScript dependency. Absent values leave their keys out; dates
// are ISO 8601 in UTC with whole seconds.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/Support/Date.h>
#include <VantorelStore/Export/ExportJavaScriptDependency.h>
#include <VantorelStore/Store/ScanStatus.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vantorel {

struct ScanRecord;

struct ExportScan {
    std::string id;
    std::string startUrl;
    CrawlScope scope = CrawlScope::host;
    std::int64_t maxPages = 0;
    bool renderJavascript = false;
    ScanStatus status = ScanStatus::running;
    std::optional<std::string> stopReason;
    Date startedAt;
    std::optional<Date> finishedAt;
    std::optional<std::int64_t> pagesAnalyzed;
    std::optional<std::int64_t> critical;
    std::optional<std::int64_t> high;
    std::optional<std::int64_t> warning;
    std::optional<std::int64_t> info;
    std::optional<ExportJavaScriptDependency> javascriptDependency;

    // The record's error text is not exported.
    static ExportScan make(const ScanRecord& scan);

    bool operator==(const ExportScan&) const = default;
    Json toJSON() const;
};

// "2025-03-01T09:30:00Z": the exports' date form, the fraction of a second dropped.
std::string exportDateText(Date date);

} // namespace vantorel
