#include <Tests/VantorelCrawler/Crawl/CrawlerTestSupport.h>
#include <VantorelCore/Site/SiteURL.h>

#include <gtest/gtest.h>

namespace vantorel::testing {
namespace {

// --- Agent discovery ------------------------------------------------------------

TEST(AgentDiscoveryTests, TheAnswerDecidesTheOutcome) {
    using Outcome = AgentDiscoveryProbe::Outcome;
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        Outcome outcome;
        std::int64_t statusCode;
        bool keepsFetchError;
        std::optional<std::string> vary;
        std::optional<std::int64_t> byteCount;
        std::optional<bool> truncated;
        std::optional<std::string> finalURL = std::nullopt;
    };
    const Case cases[] = {
        {"found",
         ScriptedResponse::text("# Site\n", "text/plain"),
         Outcome::found,
         200,
         false,
         {},
         7,
         {}},
        {"cut at the cap",
         ScriptedResponse::text(std::string(600'000, 'a'), "text/plain"),
         Outcome::found,
         200,
         false,
         {},
         524'288,
         true},
        {"missing with headers",
         ScriptedResponse::withStatus(404).header("Vary", "Accept"),
         Outcome::missing,
         404,
         false,
         "Accept",
         {},
         {}},
        {"not modified",
         ScriptedResponse::withStatus(304),
         Outcome::missing,
         304,
         false,
         {},
         {},
         {}},
        {"server error", ScriptedResponse::withStatus(503), Outcome::error, 503, false, {}, {}, {}},
        {"429 given up on",
         ScriptedResponse::withStatus(429).header("Retry-After", "999"),
         Outcome::error,
         429,
         false,
         {},
         {},
         {}},
        {"status 600", ScriptedResponse::withStatus(600), Outcome::missing, 600, false, {}, {}, {}},
        {"off the origin",
         ScriptedResponse::redirect(301, "https://other.example.org/llms.txt"),
         Outcome::redirectedOffOrigin,
         301,
         false,
         {},
         {},
         {},
         "https://other.example.org/llms.txt"},
        {"no answer",
         TransportError::failure(TransportFailure::dns),
         Outcome::error,
         0,
         true,
         {},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCrawl site;
        site.transport->answer("https://example.com/llms.txt", c.answer);
        const AgentDiscoveryProbe probe =
            site.crawler()
                .checkAgentDiscovery(url("https://example.com/"), nullptr, false, {})
                .llmsTxt;
        EXPECT_EQ(probe.url, "https://example.com/llms.txt");
        EXPECT_EQ(probe.outcome, c.outcome);
        EXPECT_EQ(probe.statusCode, c.statusCode);
        EXPECT_EQ(probe.fetchError.has_value(), c.keepsFetchError);
        EXPECT_EQ(probe.vary, c.vary);
        EXPECT_EQ(probe.byteCount, c.byteCount);
        EXPECT_EQ(probe.truncated, c.truncated);
        EXPECT_EQ(probe.finalURL, c.finalURL);
        EXPECT_EQ(probe.llmsTxt.has_value(), c.outcome == Outcome::found);
    }
}

TEST(AgentDiscoveryTests, FourRequestsInOrderEachWithItsOwnShape) {
    ScriptedCrawl site;
    const RobotsTxt robots =
        RobotsTxt::fromData("User-agent: vantorel\nDisallow: /llms.txt\n", RobotsTxt::maxBytes);
    const auto facts = site.crawler().checkAgentDiscovery(url("https://example.com/docs/a?x=1"),
                                                          &robots, false, {});
    EXPECT_EQ(facts.llmsTxt.outcome, AgentDiscoveryProbe::Outcome::blockedByRobotsTxt);
    EXPECT_EQ(facts.llmsTxt.statusCode, 0);

    struct Expected {
        const char* url;
        const char* accept;
        std::int64_t maxBodyBytes;
        bool readsJSONBody;
    };
    const Expected expected[] = {
        {"https://example.com/docs/a?x=1", "text/markdown, text/html;q=0.9, */*;q=0.8", 262'144,
         false},
        {"https://example.com/.well-known/api-catalog",
         "application/linkset+json, application/json;q=0.9, */*;q=0.1", 262'144, true},
        {"https://example.com/.well-known/ai-catalog.json",
         "application/ai-catalog+json, application/json;q=0.9, */*;q=0.1", 262'144, true},
    };
    const auto requests = site.transport->requests();
    ASSERT_EQ(requests.size(), std::size(expected));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(expected[i].url);
        EXPECT_EQ(requests[i].url.absoluteString(), expected[i].url);
        EXPECT_EQ(requests[i].accept, expected[i].accept);
        EXPECT_EQ(requests[i].maxBodyBytes, expected[i].maxBodyBytes);
        EXPECT_EQ(requests[i].readsJSONBody, expected[i].readsJSONBody);
        EXPECT_FALSE(requests[i].acceptEncoding);
    }
}

// --- HTTPS check ----------------------------------------------------------------

TEST(HTTPSCheckTests, TheHTTPSCounterpartOfAnHTTPStartPage) {
    using Outcome = HTTPSCheck::Outcome;
    struct Case {
        const char* name;
        std::string start;
        std::vector<std::pair<std::string, ScriptedAnswer>> script;
        bool respectRobotsTxt;
        std::optional<Outcome> outcome;
        std::int64_t statusCode = 0;
        std::optional<std::string> finalURL = std::nullopt;
        std::optional<std::string> transportFailure = std::nullopt;
    };
    const std::string https = "https://example.com/";
    const std::string robots = "https://example.com/robots.txt";
    const Case cases[] = {
        {"works",
         "http://example.com/",
         {{https, ScriptedResponse::html("ok")}},
         false,
         Outcome::httpsWorks,
         200,
         https},
        {"explicit port 80",
         "http://example.com:80/",
         {{https, ScriptedResponse::html("ok")}},
         false,
         Outcome::httpsWorks,
         200,
         https},
        {"works after a redirect on the origin",
         "http://example.com/",
         {{https, ScriptedResponse::redirect(301, "/home")},
          {"https://example.com/home", ScriptedResponse::html("ok")}},
         false,
         Outcome::httpsWorks,
         200,
         "https://example.com/home"},
        {"redirects away",
         "http://example.com/",
         {{https, ScriptedResponse::redirect(301, "https://other.example.org/")}},
         false,
         Outcome::redirectsAway,
         301,
         "https://other.example.org/"},
        {"error status",
         "http://example.com/",
         {{https, ScriptedResponse::withStatus(404)}},
         false,
         Outcome::httpsError,
         404,
         https},
        {"untrusted certificate",
         "http://example.com/",
         {{https, TransportError::failure(TransportFailure::tlsCertificateUntrusted)}},
         false,
         Outcome::noResponse,
         0,
         {},
         "tls_certificate_untrusted"},
        {"robots.txt disallows",
         "http://example.com/",
         {{robots, ScriptedResponse::text("User-agent: *\nDisallow: /\n", "text/plain")}},
         true,
         Outcome::blockedByRobotsTxt},
        {"robots.txt answered but unreachable",
         "http://example.com/",
         {{robots, ScriptedResponse::withStatus(503)}},
         true,
         Outcome::blockedByRobotsTxt},
        {"robots.txt without an answer",
         "http://example.com/",
         {{robots, TransportError::failure(TransportFailure::dns)}},
         true,
         Outcome::noResponse,
         0,
         {},
         "dns"},
        {"another port", "http://example.com:8080/", {}, false, std::nullopt},
        {"already https", "https://example.com/", {}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCrawl site;
        for (const auto& [address, answer] : c.script)
            site.transport->answer(address, answer);
        CrawlConfiguration configuration;
        configuration.respectRobotsTxt = c.respectRobotsTxt;
        const URL start = url(c.start);
        const std::string key = *SiteURL::normalizedString(start);
        PageSnapshot page{.url = key, .finalURL = key};
        page.statusCode = 200;
        const auto check = site.crawler(configuration).checkHTTPS(start, {page}, false, {});
        ASSERT_EQ(check.has_value(), c.outcome.has_value());
        if (!check)
            continue;
        EXPECT_EQ(check->httpURL, "http://example.com/");
        EXPECT_EQ(check->httpsURL, https);
        EXPECT_EQ(check->outcome, *c.outcome);
        EXPECT_EQ(check->statusCode, c.statusCode);
        EXPECT_EQ(check->finalURL, c.finalURL);
        EXPECT_EQ(check->transportFailure, c.transportFailure);
        if (c.outcome == Outcome::blockedByRobotsTxt) {
            EXPECT_EQ(site.transport->requestCount(https), 0u);
        }
    }
}

} // namespace
} // namespace vantorel::testing
