#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Robots/RobotsTxt.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Kind = RobotsTxt::LineProblem::Kind;
using Rule = RobotsTxt::Rule;
using Group = RobotsTxt::Group;
using Problem = RobotsTxt::LineProblem;

std::vector<Kind> kinds(const RobotsTxt& robots) {
    std::vector<Kind> result;
    for (const auto& problem : robots.problems)
        result.push_back(problem.kind);
    return result;
}

TEST(RobotsTxtParser, EmptyBody) {
    const auto robots = RobotsTxt::fromData("", RobotsTxt::maxBytes);
    EXPECT_TRUE(robots.groups.empty());
    EXPECT_TRUE(robots.sitemaps.empty());
    EXPECT_TRUE(robots.problems.empty());
    EXPECT_EQ(robots.byteCount, 0);
    EXPECT_EQ(robots.cloudflareManaged, CloudflareManagedMarkers{});
    EXPECT_FALSE(robots.cloudflareManaged->hasAnyMarker());

    EXPECT_EQ(RobotsTxt::fromText(" \t\n\n# only a comment\n").groups.size(), 0u);
    EXPECT_EQ(RobotsTxt::empty().byteCount, std::nullopt);
    EXPECT_EQ(RobotsTxt::empty().cloudflareManaged, std::nullopt);
}

TEST(RobotsTxtParser, SitemapLinesNeverKeepCredentials) {
    const auto robots = RobotsTxt::fromText("Sitemap: https://user:secret@example.com/sitemap.xml\n"
                                            "Sitemap: ftp://user:secret@example.com/s.xml\n"
                                            "Sitemap: https://example.com/plain.xml\n");
    EXPECT_EQ(robots.sitemaps, (std::vector<std::string>{"https://example.com/sitemap.xml",
                                                         "ftp://example.com/s.xml",
                                                         "https://example.com/plain.xml"}));
    ASSERT_EQ(robots.problems.size(), 1u);
    EXPECT_EQ(robots.problems[0].kind, Kind::invalidSitemap);
    EXPECT_EQ(robots.problems[0].text.find("secret"), std::string::npos);
}

TEST(RobotsTxtParser, UserAgentLinesFormOneGroupUntilARule) {
    const auto joined =
        RobotsTxt::fromText("User-agent: a\n\nSitemap: /s.xml\nUser-agent: b\nDisallow: /x");
    ASSERT_EQ(joined.groups.size(), 1u);
    EXPECT_EQ(joined.groups[0], (Group{.agents = {"a", "b"},
                                       .rules = {Rule{.allow = false, .pattern = "/x", .line = 5}},
                                       .crawlDelay = std::nullopt,
                                       .line = 1}));
    EXPECT_EQ(joined.sitemaps, std::vector<std::string>{"/s.xml"});
    EXPECT_EQ(joined.problems,
              (std::vector<Problem>{{3, Kind::invalidSitemap, "Sitemap: /s.xml"}}));

    const auto split =
        RobotsTxt::fromText("User-agent: a\nDisallow: /x\nUser-agent: b\nDisallow: /y\n");
    ASSERT_EQ(split.groups.size(), 2u);
    EXPECT_EQ(split.groups[0].agents, std::vector<std::string>{"a"});
    EXPECT_EQ(split.groups[1].agents, std::vector<std::string>{"b"});
    EXPECT_EQ(split.groups[1].line, 3);
    EXPECT_EQ(split.groups[1].rules.size(), 1u);

    // Lines that are not rules keep the User-agent run going.
    const auto interleaved = RobotsTxt::fromText("User-agent: a\nCrawl-delay: 2\nContent-Signal: "
                                                 "search=yes\nbogus\nUser-agent: b\nAllow: /");
    ASSERT_EQ(interleaved.groups.size(), 1u);
    EXPECT_EQ(interleaved.groups[0].agents, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(interleaved.groups[0].crawlDelay, "2");

    // An empty Disallow ends the run too.
    EXPECT_EQ(RobotsTxt::fromText("User-agent: a\nDisallow:\nUser-agent: b\n").groups.size(), 2u);
}

TEST(RobotsTxtParser, UnreadableCrawlerNamesCloseTheGroupBefore) {
    using Groups = std::vector<Group>;
    const struct {
        const char* why;
        const char* text;
        Groups groups;
        std::vector<Problem> problems;
    } cases[] = {
        {"a numeric crawler name after a rule",
         "User-agent: Googlebot\nDisallow: /private\n\nUser-agent: 360Spider\nDisallow: /\n",
         Groups{{{"googlebot"}, {{false, "/private", 2}}, std::nullopt, 1}},
         {{4, Kind::invalidUserAgent, "User-agent: 360Spider"}}},
        {"several between groups, with crawl delays",
         "User-agent: *\nDisallow: /tmp\nUser-agent: 80legs\nCrawl-delay: 30\nDisallow: /\n"
         "User-agent: 008\nUser-agent:\nDisallow: /\nUser-agent: Bingbot\nAllow: /\n",
         Groups{{{"*"}, {{false, "/tmp", 2}}, std::nullopt, 1},
                {{"bingbot"}, {{true, "/", 10}}, std::nullopt, 9}},
         {{3, Kind::invalidUserAgent, "User-agent: 80legs"},
          {6, Kind::invalidUserAgent, "User-agent: 008"},
          {7, Kind::invalidUserAgent, "User-agent:"}}},
        {"a readable name after it joins its group",
         "User-agent: a\nDisallow: /a\nUser-agent: 360Spider\nUser-agent: b\nDisallow: /b\n",
         Groups{{{"a"}, {{false, "/a", 2}}, std::nullopt, 1},
                {{"b"}, {{false, "/b", 5}}, std::nullopt, 4}},
         {{3, Kind::invalidUserAgent, "User-agent: 360Spider"}}},
        {"inside a run of User-agent lines it changes nothing",
         "User-agent: a\nUser-agent: 360Spider\nUser-agent: b\nDisallow: /x\n",
         Groups{{{"a", "b"}, {{false, "/x", 4}}, std::nullopt, 1}},
         {{2, Kind::invalidUserAgent, "User-agent: 360Spider"}}},
        {"at the start, its rules are not outside a group",
         "User-agent: 360Spider\nDisallow: /\n",
         Groups{},
         {{1, Kind::invalidUserAgent, "User-agent: 360Spider"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto robots = RobotsTxt::fromText(c.text);
        EXPECT_EQ(robots.groups, c.groups);
        EXPECT_EQ(robots.problems, c.problems);
    }

    // The rules under the unreadable name reach no crawler: the crawl and
    // Googlebot may fetch the site.
    const auto robots = RobotsTxt::fromText(
        "User-agent: Googlebot\nDisallow: /private\nUser-agent: 360Spider\nDisallow: /\n"
        "User-agent: *\nDisallow: /cgi-bin\nUser-agent: 80legs\nDisallow: /\n");
    const URL page = *URL::parse("https://example.com/products/1");
    EXPECT_TRUE(robots.verdict(page, SearchCrawler::googlebot).allowed);
    EXPECT_TRUE(robots.isAllowed(page, RobotsTxt::productToken));
    EXPECT_FALSE(robots.isAllowed(*URL::parse("https://example.com/cgi-bin/x"), "vantorel"));

    // A Content-Signal line in such a group applies to no crawler.
    const auto signals = RobotsTxt::fromText("User-agent: a\nAllow: /\nUser-agent: 360Spider\n"
                                             "Content-Signal: ai-train=no\nDisallow: /\n"
                                             "User-agent: b\nAllow: /\n");
    ASSERT_EQ(signals.contentSignals.size(), 1u);
    EXPECT_TRUE(signals.contentSignals[0].userAgents.empty());
}

TEST(RobotsTxtParser, LineProblems) {
    struct Case {
        const char* text;
        std::vector<Kind> problems;
        std::size_t ruleCount;
    };
    const std::vector<Case> cases{
        {"Disallow: /x\nUser-agent: *", {Kind::ruleOutsideGroup}, 0},
        {"Disallow:\nUser-agent: *", {Kind::ruleOutsideGroup}, 0},
        {"Crawl-delay: 5\nUser-agent: *", {Kind::ruleOutsideGroup}, 0},
        {"User-agent: *\nDisallow:", {}, 0},
        {"User-agent: *\nDisallow: private", {Kind::invalidPath}, 1},
        {"User-agent: *\nDisallow: *.gif", {}, 1},
        {"User-agent: *\nDisallow /x", {Kind::malformed}, 0},
        {"User-agent: *\nNoindex: /x", {Kind::unknownDirective}, 0},
        {": value", {Kind::unknownDirective}, 0},
        // The unreadable name starts a group of its own that names no crawler.
        {"User-agent: 008\nDisallow: /", {Kind::invalidUserAgent}, 0},
        {"User-agent: *\nUser-agent:\nDisallow: /", {Kind::invalidUserAgent}, 1},
        {"Sitemap: ftp://example.com/s.xml\nSitemap: sitemap.xml\nSitemap:\n",
         {Kind::invalidSitemap, Kind::invalidSitemap},
         0},
        {"Sitemap: https://example.com/s.xml\nSITEMAP: HTTP://example.com/t.xml", {}, 0},
        {"# User-agent: * : with a colon in the comment", {}, 0},
    };
    for (const auto& c : cases) {
        const auto robots = RobotsTxt::fromText(c.text);
        EXPECT_EQ(kinds(robots), c.problems) << c.text;
        EXPECT_EQ(robots.problemCount, static_cast<std::int64_t>(c.problems.size())) << c.text;
        std::size_t rules = 0;
        for (const auto& group : robots.groups)
            rules += group.rules.size();
        EXPECT_EQ(rules, c.ruleCount) << c.text;
    }

    const auto malformed = RobotsTxt::fromText("User-agent: *\n  Disallow /x  # note \n");
    ASSERT_EQ(malformed.problems.size(), 1u);
    EXPECT_EQ(malformed.problems[0], (Problem{2, Kind::malformed, "Disallow /x  # note"}));

    const auto sitemaps = RobotsTxt::fromText("Sitemap: ftp://a.example/s\nSitemap: /rel.xml\n"
                                              "Sitemap:   \nSitemap: https://a.example/x#frag");
    EXPECT_EQ(sitemaps.sitemaps,
              (std::vector<std::string>{"ftp://a.example/s", "/rel.xml", "https://a.example/x"}));
}

TEST(RobotsTxtParser, ProblemsAreCountedBeyondTheStoredOnes) {
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "nonsense line " + std::to_string(i) + "\n";
    const auto robots = RobotsTxt::fromText(text);
    EXPECT_EQ(robots.problems.size(), 50u);
    EXPECT_EQ(robots.problemCount, 60);
    EXPECT_EQ(robots.problems.back().line, 50);

    const std::string longLine(300, 'x');
    const auto cut = RobotsTxt::fromText("\t" + longLine + "é\n");
    EXPECT_EQ(cut.problems.at(0).text, std::string(200, 'x'));
    // Characters, not bytes: a letter with a combining mark counts once.
    std::string combining;
    for (int i = 0; i < 250; ++i)
        combining += "e\xCC\x81";
    EXPECT_EQ(RobotsTxt::fromText(combining).problems.at(0).text, combining.substr(0, 600));
}

TEST(RobotsTxtParser, DirectiveKeysAndTokens) {
    const auto robots = RobotsTxt::fromText("USER-AGENT: Googlebot-News # news only\n"
                                            "  dIsAlLoW :  /x  \nUser-agent: *other");
    ASSERT_EQ(robots.groups.size(), 2u);
    EXPECT_EQ(robots.groups[0].agents, std::vector<std::string>{"googlebot-news"});
    EXPECT_EQ(robots.groups[0].rules.at(0).pattern, "/x");
    EXPECT_EQ(robots.groups[1].agents, std::vector<std::string>{"*"});

    const std::vector<std::pair<std::string, std::string>> tokens{
        {"Googlebot/2.1", "googlebot"},
        {"Mozilla/5.0", "mozilla"},
        {"AI2Bot", "ai"},
        {"*", "*"},
        {"*bot", "*"},
        {"008", ""},
        {"", ""},
        {"my_Bot-x y", "my_bot-x"},
        {"über", ""},
    };
    for (const auto& [value, token] : tokens)
        EXPECT_EQ(RobotsTxt::userAgentToken(value), token) << value;

    using Directive = RobotsTxt::Directive;
    EXPECT_EQ(RobotsTxt::splitDirective("Sitemap: https://a.example/s.xml"),
              (Directive{"sitemap", "https://a.example/s.xml"}));
    EXPECT_EQ(RobotsTxt::splitDirective(":value"), (Directive{"", "value"}));
    EXPECT_EQ(RobotsTxt::splitDirective("Allow: /a#b:c"), (Directive{"allow", "/a"}));
    EXPECT_EQ(RobotsTxt::splitDirective("Allow /a # b: c"), std::nullopt);
    EXPECT_EQ(RobotsTxt::splitDirective("no colon"), std::nullopt);
}

TEST(RobotsTxtParser, CrawlDelayKeepsTheLastValue) {
    const auto robots = RobotsTxt::fromText("User-agent: *\nCrawl-delay: 5\nCrawl-delay:\n");
    EXPECT_EQ(robots.groups.at(0).crawlDelay, "");
    EXPECT_EQ(RobotsTxt::fromText("User-agent: *\nCrawl-delay: 5\nCrawl-delay: 1.5")
                  .groups.at(0)
                  .crawlDelay,
              "1.5");
}

TEST(RobotsTxtParser, ContentSignalLinesTakeTheirGroupsAgents) {
    const auto robots = RobotsTxt::fromText("Content-Signal: search=yes\n"
                                            "User-agent: a\nDisallow: /\n"
                                            "User-agent: b\nUser-agent: c\n"
                                            "  Content-Signal: ai-train=no, x  \nAllow: /\n");
    ASSERT_EQ(robots.contentSignals.size(), 2u);
    const auto& before = robots.contentSignals[0];
    EXPECT_EQ(before.line, 1);
    EXPECT_TRUE(before.userAgents.empty());
    EXPECT_EQ(before.groupIndex, std::nullopt);
    const auto& inside = robots.contentSignals[1];
    EXPECT_EQ(inside.line, 6);
    EXPECT_EQ(inside.text, "Content-Signal: ai-train=no, x");
    EXPECT_EQ(inside.userAgents, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(inside.entries, (std::vector<ContentSignal::Entry>{{"ai-train", "no"}}));
    EXPECT_EQ(inside.unparsed, std::vector<std::string>{"x"});
    EXPECT_EQ(inside.groupIndex, std::nullopt);
}

TEST(RobotsTxtParser, LineBreaks) {
    const auto lf = RobotsTxt::fromText("User-agent: *\nDisallow: /a\nAllow: /b\n");
    for (const char* text : {"User-agent: *\r\nDisallow: /a\r\nAllow: /b\r\n",
                             "User-agent: *\rDisallow: /a\rAllow: /b\r",
                             "User-agent: *\xC2\x85"
                             "Disallow: /a\xE2\x80\xA8"
                             "Allow: /b\xE2\x80\xA9",
                             "\xEF\xBB\xBFUser-agent: *\vDisallow: /a\fAllow: /b\n"}) {
        auto robots = RobotsTxt::fromText(text);
        robots.byteCount = lf.byteCount;
        EXPECT_EQ(robots, lf) << text;
    }
    // LF CR is two breaks with an empty line between.
    const auto reversed = RobotsTxt::fromText("User-agent: *\n\rDisallow: /a");
    EXPECT_EQ(reversed.groups.at(0).rules.at(0).line, 3);
}

TEST(RobotsTxtParser, ByteLimitFromThePartsExample) {
    const std::string body = "User-agent: *\nDisallow: /aaaa\nDisallow: /b\nAllow: /c";
    const auto robots = RobotsTxt::fromData(body, 24);
    ASSERT_EQ(robots.groups.size(), 1u);
    EXPECT_TRUE(robots.groups[0].rules.empty());
    EXPECT_EQ(robots.byteCount, static_cast<std::int64_t>(body.size()));
    EXPECT_EQ(robots.ignoredRules, (std::vector<Rule>{{false, "/b", 3}, {true, "/c", 4}}));
    EXPECT_EQ(robots.ignoredRuleCount, 2);
    EXPECT_TRUE(robots.problems.empty());
}

TEST(RobotsTxtParser, ByteLimitAtTheStartOfALineCutsThatLine) {
    const std::string body = "User-agent: *\nDisallow: /a\nDisallow: /b\n";
    const auto robots = RobotsTxt::fromData(body, 14);
    EXPECT_TRUE(robots.groups.at(0).rules.empty());
    EXPECT_EQ(robots.ignoredRules, (std::vector<Rule>{{false, "/b", 3}}));
    EXPECT_EQ(robots.ignoredRuleCount, 1);

    // When the limit falls at a line break, the next line is collected.
    const auto atBreak = RobotsTxt::fromData(body, 26);
    EXPECT_EQ(atBreak.groups.at(0).rules.size(), 1u);
    EXPECT_EQ(atBreak.ignoredRules, (std::vector<Rule>{{false, "/b", 3}}));
}

TEST(RobotsTxtParser, ByteLimitBetweenCarriageReturnAndLineFeed) {
    // The limit falls after the CR of line 2: the pair is one break, so line
    // 3 is the first line beyond the limit and keeps its own number.
    const std::string body = "User-agent: *\r\nDisallow: /a\r\nDisallow: /b\r\nAllow: /c\r\n";
    const std::size_t limit = body.find("/a\r") + 3;
    const auto robots = RobotsTxt::fromData(body, limit);
    EXPECT_EQ(robots.groups.at(0).rules, (std::vector<Rule>{{false, "/a", 2}}));
    EXPECT_EQ(robots.ignoredRules, (std::vector<Rule>{{false, "/b", 3}, {true, "/c", 4}}));
    EXPECT_EQ(robots.ignoredRuleCount, 2);

    // As in the same file with LF line ends and the limit before a line feed.
    const std::string lf = "User-agent: *\nDisallow: /a\nDisallow: /b\nAllow: /c\n";
    const auto lfRobots = RobotsTxt::fromData(lf, lf.find("/a\n") + 2);
    EXPECT_EQ(lfRobots.ignoredRules, robots.ignoredRules);
    EXPECT_EQ(lfRobots.ignoredRuleCount, robots.ignoredRuleCount);
}

TEST(RobotsTxtParser, ByteLimitCountsAndCapsIgnoredRules) {
    std::string body = "User-agent: *\n";
    const std::size_t limit = body.size();
    body += "# filler\n";
    for (int i = 0; i < 30; ++i)
        body += (i % 2 ? "Allow: /a" : "Disallow: /d") + std::to_string(i) + "\n";
    body += "User-agent: late\nSitemap: https://a.example/late.xml\nDisallow:\n";
    const auto robots = RobotsTxt::fromData(body, limit);
    EXPECT_EQ(robots.ignoredRuleCount, 30);
    ASSERT_EQ(robots.ignoredRules.size(), 20u);
    EXPECT_EQ(robots.ignoredRules.front(), (Rule{false, "/d0", 3}));
    EXPECT_EQ(robots.ignoredRules.back(), (Rule{true, "/a19", 22}));
    // Nothing else beyond the limit has any effect.
    EXPECT_EQ(robots.groups.size(), 1u);
    EXPECT_TRUE(robots.sitemaps.empty());
    EXPECT_EQ(robots.byteCount, static_cast<std::int64_t>(body.size()));

    // Without a limit nothing is ignored.
    EXPECT_EQ(RobotsTxt::fromData(body, body.size()).ignoredRuleCount, 0);
    EXPECT_EQ(RobotsTxt::fromText(body).groups.size(), 2u);
}

TEST(RobotsTxtParser, ByteLimitInsideACharacterEndsTheTextWithAReplacement) {
    const std::string body = "User-agent: *\nDisallow: /caf\xC3\xA9\n";
    const auto robots = RobotsTxt::fromData(body, body.size() - 2);
    EXPECT_EQ(robots.groups.at(0).rules.at(0).pattern, "/caf\xEF\xBF\xBD");
    const auto invalid = RobotsTxt::fromData("User-agent: \xFF\xFE\n", RobotsTxt::maxBytes);
    EXPECT_EQ(invalid.problems.at(0).text, "User-agent: \xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(RobotsTxtParser, CloudflareMarkers) {
    const auto robots = RobotsTxt::fromText(
        "# As a condition of accessing this website, you agree to abide by the following\n"
        "User-agent: *\n"
        "# BEGIN Cloudflare Managed content\n"
        "Disallow: /a # END Cloudflare Managed Content\n"
        "# BEGIN Cloudflare Managed content\n"
        "#   END CLOUDFLARE MANAGED CONTENT\n");
    EXPECT_EQ(robots.cloudflareManaged,
              (CloudflareManagedMarkers{.policyLine = 1, .beginLine = 3, .endLine = 4}));

    CloudflareManagedMarkers markers;
    markers.note("# BEGIN Cloudflare", 1);
    markers.note("BEGIN Cloudflare Managed content", 2);
    markers.note("#\t begin cloudflare managed content here", 3);
    EXPECT_EQ(markers, (CloudflareManagedMarkers{.beginLine = 3}));
    EXPECT_TRUE(markers.hasAnyMarker());
}

TEST(RobotsTxtParser, JSONRoundTrip) {
    const std::string body =
        "Content-Signal: search=yes\nUser-agent: a\nUser-agent: b\n"
        "Crawl-delay: 3\nDisallow: /x\nAllow: /x/y\nbogus\n"
        "Sitemap: https://a.example/s.xml\n# BEGIN Cloudflare Managed content\n"
        "Content-Signal: ai-train=no\nDisallow: /late\n";
    const auto parsed = RobotsTxt::fromData(body, body.size() - 5);
    ASSERT_EQ(parsed.ignoredRuleCount, 0);
    const auto tail = RobotsTxt::fromData(body, 40);
    for (const auto& original : {parsed, tail, RobotsTxt::empty()}) {
        const std::string text = writeJSON(original.toJSON(), {.escapeSlashes = true});
        EXPECT_EQ(decodeStoredJSON<RobotsTxt>(text), original) << text;
    }

    EXPECT_EQ(
        writeJSON(RobotsTxt::empty().toJSON()),
        R"({"contentSignals":[],"groups":[],"ignoredRuleCount":0,"ignoredRules":[],"problemCount":0,"problems":[],"sitemaps":[]})");
    EXPECT_EQ(writeJSON(Group{.agents = {"*"}, .rules = {}}.toJSON()),
              R"({"agents":["*"],"rules":[]})");
    EXPECT_EQ(writeJSON(Rule{.allow = true, .pattern = "/"}.toJSON()),
              R"({"allow":true,"pattern":"/"})");
    EXPECT_EQ(writeJSON(CloudflareManagedMarkers{}.toJSON()), "{}");

    // Documents stored before Content-Signal lines were read still decode.
    const auto older = decodeStoredJSON<RobotsTxt>(
        R"({"groups":[],"sitemaps":[],"problems":[],"problemCount":0,"ignoredRules":[],"ignoredRuleCount":0})");
    EXPECT_TRUE(older.contentSignals.empty());
    EXPECT_EQ(older.cloudflareManaged, std::nullopt);
    EXPECT_EQ(older.byteCount, std::nullopt);

    for (
        const char* bad : {
            R"({"groups":[],"sitemaps":[],"problems":[],"problemCount":0,"ignoredRuleCount":0})",
            R"({"groups":[],"sitemaps":[],"problems":[{"line":1,"kind":"odd","text":""}],"problemCount":1,"ignoredRules":[],"ignoredRuleCount":0})",
            R"({"groups":[{"agents":["*"]}],"sitemaps":[],"problems":[],"problemCount":0,"ignoredRules":[],"ignoredRuleCount":0})",
            R"({"groups":[],"sitemaps":[],"problems":[],"problemCount":1.5,"ignoredRules":[],"ignoredRuleCount":0})",
            R"({"groups":[],"sitemaps":[],"problems":[],"problemCount":0,"ignoredRules":[],"ignoredRuleCount":0,"contentSignals":[{"line":1,"text":"","entries":[],"unparsed":[]}]})",
        })
        EXPECT_THROW(decodeStoredJSON<RobotsTxt>(bad), DecodeError) << bad;
}

// A hostile file within the limit stays small in memory and in its stored form.
TEST(RobotsTxtParser, HostileFilesStayBounded) {
    std::string alternating;
    while (alternating.size() < RobotsTxt::maxBytes)
        alternating += "User-agent: agent\nContent-Signal: ai-train=no\n";
    const auto robots = RobotsTxt::fromData(alternating, RobotsTxt::maxBytes);
    ASSERT_EQ(robots.groups.size(), 1u);
    EXPECT_GT(robots.groups[0].agents.size(), 10000u);
    EXPECT_EQ(robots.contentSignals.size(), RobotsTxt::maxStoredContentSignals);
    for (const auto& signal : robots.contentSignals)
        EXPECT_EQ(signal.userAgents.size(), RobotsTxt::maxContentSignalAgents);
    EXPECT_LT(writeJSON(robots.toJSON()).size(), 2 * RobotsTxt::maxBytes);

    std::string wildcard = "User-agent: *\nDisallow: /";
    while (wildcard.size() < RobotsTxt::maxBytes)
        wildcard += "a*";
    const auto oneLine = RobotsTxt::fromData(wildcard, RobotsTxt::maxBytes);
    ASSERT_EQ(oneLine.groups.at(0).rules.size(), 1u);
    EXPECT_EQ(oneLine.groups[0].rules[0].pattern.size(), RobotsTxt::maxBytes - 14 - 10);
}

} // namespace
} // namespace vantorel
