#pragma once

#include <VantorelCore/Comparison/ScanReading.h>
#include <VantorelCore/Comparison/ScanSummary.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/SiteModel/JavaScriptDependency.h>
#include <VantorelCore/Support/Date.h>
#include <VantorelStore/Store/ScanStatus.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vantorel {

// One scan of a project, as the scans table keeps it.
struct ScanRecord {
    std::string id;
    std::string projectID;
    std::string startURL;
    CrawlScope scope = CrawlScope::host;
    std::int64_t maxPages = 0;
    bool renderJavaScript = false;
    ScanStatus status = ScanStatus::running;
    std::optional<std::string> stopReason; // given when the results were saved
    std::optional<std::string> error;      // the failure text of a failed scan
    Date startedAt;
    std::optional<Date> finishedAt;
    std::optional<ScanSummary> summary; // absent until the results are saved
    std::optional<JavaScriptDependency> javaScriptDependency;

    // Nothing was saved, or no page the scan analysed got an HTTP response:
    // its results say nothing about the site's pages.
    bool reachedNoPage() const { return !summary || summary->reachedNoPage(); }
    // Nothing was saved, or no page analysed was read: each got no response
    // or was withheld (401, 403, 429, 5xx). Nothing of the site was read.
    bool readNoPage() const { return !summary || summary->readNoPage(); }
    // The scan ran every phase to its end, though its page limit may have
    // cut the crawl short.
    bool ranToEnd() const { return status == ScanStatus::completed; }
    // It ran to its end with nothing left in its frontier, and read every
    // page it fetched: a page it does not hold is not on the site.
    bool readWholeSite() const;
    // How much of the site the scan read, as its record tells.
    ScanReading::Extent readingExtent() const;

    bool operator==(const ScanRecord&) const = default;
};

} // namespace vantorel
