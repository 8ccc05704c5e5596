#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/PageFacts/RobotsDirectives.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

RobotsDirective directive(std::string name, std::optional<std::string> value = std::nullopt) {
    return RobotsDirective{.name = std::move(name), .value = std::move(value)};
}

struct ListCase {
    std::string content;
    std::vector<RobotsDirective> expected;
};

TEST(RobotsDirectiveList, SplitsTrimsAndKeepsDatesWhole) {
    const std::vector<ListCase> cases{
        {"noindex,,nofollow ,", {directive("noindex"), directive("nofollow")}},
        {"NOINDEX, Max-Snippet : 20", {directive("noindex"), directive("max-snippet", "20")}},
        {"unavailable_after: Wednesday, 03-Nov-2027 15:00:00 GMT, noarchive",
         {directive("unavailable_after", "Wednesday, 03-Nov-2027 15:00:00 GMT"),
          directive("noarchive")}},
        {"unavailable_after, 2027-11-03", {directive("unavailable_after", "2027-11-03")}},
        {"unavailable_after: 2027-11-03, noindex",
         {directive("unavailable_after", "2027-11-03"), directive("noindex")}},
        // Meta contents have no agent prefixes: the date swallows the rest.
        {"unavailable_after: 2027-11-03, googlebot: noindex",
         {directive("unavailable_after", "2027-11-03, googlebot: noindex")}},
        {"foo, max-snippet:abc, googlebot: noindex",
         {directive("foo"), directive("max-snippet", "abc"), directive("googlebot", "noindex")}},
        {"max-snippet:   ", {directive("max-snippet")}},
        {"\u00A0noindex\u2003,\n nofollow\r\n", {directive("noindex"), directive("nofollow")}},
        {"", {}},
        {" , ,, ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RobotsDirective::parseList(c.content), c.expected) << c.content;
}

TEST(RobotsDirective, TextShowsTheValueAfterAColon) {
    EXPECT_EQ(directive("max-snippet", "50").text(), "max-snippet: 50");
    EXPECT_EQ(directive("noindex").text(), "noindex");
}

TEST(RobotsAgentPrefix, TellsAgentsFromDirectiveNamesAndDates) {
    using Prefix = RobotsStatement::AgentPrefix;
    const std::vector<std::pair<std::string, std::optional<Prefix>>> cases{
        {"GoogleBot: noindex", Prefix{"googlebot", "noindex"}},
        {"*: noindex", Prefix{"*", "noindex"}},
        {"foo: bar", Prefix{"foo", "bar"}},
        {"googlebot:", Prefix{"googlebot", ""}},
        {"unavailable_after: 25 Jun 2027", std::nullopt},
        {"max-snippet: 20", std::nullopt},
        {"25 Jun 2027 10:00:00 GMT", std::nullopt},
        {": noindex", std::nullopt},
        {"noindex", std::nullopt},
    };
    for (const auto& [item, expected] : cases)
        EXPECT_EQ(RobotsStatement::agentPrefix(item), expected) << item;
}

struct StatementView {
    RobotsDirectiveOrigin origin;
    std::optional<std::string> userAgent;
    std::string text;
    std::vector<std::string> names;
    bool operator==(const StatementView&) const = default;
};

std::vector<StatementView> view(const RobotsDirectives& directives) {
    std::vector<StatementView> views;
    for (const auto& s : directives.statements) {
        std::vector<std::string> names;
        for (const auto& d : s.directives)
            names.push_back(d.name);
        views.push_back({s.origin, s.userAgent, s.text, names});
    }
    return views;
}

constexpr auto meta = RobotsDirectiveOrigin::meta;
constexpr auto header = RobotsDirectiveOrigin::header;

struct StatementsCase {
    std::string name;
    std::vector<RobotsMetaTag> tags;
    std::vector<std::string> headers;
    std::vector<StatementView> expected;
};

TEST(RobotsDirectives, BuildsMetaStatementsThenHeaderStatements) {
    const std::vector<StatementsCase> cases{
        {"agent runs split one value",
         {},
         {"noindex, bingbot: nofollow, noarchive"},
         {{header, std::nullopt, "noindex", {"noindex"}},
          {header, "bingbot", "bingbot: nofollow, noarchive", {"nofollow", "noarchive"}}}},
        {"agent lower-cased, item kept as written",
         {},
         {"Googlebot: NoIndex"},
         {{header, "googlebot", "googlebot: NoIndex", {"noindex"}}}},
        {"agent does not reach the next header value",
         {},
         {"googlebot: noindex", "nofollow"},
         {{header, "googlebot", "googlebot: noindex", {"noindex"}},
          {header, std::nullopt, "nofollow", {"nofollow"}}}},
        {"the same agent twice starts a new statement",
         {},
         {"googlebot: noindex, googlebot: nofollow"},
         {{header, "googlebot", "googlebot: noindex", {"noindex"}},
          {header, "googlebot", "googlebot: nofollow", {"nofollow"}}}},
        {"an agent prefix ends a header date",
         {},
         {"unavailable_after: 2027-11-03, googlebot: noindex"},
         {{header, std::nullopt, "unavailable_after: 2027-11-03", {"unavailable_after"}},
          {header, "googlebot", "googlebot: noindex", {"noindex"}}}},
        {"a header date keeps its commas in the item text",
         {},
         {"unavailable_after: Wednesday, 03-Nov-2027 15:00:00 GMT, noarchive"},
         {{header,
           std::nullopt,
           "unavailable_after: Wednesday, 03-Nov-2027 15:00:00 GMT, noarchive",
           {"unavailable_after", "noarchive"}}}},
        {"an agent without directives gives nothing", {}, {"googlebot:", " , "}, {}},
        {"empty meta content still makes a statement, before the headers",
         {{"robots", "", false}},
         {"noindex"},
         {{meta, std::nullopt, "", {}}, {header, std::nullopt, "noindex", {"noindex"}}}},
        {"meta names address crawlers",
         {{"googlebot-news", "noindex", false}, {"robots", "none", true}},
         {},
         {{meta, "googlebot-news", "noindex", {"noindex"}},
          {meta, std::nullopt, "none", {"none"}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(view(RobotsDirectives(c.tags, c.headers)), c.expected) << c.name;
}

TEST(RobotsDirectives, OlderRecordsReadTheirRobotsMetaAsRobotsTags) {
    const auto legacy = RobotsDirectives::fromRecorded(std::nullopt, {"noindex"}, {"nofollow"});
    EXPECT_EQ(view(legacy),
              (std::vector<StatementView>{{meta, std::nullopt, "noindex", {"noindex"}},
                                          {header, std::nullopt, "nofollow", {"nofollow"}}}));
    // Recorded tags win over the older field, even when empty.
    const auto recorded =
        RobotsDirectives::fromRecorded(std::vector<RobotsMetaTag>{}, {"noindex"}, {});
    EXPECT_TRUE(recorded.statements.empty());
}

TEST(RobotsStatement, MarkupAndSearchCrawlers) {
    const RobotsDirectives directives(
        {{"robots", "noindex", false}, {"bingbot", "nofollow", false}}, {"noindex", "*: noindex"});
    ASSERT_EQ(directives.statements.size(), 4u);
    EXPECT_EQ(directives.statements[0].markup(), "<meta name=\"robots\" content=\"noindex\">");
    EXPECT_EQ(directives.statements[1].markup(), "<meta name=\"bingbot\" content=\"nofollow\">");
    EXPECT_EQ(directives.statements[2].markup(), "X-Robots-Tag: noindex");
    EXPECT_EQ(directives.statements[3].markup(), "X-Robots-Tag: *: noindex");

    using enum SearchCrawler;
    EXPECT_EQ(directives.statements[0].searchCrawlers(), (std::vector{googlebot, bingbot}));
    EXPECT_EQ(directives.statements[1].searchCrawlers(), (std::vector{bingbot}));
    EXPECT_TRUE(directives.statements[3].searchCrawlers().empty());
    EXPECT_TRUE(RobotsDirectives({{"googlebot-news", "noindex", false}}, {})
                    .statements[0]
                    .searchCrawlers()
                    .empty());
}

TEST(RobotsStatement, DirectiveNamesMatchingCountNoneAndKeepFirstAppearance) {
    const RobotsDirectives directives({{"robots", "none, noindex, noindex, nofollow", false}}, {});
    EXPECT_EQ(directives.statements[0].directiveNames("noindex"),
              (std::vector<std::string>{"none", "noindex"}));
    EXPECT_EQ(directives.statements[0].directiveNames("nofollow"),
              (std::vector<std::string>{"none", "nofollow"}));
}

TEST(RobotsRecords, JSONForms) {
    const RobotsMetaTag tag{.name = "googlebot", .content = "noindex", .inBody = true};
    EXPECT_EQ(writeJSON(tag.toJSON()), R"({"content":"noindex","inBody":true,"name":"googlebot"})");
    EXPECT_EQ(
        decodeStoredJSON<RobotsMetaTag>(R"({"content":"","inBody":false,"name":"robots","x":[]})"),
        (RobotsMetaTag{"robots", "", false}));
    for (const char* bad :
         {R"({"content":"","inBody":false})", R"({"content":"","inBody":"false","name":"robots"})",
          R"({"content":null,"inBody":false,"name":"robots"})"})
        EXPECT_THROW(decodeStoredJSON<RobotsMetaTag>(bad), DecodeError) << bad;

    for (const auto& original : {directive("noindex"), directive("max-snippet", "20")})
        EXPECT_EQ(decodeStoredJSON<RobotsDirective>(writeJSON(original.toJSON())), original);
    EXPECT_EQ(writeJSON(directive("noindex").toJSON()), R"({"name":"noindex"})");
    EXPECT_EQ(decodeStoredJSON<RobotsDirective>(R"({"name":"noindex","value":null})"),
              directive("noindex"));
    EXPECT_NE(directive("max-snippet"), directive("max-snippet", ""));

    EXPECT_EQ(json::encode(RobotsDirectiveOrigin::header), Json("x_robots_tag"));
    EXPECT_EQ(json::decode<RobotsDirectiveOrigin>(Json("meta")), RobotsDirectiveOrigin::meta);
    EXPECT_THROW(json::decode<RobotsDirectiveOrigin>(Json("header")), DecodeError);
}

} // namespace
} // namespace vantorel
