#pragma once

#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONReader.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct Finding;
struct PageSnapshot;

// Whether anything the scan observed keeps one page out of search results,
// and which of the five reasons apply. Derived per scan; a finished scan
// keeps it with each page (StoredPageViews).
struct PageIndexability {
    enum class Reason { noResponse, redirected, httpStatus, noindex, canonicalized };

    // Each reason at most once, in declaration order; empty means indexable.
    std::vector<Reason> reasons;

    // Keeps each reason that occurs, in declaration order.
    static PageIndexability withReasons(const std::vector<Reason>& reasons);

    // No response, redirects, an error status; for a 2xx page also noindex
    // for Googlebot or Bingbot (rendered or served) and a single canonical
    // target that names neither the URL nor the final URL.
    static PageIndexability forPage(const PageSnapshot& page);

    // Every page of a scan by its URL, in one pass; the first snapshot of a
    // URL gives its value.
    static std::map<std::string, PageIndexability> byURL(const std::vector<PageSnapshot>& pages);

    bool isIndexable() const { return reasons.empty(); }
    // "Indexable", or "Not indexable (" + reason labels joined with ", " + ")".
    std::string summary() const;
    // The reason raw values joined with "; "; empty for an indexable page.
    std::string joinedReasonCodes() const;

    // The page context of a finding: none for a site-wide code, an empty
    // map or a URL the map doesn't hold.
    static std::optional<PageIndexability>
    context(const Finding& finding, const std::map<std::string, PageIndexability>& byURL);

    // The help text of the indexability filter.
    static constexpr std::string_view explanation =
        "Indexable means nothing this scan observed keeps the URL out of search results: a 2xx "
        "response without a redirect, no noindex for Googlebot or Bingbot, and no canonical naming "
        "another URL. It is Vantorel's reading of those signals, not a search engine's decision: a "
        "canonical is a strong hint that search engines may override, and indexable pages aren't "
        "guaranteed to be indexed. Findings on URLs the scan didn't fetch (robots.txt-blocked, "
        "site-level, sitemap) have no page context.";

    Json toJSON() const;
    static PageIndexability fromJSON(const Json& json);
    static PageIndexability readJSON(JSONReader& in);

    bool operator==(const PageIndexability&) const = default;
};

template <>
struct EnumTable<PageIndexability::Reason> {
    using Reason = PageIndexability::Reason;
    static constexpr std::array entries{
        EnumEntry{Reason::noResponse, "no_response", "no response"},
        EnumEntry{Reason::redirected, "redirected", "redirects"},
        EnumEntry{Reason::httpStatus, "http_status", "error status"},
        EnumEntry{Reason::noindex, "noindex", "noindex"},
        EnumEntry{Reason::canonicalized, "canonicalized", "canonical names another URL"},
    };
};

constexpr std::string_view label(PageIndexability::Reason reason) {
    return enumLabel(reason);
}

} // namespace vantorel

template <>
struct std::hash<vantorel::PageIndexability> {
    std::size_t operator()(const vantorel::PageIndexability& indexability) const noexcept;
};
