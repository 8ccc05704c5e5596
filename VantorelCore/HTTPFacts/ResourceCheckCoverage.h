#pragma once

// What one scan's resource-check phase covered. The scan comparison uses it
// to tell whether a resource finding of an earlier scan was evaluated again,
// so that one that was not counts as not checked rather than resolved.

#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/HTTPFacts/ResourceCheckReport.h>
#include <VantorelCore/HTTPFacts/ResourceReference.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/Site/PageRecordTypes.h>
#include <VantorelCore/URL/URL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct ResourceCheckCoverage {
    // The fields of a page record that decide whether the phase takes the
    // page's resources and what it found on it.
    struct Page {
        std::string url;
        std::string finalURL;
        std::int64_t statusCode = 0;
        std::optional<std::string> contentType;
        // Absent when the page's references were not recorded.
        std::optional<std::vector<ResourceReference>> resourceReferences;
        std::optional<std::vector<Truncation>> truncated;

        bool operator==(const Page&) const = default;
        // Exactly "text/html" or "application/xhtml+xml".
        bool hasHTMLContentType() const;
    };

    std::map<std::string, ResourceCheck> byURL;
    std::map<std::string, Page> pages;
    // The scan has a resource-check report.
    bool ran = false;

    ResourceCheckCoverage() = default;
    ResourceCheckCoverage(const std::optional<ResourceCheckReport>& report,
                          const std::vector<Page>& pages, const URL& startURL, CrawlScope scope);

    // The pages whose resources the phase takes, sorted by url: a 2xx HTML
    // page with recorded references whose final URL lies in the scope.
    static std::vector<Page> eligiblePages(const std::vector<Page>& pages, const URL& startURL,
                                           CrawlScope scope);

    // Whether this scan's phase evaluated the finding again. Findings of
    // codes without a resource kind always count as evaluated.
    bool wasChecked(const Finding& finding) const;
    // Whether the phase met the finding's resource, or one of the page's
    // resources of its kind, and got no answer that decides the finding
    // (a time-out, say): it cannot tell whether the finding holds.
    bool missedAnswer(const Finding& finding) const;
};

} // namespace vantorel
