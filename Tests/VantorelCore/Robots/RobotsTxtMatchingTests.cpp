#include <VantorelCore/Robots/RobotsPattern.h>
#include <VantorelCore/Robots/RobotsTxt.h>

#include <gtest/gtest.h>
#include <random>

namespace vantorel {
namespace {

using Rule = RobotsTxt::Rule;
using Verdict = RobotsTxt::Verdict;

URL url(std::string_view text) {
    auto parsed = URL::parse(text);
    if (!parsed)
        throw std::invalid_argument(std::string(text));
    return *parsed;
}

struct VerdictCase {
    const char* robots;
    std::vector<std::string> agents;
    const char* url;
    bool allowed;
    std::optional<std::string> rule; // as its robots.txt line
    std::optional<std::string> group;
};

void expectVerdicts(const std::vector<VerdictCase>& cases) {
    for (const auto& c : cases) {
        const auto verdict = RobotsTxt::fromText(c.robots).verdict(url(c.url), c.agents);
        SCOPED_TRACE(std::string(c.robots) + " | " + c.url);
        EXPECT_EQ(verdict.allowed, c.allowed);
        EXPECT_EQ(verdict.rule ? std::optional(verdict.rule->text()) : std::nullopt, c.rule);
        EXPECT_EQ(verdict.group, c.group);
    }
}

const std::vector<std::string> googlebot{"googlebot"};

TEST(RobotsTxtMatching, LongestMatchAndTies) {
    expectVerdicts({
        {"User-agent: *\nDisallow: /", googlebot, "https://a.example/robots.txt", true, {}, "*"},
        {"User-agent: *\nDisallow: /", googlebot, "https://a.example/robots.txt?x", false,
         "Disallow: /", "*"},
        {"User-agent: *\nDisallow: /", googlebot, "https://a.example/ROBOTS.TXT", false,
         "Disallow: /", "*"},
        {"User-agent: *\nDisallow: /\nAllow: /public", googlebot, "https://a.example/public/a",
         true, "Allow: /public", "*"},
        {"User-agent: *\nDisallow: /\nAllow: /public", googlebot, "https://a.example/private",
         false, "Disallow: /", "*"},
        {"User-agent: *\nDisallow: /page\nAllow: /page", googlebot, "https://a.example/page", true,
         "Allow: /page", "*"},
        {"User-agent: *\nDisallow: /page\nDisallow: /p*ge", googlebot, "https://a.example/page",
         false, "Disallow: /page", "*"},
        // An Allow that comes first and a longer Disallow: length decides, not order.
        {"User-agent: *\nAllow: /a\nDisallow: /a/b", googlebot, "https://a.example/a/b/c", false,
         "Disallow: /a/b", "*"},
        // The encoded pattern's length counts: "/é" is seven bytes once encoded.
        {"User-agent: *\nAllow: /*abc\nDisallow: /é", googlebot, "https://a.example/%C3%A9abc",
         false, "Disallow: /é", "*"},
        {"User-agent: *\nDisallow: /x", googlebot, "https://a.example", true, {}, "*"},
        {"", googlebot, "https://a.example/x", true, {}, {}},
        {"User-agent: other\nDisallow: /", googlebot, "https://a.example/x", true, {}, {}},
    });
}

TEST(RobotsTxtMatching, WildcardsAndAnchors) {
    const std::vector<std::tuple<std::string, std::string, bool>> cases{
        {"/page$", "/page", true},
        {"/page$", "/page?x", false},
        {"/page$", "/pages", false},
        {"/*.pdf$", "/a/b.pdf", true},
        {"/*.pdf$", "/a/b.pdf?download=1", false},
        {"*.gif", "/img/a.gif", true},
        {"/a$b", "/a$bc", true}, // "$" inside is an ordinary character
        {"/a$$", "/a$", true},   // only one final "$" anchors
        {"/a$$", "/a$x", false},
        {"/*", "/", true},
        {"*", "/anything", true},
        {"/a*", "/a", true},
        {"/a*$", "/a/b", true},
        {"/a**b$", "/axxb", true},
        {"/a*b*c", "/acb", false},
        {"/a*b*c", "/abxcz", true},
        {"/a*bc$", "/abcbc", true},
        {"/a*bcb$", "/abcb", true},
        {"/a*aa$", "/aa", false},
        {"/x/", "/X/", false}, // letter case counts
        {"/é", "/%C3%A9", true},
        {"/é", "/%c3%a9", false},
        {"/%7Euser", "/%7Euser/x", true},
        {"/%7Euser", "/~user", false}, // escapes are not decoded
        {"/foo/bar/ツ", "/foo/bar/%E3%83%84", true},
        {"/foo/bar/%E3%83%84", "/foo/bar/%E3%83%84", true},
        {"/foo/bar?baz=quz", "/foo/bar?baz=quz", true},
        {"/a b", "/a%20b", true},
    };
    for (const auto& [pattern, path, expected] : cases)
        EXPECT_EQ(RobotsTxt::patternMatches(pattern, path), expected) << pattern << " on " << path;
}

// A rule with a literal ";" applies to paths with a literal ";" (RFC 9309
// encodes both sides before comparing), so session-id rules keep the
// crawler away.
TEST(RobotsTxtMatching, SemicolonsInRulesMatchSemicolonsInPaths) {
    const auto robots = RobotsTxt::fromText("User-agent: *\nDisallow: /*;jsessionid\n"
                                            "Disallow: /a[1]\n");
    EXPECT_FALSE(robots.isAllowed(url("https://a.example/shop;jsessionid=AB12?x=1"), "vantorel"));
    EXPECT_FALSE(robots.isAllowed(url("https://a.example/shop%3Bjsessionid=AB12"), "vantorel"));
    EXPECT_TRUE(robots.isAllowed(url("https://a.example/shop?jsessionid=AB12"), "vantorel"));
    EXPECT_FALSE(robots.isAllowed(url("https://a.example/a[1]/x"), "vantorel"));
    EXPECT_TRUE(RobotsTxt::patternMatches("/p;q", "/p;q"));
    EXPECT_EQ(RobotsPattern::encoded("/p;q é*$?=&%41"), "/p%3Bq%20%C3%A9*$?=&%41");
    EXPECT_EQ(RobotsPattern::encoded("\"#<>[\\]^`{|}\x7F"),
              "%22%23%3C%3E%5B%5C%5D%5E%60%7B%7C%7D%7F");
}

TEST(RobotsTxtMatching, MatchPath) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"https://a.example", "/"},      {"https://a.example/", "/"},
        {"https://a.example?", "/?"},    {"https://a.example/a%2fb?q=%41#frag", "/a%2fb?q=%41"},
        {"https://a.example/a?", "/a?"}, {"https://user:pw@a.example:8443/x/./y", "/x/./y"},
    };
    for (const auto& [text, path] : cases)
        EXPECT_EQ(RobotsTxt::matchPath(url(text)), path) << text;
}

TEST(RobotsTxtMatching, GroupSelection) {
    const char* robots = "User-agent: googlebot\nDisallow:\n"
                         "User-agent: *\nDisallow: /\n"
                         "User-agent: msnbot\nDisallow: /m\n"
                         "User-agent: googlebot\nDisallow: /second\n";
    expectVerdicts({
        {robots, googlebot, "https://a.example/x", true, {}, "googlebot"},
        {robots, googlebot, "https://a.example/second/x", false, "Disallow: /second", "googlebot"},
        {robots, {"googlebot-image"}, "https://a.example/x", false, "Disallow: /", "*"},
        {robots, {"bingbot", "msnbot"}, "https://a.example/m", false, "Disallow: /m", "msnbot"},
        {robots, {"bingbot", "msnbot"}, "https://a.example/x", true, {}, "msnbot"},
        {robots, {"other", "googlebot"}, "https://a.example/x", true, {}, "googlebot"},
        {robots, {}, "https://a.example/x", false, "Disallow: /", "*"},
        // Tokens are compared exactly here; callers pass lower case.
        {robots, {"Googlebot"}, "https://a.example/x", false, "Disallow: /", "*"},
    });

    const auto parsed = RobotsTxt::fromText(robots);
    const auto merged = parsed.matchingRules(googlebot);
    EXPECT_EQ(merged.token, "googlebot");
    EXPECT_EQ(merged.rules, (std::vector<Rule>{{false, "/second", 8}}));
    EXPECT_EQ(parsed.matchingRules({"nobody"}).token, "*");
    EXPECT_EQ(RobotsTxt::fromText("User-agent: a\nDisallow: /").matchingRules({"b"}),
              RobotsTxt::MatchingRules{});

    EXPECT_TRUE(parsed.isAllowed(url("https://a.example/x"), "GoogleBot"));
    EXPECT_EQ(parsed.verdict(url("https://a.example/m"), SearchCrawler::bingbot).group, "msnbot");
    EXPECT_EQ(parsed.verdict(url("https://a.example/m"), SearchCrawler::googlebot).group,
              "googlebot");
    EXPECT_EQ(RobotsTxt::productToken, "vantorel");
}

TEST(RobotsTxtMatching, DisallowEverythingRule) {
    using GroupRule = RobotsTxt::GroupRule;
    EXPECT_EQ(RobotsTxt::fromText("User-agent: *\nDisallow: /\nAllow: /public")
                  .disallowEverythingRule(googlebot),
              std::nullopt);
    EXPECT_EQ(RobotsTxt::fromText("User-agent: GoogleBot\nDisallow: /tmp\nDisallow: /*")
                  .disallowEverythingRule({"GOOGLEBOT"}),
              (GroupRule{"googlebot", Rule{false, "/*", 3}}));
    EXPECT_EQ(RobotsTxt::fromText("User-agent: *\nDisallow: *").disallowEverythingRule(googlebot),
              (GroupRule{"*", Rule{false, "*", 2}}));
    EXPECT_EQ(RobotsTxt::fromText("User-agent: *\nDisallow: /$").disallowEverythingRule(googlebot),
              std::nullopt);
    EXPECT_EQ(RobotsTxt::fromText("User-agent: other\nDisallow: /")
                  .disallowEverythingRule(SearchCrawler::bingbot),
              std::nullopt);
    EXPECT_EQ(RobotsTxt::fromText("User-agent: msnbot\nDisallow: /")
                  .disallowEverythingRule(SearchCrawler::bingbot),
              (GroupRule{"msnbot", Rule{false, "/", 2}}));
}

TEST(RobotsTxtMatching, BingCrawlDelay) {
    using Delay = RobotsTxt::CrawlDelay;
    const std::vector<std::pair<std::string, std::optional<Delay>>> cases{
        {"User-agent: *\nCrawl-delay: 5\nUser-agent: bingbot\nCrawl-delay: 10",
         Delay{"bingbot", "10"}},
        {"User-agent: bingbot\nDisallow: /x\nUser-agent: *\nCrawl-delay: 5", Delay{"*", "5"}},
        {"User-agent: bingbot\nCrawl-delay: 1\nDisallow: /\nUser-agent: bingbot\nCrawl-delay: 2",
         Delay{"bingbot", "2"}},
        {"User-agent: msnbot\nCrawl-delay: 3\nDisallow: /\nUser-agent: *\nCrawl-delay: 5",
         Delay{"msnbot", "3"}},
        {"User-agent: *\nDisallow: /", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(RobotsTxt::fromText(text).bingCrawlDelay(), expected) << text;
}

// The examples of RFC 9309, section 5.
TEST(RobotsTxtMatching, RFC9309Examples) {
    const char* simple = "User-Agent: *\n"
                         "Disallow: *.gif$\n"
                         "Disallow: /example/\n"
                         "Allow: /publications/\n"
                         "\n"
                         "User-Agent: foobot\n"
                         "Disallow:/\n"
                         "Allow:/example/page.html\n"
                         "Allow:/example/allowed.gif\n"
                         "\n"
                         "User-Agent: barbot\n"
                         "User-Agent: bazbot\n"
                         "Disallow: /example/page.html\n"
                         "\n"
                         "User-Agent: quxbot\n";
    const auto robots = RobotsTxt::fromText(simple);
    const std::vector<std::tuple<std::string, std::string, bool>> cases{
        {"foobot", "/example/page.html", true},
        {"foobot", "/example/allowed.gif", true},
        {"foobot", "/example/other.html", false},
        {"foobot", "/", false},
        {"barbot", "/example/page.html", false},
        {"bazbot", "/example/page.html", false},
        {"bazbot", "/example/other.html", true},
        {"quxbot", "/example/page.html", true},
        {"quxbot", "/a.gif", true},
        {"otherbot", "/a.gif", false},
        {"otherbot", "/a.gif?x", true},
        {"otherbot", "/example/x", false},
        {"otherbot", "/publications/x", true},
    };
    for (const auto& [agent, path, allowed] : cases)
        EXPECT_EQ(robots.isAllowed(url("https://example.com" + path), agent), allowed)
            << agent << " " << path;

    const auto longest = RobotsTxt::fromText("User-Agent: foobot\nAllow: /example/page/\n"
                                             "Disallow: /example/page/disallowed.gif\n");
    EXPECT_TRUE(longest.isAllowed(url("https://example.com/example/page/"), "foobot"));
    EXPECT_TRUE(longest.isAllowed(url("https://example.com/example/page/a.gif"), "foobot"));
    EXPECT_FALSE(
        longest.isAllowed(url("https://example.com/example/page/disallowed.gif"), "foobot"));

    // Special characters (section 2.2.3): comments, "$" and "*".
    const auto special =
        RobotsTxt::fromText("# comment on its own line\nUser-agent: *\n"
                            "Disallow: / # comment in line\n"
                            "Allow: /this/path/exactly$\nAllow: /that/*/exactly\n");
    EXPECT_TRUE(special.isAllowed(url("https://example.com/this/path/exactly"), "x"));
    EXPECT_FALSE(special.isAllowed(url("https://example.com/this/path/exactly/more"), "x"));
    EXPECT_TRUE(special.isAllowed(url("https://example.com/that/a/b/exactly/c"), "x"));
    EXPECT_FALSE(special.isAllowed(url("https://example.com/that/exactly"), "x"));
}

// The matcher against the backtracking algorithm it replaces, on random
// patterns and paths over a small alphabet.
bool backtrackingMatch(std::string_view pattern, std::string_view path) {
    const bool anchored = !pattern.empty() && pattern.back() == '$';
    if (anchored)
        pattern.remove_suffix(1);
    std::size_t p = 0, s = 0;
    std::optional<std::size_t> star;
    std::size_t starPath = 0;
    while (true) {
        if (p == pattern.size() && (!anchored || s == path.size()))
            return true;
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starPath = s;
            continue;
        }
        if (p < pattern.size() && s < path.size() && pattern[p] == path[s]) {
            ++p;
            ++s;
            continue;
        }
        if (!star || starPath >= path.size())
            return false;
        p = *star + 1;
        s = ++starPath;
    }
}

TEST(RobotsTxtMatching, AgreesWithBacktracking) {
    std::mt19937 random(9309);
    const auto text = [&](std::string_view letters, std::size_t maxLength) {
        std::string result;
        const std::size_t length = random() % (maxLength + 1);
        for (std::size_t i = 0; i < length; ++i)
            result += letters[random() % letters.size()];
        return result;
    };
    for (int i = 0; i < 20000; ++i) {
        // ";" is encoded on both sides; "$" is a literal unless it ends the pattern.
        std::string pattern = text("ab*;$", 7);
        if (random() % 3 == 0)
            pattern += '$';
        const std::string path = RobotsPattern::encoded(text("ab;$", 9));
        const bool expected = backtrackingMatch(RobotsPattern::encoded(pattern), path);
        ASSERT_EQ(RobotsTxt::patternMatches(pattern, path), expected) << pattern << " on " << path;
        if (expected) {
            ASSERT_TRUE(RobotsPattern::literalStartAgrees(pattern, path))
                << pattern << " on " << path;
        }
    }
}

TEST(RobotsTxtMatching, LongWildcardRulesOnLongPaths) {
    std::string pattern = "/";
    for (int i = 0; i < 100000; ++i)
        pattern += "a*";
    pattern += "b";
    const std::string aPath = "/" + std::string(200000, 'a');
    EXPECT_FALSE(RobotsTxt::patternMatches(pattern, aPath));
    EXPECT_TRUE(RobotsTxt::patternMatches(pattern, aPath + "b"));
    EXPECT_TRUE(RobotsTxt::patternMatches(pattern + "$", aPath + "b"));
    EXPECT_FALSE(RobotsTxt::patternMatches(pattern + "$", aPath + "bc"));

    // A long literal piece that almost matches everywhere.
    const std::string piece = std::string(5000, 'a') + "b";
    EXPECT_FALSE(RobotsTxt::patternMatches("/*" + piece, aPath));
    EXPECT_TRUE(RobotsTxt::patternMatches("/*" + piece, aPath + "b"));

    const auto robots = RobotsTxt::fromText("User-agent: *\nDisallow: " + pattern + "\n");
    EXPECT_TRUE(robots.isAllowed(url("https://a.example" + aPath), "x"));
    EXPECT_FALSE(robots.isAllowed(url("https://a.example" + aPath + "b"), "x"));
}

} // namespace
} // namespace vantorel
