#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Robots/RobotsTxtFact.h>
#include <VantorelCore/Robots/RobotsVerdict.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Outcome = RobotsTxtFact::Outcome;

RobotsTxtFact fact(Outcome outcome, std::int64_t status, std::optional<RobotsTxt> rules = {}) {
    return RobotsTxtFact{.url = "https://a.example/robots.txt",
                         .outcome = outcome,
                         .statusCode = status,
                         .rules = std::move(rules)};
}

TEST(RobotsTxtFact, StatusTexts) {
    RobotsTxt exactly = RobotsTxt::fromText("User-agent: *\nDisallow: /");
    exactly.byteCount = 512000;
    RobotsTxt larger = exactly;
    larger.byteCount = 512001;

    const std::vector<std::pair<RobotsTxtFact, std::string>> cases{
        {fact(Outcome::unreachable, 503), "Unreachable (503); the crawl stopped to respect it"},
        {fact(Outcome::unreachable, 429), "Unreachable (429); the crawl stopped to respect it"},
        {fact(Outcome::unreachable, 0), "Unreachable; the crawl stopped to respect it"},
        {fact(Outcome::unavailable, 301),
         "Too many redirects (301); treated as missing, everything is allowed"},
        {fact(Outcome::unavailable, 404), "None (404); everything is allowed"},
        {fact(Outcome::parsed, 200), "Found and respected"},
        {fact(Outcome::parsed, 200, RobotsTxt()),
         "Found and respected, 0 groups, no sitemap declared"},
        {fact(Outcome::parsed, 200, RobotsTxt::fromText("User-agent: *\nDisallow: /x")),
         "Found and respected, 1 group, no sitemap declared"},
        {fact(Outcome::parsed, 200, exactly), "Found and respected, 1 group, no sitemap declared"},
        {fact(Outcome::parsed, 200, larger),
         "Found and respected, 1 group, no sitemap declared, larger than Google's 500 KiB limit"},
        {fact(Outcome::parsed, 200,
              RobotsTxt::fromData("User-agent: a\nDisallow: /\nUser-agent: b\nDisallow: /\n"
                                  "User-agent: bingbot\nCrawl-delay: 10\nSitemap: "
                                  "https://a.example/s.xml\n# " +
                                      std::string(600000, 'x'),
                                  RobotsTxt::maxBytes)),
         "Found and respected, 3 groups, 1 sitemap declared, Crawl-delay 10 (Bing only), larger "
         "than Google's 500 KiB limit"},
        {fact(Outcome::parsed, 200,
              RobotsTxt::fromText("Sitemap: https://a.example/1\nSitemap: https://a.example/2")),
         "Found and respected, 0 groups, 2 sitemaps declared"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(value.statusText(), text);
}

TEST(RobotsTxtFact, EffectiveTransportFailure) {
    auto noAnswer = fact(Outcome::unreachable, 0);
    EXPECT_EQ(noAnswer.effectiveTransportFailure(), TransportFailure::other);
    noAnswer.fetchError = "Timed out after 30 seconds";
    EXPECT_EQ(noAnswer.effectiveTransportFailure(), TransportFailure::timeout);
    noAnswer.fetchError = std::string(transportFailureMessage(TransportFailure::dns));
    EXPECT_EQ(noAnswer.effectiveTransportFailure(), TransportFailure::dns);
    noAnswer.transportFailure = TransportFailure::connectionRefused;
    EXPECT_EQ(noAnswer.effectiveTransportFailure(), TransportFailure::connectionRefused);

    auto answered = fact(Outcome::unreachable, 503);
    answered.transportFailure = TransportFailure::timeout;
    EXPECT_EQ(answered.effectiveTransportFailure(), std::nullopt);
}

TEST(RobotsTxtFact, CoversItsOrigin) {
    const auto covers = [](const std::string& factURL, const std::string& url) {
        RobotsTxtFact value = fact(Outcome::parsed, 200);
        value.url = factURL;
        return value.covers(*URL::parse(url));
    };
    const std::string upper = "HTTPS://A.Example/robots.txt";
    EXPECT_TRUE(covers(upper, "https://a.example:443/any/path?q=1#f"));
    EXPECT_FALSE(covers(upper, "http://a.example/"));
    EXPECT_FALSE(covers(upper, "https://a.example:8443/"));
    EXPECT_FALSE(covers(upper, "https://sub.a.example/"));
    EXPECT_TRUE(covers("http://a.example:80/robots.txt", "http://a.example/x"));
    EXPECT_TRUE(covers("ftp://a.example/robots.txt", "ftp://a.example/x"));
    EXPECT_FALSE(covers("ftp://a.example/robots.txt", "ftp://a.example:21/x"));
    EXPECT_TRUE(covers("https://[::1]/robots.txt", "https://[::1]:443/"));
    EXPECT_FALSE(covers("not a url", "https://a.example/"));
}

TEST(RobotsTxtFact, JSON) {
    const RobotsTxtFact minimal = fact(Outcome::unavailable, 404);
    EXPECT_EQ(writeJSON(minimal.toJSON()),
              R"({"outcome":"unavailable","statusCode":404,"url":"https://a.example/robots.txt"})");
    RobotsTxtFact withError = fact(Outcome::unreachable, 0);
    withError.fetchError = "Connection refused.";
    EXPECT_EQ(
        writeJSON(withError.toJSON()),
        R"({"fetchError":"Connection refused.","outcome":"unreachable","statusCode":0,"url":"https://a.example/robots.txt"})");

    RobotsTxtFact full =
        fact(Outcome::parsed, 200, RobotsTxt::fromData("User-agent: *\nDisallow: /x\n", 20));
    full.redirects =
        std::vector<RedirectHop>{RedirectHop{.url = "http://a.example/robots.txt",
                                             .statusCode = 301,
                                             .target = "https://a.example/robots.txt"}};
    full.finalURL = "https://a.example/robots.txt";
    full.byteCount = 27;
    RobotsTxtFact failed = withError;
    failed.transportFailure = TransportFailure::connectionRefused;
    for (const auto& original : {minimal, withError, full, failed})
        EXPECT_EQ(
            decodeStoredJSON<RobotsTxtFact>(writeJSON(original.toJSON(), {.escapeSlashes = true})),
            original);

    const auto nulls = decodeStoredJSON<RobotsTxtFact>(
        R"({"url":"u","outcome":"parsed","statusCode":200,"rules":null,"byteCount":null,"future":1})");
    EXPECT_EQ(nulls.rules, std::nullopt);
    EXPECT_EQ(nulls.statusText(), "Found and respected");
    for (const char* bad :
         {R"({"url":"u","outcome":"missing","statusCode":404})", R"({"url":"u","statusCode":404})",
          R"({"url":"u","outcome":"parsed","statusCode":200,"byteCount":"1"})",
          R"({"url":"u","outcome":"parsed","statusCode":0,"transportFailure":"dns_error"})"})
        EXPECT_THROW(decodeStoredJSON<RobotsTxtFact>(bad), DecodeError) << bad;
}

TEST(RobotsVerdict, Explanations) {
    using Rule = RobotsTxt::Rule;
    const auto verdict = [](SearchCrawler crawler, bool allowed, std::optional<Rule> rule,
                            std::optional<std::string> group, bool unreachable = false) {
        return RobotsVerdict{.crawler = crawler,
                             .allowed = allowed,
                             .rule = std::move(rule),
                             .group = std::move(group),
                             .robotsURL = "https://a.example/robots.txt",
                             .unreachable = unreachable}
            .explanation();
    };
    const auto googlebot = SearchCrawler::googlebot;
    const auto bingbot = SearchCrawler::bingbot;
    EXPECT_EQ(verdict(googlebot, false, Rule{false, "/private/", 4}, "*"),
              "Disallowed for Googlebot by `Disallow: /private/` (line 4, User-agent: *)");
    EXPECT_EQ(verdict(bingbot, true, Rule{true, "/public", 9}, {}),
              "Allowed for Bingbot by `Allow: /public` (line 9)");
    EXPECT_EQ(verdict(bingbot, true, Rule{true, "/public", {}}, "msnbot"),
              "Allowed for Bingbot by `Allow: /public` (User-agent: msnbot)");
    EXPECT_EQ(verdict(googlebot, false, Rule{false, "/x", {}}, {}),
              "Disallowed for Googlebot by `Disallow: /x`");
    EXPECT_EQ(verdict(googlebot, true, {}, "*"), "Allowed for Googlebot (no rule matches)");
    EXPECT_EQ(verdict(bingbot, false, {}, {}), "Disallowed for Bingbot");
    EXPECT_EQ(verdict(bingbot, false, {}, {}, true),
              "Bingbot can't crawl it: https://a.example/robots.txt is unreachable");
}

} // namespace
} // namespace vantorel
