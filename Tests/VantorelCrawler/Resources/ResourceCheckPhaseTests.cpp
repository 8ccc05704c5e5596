#include <Tests/Support/LocalHTTPServer.h>
#include <Tests/VantorelCrawler/Resources/ResourceTestDoubles.h>
#include <VantorelCrawler/Resources/ResourceCheckPhase.h>
#include <VantorelCrawler/Transport/CurlTransport.h>

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace vantorel {
namespace {

using Kind = ResourceReference::Kind;
using Outcome = ResourceCheckOutcome;
using testing::reply;

ResourceReference reference(std::string url, Kind kind) {
    ResourceReference result;
    result.url = std::move(url);
    result.kind = kind;
    result.element = kind == Kind::stylesheet ? "link" : kind == Kind::script ? "script" : "img";
    result.attribute = kind == Kind::stylesheet ? "href" : "src";
    return result;
}

PageSnapshot page(const std::string& url, std::vector<ResourceReference> references) {
    PageSnapshot snapshot;
    snapshot.url = url;
    snapshot.finalURL = url;
    snapshot.statusCode = 200;
    snapshot.contentType = "text/html";
    snapshot.resourceReferences = std::move(references);
    return snapshot;
}

std::vector<PageSnapshot> site(int images) {
    std::vector<ResourceReference> references;
    for (int i = 0; i < images; ++i)
        references.push_back(
            reference("https://a.example/" + std::to_string(i) + ".png", Kind::image));
    references.push_back(reference("https://cdn.example/lib.js", Kind::script));
    return {page("https://a.example/", references)};
}

const URL start = *URL::parse("https://a.example/");

struct Phase {
    explicit Phase(testing::ScriptedResourceTransport::Script script)
        : transport(std::move(script))
        , checker(transport, services, {"UA", true, "vantorel", {}}) {}

    ResourceCheckReport run(const std::vector<PageSnapshot>& pages, ResourceCheckLimits limits = {},
                            std::int64_t crawlConcurrency = 4,
                            std::optional<double> timeLimitOverride = std::nullopt,
                            std::stop_token stop = {}) {
        return runResourceChecks(
            checker, pages, start, CrawlScope::host, limits, crawlConcurrency, timeLimitOverride,
            false,
            [this](const std::string& url) {
                std::lock_guard lock(progressMutex);
                progressed.push_back(url);
            },
            stop);
    }

    testing::ScriptedResourceTransport transport;
    testing::FakeResourceServices services;
    ResourceChecker checker;
    std::mutex progressMutex;
    std::vector<std::string> progressed;
};

TEST(ResourceCheckPhase, DisabledRecordsEverythingWithoutARequest) {
    Phase phase([](const HTTPRequest& request, std::stop_token) { return reply(request, 200); });
    ResourceCheckLimits limits;
    limits.enabled = false;
    const auto report = phase.run(site(2), limits);
    EXPECT_TRUE(phase.transport.requests().empty());
    EXPECT_TRUE(phase.services.robotsFetches().empty());
    EXPECT_TRUE(phase.progressed.empty());
    EXPECT_EQ(report.outcomeCounts, (std::map<std::string, std::int64_t>{{"skipped_disabled", 3}}));
    ASSERT_EQ(report.results.size(), 3u);
    EXPECT_EQ(report.results[2].url, "https://cdn.example/lib.js");
    EXPECT_EQ(report.requestsUsed, 0);
    EXPECT_EQ(report.countedBytes, 0);
    EXPECT_FALSE(report.complete);
}

TEST(ResourceCheckPhase, ChecksEveryCandidateAndReportsProgress) {
    Phase phase([](const HTTPRequest& request, std::stop_token) { return reply(request, 200); });
    // One at a time: checks that start together may each fetch robots.txt
    // before either has stored it, and the request count would vary.
    const auto report = phase.run(site(5), {}, 1);
    EXPECT_EQ(report.outcomeCounts,
              (std::map<std::string, std::int64_t>{{"ok", 5}, {"skipped_cross_origin", 1}}));
    EXPECT_EQ(report.requestsUsed, 5 + 1);
    EXPECT_EQ(report.eligibleCount, 6);
    EXPECT_EQ(report.referencesFound, 6);
    EXPECT_EQ(std::set(phase.progressed.begin(), phase.progressed.end()).size(), 5u);
    EXPECT_EQ(report.results.back().outcome, Outcome::skippedCrossOrigin);
    EXPECT_FALSE(report.complete); // the cross-origin script was not checked
}

TEST(ResourceCheckPhase, NoCandidatesLeavesOnlyTheSkippedEntries) {
    Phase phase([](const HTTPRequest& request, std::stop_token) { return reply(request, 200); });
    const auto report = phase.run(site(0));
    EXPECT_TRUE(phase.transport.requests().empty());
    ASSERT_EQ(report.results.size(), 1u);
    EXPECT_EQ(report.results[0].outcome, Outcome::skippedCrossOrigin);
}

TEST(ResourceCheckPhase, WidthIsTheSmallerConcurrency) {
    std::atomic<int> inFlight{0};
    std::atomic<int> most{0};
    Phase phase([&](const HTTPRequest& request, std::stop_token) {
        const int now = ++inFlight;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        --inFlight;
        return reply(request, 200);
    });
    const auto serial = phase.run(site(6), {}, 1);
    EXPECT_EQ(serial.limits.concurrency, 1);
    EXPECT_EQ(most.load(), 1);

    ResourceCheckLimits wide;
    wide.concurrency = 10;
    wide.phaseTimeLimit = 10;
    const auto clamped = phase.run(site(6), wide, 16);
    EXPECT_EQ(clamped.limits.concurrency, 6);
    EXPECT_EQ(clamped.limits.phaseTimeLimit, 30);
    EXPECT_LE(most.load(), 6);
}

// Every request waits until the phase is stopped.
HTTPResponse hangUntilStopped(const HTTPRequest&, std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    never.wait(lock, stop, [] { return false; });
    throw Cancelled();
}

TEST(ResourceCheckPhase, TimeLimitEndsChecksAsOutOfTime) {
    Phase phase(hangUntilStopped);
    const auto report = phase.run(site(8), {}, 2, 0.0);
    EXPECT_EQ(report.outcomeCounts.at("skipped_time_budget"), 8);
    EXPECT_LE(phase.transport.requests().size(), 2u);
}

TEST(ResourceCheckPhase, CancellationEndsChecksAsCancelled) {
    Phase phase(hangUntilStopped);
    std::stop_source stop;
    // Stopped while the first two checks wait for their answers.
    std::thread canceller([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (phase.transport.requests().size() < 2 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stop.request_stop();
    });
    const auto report = phase.run(site(8), {}, 2, std::nullopt, stop.get_token());
    canceller.join();
    EXPECT_EQ(report.outcomeCounts.at("skipped_cancelled"), 8);
    EXPECT_EQ(report.outcomeCounts.count("skipped_time_budget"), 0u);

    // Already cancelled: nothing starts.
    Phase idle([](const HTTPRequest& request, std::stop_token) { return reply(request, 200); });
    const auto none = idle.run(site(3), {}, 4, std::nullopt, stop.get_token());
    EXPECT_TRUE(idle.transport.requests().empty());
    EXPECT_EQ(none.outcomeCounts.at("skipped_cancelled"), 3);
}

TEST(ResourceCheckPhase, TimeLimitOverride) {
    ResourceCheckLimits limits;
    limits.phaseTimeLimit = 120;
    const auto effective = effectiveResourceLimits(limits, 4);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(resourcePhaseTimeLimit(effective, std::nullopt), 120);
    EXPECT_EQ(resourcePhaseTimeLimit(effective, nan), 120);
    EXPECT_EQ(resourcePhaseTimeLimit(effective, 5), 5);
    EXPECT_EQ(resourcePhaseTimeLimit(effective, -3), 0);
    EXPECT_EQ(resourcePhaseTimeLimit(effective, -infinity), 0);
    EXPECT_TRUE(std::isinf(resourcePhaseTimeLimit(effective, infinity)));
    EXPECT_EQ(effectiveResourceLimits(limits, 0).concurrency, 1);
}

TEST(ResourceCheckPhase, HugeFiniteTimeLimitNeverFiresAtOnce) {
    // Limits far beyond any clock's range must not wrap round into the past.
    for (const double seconds : {1.0e10, 1.0e19, 1.0e300, std::numeric_limits<double>::max()}) {
        SCOPED_TRACE(seconds);
        Phase phase([](const HTTPRequest& request, std::stop_token) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return reply(request, 200);
        });
        const auto report = phase.run(site(3), {}, 1, seconds);
        EXPECT_EQ(report.outcomeCounts.count("skipped_time_budget"), 0u);
        EXPECT_EQ(phase.transport.requests().size(), 3u);
    }
}

TEST(ResourceCheckPhase, RecheckReturnsOneCheckPerCandidateInOrder) {
    testing::ScriptedResourceTransport transport(
        [](const HTTPRequest& request, std::stop_token) { return reply(request, 200); });
    testing::FakeResourceServices services;
    ResourceChecker checker(transport, services, {"UA", true, "vantorel", {}});
    const std::vector<ResourceCandidate> candidates{
        {"https://a.example/a.css", {Kind::stylesheet}},
        {"file:///etc/passwd", {Kind::image}},
        {"http://127.0.0.1/x.png", {Kind::image}},
    };
    const auto checks = recheckResources(checker, candidates, {}, start, 4, std::nullopt, {});
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_EQ(checks[0].outcome, Outcome::ok);
    EXPECT_EQ(checks[1].outcome, Outcome::connectionError);
    EXPECT_EQ(checks[2].outcome, Outcome::stoppedPrivate);
    EXPECT_EQ(transport.requests().size(), 1u);

    // A private start host may reach private hosts.
    const auto local = recheckResources(checker, {candidates[2]}, {},
                                        *URL::parse("http://localhost/"), 4, std::nullopt, {});
    EXPECT_EQ(local[0].outcome, Outcome::ok);

    ResourceCheckLimits off;
    off.enabled = false;
    const auto disabled = recheckResources(checker, candidates, off, start, 4, std::nullopt, {});
    EXPECT_EQ(disabled[1].outcome, Outcome::skippedDisabled);
    EXPECT_EQ(transport.requests().size(), 2u);
}

// The phase through the real libcurl transport against a loopback site.
TEST(ResourceCheckPhase, ThroughTheRealTransport) {
    testing::LocalHTTPServer server;
    server.route("/robots.txt",
                 testing::Reply::text("User-agent: *\nDisallow: /private/\n", "text/plain"));
    server.route("/style.css", testing::Reply::text(std::string(10240, 'a'), "text/css")
                                   .header("X-Content-Type-Options", "nosniff"));
    server.route("/packed.css",
                 testing::Reply::text(std::string(4000, 'b'), "text/css").gzipBody());
    server.route("/logo.png", testing::Reply::text(std::string(5000, 'p'), "image/png"));
    server.route("/old.js", testing::Reply::redirect(301, "/new.js"));
    server.route("/new.js", testing::Reply::text("void 0;", "text/javascript"));
    server.route("/private/secret.png", testing::Reply::text("x", "image/png"));

    const auto origin = server.origin();
    const auto siteStart = *URL::parse(origin + "/");
    auto home = page(origin + "/", {reference(origin + "/logo.png", Kind::image),
                                    reference(origin + "/style.css", Kind::stylesheet),
                                    reference(origin + "/packed.css", Kind::stylesheet),
                                    reference(origin + "/old.js", Kind::script),
                                    reference(origin + "/missing.png", Kind::image),
                                    reference(origin + "/private/secret.png", Kind::image)});

    CurlTransport transport(120);
    testing::FakeResourceServices services;
    // robots.txt comes from the server through the same transport.
    HTTPRequest robotsRequest{*URL::parse(origin + "/robots.txt")};
    robotsRequest.maxBodyBytes = 65536;
    const auto robots = transport.get(robotsRequest, {});
    services.cacheRobots(origin + "/", RobotsTxt::fromText(robots.body));
    ResourceChecker checker(transport, services, {"Vantorel-Test", true, "vantorel", {}});

    const auto report = runResourceChecks(checker, {home}, siteStart, CrawlScope::host, {}, 4,
                                          std::nullopt, true, {}, {});
    const auto find = [&](const std::string& path) {
        const auto* check = report.result(origin + path);
        EXPECT_NE(check, nullptr) << path;
        return check ? *check : ResourceCheck{};
    };
    const auto style = find("/style.css");
    EXPECT_EQ(style.outcome, Outcome::ok);
    EXPECT_EQ(style.size, ResourceSize::exact);
    EXPECT_EQ(style.countedBytes, 10240);
    EXPECT_EQ(style.nosniff, true);
    EXPECT_EQ(style.mediaType, "text/css");
    EXPECT_EQ(find("/packed.css").size, ResourceSize::unknownEncoded);
    const auto logo = find("/logo.png");
    EXPECT_EQ(logo.size, ResourceSize::declared);
    EXPECT_EQ(logo.contentLength, 5000);
    const auto script = find("/old.js");
    EXPECT_EQ(script.outcome, Outcome::ok);
    EXPECT_EQ(script.finalURL, origin + "/new.js");
    EXPECT_EQ(find("/missing.png").outcome, Outcome::httpError);
    EXPECT_EQ(find("/private/secret.png").outcome, Outcome::skippedRobots);
    EXPECT_EQ(server.requestCount("/private/secret.png"), 0u);
    EXPECT_EQ(report.countedBytes, 10240);
    EXPECT_EQ(report.requestsUsed, 6);
    for (const auto& request : server.requests()) {
        if (request.path == "/robots.txt")
            continue;
        EXPECT_EQ(request.header("accept-encoding"), "identity") << request.path;
        EXPECT_EQ(request.header("user-agent"), "Vantorel-Test") << request.path;
    }
}

} // namespace
} // namespace vantorel
