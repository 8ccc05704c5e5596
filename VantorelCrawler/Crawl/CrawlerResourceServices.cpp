#include <VantorelCrawler/Crawl/CrawlURLs.h>
#include <VantorelCrawler/Crawl/CrawlerResourceServices.h>
#include <VantorelCrawler/Resources/MissingPageProber.h>
#include <VantorelCrawler/Resources/ResourceCheckPhase.h>
#include <VantorelCrawler/Resources/ResourceCheckServices.h>
#include <VantorelCrawler/Resources/ResourceChecker.h>

#include <memory>

namespace vantorel {

namespace {

std::shared_ptr<RateLimiter> limiterOf(const Crawler& crawler, const FetchContext& context) {
    return context.rateLimiter ? context.rateLimiter
                               : std::make_shared<RateLimiter>(crawler.configuration.rateLimit);
}

class CrawlResourceServices final : public ResourceCheckServices {
public:
    CrawlResourceServices(const Crawler& crawler, RobotsCache& robotsCache,
                          const FetchContext& context)
        : m_crawler(crawler)
        , m_robotsCache(robotsCache)
        , m_context{limiterOf(crawler, context), context.stop} {}

    const FetchContext& context() const { return m_context; }

    double remainingWait(const std::string& key, Date now) override {
        return m_context.rateLimiter->remainingWait(key, now);
    }
    void delay(const std::string& key, Date until) override {
        m_context.rateLimiter->delay(key, until);
    }
    bool takeRetry() override { return m_context.rateLimiter->takeRetry(); }

    std::optional<std::optional<RobotsTxt>> cachedRobotsRules(const std::string& key) override {
        if (auto result = m_robotsCache.cached(key))
            return std::move(result->rules);
        return std::nullopt;
    }
    RobotsFetch fetchRobotsTxt(const URL& origin, bool startHostIsPrivate,
                               std::stop_token stop) override {
        const FetchContext fetchContext{m_context.rateLimiter, std::move(stop)};
        auto fetched = m_crawler.fetchRobotsTxt(origin, startHostIsPrivate, true, fetchContext);
        return {{std::move(fetched.rules), std::move(fetched.fact)}, fetched.requestCount};
    }
    std::optional<RobotsTxt> storeRobots(const std::string& key, RobotsResult result) override {
        return m_robotsCache.insert({std::move(result.rules), std::move(result.fact)}, key).rules;
    }

    void sleep(double seconds, std::stop_token stop) override { m_crawler.sleep(seconds, stop); }
    Date now() override { return m_crawler.clock->now(); }

    std::string originKey(const URL& url) override { return vantorel::originKey(url); }
    bool staysOnOrigin(const URL& candidate, const URL& origin) override {
        return vantorel::staysOnOrigin(candidate, origin);
    }

private:
    const Crawler& m_crawler;
    RobotsCache& m_robotsCache;
    FetchContext m_context;
};

class CrawlProbeServices final : public MissingPageProbeServices {
public:
    CrawlProbeServices(const Crawler& crawler, RobotsCache& robotsCache,
                       const FetchContext& context)
        : m_crawler(crawler)
        , m_robotsCache(robotsCache)
        , m_context(context) {}

    std::optional<PageSnapshot> fetchPage(const URL& url, const URL& origin,
                                          bool startHostIsPrivate) override {
        const auto outcome = m_crawler.fetchPage(url, startHostIsPrivate, origin, true, m_context);
        if (const auto* snapshot = outcome.snapshot())
            return *snapshot;
        return std::nullopt;
    }
    ScriptTargetAnswer followScriptTarget(const URL& url, const URL& origin,
                                          bool startHostIsPrivate) override {
        Crawler::FollowOptions options;
        options.maxRedirects = 5;
        options.maxBodyBytes = 65'536;
        options.startHostIsPrivate = startHostIsPrivate;
        options.origin = origin;
        const auto outcome = m_crawler.followRedirects(url, options, m_context);
        if (outcome.cancelled)
            return {true, false, 0};
        if (outcome.leftOrigin || !outcome.response)
            return {false, true, 0};
        return {false, false, outcome.response->statusCode};
    }
    std::optional<RobotsTxt> robotsRules(const URL& url, bool startHostIsPrivate) override {
        const auto origin = originURL(url, "/");
        return m_robotsCache
            .robotsTxt(originKey(url), m_crawler.robotsFetch(origin, startHostIsPrivate, m_context))
            .rules;
    }
    bool staysOnOrigin(const URL& candidate, const URL& origin) override {
        return vantorel::staysOnOrigin(candidate, origin);
    }
    bool isCancelled() override { return m_context.stop.stop_requested(); }

private:
    const Crawler& m_crawler;
    RobotsCache& m_robotsCache;
    const FetchContext& m_context;
};

ResourceCheckSettings checkSettings(const CrawlConfiguration& configuration) {
    return {configuration.userAgent, configuration.respectRobotsTxt,
            configuration.robotsProductToken, configuration.rateLimit};
}

} // namespace

std::vector<MissingPageProbe> probeMissingPages(const Crawler& crawler,
                                                const std::vector<PageSnapshot>& pages,
                                                const URL& startURL, RobotsCache& robotsCache,
                                                bool startHostIsPrivate,
                                                const FetchContext& context) {
    CrawlProbeServices services(crawler, robotsCache, context);
    const MissingPageProber prober(services, {crawler.configuration.scope,
                                              crawler.configuration.respectRobotsTxt,
                                              crawler.configuration.robotsProductToken});
    return prober.probe(pages, startURL, startHostIsPrivate);
}

ResourceCheckReport runResourceChecks(const Crawler& crawler,
                                      const std::vector<PageSnapshot>& pages, const URL& startURL,
                                      RobotsCache& robotsCache, bool startHostIsPrivate,
                                      const std::function<void(const std::string& url)>& progress,
                                      const FetchContext& context) {
    CrawlResourceServices services(crawler, robotsCache, context);
    const ResourceChecker checker(*crawler.resourceTransport, services,
                                  checkSettings(crawler.configuration));
    return vantorel::runResourceChecks(
        checker, pages, startURL, crawler.configuration.scope, crawler.configuration.resourceChecks,
        crawler.configuration.concurrency, crawler.resourcePhaseTimeLimitOverride,
        startHostIsPrivate, progress, context.stop);
}

std::vector<ResourceCheck> recheckResources(const Crawler& crawler,
                                            const std::vector<ResourceCandidate>& candidates,
                                            const ResourceCheckLimits& limits, const URL& startURL,
                                            const FetchContext& context) {
    RobotsCache robotsCache;
    CrawlResourceServices services(crawler, robotsCache, context);
    const ResourceChecker checker(*crawler.resourceTransport, services,
                                  checkSettings(crawler.configuration));
    return vantorel::recheckResources(checker, candidates, limits, startURL,
                                      crawler.configuration.concurrency,
                                      crawler.resourcePhaseTimeLimitOverride, context.stop);
}

} // namespace vantorel
