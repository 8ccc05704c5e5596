#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCrawler/Resources/MissingPageProber.h>

#include <gtest/gtest.h>
#include <map>

namespace vantorel {
namespace {

using Outcome = MissingPageProbe::Outcome;

PageSnapshot crawled(std::string url, std::int64_t status = 200) {
    PageSnapshot page;
    page.url = url;
    page.finalURL = std::move(url);
    page.statusCode = status;
    return page;
}

class FakeProbeServices final : public MissingPageProbeServices {
public:
    // Answers by probe URL prefix (the URL without its UUID); unknown URLs 404.
    std::function<PageSnapshot(const URL&)> answer = [](const URL& url) {
        return crawled(url.absoluteString(), 404);
    };
    std::map<std::string, std::int64_t> scriptTargets;
    std::map<std::string, std::optional<RobotsTxt>> robots; // by origin root
    int cancelAfterFetches = -1;

    std::optional<PageSnapshot> fetchPage(const URL& url, const URL& origin, bool) override {
        fetched.push_back(url.absoluteString());
        origins.push_back(origin.absoluteString());
        if (cancelAfterFetches >= 0 && static_cast<int>(fetched.size()) > cancelAfterFetches) {
            cancelled = true;
            return std::nullopt;
        }
        return answer(url);
    }
    ScriptTargetAnswer followScriptTarget(const URL& url, const URL&, bool) override {
        followed.push_back(url.absoluteString());
        const auto found = scriptTargets.find(url.absoluteString());
        if (found == scriptTargets.end())
            return {false, true, 0};
        return {false, false, found->second};
    }
    std::optional<RobotsTxt> robotsRules(const URL& url, bool) override {
        robotsAsked.push_back(url.absoluteString());
        const auto root = *SiteURL::rootString(url.absoluteString());
        const auto found = robots.find(root);
        return found == robots.end() ? std::optional(RobotsTxt::empty()) : found->second;
    }
    bool staysOnOrigin(const URL& candidate, const URL& origin) override {
        return SiteURL::rootString(candidate.absoluteString()) ==
               SiteURL::rootString(origin.absoluteString());
    }
    bool isCancelled() override { return cancelled; }

    std::vector<std::string> fetched, origins, followed, robotsAsked;
    bool cancelled = false;
};

MissingPageProber prober(FakeProbeServices& services, CrawlScope scope = CrawlScope::host,
                         bool respectRobotsTxt = true) {
    return MissingPageProber(services, {scope, respectRobotsTxt, "vantorel"},
                             [] { return std::string("00000000-0000-4000-8000-000000000000"); });
}

const URL start = *URL::parse("https://a.example/");
const std::string uuid = "00000000-0000-4000-8000-000000000000";

TEST(MissingPageProbeOrigins, StartOriginFirstThenTextOrderAtMostFive) {
    std::vector<PageSnapshot> pages;
    for (const auto* host : {"g", "f", "e", "d", "c", "b"})
        pages.push_back(crawled(std::string("https://") + host + ".a.example/page"));
    pages.push_back(crawled("https://a.example/"));
    pages.push_back(crawled("https://a.example/again"));
    pages.push_back(crawled("https://z.a.example/moved", 301));
    pages.push_back(crawled("https://y.a.example/gone", 404));
    auto left = crawled("https://a.example/out");
    left.finalURL = "https://elsewhere.example/";
    pages.push_back(left);
    EXPECT_EQ(missingPageProbeOrigins(pages, start, CrawlScope::subdomains),
              (std::vector<std::string>{"https://a.example/", "https://b.a.example/",
                                        "https://c.a.example/", "https://d.a.example/",
                                        "https://e.a.example/"}));
    EXPECT_TRUE(
        missingPageProbeOrigins({crawled("https://a.example/", 500)}, start, CrawlScope::host)
            .empty());
}

TEST(MissingPageProber, ProbeURLStaysInThePathScope) {
    FakeProbeServices services;
    const auto docs = *URL::parse("https://a.example/docs/guide/intro");
    const auto probes = prober(services, CrawlScope::path)
                            .probe({crawled("https://a.example/docs/guide/intro")}, docs, false);
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0].url, "https://a.example/docs/guide/vantorel-missing-page-" + uuid);
    EXPECT_EQ(probes[0].origin, "https://a.example/");
    EXPECT_EQ(services.origins, (std::vector<std::string>{"https://a.example/"}));
}

TEST(MissingPageProber, OutcomesOfTheAnswer) {
    struct Case {
        std::int64_t status;
        std::optional<std::string> fetchError;
        Outcome outcome;
    };
    const std::vector<Case> cases{
        {404, {}, Outcome::notFound},
        {410, {}, Outcome::notFound},
        {403, {}, Outcome::clientError},
        {503, {}, Outcome::serverError},
        {429, {}, Outcome::serverError},
        {200, {}, Outcome::success},
        {0, "Connection refused.", Outcome::noResponse},
        {301, "Redirect off the scanned origin was not followed.", Outcome::redirectedOffOrigin},
    };
    for (const auto& c : cases) {
        FakeProbeServices services;
        services.answer = [&](const URL& url) {
            auto page = crawled(url.absoluteString(), c.status);
            page.fetchError = c.fetchError;
            page.links.push_back({});
            page.resourceReferences = std::vector<ResourceReference>{{}};
            page.title = "Not here";
            return page;
        };
        const auto probes = prober(services).probe({crawled("https://a.example/")}, start, false);
        ASSERT_EQ(probes.size(), 1u);
        EXPECT_EQ(probes[0].outcome, c.outcome) << c.status;
        ASSERT_TRUE(probes[0].response);
        EXPECT_TRUE(probes[0].response->links.empty());
        EXPECT_FALSE(probes[0].response->resourceReferences);
        EXPECT_EQ(probes[0].response->title, "Not here");
    }
}

TEST(MissingPageProber, RobotsTxtDecidesBeforeAnyFetch) {
    {
        FakeProbeServices services;
        services.robots["https://a.example/"] =
            RobotsTxt::fromText("User-agent: vantorel\nDisallow: /vantorel-missing-page-\n");
        const auto probes = prober(services).probe({crawled("https://a.example/")}, start, false);
        ASSERT_EQ(probes.size(), 1u);
        EXPECT_EQ(probes[0].outcome, Outcome::blockedByRobotsTxt);
        EXPECT_FALSE(probes[0].response);
        EXPECT_TRUE(services.fetched.empty());
    }
    {
        FakeProbeServices services;
        services.robots["https://a.example/"] = std::nullopt; // unreachable
        EXPECT_EQ(prober(services).probe({crawled("https://a.example/")}, start, false)[0].outcome,
                  Outcome::blockedByRobotsTxt);
    }
    {
        FakeProbeServices services;
        services.robots["https://a.example/"] = std::nullopt;
        const auto probes = prober(services, CrawlScope::host, false)
                                .probe({crawled("https://a.example/")}, start, false);
        EXPECT_EQ(probes[0].outcome, Outcome::notFound);
        EXPECT_TRUE(services.robotsAsked.empty());
    }
}

TEST(MissingPageProber, ScriptTargets) {
    struct Case {
        std::string renderedURL;
        std::optional<std::int64_t> targetStatus; // absent: no answer
        bool robotsBlocksTarget;
        Outcome outcome;
        std::optional<MissingPageProbe::ScriptTarget> scriptTarget;
    };
    const std::vector<Case> cases{
        {"https://a.example/not-found", 404, false, Outcome::successJavaScriptRedirect,
         MissingPageProbe::ScriptTarget{"https://a.example/not-found", 404}},
        {"https://a.example/home", 200, false, Outcome::success,
         MissingPageProbe::ScriptTarget{"https://a.example/home", 200}},
        {"https://a.example/silent", std::nullopt, false, Outcome::success,
         MissingPageProbe::ScriptTarget{"https://a.example/silent", 0}},
        {"https://a.example/private/x", 404, true, Outcome::success,
         MissingPageProbe::ScriptTarget{"https://a.example/private/x", 0}},
        {"https://other.example/404", 404, false, Outcome::success, std::nullopt},
    };
    for (const auto& c : cases) {
        FakeProbeServices services;
        services.answer = [&](const URL& url) {
            auto page = crawled(url.absoluteString(), 200);
            page.renderedURL = c.renderedURL;
            return page;
        };
        if (c.targetStatus)
            services.scriptTargets[c.renderedURL] = *c.targetStatus;
        if (c.robotsBlocksTarget)
            services.robots["https://a.example/"] =
                RobotsTxt::fromText("User-agent: *\nDisallow: /private/\n");
        const auto probes = prober(services).probe({crawled("https://a.example/")}, start, false);
        ASSERT_EQ(probes.size(), 1u) << c.renderedURL;
        EXPECT_EQ(probes[0].outcome, c.outcome) << c.renderedURL;
        EXPECT_EQ(probes[0].scriptTarget, c.scriptTarget) << c.renderedURL;
        EXPECT_EQ(services.followed.size(), c.robotsBlocksTarget || !c.scriptTarget ? 0u : 1u)
            << c.renderedURL;
    }
}

TEST(MissingPageProber, CancellationKeepsTheProbesMadeSoFar) {
    FakeProbeServices services;
    services.cancelAfterFetches = 1;
    const auto probes = prober(services, CrawlScope::subdomains)
                            .probe({crawled("https://a.example/"), crawled("https://b.a.example/"),
                                    crawled("https://c.a.example/")},
                                   start, false);
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0].origin, "https://a.example/");
    EXPECT_EQ(services.fetched.size(), 2u);
}

TEST(MissingPageProber, MadeUpURLNeverEqualsACrawledOne) {
    FakeProbeServices services;
    int draws = 0;
    MissingPageProber withCollision(
        services, {}, [&] { return ++draws == 1 ? std::string("taken") : std::string("free"); });
    const auto probes =
        withCollision.probe({crawled("https://a.example/"),
                             crawled("https://a.example/vantorel-missing-page-taken", 404)},
                            start, false);
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0].url, "https://a.example/vantorel-missing-page-free");
    EXPECT_EQ(draws, 2);
}

TEST(MissingPageProber, RandomUUIDText) {
    const auto first = randomUUIDText();
    ASSERT_EQ(first.size(), 36u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(first[i], '-') << first;
        else
            EXPECT_NE(std::string_view("0123456789abcdef").find(first[i]), std::string_view::npos)
                << first;
    }
    EXPECT_EQ(first[14], '4') << first; // version 4
    EXPECT_NE(std::string_view("89ab").find(first[19]), std::string_view::npos) << first;
    EXPECT_NE(first, randomUUIDText());
}

} // namespace
} // namespace vantorel
