#include <Tests/VantorelCrawler/Crawl/CrawlerTestSupport.h>

#include <gtest/gtest.h>
#include <thread>

namespace vantorel::testing {
namespace {

using Reason = RedirectStop::Reason;

Crawler::FollowOptions options(std::int64_t maxRedirects = 19, bool startHostIsPrivate = false,
                               std::optional<URL> origin = std::nullopt) {
    return Crawler::FollowOptions{.maxRedirects = maxRedirects,
                                  .maxBodyBytes = 65'536,
                                  .startHostIsPrivate = startHostIsPrivate,
                                  .origin = std::move(origin)};
}

TEST(RedirectFollowingTests, ChainsEndAsTheirTableSays) {
    const std::string longPath = "/" + std::string(9'980, 'a');
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, ScriptedReply>> script;
        Crawler::FollowOptions options;
        std::string finalURL;
        std::size_t hops;
        std::optional<std::int64_t> status; // of the kept answer
        std::optional<Reason> stop;
        std::optional<std::string> error;
        bool leftOrigin = false;
    };
    const Case cases[] = {
        {"direct answer",
         {{"https://example.com/", ScriptedReply::html("ok")}},
         options(),
         "https://example.com/",
         0,
         200,
         {},
         {}},
        {"two hops",
         {{"https://example.com/", ScriptedReply::redirect(301, "/b")},
          {"https://example.com/b", ScriptedReply::redirect(302, "https://example.com/c")},
          {"https://example.com/c", ScriptedReply::html("ok")}},
         options(),
         "https://example.com/c",
         2,
         200,
         {},
         {}},
        {"hop limit",
         {{"https://example.com/", ScriptedReply::redirect(301, "/1")},
          {"https://example.com/1", ScriptedReply::redirect(301, "/2")},
          {"https://example.com/2", ScriptedReply::redirect(301, "/3")},
          {"https://example.com/3", ScriptedReply::redirect(301, "/4")}},
         options(2),
         "https://example.com/3",
         3,
         301,
         Reason::hopLimit,
         {}},
        {"loop through normalisation",
         {{"https://example.com/", ScriptedReply::redirect(301, "/b")},
          {"https://example.com/b", ScriptedReply::redirect(302, "HTTPS://EXAMPLE.com:443/#top")}},
         options(),
         "https://example.com/",
         2,
         302,
         Reason::loop,
         {}},
        {"missing Location",
         {{"https://example.com/", ScriptedReply::withStatus(302)}},
         options(),
         "https://example.com/",
         0,
         302,
         Reason::missingLocation,
         {}},
        {"blank Location",
         {{"https://example.com/", ScriptedReply::redirect(302, "   ")}},
         options(),
         "https://example.com/",
         0,
         302,
         Reason::missingLocation,
         {}},
        {"ftp Location",
         {{"https://example.com/", ScriptedReply::redirect(301, "ftp://example.com/file")}},
         options(),
         "https://example.com/",
         0,
         301,
         Reason::invalidLocation,
         {}},
        {"unresolvable Location",
         {{"https://example.com/", ScriptedReply::redirect(301, "http://[not-an-address/")}},
         options(),
         "https://example.com/",
         0,
         301,
         Reason::invalidLocation,
         {}},
        {"space and non-ASCII repaired",
         {{"https://example.com/", ScriptedReply::redirect(301, "/caf\xC3\xA9 menu")},
          {"https://example.com/caf%C3%A9%20menu", ScriptedReply::html("ok")}},
         options(),
         "https://example.com/caf%C3%A9%20menu",
         1,
         200,
         {},
         {}},
        {"private target from a public start",
         {{"https://example.com/", ScriptedReply::redirect(302, "http://192.168.1.1/admin")}},
         options(),
         "http://192.168.1.1/admin",
         1,
         302,
         Reason::privateNetwork,
         "Redirect into a private or local network was not followed."},
        {"private target from a private start",
         {{"http://localhost:8080/", ScriptedReply::redirect(302, "http://10.0.0.5/")},
          {"http://10.0.0.5/", ScriptedReply::html("ok")}},
         options(19, true),
         "http://10.0.0.5/",
         1,
         200,
         {},
         {}},
        {"off origin",
         {{"http://example.com/", ScriptedReply::redirect(301, "https://example.org/")}},
         options(19, false, URL::parse("http://example.com/")),
         "https://example.org/",
         1,
         301,
         Reason::offOrigin,
         "Redirect off the scanned origin was not followed.",
         true},
        {"http to https stays on origin",
         {{"http://example.com/", ScriptedReply::redirect(301, "https://example.com/")},
          {"https://example.com/", ScriptedReply::html("ok")}},
         options(19, false, URL::parse("http://example.com/")),
         "https://example.com/",
         1,
         200,
         {},
         {}},
        {"credentials dropped from Location",
         {{"https://example.com/",
           ScriptedReply::redirect(301, "https://user:secret@example.com/in")},
          {"https://example.com/in", ScriptedReply::html("ok")}},
         options(),
         "https://example.com/in",
         1,
         200,
         {},
         {}},
        {"long target kept whole",
         {{"https://example.com/", ScriptedReply::redirect(301, longPath)},
          {"https://example.com" + longPath, ScriptedReply::html("ok")}},
         options(),
         "https://example.com" + longPath,
         1,
         200,
         {},
         {}},
    };
    for (const auto& c : cases) {
        ScriptedCrawl site;
        for (const auto& [address, reply] : c.script)
            site.transport->script(address, reply);
        const FollowOutcome outcome =
            site.crawler().followRedirects(url(c.script.front().first), c.options, {});
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome.finalURL, c.finalURL);
        EXPECT_EQ(outcome.hops.size(), c.hops);
        EXPECT_EQ(outcome.response ? std::optional(outcome.response->statusCode) : std::nullopt,
                  c.status);
        EXPECT_EQ(outcome.stop ? std::optional(outcome.stop->reason) : std::nullopt, c.stop);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.leftOrigin, c.leftOrigin);
        EXPECT_FALSE(outcome.cancelled);
        for (const auto& requested : site.transport->requestedURLs())
            EXPECT_EQ(requested.find('@'), std::string::npos) << requested;
    }
}

TEST(RedirectFollowingTests, StopsRecordTheirLimitAndRedactedLocation) {
    ScriptedCrawl site;
    site.transport->script("https://example.com/", ScriptedReply::redirect(301, "/1"));
    site.transport->script("https://example.com/1", ScriptedReply::redirect(301, "/2"));
    auto outcome = site.crawler().followRedirects(url("https://example.com/"), options(0), {});
    ASSERT_TRUE(outcome.stop);
    EXPECT_EQ(outcome.stop->limit, 0);
    EXPECT_EQ(outcome.hops.size(), 1u);
    EXPECT_EQ(site.transport->requests().size(), 1u);

    site.transport->script("https://example.com/",
                           ScriptedReply::redirect(301, "ftp://me:pw@example.com/f"));
    outcome = site.crawler().followRedirects(url("https://example.com/"), options(), {});
    ASSERT_TRUE(outcome.stop);
    EXPECT_EQ(outcome.stop->reason, Reason::invalidLocation);
    EXPECT_EQ(outcome.stop->location, "ftp://example.com/f");
}

TEST(RedirectFollowingTests, HopTargetsLongerThan8192CharactersAreCut) {
    const std::string path =
        "/" + std::string(10'000 - std::string("https://example.com/").size(), 'x');
    ScriptedCrawl site;
    site.transport->script("https://example.com/", ScriptedReply::redirect(301, path));
    site.transport->script("https://example.com" + path, ScriptedReply::html("ok"));
    const auto outcome = site.crawler().followRedirects(url("https://example.com/"), options(), {});
    ASSERT_EQ(outcome.hops.size(), 1u);
    EXPECT_EQ(outcome.hops[0].target->size(), 8192u);
    EXPECT_EQ(outcome.hops[0].targetLength, 10'000);
    EXPECT_EQ(outcome.finalURL.size(), 10'000u);
}

TEST(RedirectFollowingTests, TransportFailureAndCancellationKeepTheHops) {
    ScriptedCrawl site;
    site.transport->script("https://example.com/", ScriptedReply::redirect(301, "/b"));
    site.transport->script("https://example.com/b",
                           TransportError::failure(TransportFailure::timeout));
    auto outcome = site.crawler().followRedirects(url("https://example.com/"), options(), {});
    EXPECT_EQ(outcome.hops.size(), 1u);
    EXPECT_FALSE(outcome.response);
    EXPECT_EQ(outcome.error, "Timed out.");
    EXPECT_EQ(outcome.failure, TransportFailure::timeout);
    EXPECT_EQ(outcome.finalURL, "https://example.com/b");

    site.transport->script("https://example.com/b", ScriptedTransport::Cancellation{});
    outcome = site.crawler().followRedirects(url("https://example.com/"), options(), {});
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.error, "Cancelled.");
    EXPECT_EQ(outcome.hops.size(), 1u);
}

// --- 429 back-off on virtual time ----------------------------------------------

ScriptedReply tooMany(std::optional<std::string> retryAfter = std::nullopt) {
    ScriptedReply reply = ScriptedReply::withStatus(429);
    if (retryAfter)
        reply.header("Retry-After", *retryAfter);
    return reply;
}

TEST(RateLimitedFetchTests, RetriesFollowThePolicy) {
    using Stop = RateLimitRetries::StopReason;
    struct Case {
        const char* name;
        std::vector<ScriptedTransport::Step> answers;
        RateLimitPolicy policy;
        std::vector<double> waits;
        std::size_t attempts;
        std::optional<Stop> stoppedBecause;
        std::int64_t finalStatus;
    };
    RateLimitPolicy noRetries;
    noRetries.maxRetries = 0;
    RateLimitPolicy noFallbacks;
    noFallbacks.fallbackDelays = {};
    const Case cases[] = {
        {"default waits 1 s then 2 s",
         {tooMany(), tooMany(), tooMany()},
         {},
         {1, 2},
         2,
         Stop::maxRetries,
         429},
        {"retry then success", {tooMany(), ScriptedReply::html("ok")}, {}, {1}, 1, {}, 200},
        {"Retry-After beyond maxDelay", {tooMany("120")}, {}, {}, 0, Stop::retryAfterTooLong, 429},
        {"Retry-After read", {tooMany("5"), ScriptedReply::html("ok")}, {}, {5}, 1, {}, 200},
        {"unreadable Retry-After",
         {tooMany("soon"), ScriptedReply::html("ok")},
         {},
         {1},
         1,
         {},
         200},
        {"empty fallbacks wait 1 s",
         {tooMany(), tooMany(), ScriptedReply::html("ok")},
         noFallbacks,
         {1, 1},
         2,
         {},
         200},
        {"maxRetries 0", {tooMany()}, noRetries, {}, 0, Stop::maxRetries, 429},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCrawl site;
        site.transport->script("https://example.com/", c.answers);
        CrawlConfiguration configuration;
        configuration.rateLimit = c.policy;
        const auto outcome =
            site.crawler(configuration).followRedirects(url("https://example.com/"), options(), {});
        EXPECT_EQ(site.sleep->waits(), c.waits);
        ASSERT_TRUE(outcome.rateLimitRetries);
        EXPECT_EQ(outcome.rateLimitRetries->attempts.size(), c.attempts);
        EXPECT_EQ(outcome.rateLimitRetries->stoppedBecause, c.stoppedBecause);
        EXPECT_EQ(outcome.response->statusCode, c.finalStatus);
    }
}

TEST(RateLimitedFetchTests, A429HoldsBackTheOriginEvenWithoutARetry) {
    ScriptedCrawl site;
    site.transport->script("https://example.com/", tooMany("120"));
    site.transport->script("https://example.com/next", ScriptedReply::html("ok"));
    site.transport->script("http://example.com/", ScriptedReply::html("ok"));
    const Crawler crawler = site.crawler();
    const FetchContext context{std::make_shared<RateLimiter>(RateLimitPolicy{}), {}};

    crawler.followRedirects(url("https://example.com/"), options(), context);
    EXPECT_TRUE(site.sleep->waits().empty());
    // Another scheme is another origin: no wait.
    crawler.followRedirects(url("http://example.com/"), options(), context);
    EXPECT_TRUE(site.sleep->waits().empty());
    crawler.followRedirects(url("https://example.com/next"), options(), context);
    EXPECT_EQ(site.sleep->waits(), std::vector<double>{30});
}

TEST(RateLimitedFetchTests, TheCrawlBudgetIsSharedAcrossThreads) {
    ScriptedCrawl site;
    for (int i = 0; i < 16; ++i)
        site.transport->script("https://example.com/" + std::to_string(i), tooMany("0"));
    const Crawler crawler = site.crawler();
    const FetchContext context{std::make_shared<RateLimiter>(RateLimitPolicy{}), {}};
    std::vector<FollowOutcome> outcomes(16);
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&, i] {
            outcomes[i] = crawler.followRedirects(url("https://example.com/" + std::to_string(i)),
                                                  options(), context);
        });
    for (auto& thread : threads)
        thread.join();
    std::size_t retries = 0;
    std::size_t exhausted = 0;
    for (const auto& outcome : outcomes) {
        retries += outcome.rateLimitRetries->attempts.size();
        if (outcome.rateLimitRetries->stoppedBecause ==
            RateLimitRetries::StopReason::scanBudgetExhausted)
            ++exhausted;
    }
    EXPECT_EQ(retries, 10u);
    EXPECT_GT(exhausted, 0u);
    EXPECT_EQ(context.rateLimiter->retriesUsed(), 10);
}

TEST(RateLimitedFetchTests, AStopDuringTheWaitCancelsTheFetch) {
    ScriptedCrawl site;
    site.transport->script("https://example.com/", ScriptedReply::html("ok"));
    const FetchContext context{std::make_shared<RateLimiter>(RateLimitPolicy{}), std::stop_token{}};
    context.rateLimiter->delay("https://example.com/",
                               site.clock->now() + std::chrono::seconds(10));
    std::stop_source stop;
    stop.request_stop();
    const auto outcome =
        site.crawler().followRedirects(url("https://example.com/"), options(),
                                       FetchContext{context.rateLimiter, stop.get_token()});
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.response);
    EXPECT_EQ(site.transport->requests().size(), 0u);
}

} // namespace
} // namespace vantorel::testing
