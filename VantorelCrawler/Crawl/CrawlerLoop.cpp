// The crawl itself: robots.txt of the start origin, the sitemap phase, a
// first-in-first-out frontier worked by a bounded group of concurrent
// visits, the stop reason, the phases after the pages and the result.
//
// The frontier, the seen set and the lists are touched only by the crawl's
// own thread, between waits for the next finished visit; visits share only
// the robots.txt cache and the rate limiter, both guarded objects. Each visit
// also reads its page's links into frontier candidates (parsed, normalised,
// in scope), so the crawl's thread only de-duplicates and queues them.

#include <VantorelCore/Page/HreflangTargets.h>
#include <VantorelCore/PageFacts/CloudflareEmailProtection.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Support/BoundedTaskGroup.h>
#include <VantorelCrawler/Crawl/CrawlURLs.h>
#include <VantorelCrawler/Crawl/Crawler.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <unordered_set>

namespace vantorel {

namespace {

// More fetch threads than this buy nothing but memory; the settings allow 16.
constexpr std::int64_t maxFetchThreads = 64;

// A URL as the frontier takes it: its normal form, parsed, and in scope.
struct FrontierCandidate {
    std::string key;
    URL url;
};

// What the frontier would take of a URL, decided without its state: nothing
// when the URL has no normal form or lies outside the scope.
std::optional<FrontierCandidate> frontierCandidate(const URL& candidate, CrawlScope scope,
                                                   const URL& startURL) {
    std::optional<std::string> key = SiteURL::normalizedString(candidate);
    if (!key)
        return std::nullopt;
    std::optional<URL> url = URL::parse(*key);
    if (!url || !contains(scope, *url, startURL))
        return std::nullopt;
    return FrontierCandidate{std::move(*key), std::move(*url)};
}

std::optional<FrontierCandidate> frontierCandidate(std::string_view text, CrawlScope scope,
                                                   const URL& startURL) {
    if (auto url = URL::parse(text))
        return frontierCandidate(*url, scope, startURL);
    return std::nullopt;
}

// The state of the page loop that the crawl's thread owns.
class Frontier {
public:
    explicit Frontier(std::int64_t maxQueuedURLs)
        : m_maxQueuedURLs(maxQueuedURLs) {}

    // The URL joins the frontier unless it was seen before or the frontier
    // is full.
    void offer(FrontierCandidate candidate) {
        if (m_seen.contains(candidate.key))
            return;
        if (static_cast<std::int64_t>(m_urls.size()) >= m_maxQueuedURLs) {
            m_overflowed = true;
            return;
        }
        m_seen.insert(std::move(candidate.key));
        m_urls.push_back(std::move(candidate.url));
    }

    void offer(std::optional<FrontierCandidate> candidate) {
        if (candidate)
            offer(std::move(*candidate));
    }

    bool hasUnstarted() const { return m_readIndex < m_urls.size(); }
    const URL& takeNext() { return m_urls[m_readIndex++]; }
    std::int64_t discovered() const { return static_cast<std::int64_t>(m_seen.size()); }
    bool overflowed() const { return m_overflowed; }

private:
    std::int64_t m_maxQueuedURLs;
    std::vector<URL> m_urls; // append-only, in acceptance order
    std::size_t m_readIndex = 0;
    std::unordered_set<std::string> m_seen;
    bool m_overflowed = false;
};

// A finished visit with the frontier candidates of its page, in the order
// the frontier is offered them.
struct FinishedVisit {
    PageOutcome outcome;
    std::vector<FrontierCandidate> candidates;
};

// Finished visits, in the order they finish.
class FinishedVisits {
public:
    void push(FinishedVisit visit) {
        {
            std::lock_guard lock(m_mutex);
            m_visits.push_back(std::move(visit));
        }
        m_changed.notify_one();
    }

    FinishedVisit next() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_visits.empty(); });
        FinishedVisit visit = std::move(m_visits.front());
        m_visits.pop_front();
        return visit;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<FinishedVisit> m_visits;
};

bool contributesCandidates(const PageSnapshot& page, CrawlScope scope, const URL& startURL) {
    if (!page.isSuccess())
        return false;
    if (page.contentType != "text/html" && page.contentType != "application/xhtml+xml")
        return false;
    const std::optional<URL> finalURL = URL::parse(page.finalURL);
    return finalURL && contains(scope, *finalURL, startURL);
}

// The page's links, then its canonical targets, then (when they are queued)
// its hreflang targets, as candidates.
std::vector<FrontierCandidate> pageCandidates(const PageOutcome& outcome,
                                              const CrawlConfiguration& configuration,
                                              const URL& startURL) {
    std::vector<FrontierCandidate> candidates;
    const PageSnapshot* snapshot = outcome.snapshot();
    const CrawlScope scope = configuration.scope;
    if (!snapshot || !contributesCandidates(*snapshot, scope, startURL))
        return candidates;
    const auto add = [&](std::string_view text) {
        if (auto candidate = frontierCandidate(text, scope, startURL))
            candidates.push_back(std::move(*candidate));
    };
    candidates.reserve(snapshot->links.size());
    for (const auto& link : snapshot->links) {
        if (!link.isEmailProtectionLink())
            add(link.href);
    }
    for (const auto& target : snapshot->allCanonicalTargets())
        add(target);
    if (configuration.queueHreflangTargets) {
        for (const auto& target : HreflangValue::targetURLs(*snapshot))
            add(target);
    }
    return candidates;
}

// Progress only informs the caller: an observer that throws must not end the
// crawl. (The resource phase guards its own calls.)
void reportProgress(const CrawlProgressCallback& progress, const CrawlProgress& value) noexcept {
    if (!progress)
        return;
    try {
        progress(value);
    } catch (...) {
    }
}

} // namespace

CrawlResult Crawler::crawl(const URL& givenStartURL, const CrawlProgressCallback& progress,
                           std::stop_token stop) const {
    // The start URL in the form the frontier holds it: its origin key is then
    // the one every visit of the start origin looks up (a written default
    // port would make a second origin of it), and no user name or password
    // is requested or recorded by any phase.
    const URL startURL =
        URL::parse(urlKey(givenStartURL)).value_or(givenStartURL.withoutCredentials());
    const FetchContext context{std::make_shared<RateLimiter>(configuration.rateLimit), stop};
    const bool startHostIsPrivate = SiteURL::isPrivateOrLocalHost(startURL.host().value_or(""));
    const std::string startOriginKey = originKey(startURL);
    const auto width = static_cast<std::size_t>(
        std::clamp<std::int64_t>(configuration.concurrency, 1, maxFetchThreads));
    RobotsCache robotsCache;
    CrawlResult result;
    CrawlFacts& facts = result.facts;

    std::optional<RobotsTxt> startRobotsRules;
    if (configuration.respectRobotsTxt) {
        RobotsFetch robots = fetchRobotsTxt(startURL, startHostIsPrivate, false, context);
        // A stop while robots.txt loads is the user's, not the site's: the
        // file was not checked, so the facts hold none, as with the check off.
        if (robots.cancelled) {
            result.stopReason = CrawlResult::StopReason::cancelled;
            return result;
        }
        facts.robotsTxt = robots.fact;
        if (robots.fact.outcome == RobotsTxtFact::Outcome::unreachable) {
            result.stopReason = stop.stop_requested() ? CrawlResult::StopReason::cancelled
                                                      : CrawlResult::StopReason::blockedByRobotsTxt;
            return result;
        }
        startRobotsRules = robots.rules;
        robotsCache.insert({.rules = std::move(robots.rules), .fact = std::move(robots.fact)},
                           startOriginKey);
    }

    if (configuration.readSitemaps) {
        static const std::vector<std::string> noSitemaps;
        SitemapPhase sitemaps =
            fetchSitemaps(startURL, startRobotsRules ? startRobotsRules->sitemaps : noSitemaps,
                          startHostIsPrivate, context);
        facts.sitemaps = std::move(sitemaps.facts);
        if (sitemaps.unreadCount >= 1) {
            facts.unreadSitemaps = std::move(sitemaps.unread);
            facts.unreadSitemapCount = sitemaps.unreadCount;
        }
    }

    // The start URL goes first, also when robots.txt disallows it: the
    // verdict comes at the visit.
    Frontier frontier(configuration.maxQueuedURLs);
    frontier.offer(frontierCandidate(startURL, configuration.scope, startURL));
    for (const auto& sitemap : facts.sitemaps) {
        for (const auto& listed : sitemap.urls) {
            const std::optional<URL> url = URL::parse(listed);
            if (url && !CloudflareEmailProtection::isProtectedLinkURL(*url))
                frontier.offer(frontierCandidate(*url, configuration.scope, startURL));
        }
    }

    std::vector<PageSnapshot> pages;
    std::set<std::string> blocked;
    {
        FinishedVisits finished;
        BoundedTaskGroup group(width, stop);
        std::int64_t inFlight = 0;

        auto startVisits = [&] {
            while (static_cast<std::size_t>(inFlight) < width && frontier.hasUnstarted() &&
                   static_cast<std::int64_t>(pages.size()) + inFlight < configuration.maxPages &&
                   !stop.stop_requested()) {
                const URL url = frontier.takeNext();
                // The loop bounds its visits itself, so a visit that has
                // reported is taken for done even before its worker is free.
                const bool started = group.post([&, url](std::stop_token) {
                    FinishedVisit finishedVisit;
                    try {
                        finishedVisit.outcome =
                            visit(url, robotsCache, startHostIsPrivate, context);
                        finishedVisit.candidates =
                            pageCandidates(finishedVisit.outcome, configuration, startURL);
                    } catch (...) {
                        // A visit never throws; should it, the page still ends.
                        PageSnapshot failed{.url = urlKey(url), .finalURL = urlKey(url)};
                        failed.fetchError = Error::unexpectedText;
                        finishedVisit = {PageOutcome::page(std::move(failed)), {}};
                    }
                    finished.push(std::move(finishedVisit));
                });
                if (!started)
                    return;
                ++inFlight;
            }
        };

        startVisits();
        while (inFlight > 0) {
            FinishedVisit finishedVisit = finished.next();
            --inFlight;
            PageOutcome& outcome = finishedVisit.outcome;
            if (const auto* blockedURL = std::get_if<PageOutcome::Blocked>(&outcome.value)) {
                blocked.insert(blockedURL->url);
            } else if (auto* page = std::get_if<PageOutcome::Page>(&outcome.value)) {
                const PageSnapshot& snapshot = pages.emplace_back(std::move(page->snapshot));
                for (auto& candidate : finishedVisit.candidates)
                    frontier.offer(std::move(candidate));
                reportProgress(progress,
                               CrawlProgress{.discovered = frontier.discovered(),
                                             .fetched = static_cast<std::int64_t>(pages.size()),
                                             .currentURL = snapshot.url});
            }
            startVisits();
        }
    }

    if (stop.stop_requested())
        result.stopReason = CrawlResult::StopReason::cancelled;
    else if (frontier.hasUnstarted() || frontier.overflowed())
        result.stopReason = CrawlResult::StopReason::pageLimitReached;
    else
        result.stopReason = CrawlResult::StopReason::completed;

    facts.blockedByRobots.assign(blocked.begin(), blocked.end());
    if (configuration.queueHreflangTargets)
        facts.hreflangCluster = true;

    const CrawlProgress frozenProgress{.discovered = frontier.discovered(),
                                       .fetched = static_cast<std::int64_t>(pages.size())};
    runPostCrawlPhases(pages, startURL, startRobotsRules ? &*startRobotsRules : nullptr,
                       robotsCache, startHostIsPrivate, frozenProgress, progress, facts, context);
    if (stop.stop_requested())
        result.stopReason = CrawlResult::StopReason::cancelled;

    std::vector<RobotsTxtFact> additional;
    for (auto& [key, fact] : robotsCache.allResults()) {
        if (key != startOriginKey)
            additional.push_back(std::move(fact));
    }
    if (!additional.empty()) {
        std::stable_sort(
            additional.begin(), additional.end(),
            [](const RobotsTxtFact& a, const RobotsTxtFact& b) { return a.url < b.url; });
        facts.additionalRobotsTxt = std::move(additional);
    }

    // The list grew by doubling and is kept through analysis and save.
    pages.shrink_to_fit();
    std::stable_sort(pages.begin(), pages.end(),
                     [](const PageSnapshot& a, const PageSnapshot& b) { return a.url < b.url; });
    result.pages = std::move(pages);
    return result;
}

void Crawler::runPostCrawlPhases(const std::vector<PageSnapshot>& pages, const URL& startURL,
                                 const RobotsTxt* startRobotsRules, RobotsCache& robotsCache,
                                 bool startHostIsPrivate, const CrawlProgress& frozenProgress,
                                 const CrawlProgressCallback& progress, CrawlFacts& facts,
                                 const FetchContext& context) const {
    const std::stop_token& stop = context.stop;
    const bool anyAnswer = std::any_of(
        pages.begin(), pages.end(), [](const PageSnapshot& page) { return page.statusCode > 0; });
    if (configuration.checkAgentDiscovery && !stop.stop_requested() && anyAnswer) {
        AgentDiscoveryFacts discovery =
            checkAgentDiscovery(startURL, startRobotsRules, startHostIsPrivate, context);
        if (!stop.stop_requested())
            facts.agentDiscovery = std::move(discovery);
    }

    if (configuration.probeMissingPages && !stop.stop_requested()) {
        auto probes = probeMissingPages(pages, startURL, robotsCache, startHostIsPrivate, context);
        if (probes && !stop.stop_requested())
            facts.missingPageProbes = std::move(*probes);
    }

    // Runs also after a stop: it records its unfinished checks as cancelled.
    auto reportResource = [&](const std::string& url) {
        if (progress)
            progress(CrawlProgress{.discovered = frozenProgress.discovered,
                                   .fetched = frozenProgress.fetched,
                                   .currentURL = url});
    };
    if (auto report = runResourceChecks(pages, startURL, robotsCache, startHostIsPrivate,
                                        reportResource, context))
        facts.resourceChecks = std::move(*report);

    if (configuration.checkHTTPS && !stop.stop_requested())
        facts.httpsCheck = checkHTTPS(startURL, pages, startHostIsPrivate, context);
}

} // namespace vantorel
