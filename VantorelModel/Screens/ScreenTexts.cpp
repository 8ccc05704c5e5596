/*
 * Derives shared labels and rendering verdicts from a scan record and a crawl scope. The functions
 * keep no state, and the two verdicts are false when the record has no summary.
 */
#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelModel/Screens/ScreenTexts.h>

namespace vantorel {

std::string statusText(const ScanRecord& scan) {
    switch (scan.status) {
    case ScanStatus::running:
        return "Running";
    case ScanStatus::completed:
        // Exact and case-sensitive: other stop reasons read as a plain completion.
        if (scan.stopReason == "page_limit_reached")
            return "Completed (page limit reached)";
        return "Completed";
    case ScanStatus::cancelled:
        return "Stopped (partial results)";
    case ScanStatus::failed:
        return "Failed";
    case ScanStatus::interrupted:
        return "Interrupted";
    }
    // Only a status outside the listed ones gets here, and it reads as completed.
    return "Completed";
}

bool renderingFailedOnEveryPage(const ScanRecord& scan) {
    // The summary is tested before it is read, so the order of these conditions matters.
    if (!scan.renderJavaScript || !scan.summary || scan.summary->pagesAnalyzed == 0 ||
        scan.javaScriptDependency)
        return false;
    // A dependency summary exists once any page was compared with its rendering.
    const auto& counts = scan.summary->countsByCode;
    // A code that is absent from the counts is treated like a count of zero.
    const auto failed = counts.find(std::string(rawValue(IssueCode::jsRenderFailed)));
    return failed != counts.end() && failed->second > 0;
}

bool nothingToRender(const ScanRecord& scan) {
    return scan.renderJavaScript && scan.summary && scan.summary->readNoPage();
}

std::string_view scopeName(CrawlScope scope) {
    switch (scope) {
    case CrawlScope::host:
        return "This domain";
    case CrawlScope::subdomains:
        return "Domain and subdomains";
    // This scope shares the return after the switch, so an unlisted value gets the same name.
    case CrawlScope::path:
        break;
    }
    return "This folder only";
}

} // namespace vantorel
