// The robots.txt verdict checks: what Googlebot or Bingbot may not fetch of
// what the site needs crawled (the start URL, URLs its pages point at, the
// resources a page loads while rendering), and URLs the two crawlers get
// different answers for.

#include <VantorelAnalysis/Evidence/CanonicalEvidence.h>
#include <VantorelAnalysis/Evidence/RobotsVerdictEvidence.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/PageFacts/CloudflareEmailProtection.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vantorel {

namespace {

EvidenceItem observed(std::string key, std::string label, EvidenceOrigin origin,
                      EvidenceValue value) {
    return EvidenceItem::make(std::move(key), std::move(label), EvidenceRole::observed, origin,
                              std::move(value));
}

// The label has to match the flag: the linked-URL check passes true and names Vantorel, Googlebot
// and Bingbot, while the render check passes false and names only the two search crawlers. Change
// one and the other must follow.
EvidenceItem verdictRecordsItem(std::string label, const CrawlFacts& facts, std::string_view url,
                                bool includingCanonical) {
    return observed("robots_verdicts", std::move(label), EvidenceOrigin::robotsTxt,
                    EvidenceValue::records(robotsVerdictRecords(facts, url, includingCanonical)));
}

bool isHTMLPage(const PageSnapshot& page) {
    return page.isSuccess() && page.isHTML();
}

// Whether a link is one the checks follow: not to the e-mail protection
// path, a URL, inside the crawl. Decided once per href text, since most
// links of a site repeat the same few hundred targets.
class InternalTargets {
public:
    // The start URL is kept by reference, so it must outlive this object. Both checks that build
    // one do so on the stack from their own parameter.
    InternalTargets(const URL& startURL, CrawlScope scope)
        : m_startURL(startURL)
        , m_scope(scope) {}

    // The answer is stored under the href text alone, so a later link with the same href gets the
    // first link's answer without being parsed again.
    bool contains(const PageSnapshot::Link& link) {
        const auto found = m_decided.find(link.href);
        if (found != m_decided.end())
            return found->second;
        // A protected e-mail link and an href that doesn't parse both end up as an empty optional,
        // and so both count as not internal.
        const auto target =
            link.isEmailProtectionLink() ? std::nullopt : URL::parseLenient(link.href);
        // The namespace must be spelled out here: inside the class a plain contains would find the
        // member function, which hides the free one.
        const bool internal = target && vantorel::contains(m_scope, *target, m_startURL);
        m_decided.emplace(link.href, internal);
        return internal;
    }

private:
    const URL& m_startURL;
    CrawlScope m_scope;
    // The keys are views into the href strings of the page snapshots, so the pages must stay alive
    // and unchanged while this object is in use.
    std::unordered_map<std::string_view, bool> m_decided;
};

// The blocking verdicts of each URL, worked out once: a URL that many pages
// point at is judged only the first time.
class BlockingVerdicts {
public:
    explicit BlockingVerdicts(const CrawlFacts& facts)
        : m_facts(facts) {}

    // An empty result is stored too, so a URL nobody blocks is also judged only once. The returned
    // reference stays valid while other URLs are added, because growing an unordered_map doesn't
    // move its elements.
    const std::vector<RobotsVerdict>& of(const std::string& url) {
        const auto found = m_verdicts.find(url);
        if (found != m_verdicts.end())
            return found->second;
        return m_verdicts.emplace(url, blockingRobotsVerdicts(m_facts, url)).first->second;
    }

private:
    const CrawlFacts& m_facts;
    std::unordered_map<std::string, std::vector<RobotsVerdict>> m_verdicts;
};

// --- What points at a blocked URL ---------------------------------------------------

enum class FetchState { fetchedNoindex, fetched, blockedByRobotsTxt, notFetched };

// Short fixed values for the evidence item; fetchStateSentence words the same state for the
// finding's text. A new state needs a case in both, or it falls through to the empty string after
// the switch.
std::string_view fetchStateValue(FetchState state) {
    switch (state) {
    case FetchState::fetchedNoindex:
        return "fetched_noindex";
    case FetchState::fetched:
        return "fetched";
    case FetchState::blockedByRobotsTxt:
        return "blocked_by_robots_txt";
    case FetchState::notFetched:
        return "not_fetched";
    }
    return {};
}

std::string_view fetchStateSentence(FetchState state) {
    switch (state) {
    case FetchState::fetchedNoindex:
        return "Vantorel fetched it with its own user agent and found noindex, which a crawler "
               "that may not fetch the page can't see.";
    case FetchState::fetched:
        return "Vantorel fetched it with its own user agent; a crawler that may not fetch the "
               "page can't read its content or robots meta tags.";
    case FetchState::blockedByRobotsTxt:
        return "Vantorel didn't fetch it either, so its content and robots meta tags weren't "
               "inspected.";
    case FetchState::notFetched:
        return "Vantorel didn't fetch it (scope or page limit), so its content and robots meta "
               "tags weren't inspected.";
    }
    return {};
}

// A std::set already iterates in ascending order without duplicates, so copying it is enough to
// give the same list on each run.
std::vector<std::string> sortedList(const std::set<std::string>& urls) {
    return {urls.begin(), urls.end()};
}

} // namespace

// Shortens the list for use inside a sentence. The evidence items of the same finding take the
// full list from sortedList instead.
std::string SiteAnalyzer::exampleList(const std::set<std::string>& urls) {
    return Text::joinedWithRest(sortedList(urls), 3);
}

// Gives the site root first, then the start URL itself. A start URL at /shop/ gives two
// candidates, one at the root gives one, and a URL that can't be resolved or normalized is left
// out.
std::vector<std::string> SiteAnalyzer::startURLCandidates(const URL& startURL) {
    std::vector<std::string> candidates;
    if (const auto root = SiteURL::resolve("/", startURL)) {
        if (auto normalized = SiteURL::normalizedString(*root))
            candidates.push_back(std::move(*normalized));
    }
    if (auto start = SiteURL::normalizedString(startURL)) {
        // Both strings are normalized before they are compared; without this test a crawl started
        // at the root would report each blocked crawler twice.
        if (std::find(candidates.begin(), candidates.end(), *start) == candidates.end())
            candidates.push_back(std::move(*start));
    }
    return candidates;
}

// Makes one finding for each pair of candidate and blocking verdict, told apart by the crawler's
// name. Unlike the other checks here it doesn't ask for parsed rules first, so a blocking verdict
// that exists without them is still reported.
std::vector<Finding> SiteAnalyzer::checkRobotsStartURL(const CrawlFacts& facts,
                                                       const URL& startURL) const {
    const std::vector<std::string> candidates = startURLCandidates(startURL);
    std::vector<Finding> findings;
    for (const auto& candidate : candidates) {
        for (const auto& verdict : blockingRobotsVerdicts(facts, candidate)) {
            findings.push_back(Finding::make(
                IssueCode::robotsStartURLBlocked, candidate, std::string(rawValue(verdict.crawler)),
                verdict.explanation() + " in " + verdict.robotsURL + ".", std::nullopt,
                FindingEvidence{
                    {observed("robots_verdict", "robots.txt verdict", EvidenceOrigin::robotsTxt,
                              EvidenceValue::records({evidenceRecord(verdict)}))}}));
        }
    }
    return findings;
}

// Works in two passes: the first collects, for each blocked URL, the pages that link to it, name
// it as canonical or list it as an alternate; the second turns each collected URL into one finding
// with all its reasons.
std::vector<Finding>
SiteAnalyzer::checkRobotsBlockedURLsLinked(const CrawlFacts& facts,
                                           const std::vector<PageSnapshot>& pages,
                                           const URL& startURL, CrawlScope scope) const {
    if (!hasParsedRobotsRules(facts))
        return {};

    // Only URLs that robots.txt blocks get a reference entry: the verdict of
    // each URL is looked up once, and the rest need no page lists.
    BlockingVerdicts verdicts(facts);
    InternalTargets internal(startURL, scope);
    std::unordered_map<std::string, References> references;
    // Returns null for a URL no crawler is kept from, so callers must test the pointer. Otherwise
    // it creates the entry on first use, and the caller inserts into it at once, so no entry stays
    // without a referring page.
    const auto entry = [&](const std::string& url) -> References* {
        if (verdicts.of(url).empty())
            return nullptr;
        return &references[url];
    };
    for (const PageSnapshot& page : pages) {
        if (!isHTMLPage(page))
            continue;
        // A page that links to itself or names itself as canonical doesn't count as a reference,
        // whether it uses the requested URL or the one reached in the end.
        const auto isSelf = [&](const std::string& url) {
            return url == page.url || url == page.finalURL;
        };
        for (const auto& link : page.links) {
            // The scope test applies to links only. Canonical and hreflang targets below are
            // looked up wherever they point.
            if (isSelf(link.href) || !internal.contains(link))
                continue;
            // The referring pages are kept in a set, so a page that links to the same URL five
            // times is counted once.
            if (References* found = entry(link.href))
                found->links.insert(page.url);
        }
        for (const auto& target : page.canonicalTargets()) {
            if (isSelf(target))
                continue;
            if (References* found = entry(target))
                found->canonicalOf.insert(page.url);
        }
        for (const auto& alternate : page.hreflang) {
            // An alternate's href may be relative, so it is resolved against the page first; one
            // that can't be resolved is skipped.
            const auto target = page.absoluteURL(alternate.href);
            if (!target || isSelf(*target))
                continue;
            if (References* found = entry(*target))
                found->hreflangOf.insert(page.url);
        }
    }

    // Holds views and pointers into the pages, which stay untouched for the rest of the function.
    // If two snapshots share a URL, the later one wins.
    std::unordered_map<std::string_view, const PageSnapshot*> pagesByURL;
    for (const PageSnapshot& page : pages)
        pagesByURL[page.url] = &page;
    const std::unordered_set<std::string_view> blocked(facts.blockedByRobots.begin(),
                                                       facts.blockedByRobots.end());

    // These point at the keys of the references map, so nothing may be erased from it from here
    // on.
    std::vector<const std::string*> urls;
    urls.reserve(references.size());
    for (const auto& [url, unused] : references)
        urls.push_back(&url);
    // The map's order depends on hashing; sorting by the text keeps the findings in the same order
    // from run to run.
    std::sort(urls.begin(), urls.end(),
              [](const std::string* a, const std::string* b) { return *a < *b; });

    std::vector<Finding> findings;
    for (const std::string* url : urls) {
        // Links to the protection path were dropped earlier, but canonical and hreflang targets
        // never went through that test, so it is made again here.
        const auto parsed = URL::parseLenient(*url);
        if (parsed && CloudflareEmailProtection::isProtectedLinkURL(*parsed))
            continue;
        const References& pointing = references.at(*url);

        // At least one reason is always added, since an entry exists only once a page was put in
        // one of its sets. Two linking pages and one canonical give "Linked from 2 pages (...);
        // named as canonical by ...".
        std::vector<std::string> reasons;
        if (!pointing.links.empty()) {
            const auto count = static_cast<std::int64_t>(pointing.links.size());
            reasons.push_back("Linked from " + Text::countedText(count, "page", "pages") + " (" +
                              exampleList(pointing.links) + ")");
        }
        if (!pointing.canonicalOf.empty())
            reasons.push_back("named as canonical by " + exampleList(pointing.canonicalOf));
        if (!pointing.hreflangOf.empty())
            reasons.push_back("listed as an hreflang alternate by " +
                              exampleList(pointing.hreflangOf));

        // A snapshot takes precedence over the blocked list. A URL can be closed to Googlebot and
        // still have been fetched, because Vantorel's own verdict is separate.
        FetchState state = FetchState::notFetched;
        if (const auto found = pagesByURL.find(*url); found != pagesByURL.end()) {
            const PageSnapshot& page = *found->second;
            state = page.isHTML() && page.isNoindexInAnyVersion() ? FetchState::fetchedNoindex
                                                                  : FetchState::fetched;
        } else if (blocked.contains(*url)) {
            state = FetchState::blockedByRobotsTxt;
        }

        std::string detail = joinedText(reasons, "; ") + ". " +
                             verdictExplanations(verdicts.of(*url)) + ". " +
                             std::string(fetchStateSentence(state));
        std::vector<EvidenceItem> evidence;
        // The three lists are added even when empty, so each finding of this kind carries the same
        // evidence keys.
        evidence.push_back(observed("linking_pages", "Pages linking to it",
                                    EvidenceOrigin::linkGraph,
                                    EvidenceValue::urlList(sortedList(pointing.links))));
        evidence.push_back(observed("canonical_of", "Pages naming it as canonical",
                                    EvidenceOrigin::linkGraph,
                                    EvidenceValue::urlList(sortedList(pointing.canonicalOf))));
        evidence.push_back(observed("hreflang_of", "Pages listing it as an hreflang alternate",
                                    EvidenceOrigin::linkGraph,
                                    EvidenceValue::urlList(sortedList(pointing.hreflangOf))));
        evidence.push_back(verdictRecordsItem("robots.txt verdicts (Vantorel, Googlebot, Bingbot)",
                                              facts, *url, true));
        evidence.push_back(observed("fetched", "What Vantorel fetched", EvidenceOrigin::linkGraph,
                                    EvidenceValue::text(std::string(fetchStateValue(state)))));
        findings.push_back(Finding::make(IssueCode::robotsBlockedURLLinked, *url, "",
                                         std::move(detail), std::nullopt,
                                         FindingEvidence{std::move(evidence)}));
    }
    return findings;
}

// Findings are made per page and resource: a blocked script loaded by ten pages gives ten
// findings, but its verdict is worked out once, as the cache spans all pages.
std::vector<Finding>
SiteAnalyzer::checkRobotsRenderResources(const CrawlFacts& facts,
                                         const std::vector<PageSnapshot>& pages) const {
    if (!hasParsedRobotsRules(facts))
        return {};
    BlockingVerdicts verdicts(facts);
    std::vector<Finding> findings;
    for (const PageSnapshot& page : pages) {
        // A page without a resource list is skipped; one with an empty list simply yields nothing.
        if (!page.renderResources)
            continue;
        for (const RenderResource& resource : *page.renderResources) {
            using Kind = RenderResource::Kind;
            // Only scripts, stylesheets and fetches are judged; other kinds of resource are passed
            // over even when blocked.
            if (resource.kind != Kind::script && resource.kind != Kind::stylesheet &&
                resource.kind != Kind::fetch)
                continue;
            const auto& blocking = verdicts.of(resource.url);
            if (blocking.empty())
                continue;
            const std::string kind(rawValue(resource.kind));
            std::vector<EvidenceItem> evidence;
            evidence.push_back(observed("resource_url", "Resource loaded while rendering",
                                        EvidenceOrigin::renderedHTML,
                                        EvidenceValue::url(resource.url)));
            evidence.push_back(observed("resource_kind", "Resource kind",
                                        EvidenceOrigin::renderedHTML, EvidenceValue::text(kind)));
            evidence.push_back(verdictRecordsItem("robots.txt verdicts (Googlebot, Bingbot)", facts,
                                                  resource.url, false));
            findings.push_back(
                Finding::make(IssueCode::robotsBlocksRenderResource, page.url, resource.url,
                              "The " + kind + " " + resource.url + " was loaded while rendering. " +
                                  verdictExplanations(blocking) + ".",
                              EvidenceSource::renderedHTML, FindingEvidence{std::move(evidence)}));
        }
    }
    return findings;
}

std::vector<Finding>
SiteAnalyzer::checkRobotsCrawlerVerdicts(const CrawlFacts& facts,
                                         const std::vector<PageSnapshot>& pages,
                                         const URL& startURL, CrawlScope scope) const {
    // Without parsed rules both crawlers are allowed alike, or both stopped.
    if (!hasParsedRobotsRules(facts))
        return {};

    InternalTargets internal(startURL, scope);
    // The set and the list hold views into the pages and the crawl facts. The text is copied only
    // when a finding is made, so neither source may change before then.
    std::unordered_set<std::string_view> seen;
    std::vector<std::string_view> urls;
    // The set decides whether a URL is new and the vector keeps it for sorting, so a URL that was
    // crawled and is also linked from many pages is compared once.
    const auto add = [&](std::string_view url) {
        if (seen.insert(url).second)
            urls.push_back(url);
    };
    // Page URLs are added whatever the response was, while links are taken only from successful
    // HTML pages.
    for (const PageSnapshot& page : pages)
        add(page.url);
    for (const auto& url : facts.blockedByRobots)
        add(url);
    for (const PageSnapshot& page : pages) {
        if (!isHTMLPage(page))
            continue;
        for (const auto& link : page.links) {
            if (internal.contains(link))
                add(link.href);
        }
    }
    std::sort(urls.begin(), urls.end());

    std::vector<Finding> findings;
    for (const std::string_view url : urls) {
        const auto googlebot = facts.robotsVerdict(url, SearchCrawler::googlebot);
        const auto bingbot = facts.robotsVerdict(url, SearchCrawler::bingbot);
        // Goes on only when both verdicts exist, neither is marked unreachable and exactly one
        // crawler is allowed. If both are refused they agree, and that is no difference to report.
        if (!googlebot || !bingbot || googlebot->allowed == bingbot->allowed ||
            googlebot->unreachable || bingbot->unreachable)
            continue;
        const auto parsed = URL::parseLenient(url);
        // When one crawler is shut out of everything, each URL the other may fetch would differ
        // for that same reason: 500 such URLs would give 500 findings. A URL that doesn't parse
        // can't be tested and is still reported.
        if (parsed && (disallowsEverything(facts, *parsed, SearchCrawler::googlebot) ||
                       disallowsEverything(facts, *parsed, SearchCrawler::bingbot)))
            continue;
        std::vector<EvidenceItem> evidence;
        evidence.push_back(observed("googlebot_verdict", "Googlebot's verdict",
                                    EvidenceOrigin::robotsTxt,
                                    EvidenceValue::records({evidenceRecord(*googlebot)})));
        evidence.push_back(observed("bingbot_verdict", "Bingbot's verdict",
                                    EvidenceOrigin::robotsTxt,
                                    EvidenceValue::records({evidenceRecord(*bingbot)})));
        findings.push_back(
            Finding::make(IssueCode::robotsCrawlerVerdictsDiffer, std::string(url), "",
                          googlebot->explanation() + "; " + bingbot->explanation() + ".",
                          std::nullopt, FindingEvidence{std::move(evidence)}));
    }
    return findings;
}

} // namespace vantorel
