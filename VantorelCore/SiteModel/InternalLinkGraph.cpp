#include <VantorelCore/Page/HreflangTargets.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Page/SnapshotLinks.h>
#include <VantorelCore/PageFacts/CloudflareEmailProtection.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/SiteModel/InternalLinkGraph.h>
#include <VantorelCore/Sitemaps/SitemapMembership.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

namespace vantorel {

namespace {

using URLNumber = std::uint32_t;
constexpr URLNumber noURL = std::numeric_limits<URLNumber>::max();
constexpr std::int32_t noPage = -1;
constexpr std::int32_t noDepth = -1;

// What a URL text is, worked out once per distinct text.
enum URLFlag : std::uint8_t {
    classified = 1u << 0,
    inScope = 1u << 1,
    emailProtection = 1u << 2,
};

std::uint8_t bit(InternalLinkGraph::Discovery discovery) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(discovery));
}

bool isNofollowForSearchCrawlers(const RobotsDirectives& directives) {
    return directives.isNofollow(SearchCrawler::googlebot) ||
           directives.isNofollow(SearchCrawler::bingbot);
}

// Keeps the distinct URL texts side by side, so that the lookups of a
// million links touch little memory. Chunks never move once made.
class TextArena {
public:
    std::string_view store(std::string_view text) {
        if (text.size() > chunkSize / 4) {
            m_chunks.push_back(std::make_unique<char[]>(text.size()));
            std::copy(text.begin(), text.end(), m_chunks.back().get());
            return {m_chunks.back().get(), text.size()};
        }
        if (m_chunks.empty() || m_used + text.size() > chunkSize) {
            m_chunks.push_back(std::make_unique<char[]>(chunkSize));
            m_current = m_chunks.back().get();
            m_used = 0;
        }
        char* start = m_current + m_used;
        std::copy(text.begin(), text.end(), start);
        m_used += text.size();
        return {start, text.size()};
    }

private:
    static constexpr std::size_t chunkSize = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    char* m_current = nullptr;
    std::size_t m_used = 0;
};

} // namespace

// What an occurrence quotes of its link element, in a graph kept without
// its pages: the href as a URL number, the other texts as numbers of quoted
// texts.
struct QuotedLink {
    static constexpr std::uint32_t noText = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t href = 0;
    std::uint32_t anchorText = noText;
    std::uint32_t rel = noText;
    std::uint8_t linkSource = 0; // 0 absent, else 1 + LinkSource
};

struct InternalLinkGraph::Body {
    // Null in a detached graph, which keeps `quotedLinks` instead: every link
    // of each source page, from quotedBegin[page index] on, in page order.
    std::shared_ptr<const std::vector<PageSnapshot>> pages;
    std::vector<QuotedLink> quotedLinks;
    std::vector<std::uint32_t> quotedBegin;
    std::vector<std::string_view> quotedTexts;
    std::string start;
    URLNumber startNumber = noURL;

    // Every URL text the graph refers to, by number, each stored once.
    TextArena arena;
    std::vector<std::string_view> texts;
    std::unordered_map<std::string_view, URLNumber> numbers;

    // By URL number.
    std::vector<std::int32_t> crawledPage; // the page requested at the URL (the last one)
    std::vector<std::int32_t> sourcePage;  // the source page whose final URL it is
    std::vector<std::uint8_t> discoveryBits;
    std::vector<std::int32_t> depth;
    std::vector<URLNumber> parent;
    std::vector<std::uint32_t>
        inboundBegin; // entries of URL n: [inboundBegin[n], inboundBegin[n + 1])

    std::vector<Entry> entries;     // grouped by the URL they are listed under, each group sorted
    std::vector<Outbound> outbound; // by page index; meaningful for sources
    std::vector<URLNumber> pageURL; // by page index: the URL it was requested under
    std::vector<URLNumber> roots;   // in string order
    std::size_t depthCount = 0;
    std::optional<std::int64_t> maxClickDepth; // among crawled URLs
    LinkTotals totals;
    SitemapMembership sitemapsListing;

    std::optional<URLNumber> find(std::string_view text) const {
        const auto it = numbers.find(text);
        if (it == numbers.end())
            return std::nullopt;
        return it->second;
    }

    std::int32_t pageAt(URLNumber number) const {
        return number < crawledPage.size() ? crawledPage[number] : noPage;
    }

    static void quote(Occurrence& occurrence, const PageSnapshot::Link& link) {
        occurrence.href = link.href;
        occurrence.anchorText = link.anchorText;
        occurrence.rel = link.rel;
        occurrence.linkSource = link.source;
    }

    // The occurrence an origin names among its source page's links.
    static std::optional<Occurrence> occurrenceAt(const std::string& finalURL,
                                                  const std::vector<PageSnapshot::Link>& links,
                                                  const OccurrenceOrigin& origin) {
        if (origin.linkIndex < 0 || static_cast<std::size_t>(origin.linkIndex) >= links.size())
            return std::nullopt;
        Occurrence result;
        result.sourcePage = finalURL;
        quote(result, links[static_cast<std::size_t>(origin.linkIndex)]);
        result.viaRedirect = origin.viaRedirect;
        result.nofollowReason = origin.nofollowReason;
        result.index = origin.linkIndex;
        return result;
    }

    OccurrenceOrigin origin(const Entry& entry) const {
        OccurrenceOrigin result;
        result.sourcePageIndex = static_cast<std::size_t>(sourcePage[entry.sourcePage]);
        result.linkIndex = entry.linkIndex;
        if (entry.viaRedirect != noURL)
            result.viaRedirect = std::string(texts[entry.viaRedirect]);
        if (entry.nofollowReason != 0)
            result.nofollowReason = static_cast<NofollowReason>(entry.nofollowReason - 1);
        return result;
    }

    Occurrence occurrence(const Entry& entry) const {
        Occurrence result;
        result.sourcePage = std::string(texts[entry.sourcePage]);
        if (pages) {
            const PageSnapshot& page =
                (*pages)[static_cast<std::size_t>(sourcePage[entry.sourcePage])];
            quote(result, page.links[entry.linkIndex]);
        } else {
            const auto page = static_cast<std::size_t>(sourcePage[entry.sourcePage]);
            const QuotedLink& link = quotedLinks[quotedBegin[page] + entry.linkIndex];
            const auto quoted = [this](std::uint32_t number) -> std::optional<std::string> {
                if (number == QuotedLink::noText)
                    return std::nullopt;
                return std::string(quotedTexts[number]);
            };
            result.href = std::string(texts[link.href]);
            result.anchorText = quoted(link.anchorText);
            result.rel = quoted(link.rel);
            if (link.linkSource != 0)
                result.linkSource = static_cast<LinkSource>(link.linkSource - 1);
        }
        OccurrenceOrigin from = origin(entry);
        result.viaRedirect = std::move(from.viaRedirect);
        result.nofollowReason = from.nofollowReason;
        result.index = from.linkIndex;
        return result;
    }
};

// Builds a body in place, in the order of the rules: pages, sources, links,
// canonical and hreflang discovery, sorted inbound lists, followed edges and
// the breadth-first walk.
class InternalLinkGraph::Builder {
public:
    Builder(Body& body, const URL& startURL, CrawlScope scope)
        : m_body(body)
        , m_startURL(startURL)
        , m_scope(scope) {}

    void build(const std::vector<SitemapFact>& sitemaps, bool includeHreflangTargets) {
        const auto& pages = *m_body.pages;
        m_body.start = SiteURL::normalizedString(m_startURL).value_or(m_startURL.absoluteString());
        m_body.startNumber = intern(m_body.start);
        indexPages(pages);
        m_body.sitemapsListing = SitemapMembership(sitemaps);
        chooseSources(pages);
        discoverFromPages(pages);
        reserveLinks(pages);
        for (std::size_t index : m_sourceOrder)
            walkLinks(pages[index], index);
        // No URL is added from here on.
        const std::size_t urlCount = m_body.texts.size();
        m_body.crawledPage.resize(urlCount, noPage);
        m_body.sourcePage.resize(urlCount, noPage);
        m_body.discoveryBits.resize(urlCount, 0);
        for (std::size_t index : m_sourceOrder) {
            for (const auto& target : pages[index].allCanonicalTargets())
                discoverTarget(target, Discovery::canonicalTarget);
            if (includeHreflangTargets) {
                for (const auto& target : HreflangValue::targetURLs(pages[index]))
                    discoverTarget(target, Discovery::hreflangTarget);
            }
        }
        sortInbound();
        walkClickDepths();
        m_body.pageURL = m_pageURL;
    }

private:
    URLNumber intern(std::string_view text) {
        if (const auto it = m_body.numbers.find(text); it != m_body.numbers.end())
            return it->second;
        const auto number = static_cast<URLNumber>(m_body.texts.size());
        const std::string_view stored = m_body.arena.store(text);
        m_body.numbers.emplace(stored, number);
        m_body.texts.push_back(stored);
        m_flags.push_back(0);
        m_redirectTarget.push_back(noURL);
        m_targetStamp.push_back(0);
        return number;
    }

    std::uint8_t flags(URLNumber number) {
        std::uint8_t& flags = m_flags[number];
        if (!(flags & classified)) {
            flags = classified;
            if (const auto url = URL::parse(m_body.texts[number])) {
                if (CloudflareEmailProtection::isProtectedLinkURL(*url))
                    flags |= emailProtection;
                if (contains(m_scope, *url, m_startURL))
                    flags |= inScope;
            }
        }
        return flags;
    }

    bool isInScope(URLNumber number) { return flags(number) & inScope; }

    void indexPages(const std::vector<PageSnapshot>& pages) {
        m_pageURL.reserve(pages.size());
        m_pageFinalURL.reserve(pages.size());
        for (const auto& page : pages) {
            m_pageURL.push_back(intern(page.url));
            m_pageFinalURL.push_back(intern(page.finalURL));
        }
        m_body.crawledPage.assign(m_body.texts.size(), noPage);
        for (std::size_t index = 0; index < pages.size(); ++index)
            m_body.crawledPage[m_pageURL[index]] = static_cast<std::int32_t>(index);

        m_body.roots.push_back(m_body.startNumber);
        if (const auto startPage = m_body.pageAt(m_body.startNumber); startPage != noPage) {
            const URLNumber final = m_pageFinalURL[static_cast<std::size_t>(startPage)];
            if (final != m_body.startNumber)
                m_body.roots.push_back(final);
        }
        std::sort(m_body.roots.begin(), m_body.roots.end(),
                  [&](URLNumber a, URLNumber b) { return m_body.texts[a] < m_body.texts[b]; });
    }

    // Fewest redirect hops first, then the smaller requested URL; the first
    // fetch to reach a final URL is its source.
    void chooseSources(const std::vector<PageSnapshot>& pages) {
        std::vector<std::size_t> order(pages.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (pages[a].redirects.size() != pages[b].redirects.size())
                return pages[a].redirects.size() < pages[b].redirects.size();
            return pages[a].url < pages[b].url;
        });
        m_body.sourcePage.assign(m_body.texts.size(), noPage);
        m_body.outbound.resize(pages.size());
        for (std::size_t index : order) {
            const PageSnapshot& page = pages[index];
            const URLNumber final = m_pageFinalURL[index];
            if (!page.isSuccess() || !page.isHTML() || !isInScope(final) ||
                m_body.sourcePage[final] != noPage)
                continue;
            m_body.sourcePage[final] = static_cast<std::int32_t>(index);
            m_sourceOrder.push_back(index);
        }
    }

    void discoverFromPages(const std::vector<PageSnapshot>& pages) {
        m_body.discoveryBits.assign(m_body.texts.size(), 0);
        for (std::size_t index = 0; index < pages.size(); ++index) {
            const URLNumber url = m_pageURL[index];
            if (url == m_body.startNumber)
                m_body.discoveryBits[url] |= bit(Discovery::startURL);
            if (!m_body.sitemapsListing.sitemaps(pages[index].url).empty() && isInScope(url))
                m_body.discoveryBits[url] |= bit(Discovery::sitemap);
        }
    }

    // Where a link to a crawled, redirecting URL ends, when that end is in
    // scope: the link is listed there too.
    URLNumber redirectTarget(URLNumber href) {
        const std::int32_t crawled = m_body.pageAt(href);
        if (crawled == noPage)
            return noURL;
        URLNumber& memo = m_redirectTarget[href];
        if (memo == noURL) {
            const PageSnapshot& page = (*m_body.pages)[static_cast<std::size_t>(crawled)];
            const URLNumber final = m_pageFinalURL[static_cast<std::size_t>(crawled)];
            const bool resolves = !page.redirects.empty() && final != href &&
                                  page.statusCode != 0 && isInScope(final);
            memo = resolves ? final : href; // href itself marks "no target"
        }
        return memo == href ? noURL : memo;
    }

    // A scan's lists hold millions of links: grown by doubling, they would
    // hold up to twice that at the peak of the scan's memory. Each link of a
    // source gives at most one entry (two through a redirect, rare enough to
    // leave to the vector).
    void reserveLinks(const std::vector<PageSnapshot>& pages) {
        std::size_t links = 0;
        for (std::size_t index : m_sourceOrder)
            links += pages[index].links.size();
        m_body.entries.reserve(links);
        m_entryTarget.reserve(links);
    }

    void walkLinks(const PageSnapshot& page, std::size_t index) {
        const URLNumber source = m_pageFinalURL[index];
        const URLNumber requested = m_pageURL[index];
        const bool pageNofollow = isNofollowForSearchCrawlers(page.robotsDirectives()) ||
                                  isNofollowForSearchCrawlers(page.servedRobotsDirectives());
        const auto stamp = static_cast<std::uint32_t>(index + 1);
        Outbound counts;
        for (std::size_t position = 0; position < page.links.size(); ++position) {
            const PageSnapshot::Link& link = page.links[position];
            const URLNumber href = intern(link.href);
            const std::uint8_t hrefFlags = flags(href);
            if (hrefFlags & emailProtection)
                continue;
            if (!(hrefFlags & inScope)) {
                ++counts.externalLinks;
                continue;
            }
            const URLNumber resolved = redirectTarget(href);
            if (href == requested || href == source || resolved == source) {
                ++counts.selfLinks;
                continue;
            }
            if (m_body.pageAt(href) != noPage)
                m_body.discoveryBits[href] |= bit(Discovery::internalLink);

            ++counts.internalLinks;
            std::uint8_t reason = 0;
            if (link.nofollow)
                reason = 1 + static_cast<std::uint8_t>(NofollowReason::rel);
            else if (pageNofollow)
                reason = 1 + static_cast<std::uint8_t>(NofollowReason::page);
            if (reason != 0)
                ++counts.nofollowInternalLinks;
            if (m_targetStamp[href] != stamp) {
                m_targetStamp[href] = stamp;
                ++counts.internalTargets;
            }

            const Entry entry{source, noURL, static_cast<std::uint32_t>(position), reason};
            m_body.entries.push_back(entry);
            m_entryTarget.push_back(href);
            if (resolved != noURL) {
                m_body.entries.push_back(Entry{source, href, entry.linkIndex, reason});
                m_entryTarget.push_back(resolved);
            }
        }
        m_body.outbound[index] = counts;
        m_body.totals.pages += 1;
        m_body.totals.internalLinks += counts.internalLinks;
        m_body.totals.nofollowInternalLinks += counts.nofollowInternalLinks;
        m_body.totals.externalLinks += counts.externalLinks;
    }

    void discoverTarget(std::string_view target, Discovery kind) {
        const auto number = m_body.find(target);
        if (number && m_body.pageAt(*number) != noPage && isInScope(*number))
            m_body.discoveryBits[*number] |= bit(kind);
    }

    // Ranks of the URL texts in string order, so that sorting compares numbers.
    std::vector<std::uint32_t> textRanks() const {
        std::vector<URLNumber> order(m_body.texts.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](URLNumber a, URLNumber b) { return m_body.texts[a] < m_body.texts[b]; });
        std::vector<std::uint32_t> rank(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            rank[order[i]] = static_cast<std::uint32_t>(i);
        return rank;
    }

    void sortInbound() {
        const std::size_t urlCount = m_body.texts.size();
        m_rank = textRanks();

        // Group the entries by the URL they are listed under (a counting sort).
        auto& begin = m_body.inboundBegin;
        begin.assign(urlCount + 1, 0);
        for (URLNumber target : m_entryTarget)
            ++begin[target + 1];
        std::partial_sum(begin.begin(), begin.end(), begin.begin());
        std::vector<Entry> grouped(m_body.entries.size());
        std::vector<std::uint32_t> next(begin.begin(), begin.end() - 1);
        for (std::size_t i = 0; i < m_body.entries.size(); ++i)
            grouped[next[m_entryTarget[i]]++] = m_body.entries[i];

        // By source page, then position, then redirecting URL (none first).
        const auto key = [&](const Entry& entry) {
            const std::int64_t via = entry.viaRedirect == noURL
                                         ? -1
                                         : static_cast<std::int64_t>(m_rank[entry.viaRedirect]);
            return std::tuple(m_rank[entry.sourcePage], entry.linkIndex, via);
        };
        for (std::size_t url = 0; url < urlCount; ++url) {
            std::sort(grouped.begin() + begin[url], grouped.begin() + begin[url + 1],
                      [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
        }
        m_body.entries = std::move(grouped);
    }

    // Followed edges by source: the distinct targets in string order.
    void buildEdges(std::vector<std::uint32_t>& edgeBegin, std::vector<URLNumber>& edges) const {
        const std::size_t urlCount = m_body.texts.size();
        edgeBegin.assign(urlCount + 1, 0);
        for (std::size_t target = 0; target < urlCount; ++target) {
            for (std::uint32_t i = m_body.inboundBegin[target]; i < m_body.inboundBegin[target + 1];
                 ++i) {
                if (m_body.entries[i].nofollowReason == 0)
                    ++edgeBegin[m_body.entries[i].sourcePage + 1];
            }
        }
        std::partial_sum(edgeBegin.begin(), edgeBegin.end(), edgeBegin.begin());
        edges.assign(edgeBegin.back(), noURL);
        std::vector<std::uint32_t> next(edgeBegin.begin(), edgeBegin.end() - 1);
        for (std::size_t target = 0; target < urlCount; ++target) {
            for (std::uint32_t i = m_body.inboundBegin[target]; i < m_body.inboundBegin[target + 1];
                 ++i) {
                if (m_body.entries[i].nofollowReason == 0)
                    edges[next[m_body.entries[i].sourcePage]++] = static_cast<URLNumber>(target);
            }
        }
        // Each source's targets went in by ascending number; order them by
        // text and drop repeats, in place.
        std::uint32_t write = 0;
        for (std::size_t source = 0; source < urlCount; ++source) {
            const auto first = edges.begin() + edgeBegin[source];
            const auto last = edges.begin() + edgeBegin[source + 1];
            std::sort(first, last, [&](URLNumber a, URLNumber b) { return m_rank[a] < m_rank[b]; });
            const auto end = std::unique(first, last);
            edgeBegin[source] = write;
            for (auto it = first; it != end; ++it)
                edges[write++] = *it;
        }
        edgeBegin[urlCount] = write;
        edges.resize(write);
    }

    // Level by level from the roots. A URL is expanded through the page
    // crawled at it, so a redirect costs no click; a page already expanded
    // gives its targets no new depth, so it is expanded once.
    void walkClickDepths() {
        std::vector<std::uint32_t> edgeBegin;
        std::vector<URLNumber> edges;
        buildEdges(edgeBegin, edges);

        const std::size_t urlCount = m_body.texts.size();
        m_body.depth.assign(urlCount, noDepth);
        m_body.parent.assign(urlCount, noURL);
        std::vector<bool> expanded(urlCount, false);
        std::vector<URLNumber> frontier = m_body.roots;
        for (URLNumber root : frontier)
            m_body.depth[root] = 0;
        m_body.depthCount = frontier.size();
        std::vector<URLNumber> nextFrontier;
        for (std::int32_t level = 1; !frontier.empty(); ++level) {
            nextFrontier.clear();
            for (URLNumber url : frontier) {
                const std::int32_t crawled = m_body.pageAt(url);
                const URLNumber page =
                    crawled == noPage ? url : m_pageFinalURL[static_cast<std::size_t>(crawled)];
                if (m_body.sourcePage[page] == noPage || expanded[page])
                    continue;
                expanded[page] = true;
                for (std::uint32_t i = edgeBegin[page]; i < edgeBegin[page + 1]; ++i) {
                    const URLNumber target = edges[i];
                    if (m_body.depth[target] != noDepth)
                        continue;
                    m_body.depth[target] = level;
                    m_body.parent[target] = page;
                    nextFrontier.push_back(target);
                    ++m_body.depthCount;
                }
            }
            std::swap(frontier, nextFrontier);
        }
        for (std::size_t number = 0; number < urlCount; ++number) {
            if (m_body.crawledPage[number] != noPage && m_body.depth[number] != noDepth)
                m_body.maxClickDepth =
                    std::max<std::int64_t>(m_body.maxClickDepth.value_or(0), m_body.depth[number]);
        }
    }

    Body& m_body;
    const URL& m_startURL;
    CrawlScope m_scope;

    // By URL number, while building.
    std::vector<std::uint8_t> m_flags;
    std::vector<URLNumber> m_redirectTarget;
    std::vector<std::uint32_t> m_targetStamp;
    std::vector<std::uint32_t> m_rank;

    // By page index.
    std::vector<URLNumber> m_pageURL;
    std::vector<URLNumber> m_pageFinalURL;

    std::vector<std::size_t> m_sourceOrder;
    std::vector<URLNumber> m_entryTarget; // the URL each entry is listed under
};

InternalLinkGraph::InternalLinkGraph(std::shared_ptr<const std::vector<PageSnapshot>> pages,
                                     const URL& startURL, CrawlScope scope,
                                     const std::vector<SitemapFact>& sitemaps,
                                     bool includeHreflangTargets) {
    auto body = std::make_shared<Body>();
    body->pages = pages ? std::move(pages) : std::make_shared<const std::vector<PageSnapshot>>();
    Builder(*body, startURL, scope).build(sitemaps, includeHreflangTargets);
    m_body = std::move(body);
}

InternalLinkGraph::InternalLinkGraph(const std::vector<PageSnapshot>& pages, const URL& startURL,
                                     CrawlScope scope, const std::vector<SitemapFact>& sitemaps,
                                     bool includeHreflangTargets)
    : InternalLinkGraph(std::make_shared<const std::vector<PageSnapshot>>(pages), startURL, scope,
                        sitemaps, includeHreflangTargets) {}

InternalLinkGraph InternalLinkGraph::borrowing(const std::vector<PageSnapshot>& pages,
                                               const URL& startURL, CrawlScope scope,
                                               const std::vector<SitemapFact>& sitemaps,
                                               bool includeHreflangTargets) {
    // An owner-less pointer: the caller's vector stays the caller's.
    std::shared_ptr<const std::vector<PageSnapshot>> borrowed(std::shared_ptr<void>(), &pages);
    return InternalLinkGraph(std::move(borrowed), startURL, scope, sitemaps,
                             includeHreflangTargets);
}

InternalLinkGraph InternalLinkGraph::detached(const std::vector<PageSnapshot>& pages,
                                              const URL& startURL, CrawlScope scope,
                                              const std::vector<SitemapFact>& sitemaps,
                                              bool includeHreflangTargets) {
    return borrowing(pages, startURL, scope, sitemaps, includeHreflangTargets)
        .withoutPages()
        .quoting(pages);
}

InternalLinkGraph::Unquoted InternalLinkGraph::withoutPages() && {
    if (m_body.use_count() != 1)
        throw std::logic_error("a link graph can let its pages go only when nothing else holds it");
    // Every body is made mutable (make_shared<Body>), and this is its only holder.
    auto body = std::const_pointer_cast<Body>(std::move(m_body));
    body->pages.reset();
    return Unquoted(std::move(body));
}

InternalLinkGraph InternalLinkGraph::Unquoted::quoting(const std::vector<PageSnapshot>& pages) && {
    Body& body = *m_body;
    const bool samePages = pages.size() == body.pageURL.size() &&
                           std::equal(pages.begin(), pages.end(), body.pageURL.begin(),
                                      [&](const PageSnapshot& page, URLNumber url) {
                                          return page.url == body.texts[url];
                                      });
    if (!samePages)
        throw std::logic_error("a link graph quotes the links of the pages it was built from only");
    // Only source pages' links are ever quoted: their entries are the only ones.
    std::vector<bool> isSource(pages.size(), false);
    std::size_t links = 0;
    for (const std::int32_t page : body.sourcePage) {
        if (page != noPage && !isSource[static_cast<std::size_t>(page)]) {
            isSource[static_cast<std::size_t>(page)] = true;
            links += pages[static_cast<std::size_t>(page)].links.size();
        }
    }
    // Each distinct anchor text or rel stored once.
    std::unordered_map<std::string_view, std::uint32_t> quoteNumbers;
    const auto quote = [&](const std::optional<std::string>& text) {
        if (!text)
            return QuotedLink::noText;
        if (const auto it = quoteNumbers.find(*text); it != quoteNumbers.end())
            return it->second;
        const auto number = static_cast<std::uint32_t>(body.quotedTexts.size());
        const std::string_view stored = body.arena.store(*text);
        body.quotedTexts.push_back(stored);
        quoteNumbers.emplace(stored, number);
        return number;
    };
    body.quotedBegin.assign(pages.size(), 0);
    body.quotedLinks.reserve(links);
    for (std::size_t index = 0; index < pages.size(); ++index) {
        if (!isSource[index])
            continue;
        body.quotedBegin[index] = static_cast<std::uint32_t>(body.quotedLinks.size());
        for (const PageSnapshot::Link& link : pages[index].links) {
            // Every link of a source was numbered while the graph was built.
            body.quotedLinks.push_back(
                {.href = body.numbers.at(link.href),
                 .anchorText = quote(link.anchorText),
                 .rel = quote(link.rel),
                 .linkSource = static_cast<std::uint8_t>(
                     link.source ? 1 + static_cast<unsigned>(*link.source) : 0)});
        }
    }
    return InternalLinkGraph(std::shared_ptr<const Body>(std::move(m_body)));
}

const std::string& InternalLinkGraph::start() const {
    return m_body->start;
}

std::vector<std::string> InternalLinkGraph::rootURLs() const {
    std::vector<std::string> roots;
    for (URLNumber root : m_body->roots)
        roots.emplace_back(m_body->texts[root]);
    return roots;
}

bool InternalLinkGraph::isRootURL(std::string_view url) const {
    const auto number = m_body->find(url);
    return number &&
           std::find(m_body->roots.begin(), m_body->roots.end(), *number) != m_body->roots.end();
}

const PageSnapshot* InternalLinkGraph::source(std::string_view finalURL) const {
    const auto number = m_body->find(finalURL);
    if (!number || m_body->sourcePage[*number] == noPage || !m_body->pages)
        return nullptr;
    return &(*m_body->pages)[static_cast<std::size_t>(m_body->sourcePage[*number])];
}

std::optional<std::string> InternalLinkGraph::sourceURL(std::string_view finalURL) const {
    const auto number = m_body->find(finalURL);
    if (!number || m_body->sourcePage[*number] == noPage)
        return std::nullopt;
    return std::string(
        m_body->texts[m_body->pageURL[static_cast<std::size_t>(m_body->sourcePage[*number])]]);
}

std::vector<std::string> InternalLinkGraph::sourceURLs() const {
    std::vector<std::string> urls;
    for (std::size_t number = 0; number < m_body->texts.size(); ++number) {
        if (m_body->sourcePage[number] != noPage)
            urls.emplace_back(m_body->texts[number]);
    }
    std::sort(urls.begin(), urls.end());
    return urls;
}

bool InternalLinkGraph::isCrawled(std::string_view url) const {
    const auto number = m_body->find(url);
    return number && m_body->pageAt(*number) != noPage;
}

std::set<std::string> InternalLinkGraph::crawledURLs() const {
    std::set<std::string> urls;
    for (std::size_t number = 0; number < m_body->texts.size(); ++number) {
        if (m_body->crawledPage[number] != noPage)
            urls.emplace(m_body->texts[number]);
    }
    return urls;
}

std::map<std::string, std::int64_t> InternalLinkGraph::clickDepths() const {
    std::map<std::string, std::int64_t> depths;
    for (std::size_t number = 0; number < m_body->texts.size(); ++number) {
        if (m_body->depth[number] != noDepth)
            depths.emplace(m_body->texts[number], m_body->depth[number]);
    }
    return depths;
}

std::map<std::string, std::string> InternalLinkGraph::clickParents() const {
    std::map<std::string, std::string> parents;
    for (std::size_t number = 0; number < m_body->texts.size(); ++number) {
        if (m_body->parent[number] != noURL)
            parents.emplace(m_body->texts[number], m_body->texts[m_body->parent[number]]);
    }
    return parents;
}

std::optional<std::int64_t> InternalLinkGraph::clickDepth(std::string_view url) const {
    const auto number = m_body->find(url);
    if (!number || m_body->depth[*number] == noDepth)
        return std::nullopt;
    return m_body->depth[*number];
}

std::optional<std::string> InternalLinkGraph::clickParent(std::string_view url) const {
    const auto number = m_body->find(url);
    if (!number || m_body->parent[*number] == noURL)
        return std::nullopt;
    return std::string(m_body->texts[m_body->parent[*number]]);
}

std::vector<std::string> InternalLinkGraph::clickPath(std::string_view url) const {
    const auto number = m_body->find(url);
    if (!number || m_body->depth[*number] == noDepth)
        return {};
    std::vector<URLNumber> path{*number};
    // The walk makes no cycle of parents; the bound keeps a path finite anyway.
    while (path.size() <= m_body->depthCount) {
        const URLNumber parent = m_body->parent[path.back()];
        if (parent == noURL)
            break;
        path.push_back(parent);
    }
    std::vector<std::string> texts;
    texts.reserve(path.size());
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        texts.emplace_back(m_body->texts[*it]);
    return texts;
}

std::optional<std::int64_t> InternalLinkGraph::maxClickDepth() const {
    return m_body->maxClickDepth;
}

InternalLinkGraph::Inbound InternalLinkGraph::inbound(std::string_view url) const {
    const auto number = m_body->find(url);
    if (!number)
        return Inbound(m_body, {});
    const auto first = m_body->entries.begin() + m_body->inboundBegin[*number];
    const auto last = m_body->entries.begin() + m_body->inboundBegin[*number + 1];
    return Inbound(m_body, std::span<const Entry>(first, last));
}

std::optional<InternalLinkGraph::Outbound>
InternalLinkGraph::outbound(std::string_view finalURL) const {
    const auto number = m_body->find(finalURL);
    if (!number || m_body->sourcePage[*number] == noPage)
        return std::nullopt;
    return m_body->outbound[static_cast<std::size_t>(m_body->sourcePage[*number])];
}

std::vector<InternalLinkGraph::Discovery> InternalLinkGraph::discovery(std::string_view url) const {
    std::vector<Discovery> kinds;
    const auto number = m_body->find(url);
    if (!number)
        return kinds;
    for (Discovery kind : allCases<Discovery>()) {
        if (m_body->discoveryBits[*number] & bit(kind))
            kinds.push_back(kind);
    }
    return kinds;
}

std::vector<std::string> InternalLinkGraph::sitemapsListing(std::string_view url) const {
    return m_body->sitemapsListing.sitemaps(url);
}

InternalLinkGraph::LinkTotals InternalLinkGraph::linkTotals() const {
    return m_body->totals;
}

// --- Inbound -----------------------------------------------------------------

std::int64_t InternalLinkGraph::Inbound::followedCount() const {
    return std::count_if(m_entries.begin(), m_entries.end(),
                         [](const Entry& entry) { return entry.nofollowReason == 0; });
}

std::int64_t InternalLinkGraph::Inbound::nofollowCount() const {
    return linkCount() - followedCount();
}

std::int64_t InternalLinkGraph::Inbound::viaRedirectCount() const {
    return std::count_if(m_entries.begin(), m_entries.end(),
                         [](const Entry& entry) { return entry.viaRedirect != noURL; });
}

std::vector<std::string> InternalLinkGraph::Inbound::distinctSourcePages(Filter filter) const {
    // The entries are sorted by source page already, so repeats are adjacent.
    std::vector<std::string> pages;
    URLNumber previous = noURL;
    for (const Entry& entry : m_entries) {
        const bool followed = entry.nofollowReason == 0;
        if ((filter == Filter::followed && !followed) || (filter == Filter::nofollow && followed))
            continue;
        if (entry.sourcePage == previous)
            continue;
        previous = entry.sourcePage;
        pages.emplace_back(m_body->texts[entry.sourcePage]);
    }
    return pages;
}

std::vector<std::string> InternalLinkGraph::Inbound::sourcePages() const {
    return distinctSourcePages(Filter::all);
}

std::vector<std::string> InternalLinkGraph::Inbound::followedSourcePages() const {
    return distinctSourcePages(Filter::followed);
}

std::vector<std::string> InternalLinkGraph::Inbound::nofollowSourcePages() const {
    return distinctSourcePages(Filter::nofollow);
}

std::vector<InternalLinkGraph::Occurrence> InternalLinkGraph::Inbound::occurrences() const {
    return occurrences(m_entries.size());
}

std::vector<InternalLinkGraph::Occurrence>
InternalLinkGraph::Inbound::occurrences(std::size_t limit) const {
    const std::size_t count = std::min(limit, m_entries.size());
    std::vector<Occurrence> result;
    result.reserve(count);
    for (const Entry& entry : m_entries.first(count))
        result.push_back(m_body->occurrence(entry));
    return result;
}

std::vector<InternalLinkGraph::OccurrenceOrigin> InternalLinkGraph::Inbound::origins() const {
    std::vector<OccurrenceOrigin> result;
    result.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        result.push_back(m_body->origin(entry));
    return result;
}

// --- Occurrence --------------------------------------------------------------

std::optional<InternalLinkGraph::Occurrence>
InternalLinkGraph::occurrence(const PageSnapshot& source, const OccurrenceOrigin& origin) {
    return Body::occurrenceAt(source.finalURL, source.links, origin);
}

std::optional<InternalLinkGraph::Occurrence>
InternalLinkGraph::occurrence(const SnapshotLinks& source, const OccurrenceOrigin& origin) {
    return Body::occurrenceAt(source.finalURL, source.links, origin);
}

EvidenceRecord InternalLinkGraph::Occurrence::evidenceRecord() const {
    const auto textOrNull = [](const std::optional<std::string>& text) {
        return text ? EvidenceScalar::text(*text) : EvidenceScalar::null();
    };
    return {
        {"source_page", EvidenceScalar::text(sourcePage)},
        {"href", EvidenceScalar::text(href)},
        {"via_redirect", textOrNull(viaRedirect)},
        {"anchor_text", textOrNull(anchorText)},
        {"rel", textOrNull(rel)},
        {"nofollow", EvidenceScalar::boolean(isNofollow())},
        {"nofollow_reason", nofollowReason
                                ? EvidenceScalar::text(std::string(rawValue(*nofollowReason)))
                                : EvidenceScalar::null()},
        {"link_source", linkSource ? EvidenceScalar::text(std::string(rawValue(*linkSource)))
                                   : EvidenceScalar::null()},
    };
}

} // namespace vantorel
