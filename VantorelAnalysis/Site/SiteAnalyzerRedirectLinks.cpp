// Internal links that point at a URL which redirects instead of at the page
// where the redirect ends: one finding per target, with the redirect's own
// problems named.

#include <VantorelAnalysis/Evidence/HTTPEvidence.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/HTTPFacts/RedirectChain.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace vantorel {

namespace {

// The detail names this many linking pages.
constexpr std::int64_t shownLinkingPages = 5;

std::string number(std::int64_t value) {
    return Text::integerText(value);
}

// The redirect's own findings that count as its problems.
const std::set<IssueCode>& redirectProblemCodeSet() {
    // A filter for redirectProblemCodes: a code the page checks report that isn't listed here
    // doesn't turn a link finding into a redirect problem.
    static const std::set<IssueCode> codes{
        IssueCode::redirectLoop,
        IssueCode::redirectTooManyHops,
        IssueCode::redirectBrowserLimit,
        IssueCode::redirectLocationInvalid,
        IssueCode::redirectChainLong,
        IssueCode::redirectHTTPSToHTTP,
        IssueCode::redirectTemporaryNormalization,
    };
    return codes;
}

// A crawled URL redirects when its chain went on: hops and no failure (1xx,
// 2xx, 3xx and 429 pass), or a 3xx without any recorded hop.
bool redirects(const PageSnapshot& page) {
    if (page.redirects.empty())
        return endsOnRedirectStatus(page.statusCode);
    // With hops recorded, the final status decides. 301 then 200 counts as a redirect; 301 then
    // 404, or then 0 for no response, doesn't, since such a link leads to a failure and not to
    // another page.
    return page.statusCode != 0 && (page.statusCode < 400 || page.statusCode == 429);
}

// Gives the words that whereItGoes puts in brackets. The empty text after the switch is reached
// only by a value outside the listed cases.
std::string_view stopReasonText(RedirectStop::Reason reason) {
    switch (reason) {
    case RedirectStop::Reason::loop:
        return "redirect loop";
    case RedirectStop::Reason::hopLimit:
        return "too many hops";
    case RedirectStop::Reason::missingLocation:
        return "no Location header";
    case RedirectStop::Reason::invalidLocation:
        return "invalid Location";
    case RedirectStop::Reason::privateNetwork:
        return "target on a private network, not followed";
    case RedirectStop::Reason::offOrigin:
        return "target off the origin, not followed";
    }
    return "";
}

// "redirects (301, 2 hops) to …" or "redirects without reaching a page (…)".
std::string whereItGoes(const PageSnapshot& target) {
    // Reaching an end takes both a recorded hop and a final status that is no redirect. The status
    // shown is the first hop's, the one a link to this URL meets: 301 then 302 reads "redirects
    // (301, 2 hops)", while a single hop shows just "(301)".
    if (!endsOnRedirectStatus(target.statusCode) && !target.redirects.empty()) {
        const auto hops = static_cast<std::int64_t>(target.redirects.size());
        return "redirects (" + number(target.redirects.front().statusCode) +
               (hops >= 2 ? ", " + number(hops) + " hops" : "") + ") to " + target.finalURL;
    }
    // A chain that stopped without a recorded reason falls back to its last status, such as
    // "stopped at HTTP 302".
    const std::string reason = target.redirectStop
                                   ? std::string(stopReasonText(target.redirectStop->reason))
                                   : "stopped at HTTP " + number(target.statusCode);
    return "redirects without reaching a page (" + reason + ")";
}

// The evidence takes the complete list of linking pages, of which the detail names the first few,
// so linkingPages must be sorted before the call.
std::vector<EvidenceItem> linkedRedirectEvidence(const PageSnapshot& target,
                                                 const std::vector<std::string>& linkingPages,
                                                 std::int64_t linkCount,
                                                 const std::vector<IssueCode>& problemCodes) {
    std::vector<EvidenceItem> items{
        EvidenceItem::make("linking_pages", "Pages linking to this URL", EvidenceRole::observed,
                           EvidenceOrigin::linkGraph, EvidenceValue::urlList(linkingPages)),
        EvidenceItem::make("link_count", "Internal links to this URL", EvidenceRole::measured,
                           EvidenceOrigin::linkGraph, EvidenceValue::integer(linkCount),
                           EvidenceUnit::items),
        HTTPEvidence::targetFinalURLItem(target),
        HTTPEvidence::redirectChainItem(target),
    };
    // Added only when there are problems, the same condition under which linkedRedirectFinding
    // changes the issue code.
    if (!problemCodes.empty()) {
        std::vector<std::string> names;
        for (IssueCode code : problemCodes)
            names.emplace_back(rawValue(code));
        items.push_back(EvidenceItem::make("redirect_problem_codes", "The redirect's own findings",
                                           EvidenceRole::reference, EvidenceOrigin::redirectChain,
                                           EvidenceValue::textList(std::move(names))));
    }
    return items;
}

// Takes the list by value because it sorts it; the caller moves its own list in.
Finding linkedRedirectFinding(const PageSnapshot& target, std::vector<std::string> linkingPages,
                              std::int64_t linkCount, const std::vector<IssueCode>& problemCodes) {
    // Sources arrive ordered by number of redirects, so sorting by URL here makes the named pages
    // and the evidence independent of that order.
    std::sort(linkingPages.begin(), linkingPages.end());
    const auto pageCount = static_cast<std::int64_t>(linkingPages.size());
    // Links and pages are counted separately, and the verb follows the links: "3 internal links on
    // 2 pages point", but "1 internal link on 1 page points".
    std::string detail =
        number(linkCount) + " internal link" + (linkCount == 1 ? "" : "s") + " on " +
        number(pageCount) + " page" + (pageCount == 1 ? "" : "s") + " point" +
        (linkCount == 1 ? "s" : "") + " to this URL, which " + whereItGoes(target) +
        ". Linking pages: " + Text::joinedWithRest(linkingPages, shownLinkingPages) + ".";
    // One finding per target either way: a redirect with problems of its own replaces the plain
    // code instead of adding a second finding.
    IssueCode code = IssueCode::internalLinkToRedirect;
    if (!problemCodes.empty()) {
        code = IssueCode::internalLinkToRedirectProblem;
        std::string names;
        for (IssueCode problem : problemCodes) {
            if (!names.empty())
                names += ", ";
            names += std::string(rawValue(problem)) + " (" + descriptor(problem).title + ")";
        }
        detail += " The redirect has its own finding: " + names + ".";
    }
    return Finding::make(
        code, target.url, "", std::move(detail), std::nullopt,
        FindingEvidence{linkedRedirectEvidence(target, linkingPages, linkCount, problemCodes)});
}

} // namespace

// Runs the page analyzer's redirect checks on the target again and keeps the codes of
// redirectProblemCodeSet, so it doesn't depend on findings made elsewhere or on the order in which
// checks run.
std::vector<IssueCode> SiteAnalyzer::redirectProblemCodes(const PageSnapshot& target) const {
    std::vector<Finding> findings = pageAnalyzer.checkRedirectChain(target);
    // checkRedirectStop is asked only when the chain ended on a redirect status, since it returns
    // a finding outright and not an optional one.
    if (endsOnRedirectStatus(target.statusCode))
        findings.push_back(pageAnalyzer.checkRedirectStop(target));
    std::set<IssueCode> codes;
    for (const Finding& finding : findings) {
        if (redirectProblemCodeSet().contains(finding.code))
            codes.insert(finding.code);
    }
    std::vector<IssueCode> sorted(codes.begin(), codes.end());
    // The set removed duplicates but is ordered by enum value. Sorting by raw value keeps the
    // output the same if the enum's cases are rearranged.
    std::sort(sorted.begin(), sorted.end(),
              [](IssueCode a, IssueCode b) { return rawValue(a) < rawValue(b); });
    return sorted;
}

// Works in three steps: index the crawled pages by URL, count the links to redirecting ones over
// one representative fetch per final URL, then build the findings in URL order. Targets that
// weren't crawled can't be judged and are skipped.
std::vector<Finding>
SiteAnalyzer::checkInternalLinksToRedirects(const std::vector<PageSnapshot>& pages,
                                            const URL& startURL, CrawlScope scope) const {
    // Keys are views into `pages`, as are those of the maps below, so the pages must stay
    // unchanged throughout. For a URL crawled twice, the later page is used.
    std::unordered_map<std::string_view, const PageSnapshot*> pagesByURL;
    for (const PageSnapshot& page : pages)
        pagesByURL.insert_or_assign(page.url, &page);

    // The fetch with the fewest redirects, then the smaller URL, stands for
    // its final URL.
    std::vector<const PageSnapshot*> sources;
    sources.reserve(pages.size());
    for (const PageSnapshot& page : pages)
        sources.push_back(&page);
    // If /old redirects to /new and /new was also fetched directly, both hold the same final page.
    // The direct fetch has no redirects, sorts first and has its links counted; the other is
    // skipped below, so no link is counted twice.
    std::stable_sort(sources.begin(), sources.end(),
                     [](const PageSnapshot* a, const PageSnapshot* b) {
                         if (a->redirects.size() != b->redirects.size())
                             return a->redirects.size() < b->redirects.size();
                         return a->url < b->url;
                     });

    std::unordered_map<std::string_view, std::int64_t> linkCounts;
    std::unordered_map<std::string_view, std::vector<std::string>> linkingPages;
    std::unordered_set<std::string_view> seenFinalURLs;
    // Whether a redirecting href lies in the crawl, worked out once per href.
    std::unordered_map<std::string_view, bool> inScope;
    for (const PageSnapshot* page : sources) {
        // Must come before the final URL is marked as seen, or a failed or non-HTML fetch could
        // take the place of a usable one with the same final URL.
        if (!page->isSuccess() || !page->isHTML())
            continue;
        if (!seenFinalURLs.insert(page->finalURL).second)
            continue;
        // Targets already credited to this page, so that a page with repeated links is listed once
        // per target.
        std::unordered_set<std::string_view> targets;
        for (const auto& link : page->links) {
            // A link to the page's own requested or final URL isn't reported, even if the
            // requested one redirects.
            if (link.href == page->url || link.href == page->finalURL)
                continue;
            const auto target = pagesByURL.find(link.href);
            if (target == pagesByURL.end() || !redirects(*target->second))
                continue;
            // The false is a placeholder that is overwritten when the href is new. Later links
            // with the same href reuse the stored answer and skip the scope check.
            auto [known, isNew] = inScope.try_emplace(link.href, false);
            if (isNew)
                known->second =
                    !link.isEmailProtectionLink() && isInScope(link.href, startURL, scope);
            if (!known->second)
                continue;
            // Counts every link, while the list below takes the page once: three links to /old on
            // one page give a link count of 3 and one linking page.
            ++linkCounts[link.href];
            if (targets.insert(link.href).second)
                linkingPages[link.href].push_back(page->finalURL);
        }
    }

    // The hash map has no fixed order, so the targets are sorted to give the findings a stable
    // one.
    std::vector<std::string_view> targets;
    targets.reserve(linkingPages.size());
    for (const auto& entry : linkingPages)
        targets.push_back(entry.first);
    std::sort(targets.begin(), targets.end());

    std::vector<Finding> findings;
    findings.reserve(targets.size());
    for (std::string_view url : targets) {
        const PageSnapshot& target = *pagesByURL.at(url);
        // Each target occurs once, so its list can be moved out. linkCounts has the same keys as
        // linkingPages, because a link that adds a page has first raised the count.
        findings.push_back(linkedRedirectFinding(target, std::move(linkingPages[url]),
                                                 linkCounts.at(url), redirectProblemCodes(target)));
    }
    return findings;
}

} // namespace vantorel
