#include <Tests/VantorelCrawler/Resources/ResourceTestDoubles.h>
#include <VantorelCrawler/Resources/ResourceChecker.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Kind = ResourceReference::Kind;
using Outcome = ResourceCheckOutcome;
using Reason = RedirectStop::Reason;
using testing::reply;

constexpr std::int64_t MiB = 1024 * 1024;

struct Harness {
    explicit Harness(testing::ScriptedResourceTransport::Script script)
        : transport(std::move(script)) {}

    ResourceCheck check(std::string url, std::vector<Kind> kinds, bool startHostIsPrivate = false,
                        std::stop_token stop = {}) {
        ResourceChecker checker(transport, services, settings);
        return checker.check({std::move(url), std::move(kinds)}, limits, ledger(),
                             startHostIsPrivate, stop);
    }
    ResourceLedger& ledger() {
        if (!m_ledger)
            m_ledger.emplace(limits);
        return *m_ledger;
    }

    testing::ScriptedResourceTransport transport;
    testing::FakeResourceServices services;
    ResourceCheckSettings settings{"Vantorel-Test/1.0", true, "vantorel", {}};
    ResourceCheckLimits limits = ResourceCheckLimits{}.clamped();

private:
    std::optional<ResourceLedger> m_ledger;
};

// Answers a fixed reply for each path; everything else 404.
testing::ScriptedResourceTransport::Script
routes(std::map<std::string, std::function<HTTPResponse(const HTTPRequest&)>> table) {
    return [table = std::move(table)](const HTTPRequest& request, std::stop_token) {
        const auto found = table.find(request.url.absoluteString());
        return found == table.end() ? reply(request, 404) : found->second(request);
    };
}

std::function<HTTPResponse(const HTTPRequest&)> answer(std::int64_t status,
                                                       HeaderFields headers = {}, Bytes body = {}) {
    return [=](const HTTPRequest& request) { return reply(request, status, headers, body); };
}

std::function<HTTPResponse(const HTTPRequest&)> redirectTo(std::string location,
                                                           std::int64_t status = 301) {
    return answer(status, {{"Location", std::move(location)}});
}

TEST(ResourceChecker, FinalAnswersAndTheirSizes) {
    struct Case {
        std::string name;
        Kind kind;
        std::function<HTTPResponse(const HTTPRequest&)> response;
        Outcome outcome;
        ResourceSize size;
        std::optional<std::int64_t> countedBytes;
        std::optional<std::int64_t> contentLength;
    };
    auto failedTransfer = [](const HTTPRequest& request) {
        auto response = reply(request, 200, {{"Content-Type", "text/css"}}, Bytes(300, 'x'));
        response.bodyTransferFailed = true;
        return response;
    };
    const std::vector<Case> cases{
        {"image with length", Kind::image, answer(200, {{"Content-Length", "1234"}}), Outcome::ok,
         ResourceSize::declared, std::nullopt, 1234},
        {"image without length", Kind::image, answer(200), Outcome::ok, ResourceSize::notRequested,
         std::nullopt, std::nullopt},
        {"script", Kind::script, answer(204), Outcome::ok, ResourceSize::notRequested, std::nullopt,
         std::nullopt},
        {"stylesheet", Kind::stylesheet,
         answer(200, {{"Content-Type", "text/css"}}, Bytes(10240, 'x')), Outcome::ok,
         ResourceSize::exact, 10240, std::nullopt},
        {"gzip stylesheet", Kind::stylesheet, answer(200, {{"Content-Encoding", "gzip"}}, "x"),
         Outcome::ok, ResourceSize::unknownEncoded, std::nullopt, std::nullopt},
        {"large stylesheet", Kind::stylesheet, answer(200, {}, Bytes(3 * MiB, 'x')), Outcome::ok,
         ResourceSize::lowerBound, 2 * MiB, std::nullopt},
        {"broken transfer", Kind::stylesheet, failedTransfer, Outcome::ok,
         ResourceSize::transferFailed, 300, std::nullopt},
        {"missing stylesheet", Kind::stylesheet, answer(404, {{"Content-Type", "text/html"}}),
         Outcome::httpError, ResourceSize::notRequested, std::nullopt, std::nullopt},
        {"forbidden", Kind::image, answer(403), Outcome::accessLimited, ResourceSize::notRequested,
         std::nullopt, std::nullopt},
        {"server error", Kind::script, answer(503), Outcome::httpError, ResourceSize::notRequested,
         std::nullopt, std::nullopt},
        {"not modified", Kind::image, answer(304), Outcome::redirectUnresolved,
         ResourceSize::notRequested, std::nullopt, std::nullopt},
        {"status out of range", Kind::image, answer(600), Outcome::connectionError,
         ResourceSize::notRequested, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        Harness harness(routes({{"https://a.example/r", c.response}}));
        const auto check = harness.check("https://a.example/r", {c.kind});
        EXPECT_EQ(check.outcome, c.outcome) << c.name;
        EXPECT_EQ(check.size, c.size) << c.name;
        EXPECT_EQ(check.countedBytes, c.countedBytes) << c.name;
        EXPECT_EQ(check.contentLength, c.contentLength) << c.name;
        EXPECT_FALSE(check.redirects) << c.name;
        EXPECT_EQ(harness.ledger().bytesReserved(), 0) << c.name;
    }
}

TEST(ResourceChecker, RequestShapeFollowsTheGreatestKind) {
    Harness harness(routes({}));
    harness.check("https://a.example/x", {Kind::image});
    harness.check("https://a.example/y", {Kind::image, Kind::script});
    harness.check("https://a.example/z", {Kind::image, Kind::stylesheet});
    harness.check("https://a.example/w", {});
    const auto requests = harness.transport.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].accept, "image/avif,image/webp,image/*;q=0.9,*/*;q=0.8");
    EXPECT_EQ(requests[0].resourceBody, ResourceBodyPolicy::headersOnly);
    EXPECT_EQ(requests[0].maxBodyBytes, 0);
    EXPECT_EQ(requests[1].accept, "*/*");
    EXPECT_EQ(requests[2].accept, "text/css,*/*;q=0.1");
    EXPECT_EQ(requests[2].resourceBody, ResourceBodyPolicy::countIdentity);
    EXPECT_EQ(requests[2].maxBodyBytes, 2 * MiB);
    EXPECT_EQ(requests[3].accept, "image/avif,image/webp,image/*;q=0.9,*/*;q=0.8");
    for (const auto& request : requests) {
        EXPECT_EQ(request.acceptEncoding, "identity");
        EXPECT_EQ(request.userAgent, "Vantorel-Test/1.0");
        EXPECT_EQ(request.timeout, 10.0);
        EXPECT_EQ(request.deadline, 20.0);
        EXPECT_FALSE(request.readsAnyBody);
        EXPECT_FALSE(request.readsJSONBody);
    }
}

TEST(ResourceChecker, HeadersOfTheFinalAnswer) {
    Harness harness(
        routes({{"https://a.example/a", answer(200, {{"Content-Type", "Text/CSS; charset=utf-8"},
                                                     {"X-Content-Type-Options", " , NoSniff"},
                                                     {"Content-Encoding", std::string(150, 'e')}})},
                {"https://a.example/b", answer(200, {{"X-Content-Type-Options", "none"}})}}));
    const auto a = harness.check("https://a.example/a", {Kind::script});
    EXPECT_EQ(a.mediaType, "text/css");
    EXPECT_EQ(a.nosniff, true);
    EXPECT_EQ(a.contentEncoding, std::string(100, 'e'));
    EXPECT_EQ(harness.check("https://a.example/b", {Kind::script}).nosniff, false);
    EXPECT_EQ(harness.check("https://a.example/c", {Kind::script}).nosniff, std::nullopt);
}

TEST(ResourceChecker, ByteBudgetGoneStillRequestsHeadOnly) {
    Harness harness(routes({{"https://a.example/s.css", answer(200, {}, Bytes(5000, 'x'))}}));
    harness.limits.maxCountedBytes = 0;
    const auto check = harness.check("https://a.example/s.css", {Kind::stylesheet});
    EXPECT_EQ(check.outcome, Outcome::ok);
    EXPECT_EQ(check.size, ResourceSize::skippedByteBudget);
    EXPECT_EQ(check.countedBytes, std::nullopt);
    ASSERT_EQ(harness.transport.requests().size(), 1u);
    EXPECT_EQ(harness.transport.requests()[0].resourceBody, ResourceBodyPolicy::headersOnly);
}

TEST(ResourceChecker, URLsThatAreNeverRequested) {
    for (const auto* url : {"::not a url", "file:///etc/passwd", "ftp://a.example/x.png",
                            "data:image/png;base64,AAAA"}) {
        Harness harness(routes({}));
        EXPECT_EQ(harness.check(url, {Kind::image}).outcome, Outcome::connectionError) << url;
        EXPECT_TRUE(harness.transport.requests().empty()) << url;
    }
    Harness harness(routes({{"http://10.0.0.7/x.png", answer(200)}}));
    const auto blocked = harness.check("http://10.0.0.7/x.png", {Kind::image});
    EXPECT_EQ(blocked.outcome, Outcome::stoppedPrivate);
    EXPECT_EQ(blocked.size, ResourceSize::notRequested);
    EXPECT_TRUE(harness.transport.requests().empty());
    EXPECT_EQ(harness.check("http://10.0.0.7/x.png", {Kind::image}, true).outcome, Outcome::ok);
}

TEST(ResourceChecker, RedirectChains) {
    struct Case {
        std::string name;
        std::map<std::string, std::function<HTTPResponse(const HTTPRequest&)>> routes;
        Outcome outcome;
        std::optional<RedirectStop> stop;
        std::size_t hops;
        std::optional<std::string> finalURL;
    };
    std::map<std::string, std::function<HTTPResponse(const HTTPRequest&)>> ten, eleven;
    for (int i = 0; i < 10; ++i)
        ten["https://a.example/" + std::to_string(i)] =
            redirectTo("/" + std::to_string(i + 1), 302);
    ten["https://a.example/10"] = answer(200);
    eleven = ten;
    eleven["https://a.example/10"] = redirectTo("/11", 307);
    const std::string longPath = "/" + std::string(9000, 'p');

    const std::vector<Case> cases{
        {"ten hops are followed", ten, Outcome::ok, std::nullopt, 10, "https://a.example/10"},
        {"the eleventh stops", eleven, Outcome::stoppedHopLimit,
         RedirectStop{Reason::hopLimit, 10, std::nullopt}, 11, "https://a.example/11"},
        {"http to https",
         {{"https://a.example/0", redirectTo("/x")},
          {"https://a.example/x", redirectTo("https://A.example:443/y", 308)},
          {"https://a.example/y", answer(200)}},
         Outcome::ok,
         std::nullopt,
         2,
         "https://a.example/y"},
        {"other host",
         {{"https://a.example/0", redirectTo("https://cdn.example/x")}},
         Outcome::stoppedOffOrigin,
         RedirectStop{Reason::offOrigin, {}, {}},
         1,
         "https://cdn.example/x"},
        {"https to http",
         {{"https://a.example/0", redirectTo("http://a.example/x")}},
         Outcome::stoppedOffOrigin,
         RedirectStop{Reason::offOrigin, {}, {}},
         1,
         "http://a.example/x"},
        {"loop",
         {{"https://a.example/0", redirectTo("/1")},
          {"https://a.example/1", redirectTo("https://a.example/0#again")}},
         Outcome::redirectUnresolved,
         RedirectStop{Reason::loop, {}, {}},
         2,
         "https://a.example/0"},
        {"blank location",
         {{"https://a.example/0", redirectTo("   ")}},
         Outcome::redirectUnresolved,
         RedirectStop{Reason::missingLocation, {}, "   "},
         0,
         std::nullopt},
        {"no location",
         {{"https://a.example/0", answer(302)}},
         Outcome::redirectUnresolved,
         RedirectStop{Reason::missingLocation, {}, {}},
         0,
         std::nullopt},
        {"unusable location",
         {{"https://a.example/0", redirectTo("ftp://user:pw@a.example/x")}},
         Outcome::redirectUnresolved,
         RedirectStop{Reason::invalidLocation, {}, "ftp://a.example/x"},
         0,
         std::nullopt},
        {"space inside",
         {{"https://a.example/0", redirectTo("/a b")}, {"https://a.example/a%20b", answer(200)}},
         Outcome::ok,
         std::nullopt,
         1,
         "https://a.example/a%20b"},
        {"private target",
         {{"https://a.example/0", redirectTo("http://192.168.1.1/")}},
         Outcome::stoppedPrivate,
         RedirectStop{Reason::privateNetwork, {}, {}},
         1,
         "http://192.168.1.1/"},
        {"long target",
         {{"https://a.example/0", redirectTo("https://b.example" + longPath)}},
         Outcome::stoppedOffOrigin,
         RedirectStop{Reason::offOrigin, {}, {}},
         1,
         ("https://b.example" + longPath).substr(0, 8192)},
    };
    for (const auto& c : cases) {
        Harness harness(routes(c.routes));
        const auto check = harness.check("https://a.example/0", {Kind::image});
        EXPECT_EQ(check.outcome, c.outcome) << c.name;
        EXPECT_EQ(check.redirectStop, c.stop) << c.name;
        EXPECT_EQ(check.redirects ? check.redirects->size() : 0u, c.hops) << c.name;
        EXPECT_EQ(check.finalURL, c.finalURL) << c.name;
        EXPECT_TRUE(check.statusCode) << c.name;
    }

    Harness harness(routes({{"https://a.example/0", redirectTo("https://b.example" + longPath)}}));
    const auto check = harness.check("https://a.example/0", {Kind::image});
    ASSERT_TRUE(check.redirects);
    EXPECT_EQ(check.redirects->at(0).targetLength, 17 + 9001);
    EXPECT_EQ(check.redirects->at(0).url, "https://a.example/0");
    EXPECT_EQ(check.redirects->at(0).statusCode, 301);
}

TEST(ResourceChecker, RateLimitedAnswersAreRetriedUnderThePolicy) {
    const auto tooMany = [](HeaderFields headers) {
        return routes({{"https://a.example/x", answer(429, std::move(headers))}});
    };
    {
        Harness harness(tooMany({}));
        const auto check = harness.check("https://a.example/x", {Kind::image});
        EXPECT_EQ(check.outcome, Outcome::rateLimited);
        EXPECT_EQ(check.rateLimitRetries, 2);
        EXPECT_EQ(check.statusCode, 429);
        EXPECT_EQ(harness.services.sleeps(), (std::vector<double>{1, 2}));
        EXPECT_EQ(harness.transport.requests().size(), 3u);
        EXPECT_EQ(harness.ledger().requestsUsed(), 3 + 1); // and robots.txt
    }
    {
        Harness harness(tooMany({{"Retry-After", "1"}}));
        harness.check("https://a.example/x", {Kind::image});
        EXPECT_EQ(harness.services.sleeps(), (std::vector<double>{1, 1}));
    }
    {
        Harness harness(tooMany({{"Retry-After", "120"}}));
        const auto check = harness.check("https://a.example/x", {Kind::image});
        EXPECT_EQ(check.outcome, Outcome::rateLimited);
        EXPECT_EQ(check.rateLimitRetries, std::nullopt);
        EXPECT_EQ(harness.transport.requests().size(), 1u);
        EXPECT_DOUBLE_EQ(
            harness.services.remainingWait("https://a.example/", harness.services.now()), 30.0);
    }
    {
        Harness harness(tooMany({}));
        harness.services.retryBudget = 1;
        const auto check = harness.check("https://a.example/x", {Kind::image});
        EXPECT_EQ(check.rateLimitRetries, 1);
        EXPECT_EQ(harness.transport.requests().size(), 2u);
    }
    {
        // A retried 429, then a good answer.
        int calls = 0;
        Harness harness([&](const HTTPRequest& request, std::stop_token) {
            return reply(request, ++calls == 1 ? 429 : 200);
        });
        const auto check = harness.check("https://a.example/x", {Kind::image});
        EXPECT_EQ(check.outcome, Outcome::ok);
        EXPECT_EQ(check.rateLimitRetries, 1);
    }
}

TEST(ResourceChecker, RobotsTxtGatesEveryRequest) {
    const auto disallowing = RobotsTxt::fromText("User-agent: *\nDisallow: /private/\n");
    {
        Harness harness(routes({}));
        harness.services.cacheRobots("https://a.example/", std::nullopt); // unreachable
        EXPECT_EQ(harness.check("https://a.example/x.png", {Kind::image}).outcome,
                  Outcome::skippedRobots);
        EXPECT_TRUE(harness.transport.requests().empty());
    }
    {
        Harness harness(routes({{"https://a.example/x.png", redirectTo("/private/x.png")}}));
        harness.services.cacheRobots("https://a.example/", disallowing);
        const auto check = harness.check("https://a.example/x.png", {Kind::image});
        EXPECT_EQ(check.outcome, Outcome::stoppedRobots);
        EXPECT_EQ(check.statusCode, 301);
        EXPECT_TRUE(check.redirects);
        EXPECT_EQ(harness.check("https://a.example/private/y.png", {Kind::image}).outcome,
                  Outcome::skippedRobots);
    }
    {
        // Not cached: fetched once on the budget, the unused charge given back.
        Harness harness(routes({{"https://a.example/x.png", answer(200)}}));
        EXPECT_EQ(harness.check("https://a.example/x.png", {Kind::image}).outcome, Outcome::ok);
        EXPECT_EQ(harness.check("https://a.example/x.png", {Kind::image}).outcome, Outcome::ok);
        EXPECT_EQ(harness.services.robotsFetches(),
                  (std::vector<std::string>{"https://a.example/"}));
        EXPECT_EQ(harness.ledger().requestsUsed(), 1 + 2);
    }
    {
        // An unreachable file fetched now blocks the origin too.
        Harness harness(routes({}));
        RobotsTxtFact fact;
        fact.outcome = RobotsTxtFact::Outcome::unreachable;
        fact.statusCode = 503;
        harness.services.robotsFiles["https://a.example/"] = {{RobotsTxt::empty(), fact}, 1};
        EXPECT_EQ(harness.check("https://a.example/x.png", {Kind::image}).outcome,
                  Outcome::skippedRobots);
        EXPECT_EQ(harness.services.cachedRobotsRules("https://a.example/"),
                  std::optional<std::optional<RobotsTxt>>(std::in_place, std::nullopt));
    }
    {
        // Five requests left: the robots.txt charge of 8 does not fit.
        Harness harness(routes({}));
        harness.limits.maxRequests = 5;
        EXPECT_EQ(harness.check("https://a.example/x.png", {Kind::image}).outcome,
                  Outcome::skippedRequestBudget);
        EXPECT_TRUE(harness.services.robotsFetches().empty());
        EXPECT_EQ(harness.ledger().requestsUsed(), 0);
    }
    {
        Harness harness(routes({{"https://a.example/private/x.png", answer(200)}}));
        harness.settings.respectRobotsTxt = false;
        harness.services.cacheRobots("https://a.example/", disallowing);
        EXPECT_EQ(harness.check("https://a.example/private/x.png", {Kind::image}).outcome,
                  Outcome::ok);
        EXPECT_TRUE(harness.services.robotsFetches().empty());
    }
}

TEST(ResourceChecker, TransportFailuresAndTheOriginLimit) {
    const std::vector<std::pair<std::optional<TransportFailure>, Outcome>> failures{
        {TransportFailure::timeout, Outcome::timeout},
        {TransportFailure::dns, Outcome::dnsError},
        {TransportFailure::connectionRefused, Outcome::connectionError},
        {TransportFailure::connectionLost, Outcome::connectionError},
        {TransportFailure::tlsCertificateDate, Outcome::tlsError},
        {TransportFailure::tlsCertificateUntrusted, Outcome::tlsError},
        {TransportFailure::tlsHandshake, Outcome::tlsError},
        {TransportFailure::noNetwork, Outcome::connectionError},
        {TransportFailure::other, Outcome::connectionError},
        {std::nullopt, Outcome::connectionError},
    };
    for (const auto& [kind, outcome] : failures) {
        Harness harness([kind = kind](const HTTPRequest&, std::stop_token) -> HTTPResponse {
            throw TransportError("failed", kind);
        });
        const auto check = harness.check("https://a.example/x", {Kind::stylesheet});
        EXPECT_EQ(check.outcome, outcome);
        EXPECT_EQ(check.transportFailure, kind.value_or(TransportFailure::other));
        EXPECT_EQ(check.statusCode, std::nullopt);
        EXPECT_EQ(harness.ledger().failureCount("https://a.example:443"), 1);
        EXPECT_EQ(harness.ledger().bytesReserved(), 0);
    }

    bool failing = true;
    Harness harness([&](const HTTPRequest& request, std::stop_token) -> HTTPResponse {
        if (failing)
            throw TransportError::failure(TransportFailure::connectionRefused);
        return reply(request, 500);
    });
    for (int i = 0; i < 5; ++i)
        harness.check("https://a.example/" + std::to_string(i), {Kind::image});
    EXPECT_EQ(harness.check("https://a.example/later", {Kind::image}).outcome,
              Outcome::skippedOriginUnhealthy);
    EXPECT_EQ(harness.transport.requests().size(), 5u);
    EXPECT_EQ(harness.check("https://b.example/other", {Kind::image}).outcome,
              Outcome::connectionError);
    // An answer of any status starts the count again.
    failing = false;
    harness.check("https://b.example/ok", {Kind::image});
    EXPECT_EQ(harness.ledger().failureCount("https://b.example:443"), 0);
}

TEST(ResourceChecker, CancellationEndsByTheClock) {
    {
        Harness harness(routes({}));
        std::stop_source stop;
        stop.request_stop();
        EXPECT_EQ(
            harness.check("https://a.example/x", {Kind::image}, false, stop.get_token()).outcome,
            Outcome::skippedCancelled);
        EXPECT_TRUE(harness.transport.requests().empty());
    }
    for (const bool timedOut : {false, true}) {
        std::stop_source stop;
        Harness harness([&](const HTTPRequest&, std::stop_token) -> HTTPResponse {
            stop.request_stop();
            throw Cancelled();
        });
        if (timedOut)
            harness.ledger().markTimedOut();
        const auto check =
            harness.check("https://a.example/s.css", {Kind::stylesheet}, false, stop.get_token());
        EXPECT_EQ(check.outcome, timedOut ? Outcome::skippedTimeBudget : Outcome::skippedCancelled);
        EXPECT_EQ(check.transportFailure, std::nullopt);
        EXPECT_EQ(harness.ledger().failureCount("https://a.example:443"), 0);
        EXPECT_EQ(harness.ledger().requestsUsed(), 1 + 1); // sent requests stay charged
        EXPECT_EQ(harness.ledger().bytesReserved(), 0);
    }
    {
        // Cancelled during the back-off sleep after a 429.
        std::stop_source stop;
        Harness harness(routes({{"https://a.example/x", answer(429)}}));
        harness.services.onSleep = [&](double, std::stop_token) { stop.request_stop(); };
        const auto check =
            harness.check("https://a.example/x", {Kind::image}, false, stop.get_token());
        EXPECT_EQ(check.outcome, Outcome::skippedCancelled);
        EXPECT_EQ(check.statusCode, 429);
        EXPECT_EQ(check.rateLimitRetries, 1);
    }
}

} // namespace
} // namespace vantorel
