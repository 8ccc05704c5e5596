// The noindex interplay checks: a noindex start page, noindex pages that
// robots.txt hides from the crawler that would have to read the noindex,
// noindex hreflang alternates, and noindex pages indexable pages link to.

#include <VantorelAnalysis/Evidence/CanonicalEvidence.h>
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Evidence/RobotsStatementEvidence.h>
#include <VantorelAnalysis/Evidence/RobotsVerdictEvidence.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vantorel {

namespace {

// Not the opposite of isIndexableHTMLPage: a page that wasn't fetched successfully is neither.
// HTML isn't required here, so a successful non-HTML response with a noindex counts as a noindex
// page.
bool isNoindexPage(const PageSnapshot& page) {
    return page.isSuccess() && page.isNoindexInAnyVersion();
}

// Decides which pages may act as the source of an hreflang or link finding. A noindex in any
// version of the page rules it out, so no page can be both source and noindex target.
bool isIndexableHTMLPage(const PageSnapshot& page) {
    return page.isSuccess() && page.isHTML() && !page.isNoindexInAnyVersion();
}

EvidenceItem observed(std::string key, std::string label, EvidenceOrigin origin,
                      EvidenceValue value) {
    return EvidenceItem::make(std::move(key), std::move(label), EvidenceRole::observed, origin,
                              std::move(value));
}

// The statements of a noindex page's evidence, as records, under `key`.
EvidenceItem statementsItem(std::string key, std::string label,
                            const std::vector<RobotsStatement>& statements,
                            const NoindexEvidenceDirectives& chosen) {
    // Origin, meta tag record and statements must come from the same `chosen`; mixing in another
    // page's choice would attribute the statements to the wrong place.
    return observed(std::move(key), std::move(label), evidenceOrigin(statements, chosen.origin),
                    EvidenceValue::records(
                        evidenceRecords(statements, chosen.origin, chosen.metaTagsRecorded)));
}

// The item shared by the start page, blocked page and linked page evidence. The hreflang evidence
// builds its own, under another key, because there the rules belong to the alternate and not to
// the page the finding is on.
EvidenceItem noindexRulesItem(const NoindexEvidenceDirectives& chosen) {
    return statementsItem("robots_statements", "noindex rules",
                          chosen.directives.noindexStatements(), chosen);
}

// `url` is the start URL candidate, which may differ from page.url when the page was found by its
// final URL.
std::vector<EvidenceItem> noindexStartURLEvidence(const PageSnapshot& page,
                                                  const std::string& url) {
    const auto chosen = noindexEvidenceDirectives(page);
    return presentEvidenceItems({
        noindexRulesItem(chosen),
        observed("final_url", "URL of the final response",
                 page.finalURL == url ? EvidenceOrigin::httpResponse
                                      : EvidenceOrigin::redirectChain,
                 EvidenceValue::url(page.finalURL)),
        robotsMetaCappedItem(page, chosen.origin),
    });
}

// `crawlers` are those that checkNoindexBlockedByRobotsTxt kept: blocked by robots.txt and also
// addressed by the noindex. The verdict records are looked up again from the facts, so they aren't
// narrowed to these crawlers here.
std::vector<EvidenceItem> noindexBlockedEvidence(const PageSnapshot& page, const CrawlFacts& facts,
                                                 const std::vector<SearchCrawler>& crawlers) {
    const auto chosen = noindexEvidenceDirectives(page);
    std::vector<std::string> names;
    for (const auto crawler : crawlers)
        names.emplace_back(rawValue(crawler));
    return presentEvidenceItems({
        noindexRulesItem(chosen),
        observed("robots_verdicts", "robots.txt verdicts (Vantorel, Googlebot, Bingbot)",
                 EvidenceOrigin::robotsTxt,
                 EvidenceValue::records(robotsVerdictRecords(facts, page.url, true))),
        EvidenceItem::make("blocking_crawlers", "Search engines that never see the noindex",
                           EvidenceRole::measured, EvidenceOrigin::robotsTxt,
                           EvidenceValue::textList(std::move(names))),
        robotsMetaCappedItem(page, chosen.origin),
    });
}

// Two pages are involved: the hreflang value and alternate URL were read from the source's HTML
// and carry its origin, while the noindex rules and their origin come from the target.
std::vector<EvidenceItem> hreflangAlternateNoindexEvidence(const std::string& lang,
                                                           const std::string& alternateURL,
                                                           const PageSnapshot& target,
                                                           const PageSnapshot& source) {
    const EvidenceOrigin origin = htmlOrigin(source);
    const auto chosen = noindexEvidenceDirectives(target);
    return presentEvidenceItems({
        observed("hreflang_value", "hreflang value", origin, EvidenceValue::text(lang)),
        observed("alternate_url", "Alternate URL", origin, EvidenceValue::url(alternateURL)),
        statementsItem("target_robots_statements", "Alternate's noindex rules",
                       CanonicalEvidence::noindexStatements(chosen.directives), chosen),
        robotsMetaCappedItem(target, chosen.origin),
    });
}

// The set makes the list of linking pages sorted and free of duplicates. All of them are passed as
// evidence, while the detail uses exampleList.
std::vector<EvidenceItem> noindexLinkedEvidence(const PageSnapshot& page,
                                                const std::set<std::string>& linkingPages) {
    const auto chosen = noindexEvidenceDirectives(page);
    return presentEvidenceItems({
        observed("linking_pages", "Indexable pages linking here", EvidenceOrigin::linkGraph,
                 EvidenceValue::urlList({linkingPages.begin(), linkingPages.end()})),
        noindexRulesItem(chosen),
        robotsMetaCappedItem(page, chosen.origin),
    });
}

Finding noindexLinkedFinding(const std::string& url, const std::set<std::string>& sources,
                             const PageSnapshot& noindexPage) {
    // Counts pages, not links: a page that links here three times is in the set once and adds 1.
    const auto count = static_cast<std::int64_t>(sources.size());
    return Finding::make(
        IssueCode::noindexPageLinkedInternally, url, "",
        "Linked from " + Text::countedText(count, "indexable page", "indexable pages") + " (" +
            SiteAnalyzer::exampleList(sources) + ").",
        std::nullopt, FindingEvidence{noindexLinkedEvidence(noindexPage, sources)});
}

} // namespace

// Looks up each candidate form of the start URL among the crawled pages and reports it if the page
// behind it is noindex. Candidates are judged separately, so more than one can get a finding.
std::vector<Finding> SiteAnalyzer::checkNoindexStartURL(const std::vector<PageSnapshot>& pages,
                                                        const URL& startURL) const {
    std::vector<Finding> findings;
    for (const std::string& candidate : startURLCandidates(startURL)) {
        // A page requested under this very URL comes first, because its redirects tell what
        // happens to a visitor of the candidate. Only if there is none does a page that ended at
        // the candidate stand in for it.
        auto found = std::find_if(pages.begin(), pages.end(),
                                  [&](const PageSnapshot& page) { return page.url == candidate; });
        if (found == pages.end()) {
            found = std::find_if(pages.begin(), pages.end(), [&](const PageSnapshot& page) {
                return page.finalURL == candidate;
            });
        }
        // The end test has to come first, as isNoindexPage dereferences the iterator. A candidate
        // that wasn't crawled is passed over without a finding.
        if (found == pages.end() || !isNoindexPage(*found))
            continue;
        const PageSnapshot& page = *found;
        const RobotsDirectives directives = noindexEvidenceDirectives(page).directives;
        const std::string redirectNote =
            page.finalURL == candidate ? std::string() : " (it redirects to " + page.finalURL + ")";
        findings.push_back(Finding::make(
            IssueCode::noindexStartURL, candidate, "",
            "noindex for " + std::string(noindexScopeText(directives.noindexScope())) +
                redirectNote + ": " + markupList(directives.noindexStatements()) + ".",
            std::nullopt, FindingEvidence{noindexStartURLEvidence(page, candidate)}));
    }
    return findings;
}

// Looks for pages where a crawler is told noindex and is kept from fetching the page by
// robots.txt. A page gets at most one finding, which covers all crawlers with that conflict.
std::vector<Finding>
SiteAnalyzer::checkNoindexBlockedByRobotsTxt(const std::vector<PageSnapshot>& pages,
                                             const CrawlFacts& facts) const {
    // Without parsed rules there is nothing that could block a crawler, so the pages aren't walked
    // at all.
    if (!hasParsedRobotsRules(facts))
        return {};
    std::vector<Finding> findings;
    for (const PageSnapshot& page : pages) {
        if (!isNoindexPage(page))
            continue;
        const RobotsDirectives directives = noindexEvidenceDirectives(page).directives;
        std::vector<RobotsVerdict> kept;
        std::vector<SearchCrawler> crawlers;
        for (auto& verdict : blockingRobotsVerdicts(facts, page.url)) {
            // Both rules must hit the same crawler. If the noindex addresses one crawler and
            // robots.txt blocks just another, the first can still read the noindex and there is no
            // conflict.
            if (!directives.isNoindex(verdict.crawler))
                continue;
            // The crawler is noted before the verdict is moved on the next line. Both lists thus
            // hold the same crawlers in the same order: `kept` for the text, `crawlers` for the
            // evidence.
            crawlers.push_back(verdict.crawler);
            kept.push_back(std::move(verdict));
        }
        if (kept.empty())
            continue;
        findings.push_back(Finding::make(
            IssueCode::noindexBlockedByRobotsTxt, page.url, "",
            markupList(directives.noindexStatements()) + ", but " + verdictExplanations(kept) +
                ". That crawler can't fetch the page, so it never sees the noindex.",
            std::nullopt, FindingEvidence{noindexBlockedEvidence(page, facts, crawlers)}));
    }
    return findings;
}

// Checks the hreflang alternates of indexable HTML pages against the crawled pages. The finding
// belongs to the page with the annotation and has the alternate's URL as its subject.
std::vector<Finding>
SiteAnalyzer::checkHreflangAlternateNoindex(const std::vector<PageSnapshot>& pages) const {
    // The keys are views into the URLs stored in `pages`, so the vector must not change while the
    // map is in use. If two pages share a URL, the later one is kept.
    std::unordered_map<std::string_view, const PageSnapshot*> byURL;
    for (const PageSnapshot& page : pages)
        byURL[page.url] = &page;

    std::vector<Finding> findings;
    for (const PageSnapshot& source : pages) {
        if (!isIndexableHTMLPage(source))
            continue;
        // Started anew for each source, so an alternate is judged once per page but again for
        // other pages that name it. If two languages point at one URL, the first entry's language
        // is the one reported.
        std::unordered_set<std::string> seen;
        for (const auto& alternate : source.hreflang) {
            auto resolved = source.absoluteURL(alternate.href);
            // References to the page itself are dropped before the insertion. They need no check,
            // because the source has already passed as indexable.
            if (!resolved || *resolved == source.url || *resolved == source.finalURL ||
                !seen.insert(*resolved).second)
                continue;
            // Alternates are matched against the URL a page was requested under, not the one it
            // ended at. An alternate that wasn't crawled is skipped, as its noindex state is
            // unknown.
            const auto found = byURL.find(*resolved);
            if (found == byURL.end() || !isNoindexPage(*found->second))
                continue;
            const PageSnapshot& target = *found->second;
            const RobotsDirectives directives = noindexEvidenceDirectives(target).directives;
            findings.push_back(Finding::make(
                IssueCode::hreflangAlternateNoindex, source.url, *resolved,
                "The hreflang=\"" + alternate.lang + "\" alternate " + *resolved +
                    " is marked noindex for " +
                    std::string(noindexScopeText(directives.noindexScope())) + ".",
                source.wasRendered() ? EvidenceSource::renderedHTML : EvidenceSource::rawHTML,
                FindingEvidence{
                    hreflangAlternateNoindexEvidence(alternate.lang, *resolved, target, source)}));
        }
    }
    return findings;
}

// Collects, for each noindex page, the indexable HTML pages that link to it. Targets are gathered
// first and sources walked second, so a link to a page later in the crawl order is found too.
std::vector<Finding>
SiteAnalyzer::checkNoindexPageLinkedInternally(const std::vector<PageSnapshot>& pages,
                                               const URL& startURL, CrawlScope scope) const {
    // The keys view the URLs held by `pages`. Two fetches of one URL share an entry, and the later
    // noindex one is kept.
    std::unordered_map<std::string_view, const PageSnapshot*> noindexPages;
    for (const PageSnapshot& page : pages) {
        if (isNoindexPage(page))
            noindexPages[page.url] = &page;
    }
    if (noindexPages.empty())
        return {};

    // Ordered by target URL, the order of the findings.
    std::map<std::string_view, std::set<std::string>> linkingPages;
    for (const PageSnapshot& source : pages) {
        if (!isIndexableHTMLPage(source))
            continue;
        for (const auto& link : source.links) {
            // Skips nofollow links, links of a page to itself under either of its URLs, and links
            // whose target isn't a known noindex page. These tests come before the scope check,
            // which therefore runs just for the few links left.
            if (link.nofollow || link.href == source.url || link.href == source.finalURL ||
                !noindexPages.contains(link.href) || link.isEmailProtectionLink())
                continue;
            if (!isInScope(link.href, startURL, scope))
                continue;
            // The key is taken from noindexPages, so it views the target page's own URL. The set
            // stores the source once however many of its links lead there.
            linkingPages[noindexPages.find(link.href)->first].insert(source.url);
        }
    }

    std::vector<Finding> findings;
    findings.reserve(linkingPages.size());
    // at() finds an entry for every URL here, since the keys of linkingPages were taken from
    // noindexPages.
    for (const auto& [url, sources] : linkingPages)
        findings.push_back(noindexLinkedFinding(std::string(url), sources, *noindexPages.at(url)));
    return findings;
}

} // namespace vantorel
