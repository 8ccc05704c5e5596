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
    // The status and final URL of the page at the start URL; absent while
    // none is stored.
    std::optional<std::int64_t> startPageStatus;
    std::optional<std::string> startPageFinalURL;

    // Nothing was saved, or no page the scan analysed got an HTTP response:
    // its results say nothing about the site's pages.
    bool reachedNoPage() const { return !summary || summary->reachedNoPage(); }
    // Nothing was saved, or no page analysed was read: each got no response
    // or was withheld (401, 403, 429, 5xx). Nothing of the site was read.
    bool readNoPage() const { return !summary || summary->readNoPage(); }
    // The scan ran every phase to its end, though its page limit may have
    // cut the crawl short.
    bool ranToEnd() const { return status == ScanStatus::completed; }
    // It ran to its end with nothing left in its frontier: no stop, no page
    // limit.
    bool fetchedEveryURL() const;
    // The start page answered with a page of the site (2xx within the
    // scope) whose links led the crawl on, rather than sending it elsewhere
    // (a sign-in host, a loop) or answering 404; assumed where the record
    // holds no start page status.
    bool startPageLed() const;
    // It fetched every URL it found from a start page that led on to the
    // site: a page it does not hold was not linked from the pages it read.
    // A page it could not read (withheld, no answer) it could not read.
    bool readWholeSite() const;
    // How much of the site the scan read, as its record tells.
    ScanReading::Extent readingExtent() const;

    bool operator==(const ScanRecord&) const = default;
};

} // namespace vantorel
