// The link graph checks: pages internal links don't reach, pages they reach
// only weakly, and pages whose own links are missing, nofollow or on the
// other scheme.

#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Evidence/HTTPEvidence.h>
#include <VantorelAnalysis/Evidence/LinkGraphEvidence.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/PageFacts/CloudflareEmailProtection.h>
#include <VantorelCore/Support/BoundedTaskGroup.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <unordered_set>

namespace vantorel {

namespace {

using Occurrence = InternalLinkGraph::Occurrence;
using Discovery = InternalLinkGraph::Discovery;

// Details name this many linking pages.
constexpr std::int64_t shownPages = 3;

std::string number(std::int64_t value) {
    return Text::integerText(value);
}

// Returns only the suffix, so number(2) + " link" + plural(2) reads "2 links".
std::string plural(std::int64_t count) {
    return std::string(Text::pluralized(count, "", "s"));
}

// What one href text is, worked out once however many links carry it: a
// million links name some ten thousand URLs.
struct HrefFacts {
    // Both flags stay false when the href can't be parsed as a URL.
    bool emailProtection = false;
    bool inScope = false;
    std::optional<std::string> scheme;        // lower-cased; absent when the text is no URL
    // Matched by the exact href text against the requested URLs, whether or not the text parses.
    // Null when no page was requested at it.
    const PageSnapshot* crawled = nullptr;    // the page requested at it (the last one)
    const PageSnapshot* countedFor = nullptr; // the last page that counted it as a target
};

// Computes HrefFacts on first lookup and keeps them. Keys are views, not copies: the pages, the
// start URL and the text passed to a lookup must outlive the table.
class HrefTable {
public:
    HrefTable(const std::vector<PageSnapshot>& pages, const URL& startURL, CrawlScope scope)
        : m_startURL(startURL)
        , m_scope(scope) {
        // When two pages share a requested URL, the later one replaces the earlier.
        for (const PageSnapshot& page : pages)
            m_crawled.insert_or_assign(page.url, &page);
    }

    // The returned reference stays valid while later lookups add entries, because an unordered_map
    // doesn't move its elements when it grows. classify() depends on this: it holds the page's
    // scheme by reference while it looks up every link. Lookups write to the table, so threads
    // can't share one without locking.
    HrefFacts& operator()(std::string_view href) {
        auto [entry, isNew] = m_facts.try_emplace(href);
        if (isNew) {
            HrefFacts& facts = entry->second;
            // An unparsable href keeps its defaults: out of scope, with no scheme, so it can't
            // lead to a nofollow or scheme finding.
            if (const auto url = URL::parse(href)) {
                facts.emailProtection = CloudflareEmailProtection::isProtectedLinkURL(*url);
                facts.inScope = contains(m_scope, *url, m_startURL);
                facts.scheme = Text::asciiLowercased(url->scheme());
            }
            // This lookup uses the text as written, so a different spelling of a crawled URL finds
            // no page.
            if (const auto crawled = m_crawled.find(href); crawled != m_crawled.end())
                facts.crawled = crawled->second;
        }
        return entry->second;
    }

private:
    const URL& m_startURL;
    CrawlScope m_scope;
    std::unordered_map<std::string_view, const PageSnapshot*> m_crawled;
    std::unordered_map<std::string_view, HrefFacts> m_facts;
};

bool contains(const std::vector<Discovery>& kinds, Discovery kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// A page must pass this before its links count in linkingPageCounts, and before it can be reported
// as an orphan, as an unlinked canonical or for its inbound links.
bool isSuccessfulHTML(const PageSnapshot& page) {
    return page.isSuccess() && page.isHTML();
}

// The first sitemap listing the URL, or "a sitemap".
std::string sitemapName(const InternalLinkGraph& graph, std::string_view url) {
    const auto sitemaps = graph.sitemapsListing(url);
    return sitemaps.empty() ? "a sitemap" : sitemaps.front();
}

// The items every unlinked-page finding ends with.
void appendClosingItems(std::vector<EvidenceItem>& items, const CrawlFacts& facts) {
    // The item about an early stop exists only for some crawls; the algorithm item is added to all
    // and comes last.
    if (auto stopped = LinkGraphEvidence::crawlStoppedEarlyItem(facts))
        items.push_back(std::move(*stopped));
    items.push_back(LinkGraphEvidence::algorithmItem());
}

// Expects a page with at least one redirect. The detail names both ends: page.url is what was
// requested and page.finalURL is where it led.
Finding redirectNotLinked(const PageSnapshot& page, const InternalLinkGraph& graph,
                          const CrawlFacts& facts) {
    std::vector<EvidenceItem> items{
        LinkGraphEvidence::discoveredViaItem(graph, page.url),
        LinkGraphEvidence::listedInSitemapsItem(graph, page.url),
        LinkGraphEvidence::noInternalLinkingPagesItem(),
        HTTPEvidence::targetFinalURLItem(page),
        HTTPEvidence::redirectChainItem(page),
    };
    appendClosingItems(items, facts);
    return Finding::make(IssueCode::redirectNotLinked, page.url, "",
                         "Found in " + sitemapName(graph, page.url) + "; it redirects to " +
                             page.finalURL + ", and no crawled page links to it.",
                         std::nullopt, FindingEvidence{std::move(items)});
}

// Expects naming to be sorted and not empty. The detail shows the first few of these URLs, while
// the evidence lists up to 100.
Finding canonicalPageNotLinked(const PageSnapshot& page, const std::vector<std::string>& naming,
                               const InternalLinkGraph& graph, const CrawlFacts& facts) {
    const auto count = static_cast<std::int64_t>(naming.size());
    // A non-empty target list is enough for self_canonical to be true: checkUnlinkedPages has
    // already dropped pages with several targets or with one target that is another page.
    std::vector<EvidenceItem> items{
        EvidenceItem::make("canonicalized_from", "Crawled pages naming this URL as canonical",
                           EvidenceRole::observed, EvidenceOrigin::linkGraph,
                           EvidenceValue::urlList(naming), std::nullopt, {.maxItems = 100}),
        EvidenceItem::make("self_canonical", "This page names itself as canonical",
                           EvidenceRole::observed, htmlOrigin(page),
                           EvidenceValue::boolean(!page.canonicalTargets().empty())),
        LinkGraphEvidence::discoveredViaItem(graph, page.url),
        LinkGraphEvidence::noInternalLinkingPagesItem(),
    };
    appendClosingItems(items, facts);
    // The verb changes with the count: "1 crawled page names", but "2 crawled pages name".
    return Finding::make(IssueCode::canonicalPageNotLinked, page.url, "",
                         number(count) + " crawled page" + (count == 1 ? " names" : "s name") +
                             " this URL as canonical (" + Text::joinedWithRest(naming, shownPages) +
                             "), and no crawled page links to it.",
                         std::nullopt, FindingEvidence{std::move(items)});
}

// Expects a successful HTML page that a sitemap lists, that has no inbound links and that no other
// page names as its canonical.
Finding orphanPage(const PageSnapshot& page, const InternalLinkGraph& graph,
                   const CrawlFacts& facts) {
    std::vector<EvidenceItem> items{
        LinkGraphEvidence::discoveredViaItem(graph, page.url),
        LinkGraphEvidence::listedInSitemapsItem(graph, page.url),
        LinkGraphEvidence::noInternalLinkingPagesItem(),
    };
    appendClosingItems(items, facts);
    return Finding::make(IssueCode::orphanPage, page.url, "",
                         "Found in " + sitemapName(graph, page.url) +
                             "; no incoming internal link was observed in this crawl.",
                         std::nullopt, FindingEvidence{std::move(items)});
}

EvidenceItem linkingPagesCountItem(std::string key, std::string label, std::int64_t count) {
    return EvidenceItem::make(std::move(key), std::move(label), EvidenceRole::measured,
                              EvidenceOrigin::linkGraph, EvidenceValue::integer(count),
                              EvidenceUnit::items);
}

// The anchor-text suffix of the links' distinct texts; none when one of the
// links recorded no text.
std::string anchorTexts(const std::vector<const PageSnapshot::Link*>& links) {
    // Texts keep the order of their first appearance; repeats are dropped by a linear search.
    std::vector<std::string> texts;
    for (const auto* link : links) {
        if (!link->anchorText)
            return {};
        if (std::find(texts.begin(), texts.end(), *link->anchorText) == texts.end())
            texts.push_back(*link->anchorText);
    }
    return SiteAnalyzer::anchorTextSuffix(texts);
}

// The outbound check of one source page.
class OutboundLinks {
public:
    // Keeps references to the key, the page and the table, so all three must outlive the object.
    // It is made for a single call of run(), as the counters start at zero and are not reset.
    OutboundLinks(const std::string& key, const PageSnapshot& page, HrefTable& hrefs)
        : m_key(key)
        , m_page(page)
        , m_hrefs(hrefs)
        , m_origin(htmlOrigin(page))
        , m_source(htmlSource(page)) {}

    // classify() has to come first: it fills the counters, m_targets and m_redirectsBack that
    // everything below reads.
    void run(std::vector<Finding>& findings) {
        classify();
        // Zero outgoing links is reported only when the links seen can be taken as the page's full
        // set. Links may lie beyond the point where a body was cut, and pages with a meta refresh
        // redirect or a renderedURL are left out too.
        if (m_outgoing == 0 && !isBodyCut() && !m_page.metaRefreshRedirect() && !m_page.renderedURL)
            findings.push_back(noOutgoingLinks());
        // The map is ordered, so findings come by ascending target, with the nofollow finding
        // before the scheme finding of the same target.
        for (auto& [target, positions] : m_targets) {
            // A target that redirects back here is really a link to the page itself, so nofollow
            // on it isn't reported. Its scheme still is.
            const bool backToPage = m_redirectsBack.contains(target);
            if (!backToPage) {
                // The nofollow finding covers only the nofollow links, the scheme finding all
                // links to the target. With links at positions 3, 7 and 9, of which only 7 is
                // nofollow, the first counts 1 link and the second 3.
                std::vector<std::size_t> nofollow;
                for (std::size_t position : positions) {
                    if (m_page.links[position].nofollow)
                        nofollow.push_back(position);
                }
                if (!nofollow.empty())
                    findings.push_back(nofollowFinding(target, nofollow));
            }
            if (auto finding = schemeFinding(target, positions))
                findings.push_back(std::move(*finding));
        }
    }

private:
    // A link that names a crawled URL which redirects back to this page.
    static bool isRedirect(const HrefFacts& facts) {
        // True for any crawled target with at least one redirect, wherever it ends;
        // redirectsBack() adds the comparison with this page. schemeFinding() relies on the wider
        // meaning.
        return facts.crawled && !facts.crawled->redirects.empty();
    }

    bool redirectsBack(const HrefFacts& facts) const {
        return isRedirect(facts) && facts.crawled->finalURL == m_key;
    }

    // The page can be known by its requested URL, its final URL and its key in the link graph. A
    // link to any of the three is a self link, compared as exact text.
    bool isSelf(const std::string& href) const {
        return href == m_page.url || href == m_page.finalURL || href == m_key;
    }

    // Works in two passes. The first counts every link and notes which targets deserve a finding;
    // the second collects all links to those targets.
    void classify() {
        const bool rendered = m_page.wasRendered();
        // A reference into the table, held through the loop while m_hrefs gains more entries.
        const auto& pageScheme = m_hrefs(m_key).scheme;
        // Only a target with a nofollow link or on the other scheme gets a
        // finding, so only those are grouped; most pages have none.
        std::vector<std::size_t> inScope;
        // Views of the page's own hrefs, so nothing is copied.
        std::unordered_set<std::string_view> reported;
        for (std::size_t position = 0; position < m_page.links.size(); ++position) {
            const PageSnapshot::Link& link = m_page.links[position];
            // A rendered page is judged on its rendered links.
            if (rendered && link.source == LinkSource::raw)
                continue;
            const HrefFacts& facts = m_hrefs(link.href);
            // Set when the link may be grouped under its target. Counting a link as self or
            // outgoing is a separate decision.
            bool counted = false;
            // Tested first, so these links count as neither self nor outgoing. A page that has
            // nothing else still has zero outgoing links.
            if (facts.emailProtection) {
                ++m_emailProtection;
            } else if (isSelf(link.href)) {
                // A link to one of the page's own URLs is not grouped, so it leads to no finding
                // even with nofollow.
                ++m_selfLinks;
            } else if (redirectsBack(facts)) {
                ++m_selfLinks;
                if (facts.inScope) {
                    counted = true;
                    m_redirectsBack.insert(link.href);
                }
            } else {
                // Links that leave the crawl scope count as outgoing too, so a page that links
                // only to other sites is not reported as having no outgoing links. Only in-scope
                // ones can be grouped.
                ++m_outgoing;
                counted = facts.inScope;
            }
            if (!counted)
                continue;
            inScope.push_back(position);
            // When either scheme is unknown, the links are not treated as being on different
            // schemes.
            if (link.nofollow || (pageScheme && facts.scheme && *pageScheme != *facts.scheme))
                reported.insert(link.href);
        }
        if (reported.empty())
            return;
        // A second pass is needed because the link that marks a target may come after plain links
        // to it. If position 2 is a followed link and position 8 a nofollow link to the same href,
        // the target gets both, as {2, 8}. Positions stay ascending.
        for (std::size_t position : inScope) {
            const std::string& href = m_page.links[position].href;
            if (reported.contains(href))
                m_targets[href].push_back(position);
        }
    }

    // An absent truncation list means the same as a list without body: the body was not cut.
    bool isBodyCut() const {
        return m_page.truncated && std::find(m_page.truncated->begin(), m_page.truncated->end(),
                                             Truncation::body) != m_page.truncated->end();
    }

    // Links of the served HTML that would have counted as outgoing.
    std::int64_t servedOutgoingLinks() {
        // Applies the same tests as the outgoing branch of classify(), but to the links not marked
        // as rendered. The two must stay in step, or the "scripts remove" sentence would compare
        // different things.
        std::int64_t count = 0;
        for (const auto& link : m_page.links) {
            if (link.source == LinkSource::rendered)
                continue;
            const HrefFacts& facts = m_hrefs(link.href);
            if (!facts.emailProtection && !isSelf(link.href) && !redirectsBack(facts))
                ++count;
        }
        return count;
    }

    // Called only when m_outgoing is 0, which is why that value is written as a literal in the
    // evidence.
    Finding noOutgoingLinks() {
        const bool rendered = m_page.wasRendered();
        std::string detail = "No <a href> link to another http(s) URL in the " +
                             std::string(rendered ? "rendered page" : "served HTML") + " (" +
                             number(m_selfLinks) + " link" + plural(m_selfLinks) +
                             " to the page itself).";
        // All counts in this finding share one role and unit; only the key, label, value and
        // origin differ.
        const auto count = [&](std::string key, std::string label, std::int64_t value,
                               EvidenceOrigin origin) {
            return EvidenceItem::make(std::move(key), std::move(label), EvidenceRole::measured,
                                      origin, EvidenceValue::integer(value), EvidenceUnit::items);
        };
        std::vector<EvidenceItem> items{
            count("outgoing_links", "Links to other http(s) URLs", 0, m_origin),
            count("self_links", "Links to the page itself", m_selfLinks, m_origin),
            count("email_protection_links", "Cloudflare email-protection links (not pages)",
                  m_emailProtection, m_origin),
        };
        if (rendered) {
            // The rendered page has no outgoing links here, so any that the served HTML has were
            // lost in rendering. With 1 served link the text ends "scripts remove it", with 3
            // "scripts remove them".
            const std::int64_t served = servedOutgoingLinks();
            if (served >= 1) {
                detail += " The served HTML has " + number(served) + " link" + plural(served) +
                          " to other URLs; scripts remove " + (served == 1 ? "it" : "them") + ".";
            }
            // Added for every rendered page, even at zero, to show that the served HTML had none
            // either.
            items.push_back(count("served_outgoing_links", "Links to other URLs in the served HTML",
                                  served, EvidenceOrigin::rawHTML));
        }
        return Finding::make(IssueCode::pageNoOutgoingLinks, m_page.url, "", std::move(detail),
                             m_source, FindingEvidence{std::move(items)});
    }

    // The index is the link's position in the page's full list, including the raw links that
    // classify() skips on a rendered page.
    Occurrence occurrence(std::size_t position) const {
        const PageSnapshot::Link& link = m_page.links[position];
        return Occurrence{.sourcePage = m_key,
                          .href = link.href,
                          .anchorText = link.anchorText,
                          .rel = link.rel,
                          .linkSource = link.source,
                          .nofollowReason =
                              link.nofollow ? std::optional(InternalLinkGraph::NofollowReason::rel)
                                            : std::nullopt,
                          .index = static_cast<std::int64_t>(position)};
    }

    EvidenceItem occurrencesItem(const std::vector<std::size_t>& positions) const {
        std::vector<Occurrence> listed;
        // Only the first maxListedLinks links are listed, but the full count is passed along with
        // them.
        for (std::size_t i = 0; i < positions.size() && i < LinkGraphEvidence::maxListedLinks; ++i)
            listed.push_back(occurrence(positions[i]));
        return LinkGraphEvidence::linkOccurrencesItem(
            listed, static_cast<std::int64_t>(positions.size()), m_origin);
    }

    // The pointers refer to the page's own link list and are valid as long as the page is.
    std::vector<const PageSnapshot::Link*> links(const std::vector<std::size_t>& positions) const {
        std::vector<const PageSnapshot::Link*> result;
        result.reserve(positions.size());
        for (std::size_t position : positions)
            result.push_back(&m_page.links[position]);
        return result;
    }

    // Needs at least one position, as it reads the first; run() calls it only with a non-empty
    // list.
    Finding nofollowFinding(std::string_view target, const std::vector<std::size_t>& positions) {
        const auto count = static_cast<std::int64_t>(positions.size());
        // The rel text is quoted from the first nofollow link, even if later ones are written
        // differently. Plain "nofollow" stands in when that link recorded no rel.
        const std::string rel = m_page.links[positions.front()].rel.value_or("nofollow");
        std::vector<EvidenceItem> items{
            LinkGraphEvidence::linkTargetItem(target, m_origin),
            EvidenceItem::make("nofollow_links", "Nofollow links to it", EvidenceRole::measured,
                               m_origin, EvidenceValue::integer(count), EvidenceUnit::items),
            occurrencesItem(positions),
        };
        return Finding::make(IssueCode::internalLinkNofollow, m_page.url, std::string(target),
                             number(count) + " link" + plural(count) + " to " +
                                 std::string(target) + " with rel=\"" + rel + "\"." +
                                 anchorTexts(links(positions)),
                             m_source, FindingEvidence{std::move(items)});
    }

    // Gives no finding when the schemes match or either is unknown. That is common here, since a
    // target may be in m_targets only because of a nofollow link.
    std::optional<Finding> schemeFinding(std::string_view target,
                                         const std::vector<std::size_t>& positions) {
        const auto& pageScheme = m_hrefs(m_key).scheme;
        const HrefFacts& targetFacts = m_hrefs(target);
        const auto& targetScheme = targetFacts.scheme;
        if (!pageScheme || !targetScheme || *pageScheme == *targetScheme)
            return std::nullopt;
        const auto count = static_cast<std::int64_t>(positions.size());
        // Covers targets that redirect anywhere, not just back to this page.
        const PageSnapshot* redirecting = isRedirect(targetFacts) ? targetFacts.crawled : nullptr;
        std::string detail = "This " + *pageScheme + ":// page has " + number(count) + " link" +
                             plural(count) + " to " + std::string(target) + ".";
        if (redirecting)
            detail += " It redirects to " + redirecting->finalURL + ".";
        detail += anchorTexts(links(positions));

        std::vector<EvidenceItem> items{
            LinkGraphEvidence::linkTargetItem(target, m_origin),
            EvidenceItem::make("source_scheme", "This page's scheme", EvidenceRole::observed,
                               EvidenceOrigin::url, EvidenceValue::text(*pageScheme)),
            EvidenceItem::make("target_scheme", "The link's scheme", EvidenceRole::observed,
                               EvidenceOrigin::url, EvidenceValue::text(*targetScheme)),
            occurrencesItem(positions),
        };
        if (redirecting) {
            items.push_back(EvidenceItem::make(
                "target_final_url", "Where the target redirects", EvidenceRole::observed,
                EvidenceOrigin::redirectChain, EvidenceValue::url(redirecting->finalURL)));
        }
        return Finding::make(*pageScheme == "https" ? IssueCode::internalLinkInsecureHTTP
                                                    : IssueCode::internalLinkSchemeMismatch,
                             m_page.url, std::string(target), std::move(detail), m_source,
                             FindingEvidence{std::move(items)});
    }

    const std::string& m_key;
    const PageSnapshot& m_page;
    HrefTable& m_hrefs;
    EvidenceOrigin m_origin;
    EvidenceSource m_source;

    // Each link that classify() doesn't skip adds to exactly one of these three counters.
    std::int64_t m_emailProtection = 0;
    std::int64_t m_selfLinks = 0;
    std::int64_t m_outgoing = 0;
    // In-scope targets that have a nofollow link or another scheme, in
    // ascending order, with the positions of all their links; the texts are
    // the page's own hrefs.
    std::map<std::string_view, std::vector<std::size_t>> m_targets;
    // In-scope hrefs that redirect to this page, including those that end up without an entry in
    // m_targets.
    std::unordered_set<std::string_view> m_redirectsBack;
};

} // namespace

// Counts, for each in-scope href, the successful HTML pages that link to it, not the links.
// Nofollow links count like any other. An href that no such page links to is missing from the
// result instead of being 0.
std::unordered_map<std::string, std::int64_t>
SiteAnalyzer::linkingPageCounts(const std::vector<PageSnapshot>& pages, const URL& startURL,
                                CrawlScope scope) {
    HrefTable hrefs(pages, startURL, scope);
    std::unordered_map<std::string_view, std::int64_t> counts;
    for (const PageSnapshot& page : pages) {
        if (!isSuccessfulHTML(page))
            continue;
        for (const auto& link : page.links) {
            // A page's links to itself don't make it a linking page.
            if (link.href == page.url || link.href == page.finalURL)
                continue;
            HrefFacts& facts = hrefs(link.href);
            // Each page counts once per target.
            if (facts.countedFor == &page)
                continue;
            // The mark replaces a set of seen targets for each page. It works because all links of
            // one page are handled before the next page starts. A page that links to the same href
            // five times marks it at the first link, adds 1 and skips the other four.
            facts.countedFor = &page;
            if (!facts.emailProtection && facts.inScope)
                ++counts[link.href];
        }
    }
    // The counts are keyed by views into the pages; the result copies them into strings of its
    // own.
    return {counts.begin(), counts.end()};
}

// Places each page without inbound links in at most one group: a redirect, an orphan or a
// canonical that nothing links to. The start of each step below decides which later ones a page
// can reach.
std::vector<Finding> SiteAnalyzer::checkUnlinkedPages(const std::vector<PageSnapshot>& pages,
                                                      const InternalLinkGraph& graph,
                                                      const URL& startURL, CrawlScope scope,
                                                      const CrawlFacts& facts) const {
    // A crawl that stopped early may not have fetched the pages that link.
    if (facts.crawlStoppedEarly.value_or(false))
        return {};

    // Maps a canonical URL to the requested URLs of the pages that name it.
    std::unordered_map<std::string, std::vector<std::string>> canonicalizedFrom;
    for (const std::string& key : graph.sourceURLs()) {
        const PageSnapshot& source = *graph.source(key);
        // Only a page with exactly one canonical target counts as naming it; a page with two
        // different targets counts for neither. Pages that name themselves are left out.
        auto targets = source.canonicalTargets();
        if (targets.size() == 1 && targets.front() != source.url &&
            targets.front() != source.finalURL)
            canonicalizedFrom[std::move(targets.front())].push_back(source.url);
    }
    // Needed only for the last test below, which asks whether the naming pages are themselves
    // linked.
    const auto linkingCounts = linkingPageCounts(pages, startURL, scope);

    std::vector<Finding> findings;
    for (const PageSnapshot* page : sortedByURL(pages)) {
        // Root URLs need no link to be found, and pages out of scope are not judged. A single
        // inbound link, even a nofollow one, is enough to leave a page out here.
        if (graph.isRootURL(page->url) || !isInScope(page->url, startURL, scope) ||
            graph.inbound(page->url).linkCount() > 0)
            continue;
        const auto discovery = graph.discovery(page->url);
        // A redirecting URL is judged only in this branch. It is reported when it got a response
        // status, a sitemap lists it and no internal link led to it; otherwise it is dropped, not
        // passed on as an orphan.
        if (!page->redirects.empty()) {
            if (page->statusCode != 0 && contains(discovery, Discovery::sitemap) &&
                !contains(discovery, Discovery::internalLink))
                findings.push_back(redirectNotLinked(*page, graph, facts));
            continue;
        }
        if (!isSuccessfulHTML(*page))
            continue;
        const auto naming = canonicalizedFrom.find(page->url);
        // No other page names this one, so it can only be an orphan, and only when a sitemap lists
        // it. Without a sitemap entry nothing is reported.
        if (naming == canonicalizedFrom.end()) {
            if (contains(discovery, Discovery::sitemap))
                findings.push_back(orphanPage(*page, graph, facts));
            continue;
        }
        // Named as canonical: reported only while it names no other page
        // and nothing links to the pages that name it.
        std::vector<std::string> sortedNaming = naming->second;
        // Sorting makes the detail and the evidence independent of the order of the graph's
        // sources.
        std::sort(sortedNaming.begin(), sortedNaming.end());
        // The page may name no canonical or only itself, by its requested or final URL. Several
        // targets, or one that is another page, rule the finding out.
        const auto ownTargets = page->canonicalTargets();
        if (ownTargets.size() > 1 || (ownTargets.size() == 1 && ownTargets.front() != page->url &&
                                      ownTargets.front() != page->finalURL))
            continue;
        // A linked variant is enough to stay silent. If /a is named by /a?x=1 and /a?x=2, and four
        // pages link to /a?x=2, /a is not reported. A URL missing from the counts has no linking
        // pages.
        if (std::any_of(sortedNaming.begin(), sortedNaming.end(), [&](const std::string& url) {
                const auto count = linkingCounts.find(url);
                return count != linkingCounts.end() && count->second > 0;
            }))
            continue;
        findings.push_back(canonicalPageNotLinked(*page, sortedNaming, graph, facts));
    }
    return findings;
}

// Sorts each page by how many pages link to it with followed and with nofollow links, and reports
// at most one finding for it.
std::vector<Finding> SiteAnalyzer::checkInboundLinks(const std::vector<PageSnapshot>& pages,
                                                     const InternalLinkGraph& graph,
                                                     std::int64_t maxSingleLinkFollowedPages,
                                                     const CrawlFacts& facts) const {
    const std::int64_t threshold = maxSingleLinkFollowedPages;
    const bool stoppedEarly = facts.crawlStoppedEarly.value_or(false);
    std::vector<Finding> findings;
    for (const PageSnapshot* page : sortedByURL(pages)) {
        // Redirecting URLs and pages that are not sources in the graph are left out.
        if (!isSuccessfulHTML(*page) || !page->redirects.empty() || !isGraphSource(*page, graph))
            continue;
        const auto inbound = graph.inbound(page->url);
        // These two count linking pages, while linkCount() and nofollowCount() count link
        // elements. A page that links here three times adds 1 to the first kind and 3 to the
        // second.
        const auto followed = static_cast<std::int64_t>(inbound.followedSourcePages().size());
        const auto nofollow = static_cast<std::int64_t>(inbound.nofollowSourcePages().size());

        // Has no value until one of the branches sets it. The last branch skips the page, so the
        // code isn't read unset; a new branch must set it as well.
        IssueCode code;
        std::string detail;
        // The branches exclude one another. With a threshold of 1, counts of 2 followed and 1
        // nofollow are mixed, 0 and 3 are nofollow only, 1 and 0 fall under the threshold, and 2
        // and 0 are not reported.
        if (followed >= 1 && nofollow >= 1) {
            code = IssueCode::internalInboundMixedNofollow;
            detail = number(followed) + " crawled page" + (followed == 1 ? " links" : "s link") +
                     " here with a followed link and " + number(nofollow) + " with nofollow.";
        } else if (followed == 0 && nofollow >= 1) {
            code = IssueCode::internalInboundNofollowOnly;
            const std::int64_t links = inbound.nofollowCount();
            detail = number(nofollow) + " crawled page" + (nofollow == 1 ? " links" : "s link") +
                     " here, all with nofollow (" + number(links) + " link" + plural(links) + ").";
        } else if (followed >= 1 && followed <= threshold && nofollow == 0) {
            code = IssueCode::internalInboundSingleLink;
            const std::int64_t links = inbound.linkCount();
            detail = "Only " + number(followed) + " crawled page" +
                     (followed == 1 ? " links" : "s link") + " here (" + number(links) + " link" +
                     plural(links) + "); Vantorel reports pages with at most " + number(threshold) +
                     ".";
        } else {
            // Reached by pages with enough followed links and by pages with no links at all, which
            // are the subject of checkUnlinkedPages.
            continue;
        }
        detail +=
            " Linking pages: " + Text::joinedWithRest(inbound.sourcePages(), shownPages) + ".";
        // Unlike checkUnlinkedPages, this check still reports after an early stop, because the
        // links it saw do exist. The counts may be too low, so the detail says so.
        if (stoppedEarly)
            detail += " The crawl stopped before fetching every URL it found, so links on pages "
                      "it didn't fetch are unknown.";

        std::vector<EvidenceItem> items{
            linkingPagesCountItem("followed_linking_pages",
                                  "Pages linking here with a followed link", followed),
            linkingPagesCountItem("nofollow_linking_pages", "Pages linking here with nofollow",
                                  nofollow),
            linkingPagesCountItem("internal_links", "Internal link elements to this page",
                                  inbound.linkCount()),
            LinkGraphEvidence::inboundLinksItem(inbound),
        };
        // Only this code depends on the setting, so only its findings show the threshold.
        if (code == IssueCode::internalInboundSingleLink) {
            items.push_back(EvidenceItem::make(
                "max_single_link_followed_pages", "Reported at or below (Vantorel setting)",
                EvidenceRole::threshold, EvidenceOrigin::configuration,
                EvidenceValue::integer(threshold), EvidenceUnit::items));
        }
        appendClosingItems(items, facts);
        findings.push_back(Finding::make(code, page->url, "", std::move(detail), std::nullopt,
                                         FindingEvidence{std::move(items)}));
    }
    return findings;
}

std::vector<Finding> SiteAnalyzer::checkOutboundLinks(const InternalLinkGraph& graph,
                                                      const URL& startURL, CrawlScope scope,
                                                      const std::vector<PageSnapshot>& pages,
                                                      std::size_t width) const {
    // Must outlive the runs: each OutboundLinks refers to its key in this list, and the run's
    // table keeps views of it.
    const std::vector<std::string> sources = graph.sourceURLs();
    // Each source page's findings stand alone, so runs of consecutive
    // sources are judged side by side (a few runs per thread, since pages
    // differ in their links) and joined in order. Each run has a table of
    // its own: the table fills in as it is read.
    const std::size_t runs = width <= 1 ? 1 : std::min(sources.size(), width * 4);
    // At least one slot, so an empty source list becomes a single run over nothing and the
    // divisions by byRun.size() are never by zero.
    std::vector<std::vector<Finding>> byRun(std::max<std::size_t>(runs, 1));
    // Each run writes only to its own slot of byRun and otherwise just reads the shared pages and
    // graph, so no lock is needed.
    const auto judge = [&](std::size_t run, std::stop_token) {
        HrefTable hrefs(pages, startURL, scope);
        // Integer division splits the sources without gaps or overlaps, as each run ends where the
        // next begins. For 10 sources in 8 runs the bounds are 0, 1, 2, 3, 5, 6, 7, 8 and 10.
        const std::size_t first = sources.size() * run / byRun.size();
        const std::size_t last = sources.size() * (run + 1) / byRun.size();
        for (std::size_t index = first; index < last; ++index)
            OutboundLinks(sources[index], *graph.source(sources[index]), hrefs).run(byRun[run]);
    };
    // A single run is judged on the calling thread. The explicit move is needed because an element
    // of a local vector would otherwise be copied on return.
    if (byRun.size() == 1) {
        judge(0, {});
        return std::move(byRun.front());
    }
    // The loop below reads every slot of byRun, so all runs must be done when this returns.
    parallelForEach(byRun.size(), width, {}, judge);
    std::vector<Finding> findings;
    // Joining by run number restores the order of the sources, so the result doesn't depend on the
    // width or on which run finished first.
    for (auto& runFindings : byRun) {
        findings.insert(findings.end(), std::make_move_iterator(runFindings.begin()),
                        std::make_move_iterator(runFindings.end()));
        // Releases each run's storage once its findings have been moved out, instead of keeping
        // all of it until the end.
        runFindings = {};
    }
    return findings;
}

} // namespace vantorel
