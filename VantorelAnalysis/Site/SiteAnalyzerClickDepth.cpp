// Pages deep in the internal link structure, and pages search crawlers can
// reach only through script navigation or only from noindex pages.

#include <VantorelAnalysis/Evidence/LinkGraphEvidence.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace vantorel {

namespace {

using ScopeTest = std::function<bool(std::string_view)>;

// Details name this many linking pages.
constexpr std::int64_t shownPages = 3;
// Evidence lists at most this many noindex linking pages.
constexpr std::int64_t maxListedNoindexPages = 50;

std::string number(std::int64_t value) {
    return Text::integerText(value);
}

// Yields only the ending, so callers put it straight after the noun: "page" + plural(1) stays
// "page", while plural(2) makes it "pages".
std::string plural(std::int64_t count) {
    return std::string(Text::pluralized(count, "", "s"));
}

// A 2xx HTML page fetched without redirects that is its final URL's source.
bool isDirectSource(const PageSnapshot& page, const InternalLinkGraph& graph) {
    return page.isSuccess() && page.isHTML() && page.redirects.empty() &&
           SiteAnalyzer::isGraphSource(page, graph);
}

// Expects the pages in URL order, since the findings come out in the order of the input. Depth and
// path both come from the graph and nothing is counted here. Unlike the other two checks, this one
// takes no scope test.
std::vector<Finding> deepPages(const std::vector<const PageSnapshot*>& pages,
                               const InternalLinkGraph& graph) {
    std::vector<Finding> findings;
    for (const PageSnapshot* page : pages) {
        // Several fetches can end at one final URL. Without this test each of them could report
        // the same deep page again.
        if (!isDirectSource(*page, graph))
            continue;
        const auto depth = graph.clickDepth(page->url);
        // The graph may have no depth for a page, so the empty case has to be tested before the
        // value is read. A depth equal to the threshold is already reported, which matches the "or
        // more" in the message.
        if (!depth || *depth < InternalLinkGraph::clickDepthThreshold)
            continue;
        const auto path = graph.clickPath(page->url);
        // The two pages before this one; a path is depth + 1 long, but a
        // stored graph is rebuilt, never trusted to be.
        std::string before;
        // Counts from the end, where the page itself is the last entry. With the path S, A, B, C,
        // P (size 5), back = 3 picks path[2] = B and back = 2 picks path[3] = C, giving "B → C →
        // ". A path of two entries yields only its first, and a shorter one leaves the text empty.
        // The size test also keeps the unsigned subtraction from wrapping around.
        for (std::size_t back = 3; back >= 2; --back) {
            if (path.size() >= back)
                before += path[path.size() - back] + " \u2192 ";
        }
        std::vector<EvidenceItem> items{
            EvidenceItem::make("click_depth", "Clicks from the start URL", EvidenceRole::measured,
                               EvidenceOrigin::linkGraph, EvidenceValue::integer(*depth),
                               EvidenceUnit::items),
            EvidenceItem::make("click_path", "One shortest path (start page first)",
                               EvidenceRole::observed, EvidenceOrigin::linkGraph,
                               EvidenceValue::urlList(path), std::nullopt, {.maxItems = 50}),
            EvidenceItem::make("deep_click_depth", "Reported from (Vantorel heuristic)",
                               EvidenceRole::threshold, EvidenceOrigin::configuration,
                               EvidenceValue::integer(InternalLinkGraph::clickDepthThreshold),
                               EvidenceUnit::items),
            EvidenceItem::make(
                "click_depth_algorithm", "How depth was counted (Vantorel's rules)",
                EvidenceRole::reference, EvidenceOrigin::configuration,
                EvidenceValue::text(std::string(InternalLinkGraph::clickDepthAlgorithm))),
        };
        // The text in "before" ends with an arrow, or is empty, so "this page." can follow it
        // directly.
        findings.push_back(Finding::make(
            IssueCode::clickDepthHigh, page->url, "",
            number(*depth) +
                " clicks from the start URL along followed internal links (Vantorel reports " +
                number(InternalLinkGraph::clickDepthThreshold) +
                " or more); the shortest path ends \u2026 " + before + "this page.",
            std::nullopt, FindingEvidence{std::move(items)}));
    }
    return findings;
}

// One element that navigates by script, with the page it sits on. Neither member owns anything:
// sourceKey views a string in the caller's list of source keys, and element points into a page
// held by the graph, so both must outlive the entry.
struct ScriptNavigation {
    std::string_view sourceKey;
    const NavigationElement* element = nullptr;
};

// The script navigation elements of the graph's sources, by target.
std::unordered_map<std::string_view, std::vector<ScriptNavigation>>
scriptTargets(const std::vector<std::string>& sourceKeys, const InternalLinkGraph& graph,
              const ScopeTest& isInScope) {
    // Gets one entry for each element, not for each page: a page with two elements for the same
    // target appears twice. The caller relies on this to count elements and pages separately.
    std::unordered_map<std::string_view, std::vector<ScriptNavigation>> targets;
    // Remembers the scope verdict for each distinct target, because the test parses the URL and
    // menus tend to repeat the same targets on page after page.
    std::unordered_map<std::string_view, bool> inScope;
    for (const std::string& key : sourceKeys) {
        // Dereferenced without a null test, so the keys must be ones the graph has a source for;
        // the caller passes the graph's own sourceURLs().
        const PageSnapshot& page = *graph.source(key);
        if (!page.navigationElements)
            continue;
        for (const NavigationElement& element : *page.navigationElements) {
            if (element.kind == NavigationElement::Kind::hashRoute)
                continue;
            // A page navigating to itself says nothing about how others reach it. The page can be
            // known by its graph key, its requested URL or its final URL, so the target is
            // compared with all three.
            if (element.target == key || element.target == page.url ||
                element.target == page.finalURL)
                continue;
            // The false is only a placeholder: isNew tells whether this target was met before, and
            // the real verdict is written just below. Targets out of scope stay in this map but
            // get no entry in the result.
            auto [known, isNew] = inScope.try_emplace(element.target, false);
            if (isNew)
                known->second = isInScope(element.target);
            if (known->second)
                targets[element.target].push_back({key, &element});
        }
    }
    return targets;
}

// Starts from the script targets and keeps those crawled pages that have no link of the ordinary
// kind. Navigation is therefore looked up by the page's requested URL, which is also its address
// here because redirected pages are skipped.
std::vector<Finding> scriptOnlyPages(const std::vector<const PageSnapshot*>& pages,
                                     const InternalLinkGraph& graph, const ScopeTest& isInScope) {
    // Has to stay a named local for the whole function: the entries in targets hold views of these
    // strings, and a temporary list would leave them dangling.
    const auto sourceKeys = graph.sourceURLs();
    const auto targets = scriptTargets(sourceKeys, graph, isInScope);
    std::vector<Finding> findings;
    for (const PageSnapshot* page : pages) {
        // The start page needs no link to be reached, so it is left out. The scope test parses the
        // URL and therefore comes last, after the cheap tests.
        if (graph.isRootURL(page->url) || !page->isSuccess() || !page->isHTML() ||
            !page->redirects.empty() || !isInScope(page->url))
            continue;
        const auto navigations = targets.find(page->url);
        // The number of links decides here, not the number of followed ones as in the noindex
        // check below.
        if (navigations == targets.end() || graph.inbound(page->url).linkCount() != 0)
            continue;
        const auto& pairs = navigations->second;
        // The distinct pages behind the elements, in the order first met. Two elements on /a and
        // one on /b give three pairs but two source pages, so the message reads "3 elements on 2
        // crawled pages navigate here".
        std::vector<std::string> sourcePages;
        for (const auto& pair : pairs) {
            if (std::find(sourcePages.begin(), sourcePages.end(), pair.sourceKey) ==
                sourcePages.end())
                sourcePages.emplace_back(pair.sourceKey);
        }
        const auto count = static_cast<std::int64_t>(pairs.size());
        const auto pageCount = static_cast<std::int64_t>(sourcePages.size());

        std::vector<EvidenceRecord> records;
        // Only the records are capped. The full number of elements still reaches the evidence
        // through .length, so a cut list can be told from a complete one.
        for (std::size_t i = 0; i < pairs.size() && i < LinkGraphEvidence::maxListedLinks; ++i) {
            EvidenceRecord record = pairs[i].element->evidenceRecord();
            record["source_page"] = EvidenceScalar::text(std::string(pairs[i].sourceKey));
            records.push_back(std::move(record));
        }
        std::vector<EvidenceItem> items{
            EvidenceItem::make("script_navigation_sources", "Elements navigating here (first 100)",
                               EvidenceRole::observed, EvidenceOrigin::linkGraph,
                               EvidenceValue::records(std::move(records)), std::nullopt,
                               {.maxItems = LinkGraphEvidence::maxListedLinks, .length = count}),
            EvidenceItem::make("source_page_count", "Crawled pages navigating here",
                               EvidenceRole::measured, EvidenceOrigin::linkGraph,
                               EvidenceValue::integer(pageCount), EvidenceUnit::items),
            LinkGraphEvidence::noInternalLinkingPagesItem(),
            LinkGraphEvidence::discoveredViaItem(graph, page->url),
            LinkGraphEvidence::algorithmItem(),
        };
        // Noun and verb take their "s" in opposite cases: "1 element … navigates", but "2 elements
        // … navigate". That is why the verb doesn't use plural().
        findings.push_back(Finding::make(
            IssueCode::pageReachableOnlyByScriptNavigation, page->url, "",
            number(count) + " element" + plural(count) + " on " + number(pageCount) +
                " crawled page" + plural(pageCount) + " navigate" + (count == 1 ? "s" : "") +
                " here through script (" + Text::joinedWithRest(sourcePages, shownPages) +
                "); no crawled page links here with <a href>.",
            std::nullopt, FindingEvidence{std::move(items)}));
    }
    return findings;
}

// Pages whose every linking page is noindex in its analysed or served
// directives.
std::vector<Finding> checkLinkedOnlyFromNoindexPages(const std::vector<const PageSnapshot*>& pages,
                                                     const InternalLinkGraph& graph,
                                                     const ScopeTest& isInScope) {
    // Judged once per linking page, however many pages it links to.
    std::unordered_map<std::string, bool> noindex;
    const auto isNoindexSource = [&](const std::string& url) {
        auto [known, isNew] = noindex.try_emplace(url, false);
        if (isNew) {
            const PageSnapshot* source = graph.source(url);
            // A linking URL without a source in the graph counts as not noindex. Nothing is known
            // about its directives, so it prevents the finding instead of supporting it.
            known->second = source && source->isNoindexInAnyVersion();
        }
        return known->second;
    };
    std::vector<Finding> findings;
    for (const PageSnapshot* page : pages) {
        // The page itself must be indexable: for a page that is kept out of the index anyway,
        // noindex linking pages would be no news.
        if (graph.isRootURL(page->url) || !page->isSuccess() || !page->isHTML() ||
            !PageIndexability::forPage(*page).isIndexable() || !isInScope(page->url) ||
            !SiteAnalyzer::isGraphSource(*page, graph))
            continue;
        const auto inbound = graph.inbound(page->url);
        const auto followed = static_cast<std::int64_t>(inbound.followedSourcePages().size());
        // A page without a followed link is not this check's case. The test also matters for the
        // next step, because all_of is true for an empty list and would otherwise let a page
        // without linking pages through.
        if (followed == 0)
            continue;
        const auto linking = inbound.sourcePages();
        // Tests the whole list of linking pages, not just those with a followed link. A single
        // linking page that isn't noindex is enough to drop the finding.
        if (!std::all_of(linking.begin(), linking.end(), isNoindexSource))
            continue;
        const auto count = static_cast<std::int64_t>(linking.size());
        // Copies no more than the evidence shows: of 120 linking pages the first 50 are listed,
        // while count stays 120 for .length and the message. Taking the minimum also keeps the end
        // iterator within a shorter list.
        std::vector<std::string> listed(linking.begin(),
                                        linking.begin() +
                                            std::min<std::int64_t>(count, maxListedNoindexPages));
        // The zero for indexable linking pages is a constant because the all_of test above has
        // already proved it for any page that gets this far.
        std::vector<EvidenceItem> items{
            EvidenceItem::make("noindex_linking_pages",
                               "Crawled pages linking here, all noindex (first 50)",
                               EvidenceRole::observed, EvidenceOrigin::linkGraph,
                               EvidenceValue::urlList(std::move(listed)), std::nullopt,
                               {.maxItems = maxListedNoindexPages, .length = count}),
            EvidenceItem::make("followed_linking_pages", "Of them, with a followed link",
                               EvidenceRole::measured, EvidenceOrigin::linkGraph,
                               EvidenceValue::integer(followed), EvidenceUnit::items),
            EvidenceItem::make("indexable_linking_pages", "Indexable crawled pages linking here",
                               EvidenceRole::measured, EvidenceOrigin::linkGraph,
                               EvidenceValue::integer(0), EvidenceUnit::items),
            LinkGraphEvidence::discoveredViaItem(graph, page->url),
            LinkGraphEvidence::algorithmItem(),
        };
        findings.push_back(Finding::make(
            IssueCode::pageLinkedOnlyFromNoindexPages, page->url, "",
            "Every crawled page that links here is noindex: " + number(count) + " page" +
                plural(count) + " (" + Text::joinedWithRest(linking, shownPages) + "), " +
                number(followed) + " with a followed link. No indexable crawled page links here.",
            std::nullopt, FindingEvidence{std::move(items)}));
    }
    return findings;
}

} // namespace

// A URL that doesn't parse is out of scope. The parse result must be tested first, since the scope
// comparison dereferences it.
bool SiteAnalyzer::isInScope(std::string_view url, const URL& startURL, CrawlScope scope) {
    const auto parsed = URL::parse(url);
    return parsed && contains(scope, *parsed, startURL);
}

// Picks one page for each final URL. If /old redirects to /new and both were crawled, both ask the
// graph for the source of /new; when that source has the URL /new, only the page /new passes and
// /old doesn't. A final URL the graph has no source for gives false.
bool SiteAnalyzer::isGraphSource(const PageSnapshot& page, const InternalLinkGraph& graph) {
    const PageSnapshot* source = graph.source(page.finalURL);
    return source && source->url == page.url;
}

// The result points into the caller's vector, so it is valid only while that vector is neither
// changed nor destroyed. Pages with equal URLs keep their crawl order because the sort is stable.
std::vector<const PageSnapshot*> SiteAnalyzer::sortedByURL(const std::vector<PageSnapshot>& pages) {
    std::vector<const PageSnapshot*> sorted;
    sorted.reserve(pages.size());
    for (const auto& page : pages)
        sorted.push_back(&page);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PageSnapshot* a, const PageSnapshot* b) { return a->url < b->url; });
    return sorted;
}

std::vector<Finding> SiteAnalyzer::checkClickDepth(const std::vector<PageSnapshot>& pages,
                                                   const InternalLinkGraph& graph,
                                                   const URL& startURL, CrawlScope scope,
                                                   const CrawlFacts& facts) const {
    // A crawl that stopped early has an incomplete graph: a missing link or a long path might only
    // mean that the linking page wasn't fetched. When it isn't known whether the crawl stopped
    // early, it counts as complete.
    if (!configuration().linkCrawlability || facts.crawlStoppedEarly.value_or(false))
        return {};
    // Captures the start URL and the scope by reference, which is fine as long as the test is used
    // only during this call, as it is here.
    const ScopeTest inScope = [&](std::string_view url) { return isInScope(url, startURL, scope); };
    // Sorted once and shared by the three checks, so that each block of findings is in URL order
    // whatever order the crawl delivered.
    const auto sorted = sortedByURL(pages);
    // Deep pages, then pages reached only by script, then only from noindex pages.
    std::vector<Finding> findings = deepPages(sorted, graph);
    for (auto& finding : scriptOnlyPages(sorted, graph, inScope))
        findings.push_back(std::move(finding));
    for (auto& finding : checkLinkedOnlyFromNoindexPages(sorted, graph, inScope))
        findings.push_back(std::move(finding));
    return findings;
}

} // namespace vantorel
