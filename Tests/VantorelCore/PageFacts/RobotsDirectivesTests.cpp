#include <VantorelCore/PageFacts/DirectiveRedundancy.h>
#include <VantorelCore/PageFacts/RobotsDirectives.h>
#include <VantorelCore/PageFacts/RobotsFollow.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using enum SearchCrawler;
using Scope = RobotsDirectives::NoindexScope;

RobotsMetaTag tag(std::string name, std::string content, bool inBody = false) {
    return RobotsMetaTag{.name = std::move(name), .content = std::move(content), .inBody = inBody};
}

struct NoindexCase {
    std::string name;
    std::vector<RobotsMetaTag> tags;
    std::vector<std::string> headers;
    bool noindex;
    std::vector<SearchCrawler> crawlers;
    Scope scope;
    std::size_t noindexStatements;
};

TEST(RobotsDirectives, NoindexPerCrawlerAndItsScope) {
    const std::vector<NoindexCase> cases{
        {"robots none",
         {tag("robots", "none")},
         {},
         true,
         {googlebot, bingbot},
         Scope::allSearchEngines,
         1},
        {"googlebot meta",
         {tag("googlebot", "noindex")},
         {},
         true,
         {googlebot},
         Scope::googleOnly,
         1},
        {"bingbot header", {}, {"bingbot: noindex"}, true, {bingbot}, Scope::bingOnly, 1},
        {"separate crawler headers",
         {},
         {"googlebot: noindex", "bingbot: noindex"},
         true,
         {googlebot, bingbot},
         Scope::googleAndBing,
         2},
        {"every-crawler meta wins over a crawler header",
         {tag("robots", "noindex")},
         {"googlebot: noindex"},
         true,
         {googlebot, bingbot},
         Scope::allSearchEngines,
         2},
        {"googlebot-news reaches no search crawler",
         {tag("googlebot-news", "noindex")},
         {},
         false,
         {},
         Scope::noWebSearchEngine,
         1},
        {"star agent reaches no search crawler",
         {},
         {"*: noindex"},
         false,
         {},
         Scope::noWebSearchEngine,
         1},
        {"no statements", {}, {}, false, {}, Scope::noWebSearchEngine, 0},
        {"index only",
         {tag("robots", "index, follow")},
         {},
         false,
         {},
         Scope::noWebSearchEngine,
         0},
    };
    for (const auto& c : cases) {
        const RobotsDirectives directives(c.tags, c.headers);
        EXPECT_EQ(directives.isNoindex(), c.noindex) << c.name;
        EXPECT_EQ(directives.noindexCrawlers(), c.crawlers) << c.name;
        EXPECT_EQ(directives.noindexScope(), c.scope) << c.name;
        EXPECT_EQ(directives.noindexStatements().size(), c.noindexStatements) << c.name;
    }
}

TEST(RobotsDirectives, ScopeIdentifiersAndTexts) {
    EXPECT_EQ(rawValue(Scope::googleAndBing), "google_and_bing");
    EXPECT_EQ(enumLabel(Scope::noWebSearchEngine), "no web search engine");
    EXPECT_EQ(fromRawValue<Scope>("all_search_engines"), Scope::allSearchEngines);
    EXPECT_EQ(fromRawValue<Scope>("google"), std::nullopt);
}

TEST(RobotsDirectives, DistinctDirectivesPerCrawler) {
    const RobotsDirectives directives(
        {tag("robots", "noindex, max-snippet: 10"), tag("googlebot", "max-snippet: 20")},
        {"noindex", "bingbot: max-snippet:10"});
    const auto names = [](const std::vector<RobotsDirective>& list) {
        std::vector<std::string> texts;
        for (const auto& d : list)
            texts.push_back(d.text());
        return texts;
    };
    EXPECT_EQ(names(directives.directivesFor(googlebot)),
              (std::vector<std::string>{"noindex", "max-snippet: 10", "max-snippet: 20"}));
    EXPECT_EQ(names(directives.directivesFor(bingbot)),
              (std::vector<std::string>{"noindex", "max-snippet: 10"}));
    EXPECT_EQ(directives.statementsFor(bingbot).size(), 3u);
}

TEST(RobotsDirectives, DistinctDirectivesKeepNamesAndValuesApart) {
    // Control characters from a page's markup must not make two different
    // directives look alike.
    const std::vector<std::vector<RobotsDirective>> cases{
        {{"a", std::string("b\x01"
                           "c")},
         {std::string("a\x01"
                      "b"),
          "c"}},
        {{"a", std::string(1, '\0')}, {std::string("a\x01"), std::nullopt}},
        {{"a", std::nullopt}, {"a", ""}},
    };
    for (const auto& directives : cases) {
        const RobotsDirectives page({RobotsStatement{.directives = directives}});
        EXPECT_EQ(page.directivesFor(googlebot), directives) << directives[1].name;
    }
}

struct ConflictCase {
    std::vector<RobotsMetaTag> tags;
    std::vector<std::string> headers;
    std::vector<std::string> googlebot;
    std::vector<std::string> bingbot;
};

TEST(RobotsDirectives, ConflictsGatherEveryStatementReachingTheCrawler) {
    const std::vector<ConflictCase> cases{
        {{tag("robots", "index, noindex, none")}, {}, {"index vs. noindex"}, {"index vs. noindex"}},
        {{tag("robots", "all, none, nofollow")},
         {},
         {"all vs. nofollow", "all vs. none"},
         {"all vs. nofollow", "all vs. none"}},
        {{tag("robots", "index, follow, none")},
         {},
         {"index vs. none", "follow vs. none"},
         {"index vs. none", "follow vs. none"}},
        {{tag("robots", "index")}, {"noindex"}, {"index vs. noindex"}, {"index vs. noindex"}},
        {{tag("robots", "index"), tag("googlebot", "noindex")}, {}, {"index vs. noindex"}, {}},
        {{tag("robots", "noindex, none, nosnippet, max-snippet: 3")}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        const RobotsDirectives directives(c.tags, c.headers);
        EXPECT_EQ(directives.conflictDescriptions(googlebot), c.googlebot);
        EXPECT_EQ(directives.conflictDescriptions(bingbot), c.bingbot);
    }
}

TEST(RobotsDirectives, UnavailableAfterTakesTheFirstDateAndKeepsUnreadableValues) {
    using namespace std::chrono;
    const RobotsDirectives dated({tag("robots", "unavailable_after: 25 Jun 2027 15:00:00 PST")},
                                 {"unavailable_after: 2030-01-01"});
    const auto answer = dated.unavailableAfter(googlebot);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->value, "25 Jun 2027 15:00:00 PST");
    EXPECT_EQ(answer->date, Date(sys_days(2027y / June / 25) + 23h));

    const RobotsDirectives unreadable({}, {"unavailable_after: June 25, 2027"});
    EXPECT_EQ(unreadable.unavailableAfter(bingbot),
              (RobotsDirectives::UnavailableAfter{"June 25, 2027", std::nullopt}));

    const RobotsDirectives bare({tag("robots", "unavailable_after")}, {});
    EXPECT_EQ(bare.unavailableAfter(googlebot),
              (RobotsDirectives::UnavailableAfter{"", std::nullopt}));
    EXPECT_EQ(RobotsDirectives({tag("googlebot-news", "unavailable_after: 2027-01-01")}, {})
                  .unavailableAfter(googlebot),
              std::nullopt);
}

TEST(RobotsDirectives, DisplayText) {
    EXPECT_EQ(RobotsDirectives().displayText(), "No directives");
    EXPECT_EQ(RobotsDirectives({tag("googlebot", "noindex")}, {}).displayText(),
              "<meta name=\"googlebot\" content=\"noindex\">\nnoindex for Google only");
    EXPECT_EQ(RobotsDirectives({tag("robots", "noindex", true)}, {"nofollow"}).displayText(),
              "<meta name=\"robots\" content=\"noindex\"> (in <body>)\nX-Robots-Tag: nofollow\n"
              "noindex for all search engines");
    EXPECT_EQ(RobotsDirectives({tag("googlebot-news", "noindex")}, {}).displayText(),
              "<meta name=\"googlebot-news\" content=\"noindex\">");
}

TEST(RobotsFollow, CountsNofollowedCrawlersAndIgnoresFailedPages) {
    const std::vector<std::pair<RobotsDirectives, RobotsFollow>> cases{
        {RobotsDirectives(), RobotsFollow::follow},
        {RobotsDirectives({tag("robots", "none")}, {}), RobotsFollow::nofollow},
        {RobotsDirectives({tag("googlebot", "nofollow")}, {}), RobotsFollow::mixed},
        {RobotsDirectives({}, {"googlebot: nofollow", "bingbot: nofollow"}),
         RobotsFollow::nofollow},
    };
    for (const auto& [directives, expected] : cases) {
        EXPECT_EQ(robotsFollow(directives), expected);
        EXPECT_EQ(robotsFollow(200, directives), expected);
        EXPECT_EQ(robotsFollow(404, directives), RobotsFollow::unknown);
    }
    EXPECT_EQ(robotsFollow(299, RobotsDirectives()), RobotsFollow::follow);
    EXPECT_EQ(robotsFollow(0, RobotsDirectives()), RobotsFollow::unknown);
    EXPECT_EQ(fromRawValue<RobotsFollow>("mixed"), RobotsFollow::mixed);
}

TEST(RobotsDirectives, NoindexNofollowSplit) {
    using Split = RobotsDirectives::NoindexNofollowSplit;
    EXPECT_EQ(RobotsDirectives().noindexNofollowSplit(), (Split{}));
    EXPECT_EQ(RobotsDirectives({tag("robots", "none")}, {}).noindexNofollowSplit(),
              (Split{{googlebot, bingbot}, {}}));
    EXPECT_EQ(RobotsDirectives({tag("robots", "noindex"), tag("bingbot", "nofollow")}, {})
                  .noindexNofollowSplit(),
              (Split{{bingbot}, {googlebot}}));
}

TEST(DirectiveRedundancy, FindsTheSameDirectiveInBothChannelsPerCrawler) {
    EXPECT_TRUE(DirectiveRedundancy::find(RobotsDirectives()).empty());
    EXPECT_TRUE(DirectiveRedundancy::find(RobotsDirectives({tag("robots", "none")}, {})).empty());
    EXPECT_TRUE(
        DirectiveRedundancy::find(RobotsDirectives({tag("googlebot-news", "noindex")}, {"noindex"}))
            .empty());

    const RobotsDirectives both({tag("robots", "noindex")}, {"noindex"});
    const auto entries = DirectiveRedundancy::find(both);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].directive, "noindex");
    EXPECT_EQ(entries[0].crawlers, (std::vector{googlebot, bingbot}));
    EXPECT_EQ(entries[0].meta, std::vector{both.statements[0]});
    EXPECT_EQ(entries[0].headers, std::vector{both.statements[1]});

    const RobotsDirectives bingOnly({tag("robots", "noindex")}, {"bingbot: noindex"});
    const auto bing = DirectiveRedundancy::find(bingOnly);
    ASSERT_EQ(bing.size(), 1u);
    EXPECT_EQ(bing[0].crawlers, std::vector{bingbot});
    EXPECT_EQ(bing[0].meta, std::vector{bingOnly.statements[0]});
    EXPECT_EQ(bing[0].headers, std::vector{bingOnly.statements[1]});

    // "none" declares both; a robots meta nofollow that reaches no redundant
    // crawler stays out of the lists.
    const RobotsDirectives googlebotNone({tag("googlebot", "none"), tag("bingbot", "nofollow")},
                                         {"googlebot: noindex, nofollow"});
    const auto google = DirectiveRedundancy::find(googlebotNone);
    ASSERT_EQ(google.size(), 2u);
    EXPECT_EQ(google[0].directive, "noindex");
    EXPECT_EQ(google[1].directive, "nofollow");
    for (const auto& entry : google) {
        EXPECT_EQ(entry.crawlers, std::vector{googlebot});
        EXPECT_EQ(entry.meta, std::vector{googlebotNone.statements[0]});
        EXPECT_EQ(entry.headers, std::vector{googlebotNone.statements[2]});
    }
}

} // namespace
} // namespace vantorel
