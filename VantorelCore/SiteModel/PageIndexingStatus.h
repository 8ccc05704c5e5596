#pragma once

// A URL's status in the terms of Search Console's page-indexing report, as
// far as one scan can tell: the first reason that keeps it out of the index,
// every other reason that applies, supporting facts, and the checks the
// scan could not evaluate for it. Derived from a scan's pages, crawl facts
// and findings; never stored.

#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONReader.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct CrawlFacts;
struct Finding;
struct PageSnapshot;

struct PageIndexingStatus {
    // Declaration order is the precedence: earlier wins.
    enum class Status {
        blockedByRobotsTxt,
        noResponse,
        redirectError,
        pageWithRedirect,
        serverError,
        unauthorized,
        forbidden,
        notFound,
        gone,
        rateLimited,
        otherClientError,
        noindex,
        soft404,
        alternateWithCanonical,
        duplicateWithoutCanonical,
        noExclusionDetected,
        notEvaluated,
    };

    enum class Qualifier {
        blockedButReferenced,
        noindexHiddenByRobotsTxt,
        bingbotBlockedOnly,
        bingbotNoindexOnly,
        canonicalSignalsConflict,
        contentThin,
        orphan,
        clickDepthHigh,
    };

    enum class Check {
        robotsTxt,
        soft404,
        duplicateContent,
        canonicalSignals,
        contentThin,
        orphan,
        clickDepth,
    };

    using Codes = std::set<IssueCode>;
    using Checks = std::set<Check>;

    Status status = Status::noExclusionDetected; // always statuses.front()
    std::vector<Status> statuses{
        Status::noExclusionDetected};  // each once, by precedence; never empty
    std::vector<Qualifier> qualifiers; // each once, in declaration order
    std::vector<Check> notEvaluated;   // each once, in declaration order

    // Each list reduced to the values it holds, in declaration order;
    // noExclusionDetected when no status is left.
    static PageIndexingStatus withLists(const std::vector<Status>& statuses,
                                        const std::vector<Qualifier>& qualifiers,
                                        const std::vector<Check>& notEvaluated);

    // One crawled page, with the codes of the findings on its URL and the
    // checks its scan evaluated. `facts` is null for a scan without crawl
    // facts (a live inspection of one URL).
    static PageIndexingStatus forPage(const PageSnapshot& page, const CrawlFacts* facts,
                                      const Codes& codes, const Checks& evaluated);
    // A URL the crawl did not fetch because robots.txt blocks it.
    static PageIndexingStatus forBlockedURL(std::string_view url, const CrawlFacts* facts,
                                            const Codes& codes);

    // The checks a scan could evaluate: none for a scan stored before they
    // existed. robotsTxt is never among them; it is decided per URL.
    static Checks evaluatedChecks(const CrawlFacts* facts);

    // Every page of a scan (the first snapshot of a URL counts), then every
    // robots-blocked URL, by URL. Findings of site-wide codes are ignored.
    // Without `evaluated`, the checks come from the facts.
    static std::map<std::string, PageIndexingStatus>
    byURL(const std::vector<PageSnapshot>& pages, const CrawlFacts* facts,
          const std::vector<Finding>& findings,
          const std::optional<Checks>& evaluated = std::nullopt);
    // The same from the codes of the findings on each URL, site-wide codes
    // left out, for a caller that never holds the findings themselves.
    using CodesByURL = std::map<std::string, Codes, std::less<>>;
    // The codes of the findings on each URL, site-wide codes left out.
    static CodesByURL codesByURL(const std::vector<Finding>& findings);
    static std::map<std::string, PageIndexingStatus>
    byURL(const std::vector<PageSnapshot>& pages, const CrawlFacts* facts,
          const CodesByURL& codesByURL, const std::optional<Checks>& evaluated = std::nullopt);

    // "Soft 404 (also: Thin content) · not evaluated: orphan, click_depth"
    std::string summary() const;

    // The page context of a finding: none for a site-wide code, an empty map
    // or a URL the map doesn't hold.
    static std::optional<PageIndexingStatus>
    context(const Finding& finding, const std::map<std::string, PageIndexingStatus>& byURL);

    // Shown beside the status in the pages screen.
    static constexpr std::string_view explanation =
        "The URL's status in the terms of Search Console's Page indexing report, as far as this "
        "scan can tell: the first reason that keeps it out (robots.txt for Googlebot, the "
        "response, redirects, then noindex for Googlebot, soft 404, canonical and duplicate "
        "signals), with any others and supporting facts. Labels are Google's where Google names "
        "the reason. \"No exclusion detected\" means only that nothing observed keeps the URL "
        "out; it doesn't mean the page is indexed. Nothing here is Google's decision: only Search "
        "Console says what Google indexed, crawled or chose as canonical. Checks older scans "
        "didn't run are listed as not evaluated.";

    bool operator==(const PageIndexingStatus&) const = default;

    // All four keys always written and required.
    Json toJSON() const;
    static PageIndexingStatus fromJSON(const Json& json);
    static PageIndexingStatus readJSON(JSONReader& in);
};

template <>
struct EnumTable<PageIndexingStatus::Status> {
    using Status = PageIndexingStatus::Status;
    static constexpr std::array entries{
        EnumEntry{Status::blockedByRobotsTxt, "blocked_by_robots_txt", "URL blocked by robots.txt"},
        EnumEntry{Status::noResponse, "no_response", "No HTTP response"},
        EnumEntry{Status::redirectError, "redirect_error", "Redirect error"},
        EnumEntry{Status::pageWithRedirect, "page_with_redirect", "Page with redirect"},
        EnumEntry{Status::serverError, "server_error", "Server error (5xx)"},
        EnumEntry{Status::unauthorized, "unauthorized",
                  "Blocked due to unauthorized request (401)"},
        EnumEntry{Status::forbidden, "forbidden", "Blocked due to access forbidden (403)"},
        EnumEntry{Status::notFound, "not_found", "Not found (404)"},
        EnumEntry{Status::gone, "gone", "Not found (410)"},
        EnumEntry{Status::rateLimited, "rate_limited", "Rate limited (429)"},
        EnumEntry{Status::otherClientError, "other_client_error",
                  "URL blocked due to other 4xx issue"},
        EnumEntry{Status::noindex, "noindex", "URL marked \u2018noindex\u2019"},
        EnumEntry{Status::soft404, "soft_404", "Soft 404"},
        EnumEntry{Status::alternateWithCanonical, "alternate_with_canonical",
                  "Alternate page with proper canonical tag"},
        EnumEntry{Status::duplicateWithoutCanonical, "duplicate_without_canonical",
                  "Duplicate without user-selected canonical"},
        EnumEntry{Status::noExclusionDetected, "no_exclusion_detected", "No exclusion detected"},
        EnumEntry{Status::notEvaluated, "not_evaluated", "Not evaluated"},
    };
};

template <>
struct EnumTable<PageIndexingStatus::Qualifier> {
    using Qualifier = PageIndexingStatus::Qualifier;
    static constexpr std::array entries{
        EnumEntry{Qualifier::blockedButReferenced, "blocked_but_referenced",
                  "Linked, named or listed in a sitemap: may be indexed without its content"},
        EnumEntry{Qualifier::noindexHiddenByRobotsTxt, "noindex_hidden_by_robots_txt",
                  "noindex Googlebot can't read (blocked by robots.txt)"},
        EnumEntry{Qualifier::bingbotBlockedOnly, "bingbot_blocked_only",
                  "Blocked by robots.txt for Bingbot only"},
        EnumEntry{Qualifier::bingbotNoindexOnly, "bingbot_noindex_only",
                  "noindex for Bingbot only"},
        EnumEntry{Qualifier::canonicalSignalsConflict, "canonical_signals_conflict",
                  "Conflicting canonical signals"},
        EnumEntry{Qualifier::contentThin, "content_thin", "Thin content"},
        EnumEntry{Qualifier::orphan, "orphan", "No internal links to it observed"},
        EnumEntry{Qualifier::clickDepthHigh, "click_depth_high", "Many clicks from the start page"},
    };
};

template <>
struct EnumTable<PageIndexingStatus::Check> {
    using Check = PageIndexingStatus::Check;
    static constexpr std::array entries{
        EnumEntry{Check::robotsTxt, "robots_txt"},
        EnumEntry{Check::soft404, "soft_404"},
        EnumEntry{Check::duplicateContent, "duplicate_content"},
        EnumEntry{Check::canonicalSignals, "canonical_signals"},
        EnumEntry{Check::contentThin, "content_thin"},
        EnumEntry{Check::orphan, "orphan"},
        EnumEntry{Check::clickDepth, "click_depth"},
    };
};

constexpr std::string_view label(PageIndexingStatus::Status status) {
    return enumLabel(status);
}

constexpr std::string_view label(PageIndexingStatus::Qualifier qualifier) {
    return enumLabel(qualifier);
}

// Whether the label is the name Search Console itself gives the reason.
bool hasGoogleLabel(PageIndexingStatus::Status status);

} // namespace vantorel

template <>
struct std::hash<vantorel::PageIndexingStatus> {
    std::size_t operator()(const vantorel::PageIndexingStatus& status) const noexcept;
};
