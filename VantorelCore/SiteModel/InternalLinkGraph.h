#pragma once

// The site's internal link structure as one scan observed it: which fetched
// HTML pages link to which URLs of the site (every link element an
// occurrence), how each crawled URL was discovered, how many clicks each URL
// lies from the start page, and each page's link counts. Never stored: it is
// rebuilt from a scan's pages and crawl facts, with the same result every
// time.
//
// A built graph is immutable and cheap to copy (copies share one body), so
// concurrent readers may share it. URL arguments are looked up exactly as
// passed, without normalisation.
//
// Built for scans of 10,000 pages with millions of link elements: every URL
// text is interned once and referred to by number, and an occurrence keeps
// only numbers; its texts are read from the page it came from when it is
// asked for.

#include <VantorelCore/Findings/EvidenceValue.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/Site/PageRecordTypes.h>
#include <VantorelCore/Sitemaps/SitemapFact.h>
#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelCore/URL/URL.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct PageSnapshot;
struct SnapshotLinks;

class InternalLinkGraph {
    struct Body;
    class Builder;
    // One occurrence as the graph keeps it; its texts are read from the
    // source page on demand.
    struct Entry {
        std::uint32_t sourcePage = 0;    // URL number of the source's final URL
        std::uint32_t viaRedirect = 0;   // URL number of the redirecting href, or noURL
        std::uint32_t linkIndex = 0;     // position in the source page's links
        std::uint8_t nofollowReason = 0; // 0 followed, else 1 + NofollowReason
    };

public:
    // Names the rules of this graph where its results are quoted.
    static constexpr std::string_view algorithm = "vantorel-link-graph-1";
    // Names the walk that gives click depths.
    static constexpr std::string_view clickDepthAlgorithm = "vantorel-click-depth-1";
    // A page this many clicks or more from the start page counts as deep.
    static constexpr std::int64_t clickDepthThreshold = 4;

    // How a URL came to the crawl's attention. Declaration order is the
    // order of discovery(of:).
    enum class Discovery { startURL, sitemap, internalLink, canonicalTarget, hreflangTarget };

    // Why an internal link is not followed: the link element says nofollow,
    // or its page does for a search crawler.
    enum class NofollowReason { rel, page };

    // One link element of one source page pointing at one URL.
    struct Occurrence {
        std::string sourcePage; // the source's final URL
        std::string href;       // the link's target as the page holds it
        // Only on the copy listed under a redirect's final URL: the
        // redirecting URL the link points at.
        std::optional<std::string> viaRedirect;
        std::optional<std::string> anchorText;
        std::optional<std::string> rel;
        std::optional<LinkSource> linkSource;
        std::optional<NofollowReason> nofollowReason; // absent for a followed link
        std::int64_t index = 0; // position in the source page's links, counting all of them

        bool isNofollow() const { return nofollowReason.has_value(); }
        // One row of a records evidence value: "source_page", "href",
        // "via_redirect", "anchor_text", "rel", "nofollow", "nofollow_reason",
        // "link_source".
        EvidenceRecord evidenceRecord() const;

        bool operator==(const Occurrence&) const = default;
    };

    // Where one occurrence comes from: enough to quote it again from its
    // source page alone, so a reader holding only that page's row can.
    struct OccurrenceOrigin {
        std::size_t sourcePageIndex = 0; // among the pages the graph was built from
        std::int64_t linkIndex = 0;      // as Occurrence::index
        std::optional<std::string> viaRedirect;
        std::optional<NofollowReason> nofollowReason;

        bool operator==(const OccurrenceOrigin&) const = default;
    };
    // The occurrence an origin names; `source` is the page at its index.
    // Nothing when that page has no link at the origin's position.
    static std::optional<Occurrence> occurrence(const PageSnapshot& source,
                                                const OccurrenceOrigin& origin);
    // The same from the page's first links, read as far as the origin's.
    static std::optional<Occurrence> occurrence(const SnapshotLinks& source,
                                                const OccurrenceOrigin& origin);

    // Link counts of one source page.
    struct Outbound {
        std::int64_t internalLinks = 0;         // in scope, not self links
        std::int64_t internalTargets = 0;       // distinct hrefs among them
        std::int64_t nofollowInternalLinks = 0; // of the internal links, for either reason
        std::int64_t externalLinks = 0;         // not a URL, or out of scope
        std::int64_t selfLinks = 0;             // to the page itself

        bool operator==(const Outbound&) const = default;
    };

    struct LinkTotals {
        std::int64_t pages = 0; // source pages
        std::int64_t internalLinks = 0;
        std::int64_t nofollowInternalLinks = 0;
        std::int64_t externalLinks = 0;

        bool operator==(const LinkTotals&) const = default;
    };

    // The occurrences listed under one URL, in the order of their source
    // page, then position, then redirecting URL. A view into its graph,
    // which it keeps alive; the counts need no occurrence to be built.
    class Inbound {
    public:
        Inbound() = default;

        std::int64_t linkCount() const { return static_cast<std::int64_t>(m_entries.size()); }
        std::int64_t followedCount() const;
        std::int64_t nofollowCount() const;
        std::int64_t viaRedirectCount() const;
        // Distinct source pages in string order; a page that links both
        // ways is in both of the last two lists.
        std::vector<std::string> sourcePages() const;
        std::vector<std::string> followedSourcePages() const;
        std::vector<std::string> nofollowSourcePages() const;

        std::vector<Occurrence> occurrences() const;
        // The first `limit` of them, for evidence that lists only those: a
        // page linked from every page need not build a million.
        std::vector<Occurrence> occurrences(std::size_t limit) const;
        // Every occurrence's origin, in the same order.
        std::vector<OccurrenceOrigin> origins() const;

        bool operator==(const Inbound& other) const { return occurrences() == other.occurrences(); }

    private:
        friend class InternalLinkGraph;
        Inbound(std::shared_ptr<const Body> body, std::span<const Entry> entries)
            : m_body(std::move(body))
            , m_entries(entries) {}
        enum class Filter { all, followed, nofollow };
        std::vector<std::string> distinctSourcePages(Filter filter) const;

        std::shared_ptr<const Body> m_body;
        std::span<const Entry> m_entries;
    };

    // Pages are the scan's snapshots in stored order. Links count only on
    // sources: 2xx HTML pages whose final URL lies in the scope, one per
    // final URL (the fetch with the fewest redirects, then the smaller
    // requested URL). The graph keeps the pages it was given.
    InternalLinkGraph(std::shared_ptr<const std::vector<PageSnapshot>> pages, const URL& startURL,
                      CrawlScope scope, const std::vector<SitemapFact>& sitemaps,
                      bool includeHreflangTargets);
    // The same with a copy of the pages.
    InternalLinkGraph(const std::vector<PageSnapshot>& pages, const URL& startURL, CrawlScope scope,
                      const std::vector<SitemapFact>& sitemaps, bool includeHreflangTargets);
    // The same over the caller's pages without copying them, for a graph
    // used within one call: the pages must outlive the graph and every
    // Inbound taken from it.
    static InternalLinkGraph borrowing(const std::vector<PageSnapshot>& pages, const URL& startURL,
                                       CrawlScope scope, const std::vector<SitemapFact>& sitemaps,
                                       bool includeHreflangTargets);
    // The same graph without the pages: it copies what its occurrences
    // quote of each link (href, anchor text, rel, link source) and lets the
    // pages go, so it can be kept long after them at a fraction of their
    // size. Everything answers as in the graph over the pages, except
    // source(), which has no page to give.
    static InternalLinkGraph detached(const std::vector<PageSnapshot>& pages, const URL& startURL,
                                      CrawlScope scope, const std::vector<SitemapFact>& sitemaps,
                                      bool includeHreflangTargets);

    // The graph with its pages let go before what its occurrences quote of
    // them was kept: it answers nothing, and becomes the detached graph once
    // given the same pages again (moved since, perhaps). So a graph used
    // beside the pages is kept without being built again, and the quoting
    // is left to whoever keeps it.
    class Unquoted {
    public:
        // Throws std::logic_error for pages other than the graph's (another
        // count, or another URL at some position).
        InternalLinkGraph quoting(const std::vector<PageSnapshot>& pages) &&;

    private:
        friend class InternalLinkGraph;
        explicit Unquoted(std::shared_ptr<Body> body)
            : m_body(std::move(body)) {}
        std::shared_ptr<Body> m_body;
    };
    // Nothing else may hold this graph's body (no copy of it, no Inbound
    // taken from it); throws std::logic_error otherwise.
    Unquoted withoutPages() &&;

    // The normalised start URL (its absolute text when it has no normal form).
    const std::string& start() const;
    // Where click depth 0 begins: the start, and the final URL of the page
    // crawled at it. In string order.
    std::vector<std::string> rootURLs() const;
    bool isRootURL(std::string_view url) const;

    // The source page of a final URL, or null (always null in a detached graph).
    const PageSnapshot* source(std::string_view finalURL) const;
    // The URL the source page of a final URL was requested under.
    std::optional<std::string> sourceURL(std::string_view finalURL) const;
    // The final URLs that have a source page, in string order.
    std::vector<std::string> sourceURLs() const;
    // Whether some page was requested at the URL.
    bool isCrawled(std::string_view url) const;
    // The requested URL of every page given to the builder, whatever its
    // status or type.
    std::set<std::string> crawledURLs() const;

    std::optional<std::int64_t> clickDepth(std::string_view url) const;
    // The URL whose page the walk was expanding when it first reached this
    // one; nothing for roots and unreached URLs.
    std::optional<std::string> clickParent(std::string_view url) const;
    // Every URL the walk reached, roots at 0, and for every URL deeper than
    // 0 its parent.
    std::map<std::string, std::int64_t> clickDepths() const;
    std::map<std::string, std::string> clickParents() const;
    // From a root (or the first URL without a parent) to the URL; empty when
    // the URL has no depth.
    std::vector<std::string> clickPath(std::string_view url) const;
    // The deepest crawled URL's depth; nothing when no crawled URL has one.
    std::optional<std::int64_t> maxClickDepth() const;

    Inbound inbound(std::string_view url) const;
    std::optional<Outbound> outbound(std::string_view finalURL) const;
    std::vector<Discovery> discovery(std::string_view url) const;
    // The sitemaps that list the page URL, as membership keeps them.
    std::vector<std::string> sitemapsListing(std::string_view url) const;
    LinkTotals linkTotals() const;

private:
    explicit InternalLinkGraph(std::shared_ptr<const Body> body)
        : m_body(std::move(body)) {}

    std::shared_ptr<const Body> m_body;
};

template <>
struct EnumTable<InternalLinkGraph::Discovery> {
    using Discovery = InternalLinkGraph::Discovery;
    static constexpr std::array entries{
        EnumEntry{Discovery::startURL, "start_url"},
        EnumEntry{Discovery::sitemap, "sitemap"},
        EnumEntry{Discovery::internalLink, "internal_link"},
        EnumEntry{Discovery::canonicalTarget, "canonical_target"},
        EnumEntry{Discovery::hreflangTarget, "hreflang_target"},
    };
};

template <>
struct EnumTable<InternalLinkGraph::NofollowReason> {
    using Reason = InternalLinkGraph::NofollowReason;
    static constexpr std::array entries{
        EnumEntry{Reason::rel, "rel"},
        EnumEntry{Reason::page, "page"},
    };
};

} // namespace vantorel
