#pragma once

// The crawler: a crawl configuration, the transports, the optional renderer
// and the sleep and clock that every wait and date goes through. Every
// fetching operation of the crawl is an operation of it. A Crawler holds no
// state of any crawl: each crawl keeps its own frontier, rate limiter and
// robots.txt cache, so one Crawler may run several crawls at once.
//
// No fetching operation throws: a failed request, an unusable answer or a
// failed rendering ends in a record that says what went wrong. Every one
// takes a FetchContext whose stop token ends it early.

#include <VantorelCore/Agents/AgentDiscoveryFacts.h>
#include <VantorelCore/CrawlFacts/MissingPageProbe.h>
#include <VantorelCore/HTTPFacts/ResourceCheckReport.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/PageFacts/HTTPSCheck.h>
#include <VantorelCore/Robots/RobotsTxt.h>
#include <VantorelCore/Robots/RobotsTxtFact.h>
#include <VantorelCore/Sitemaps/SitemapFact.h>
#include <VantorelCore/Sitemaps/SitemapReference.h>
#include <VantorelCore/Support/Clock.h>
#include <VantorelCrawler/Crawl/CrawlConfiguration.h>
#include <VantorelCrawler/Crawl/CrawlProgress.h>
#include <VantorelCrawler/Crawl/CrawlResult.h>
#include <VantorelCrawler/Crawl/FetchContext.h>
#include <VantorelCrawler/Crawl/FollowOutcome.h>
#include <VantorelCrawler/Crawl/PageOutcome.h>
#include <VantorelCrawler/Crawl/RobotsCache.h>
#include <VantorelCrawler/Crawl/SitemapReader.h>
#include <VantorelCrawler/HTML/HTMLExtractor.h>
#include <VantorelCrawler/Render/HTMLRenderer.h>
#include <VantorelCrawler/Transport/HTTPTransport.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct ServedPage;

// Waits the given seconds; throws Cancelled when `stop` is requested first.
using SleepFunction = std::function<void(double seconds, std::stop_token stop)>;

class Crawler {
public:
    // What one redirect-following call asks of each of its requests.
    struct FollowOptions {
        std::int64_t maxRedirects = 0;
        std::int64_t maxBodyBytes = 0;
        // Redirects into private or local networks are followed only when the
        // scan's start host is private or local itself.
        bool startHostIsPrivate = false;
        std::optional<std::string> accept;
        bool readsJSONBody = false;
        bool readsAnyBody = false;
        // When present, redirects are followed only while they stay on it.
        std::optional<URL> origin;
        std::optional<std::string> acceptEncoding;
    };

    struct RobotsFetch {
        // The parsed file for a 2xx answer, RobotsTxt::empty() otherwise.
        RobotsTxt rules;
        RobotsTxtFact fact;
        // The HTTP requests the fetch sent.
        std::int64_t requestCount = 0;
        // The stop ended the fetch before an answer: robots.txt was not
        // read, which says nothing of the site (the fact reads unreachable).
        bool cancelled = false;
    };

    struct SitemapPhase {
        std::vector<SitemapFact> facts;
        // At most SitemapReference::maxListed entries.
        std::vector<SitemapReference> unread;
        std::int64_t unreadCount = 0;
    };

    static constexpr const char* noResponseText = "No response.";
    static constexpr const char* renderFailedText = "JavaScript rendering failed.";

    // Without a resource transport, resource checks use the page transport;
    // without a sleep function, the standard one.
    Crawler(CrawlConfiguration configuration, std::shared_ptr<HTTPTransport> transport,
            std::shared_ptr<HTMLRenderer> renderer = nullptr, SleepFunction sleep = nullptr,
            std::shared_ptr<HTTPTransport> resourceTransport = nullptr);

    // Waits min(max(seconds, 0), 3600) seconds; throws Cancelled on a stop.
    static void standardSleep(double seconds, std::stop_token stop);

    CrawlConfiguration configuration;
    std::shared_ptr<HTTPTransport> transport;
    std::shared_ptr<HTTPTransport> resourceTransport;
    std::shared_ptr<HTMLRenderer> renderer;
    SleepFunction sleep;
    // Replaces the resource checks' phase time limit when set, in seconds.
    std::optional<double> resourcePhaseTimeLimitOverride;
    // The dates of Retry-After, back-off and lastmod checks.
    std::shared_ptr<const Clock> clock;
    // Reads fetched sitemap bodies; without one a sitemap yields no entries.
    std::shared_ptr<const SitemapReader> sitemapReader;

    // --- The crawl -----------------------------------------------------------

    // robots.txt of the start origin, the sitemaps, the pages, then agent
    // discovery, missing-page probes, resource checks and the HTTPS check.
    // Never throws; a stop request ends it early with what it has.
    CrawlResult crawl(const URL& startURL, const CrawlProgressCallback& progress,
                      std::stop_token stop) const;

    // The robots.txt verdict for the URL, then the page fetch.
    PageOutcome visit(const URL& url, RobotsCache& robotsCache, bool startHostIsPrivate,
                      const FetchContext& context) const;

    // One URL outside a crawl, through the same path as a visit, with a
    // robots.txt cache of its own. Uses the context's rate limiter, or a new
    // one when it has none. Where robots.txt got no HTTP answer at all, the
    // URL is a page without a response, carrying that failure, not blocked.
    PageOutcome inspectPage(const URL& url, const FetchContext& context) const;

    // Runs `operation` with a new rate limiter that all its inspections share.
    template <typename Operation>
    auto withRateLimiter(std::stop_token stop, Operation&& operation) const {
        const FetchContext context{std::make_shared<RateLimiter>(configuration.rateLimit),
                                   std::move(stop)};
        return operation(context);
    }

    // --- Pages ----------------------------------------------------------------

    // `origin` keeps redirects on it (the missing-page probes pass one);
    // `includesClientErrorPages` also extracts 4xx answers other than 429.
    // Never returns blocked.
    PageOutcome fetchPage(const URL& url, bool startHostIsPrivate, const std::optional<URL>& origin,
                          bool includesClientErrorPages, const FetchContext& context) const;

    static ResponseFacts responseFacts(const HTTPResponse& response, std::int64_t bodyReadLimit);

    // A Content-Length value as a number: trimmed, at most 18 ASCII
    // characters, decimal with an optional sign.
    static std::optional<std::int64_t> contentLength(std::string_view value);

    // The rendered links in order, marked both or rendered, then the served
    // links the rendered document lacks, marked raw, while fewer than `limit`
    // entries are held (links joins `truncated` when one is left out).
    static std::vector<PageSnapshot::Link>
    mergeLinks(const std::vector<PageSnapshot::Link>& served,
               const std::vector<PageSnapshot::Link>& rendered, std::int64_t limit,
               std::set<Truncation>& truncated);

    // The distinct http(s) requests of a rendering, by key, at most 200.
    static std::vector<RenderResource>
    renderResources(const std::vector<RenderResource>& resources);

    // --- Redirects, robots.txt, sitemaps ---------------------------------------

    FollowOutcome followRedirects(const URL& from, const FollowOptions& options,
                                  const FetchContext& context) const;

    // robots.txt of the URL's origin; `restrictsRedirectsToOrigin` refuses
    // redirects that leave the origin.
    RobotsFetch fetchRobotsTxt(const URL& origin, bool startHostIsPrivate,
                               bool restrictsRedirectsToOrigin, const FetchContext& context) const;

    // The fetch a RobotsCache runs for the origin: no rules when the file was
    // unreachable. It gets a context that nothing stops, since its result is
    // shared with every later caller.
    RobotsCache::Fetch robotsFetch(const URL& origin, bool startHostIsPrivate,
                                   const FetchContext& context) const;

    SitemapFact fetchSitemap(const URL& url, SitemapFact::Source source, bool startHostIsPrivate,
                             const FetchContext& context) const;

    // The sitemap phase: robots.txt's Sitemap lines or "/sitemap.xml",
    // indexes followed breadth-first, at most maxSitemaps files.
    SitemapPhase fetchSitemaps(const URL& startURL, const std::vector<std::string>& listed,
                               bool startHostIsPrivate, const FetchContext& context) const;

    // --- After the pages ----------------------------------------------------------

    // The four agent-discovery resources of the start origin, one after another.
    AgentDiscoveryFacts checkAgentDiscovery(const URL& startURL, const RobotsTxt* robotsTxt,
                                            bool startHostIsPrivate,
                                            const FetchContext& context) const;

    // The https counterpart of an http start page; nothing when there is
    // nothing to check or the check was stopped.
    std::optional<HTTPSCheck> checkHTTPS(const URL& origin, const std::vector<PageSnapshot>& pages,
                                         bool allowsPrivateNetwork,
                                         const FetchContext& context) const;

    // The missing-page probes and the resource checks run in these two
    // phases; nothing when the phase recorded nothing.
    std::optional<std::vector<MissingPageProbe>>
    probeMissingPages(const std::vector<PageSnapshot>& pages, const URL& startURL,
                      RobotsCache& robotsCache, bool startHostIsPrivate,
                      const FetchContext& context) const;
    std::optional<ResourceCheckReport>
    runResourceChecks(const std::vector<PageSnapshot>& pages, const URL& startURL,
                      RobotsCache& robotsCache, bool startHostIsPrivate,
                      const std::function<void(const std::string& url)>& progress,
                      const FetchContext& context) const;

    // The byte positions of canonical links, robots meta elements and JSON-LD
    // scripts in a served body past the fetch-size limit.
    static std::optional<MarkupPositions> markupPositions(const Bytes& body);

private:
    PageOutcome finishServedPage(ServedPage page) const;
    PageOutcome finishRenderedPage(ServedPage page, const FetchContext& context) const;
    void runPostCrawlPhases(const std::vector<PageSnapshot>& pages, const URL& startURL,
                            const RobotsTxt* startRobotsRules, RobotsCache& robotsCache,
                            bool startHostIsPrivate, const CrawlProgress& frozenProgress,
                            const CrawlProgressCallback& progress, CrawlFacts& facts,
                            const FetchContext& context) const;
};

} // namespace vantorel
