#include <Tests/VantorelCore/Comparison/ComparisonFixtures.h>
#include <VantorelCore/Comparison/RobotsTxtChanges.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::parsedRobots;
using testing::robotsAnswer;
using testing::robotsFacts;
using Line = RobotsFileChange::Line;
using Outcome = RobotsTxtFact::Outcome;

const std::string robotsURL = "https://a.test/robots.txt";

Line line(std::optional<std::string> userAgent, std::string text) {
    return {std::move(userAgent), std::move(text)};
}

TEST(RobotsTxtChanges, MatchesFilesByURLAndListsTheOthersApart) {
    const auto file = parsedRobots(robotsURL, "User-agent: *\nDisallow: /private\n");
    const auto other = parsedRobots("https://b.test/robots.txt", "User-agent: *\nDisallow:\n");
    const auto cdn = parsedRobots("https://cdn.a.test/robots.txt", "User-agent: *\n");

    EXPECT_EQ(RobotsTxtChanges::make(std::nullopt, robotsFacts({file})),
              RobotsTxtChanges{.status = RobotsTxtChanges::Status::notRecorded});

    const auto disjoint = RobotsTxtChanges::make(robotsFacts({file}), robotsFacts({other}));
    EXPECT_EQ(disjoint, (RobotsTxtChanges{.status = RobotsTxtChanges::Status::notRead,
                                          .onlyInBase = {robotsURL},
                                          .onlyInHead = {"https://b.test/robots.txt"}}));
    EXPECT_FALSE(disjoint.hasChanges());

    // The same file read again is no change; one more origin is listed apart.
    const auto same = RobotsTxtChanges::make(robotsFacts({file}), robotsFacts({file, cdn}));
    EXPECT_EQ(same, (RobotsTxtChanges{.status = RobotsTxtChanges::Status::compared,
                                      .onlyInHead = {"https://cdn.a.test/robots.txt"}}));

    // The first fact of a URL counts; files come in URL order.
    const auto changed = parsedRobots(robotsURL, "User-agent: *\nDisallow: /\n");
    const auto otherChanged =
        parsedRobots("https://b.test/robots.txt", "User-agent: *\nDisallow: /b\n");
    const auto both = RobotsTxtChanges::make(robotsFacts({other, file}),
                                             robotsFacts({otherChanged, changed, file}));
    ASSERT_EQ(both.files.size(), 2u);
    EXPECT_EQ(both.files[0].url, robotsURL);
    EXPECT_EQ(both.files[1].url, "https://b.test/robots.txt");
    EXPECT_TRUE(both.hasChanges());
}

TEST(RobotsTxtChanges, RulesCompareAsLinesPerUserAgent) {
    const struct {
        const char* name;
        std::string base;
        std::string head;
        std::vector<Line> added;
        std::vector<Line> removed;
    } cases[] = {
        {"reordered groups and rules",
         "User-agent: a\nDisallow: /x\nAllow: /y\n\nUser-agent: b\nDisallow: /z\n",
         "User-agent: b\nDisallow: /z\n\nUser-agent: a\nAllow: /y\nDisallow: /x\n",
         {},
         {}},
        {"a group for two agents split in two",
         "User-agent: a\nUser-agent: b\nDisallow: /x\n",
         "User-agent: b\nDisallow: /x\n\nUser-agent: a\nDisallow: /x\n",
         {},
         {}},
        {"an agent added to a group",
         "User-agent: Googlebot\nDisallow: /private\n",
         "User-agent: Googlebot\nUser-agent: Bingbot\nDisallow: /private\n",
         {line("bingbot", "Disallow: /private"), line("bingbot", "User-agent: bingbot")},
         {}},
        {"a crawl delay changed",
         "User-agent: a\nUser-agent: b\nCrawl-delay: 5\n",
         "User-agent: a\nUser-agent: b\nCrawl-delay: 10\n",
         {line("a", "Crawl-delay: 10"), line("b", "Crawl-delay: 10")},
         {line("a", "Crawl-delay: 5"), line("b", "Crawl-delay: 5")}},
        {"a sitemap line changed: without a user agent, first",
         "Sitemap: https://a.test/old.xml\nUser-agent: *\nDisallow: /p\n",
         "Sitemap: https://a.test/new.xml\nUser-agent: *\nDisallow: /q\n",
         {line(std::nullopt, "Sitemap: https://a.test/new.xml"), line("*", "Disallow: /q")},
         {line(std::nullopt, "Sitemap: https://a.test/old.xml"), line("*", "Disallow: /p")}},
        {"a content signal added",
         "User-agent: *\nAllow: /\n",
         "User-agent: *\nContent-Signal: search=yes, ai-train=no\nAllow: /\n",
         {line("*", "Content-Signal: search=yes, ai-train=no")},
         {}},
    };
    for (const auto& [name, base, head, added, removed] : cases) {
        SCOPED_TRACE(name);
        const auto before = parsedRobots(robotsURL, base);
        auto after = parsedRobots(robotsURL, head);
        after.rules->byteCount = before.rules->byteCount; // only the lines differ
        const auto change = RobotsFileChange::make(robotsURL, before, after);
        if (added.empty() && removed.empty()) {
            EXPECT_EQ(change, std::nullopt);
            continue;
        }
        ASSERT_TRUE(change.has_value());
        EXPECT_TRUE(change->linesCompared);
        EXPECT_EQ(change->linesAdded, added);
        EXPECT_EQ(change->linesRemoved, removed);
    }
}

TEST(RobotsTxtChanges, OutcomesStatusCodesAndSizes) {
    const auto parsed = parsedRobots(robotsURL, "User-agent: *\nDisallow: /x\n");
    auto withoutSize = parsed;
    withoutSize.rules->byteCount = std::nullopt;
    auto larger = parsed;
    larger.rules->byteCount = *parsed.rules->byteCount + 10;

    const auto missing = robotsAnswer(robotsURL, Outcome::unavailable, 404);
    const auto forbidden = robotsAnswer(robotsURL, Outcome::unavailable, 403);
    const auto unreachable = robotsAnswer(robotsURL, Outcome::unreachable, 0);

    const auto fromMissing = RobotsFileChange::make(robotsURL, missing, parsed);
    ASSERT_TRUE(fromMissing.has_value());
    EXPECT_EQ(*fromMissing, (RobotsFileChange{.url = robotsURL,
                                              .outcomeBefore = Outcome::unavailable,
                                              .outcomeAfter = Outcome::parsed,
                                              .statusCodeBefore = 404,
                                              .statusCodeAfter = 200,
                                              .bytesAfter = parsed.rules->byteCount,
                                              .linesCompared = true,
                                              .linesAdded = {line("*", "Disallow: /x"),
                                                             line("*", "User-agent: *")}}));

    // A 403 says nothing about rules: reported for the outcome alone.
    const auto fromForbidden = RobotsFileChange::make(robotsURL, forbidden, parsed);
    ASSERT_TRUE(fromForbidden.has_value());
    EXPECT_FALSE(fromForbidden->linesCompared);
    EXPECT_TRUE(fromForbidden->linesAdded.empty());

    EXPECT_EQ(RobotsFileChange::make(robotsURL, unreachable, unreachable), std::nullopt);
    EXPECT_EQ(RobotsFileChange::make(robotsURL, withoutSize, parsed), std::nullopt);
    const auto grown = RobotsFileChange::make(robotsURL, parsed, larger);
    ASSERT_TRUE(grown.has_value());
    EXPECT_TRUE(grown->linesAdded.empty());
    EXPECT_NE(grown->bytesBefore, grown->bytesAfter);

    auto serverError = unreachable;
    serverError.statusCode = 503;
    const auto statusOnly = RobotsFileChange::make(robotsURL, unreachable, serverError);
    ASSERT_TRUE(statusOnly.has_value());
    EXPECT_FALSE(statusOnly->linesCompared);
}

TEST(RobotsTxtChanges, ContentSignalsNeedTheManagedRecordOnBothSides) {
    const auto base = parsedRobots(robotsURL, "User-agent: *\nAllow: /\n");
    const auto head = parsedRobots(
        robotsURL, "User-agent: *\nContent-Signal: search=yes, ai-train=no\nAllow: /\n");
    // Rules stored before the record existed hold no Content-Signal lines.
    auto olderBase = base;
    olderBase.rules->cloudflareManaged = std::nullopt;
    olderBase.rules->byteCount = head.rules->byteCount;
    EXPECT_EQ(RobotsFileChange::make(robotsURL, olderBase, head), std::nullopt);

    // A line before any group has no user agent; items keep their order,
    // with the unparsed ones last.
    const auto ungrouped =
        parsedRobots(robotsURL, "Content-Signal: ai-train=no, odd, search=yes\n");
    EXPECT_EQ(
        RobotsFileChange::lines(ungrouped, true),
        (std::vector<Line>{line(std::nullopt, "Content-Signal: ai-train=no, search=yes, odd")}));
    EXPECT_EQ(RobotsFileChange::lines(ungrouped, false), std::vector<Line>());
}

TEST(RobotsTxtChanges, LinesOfAReadAndTheirDisplay) {
    EXPECT_EQ(RobotsFileChange::lines(robotsAnswer(robotsURL, Outcome::unavailable, 410), true),
              std::vector<Line>());
    EXPECT_EQ(RobotsFileChange::lines(robotsAnswer(robotsURL, Outcome::unavailable, 401), true),
              std::nullopt);
    EXPECT_EQ(RobotsFileChange::lines(robotsAnswer(robotsURL, Outcome::unreachable, 500), true),
              std::nullopt);
    auto parsedWithoutRules = robotsAnswer(robotsURL, Outcome::parsed, 200);
    EXPECT_EQ(RobotsFileChange::lines(parsedWithoutRules, true), std::nullopt);

    // Stored rules keep a sitemap line as written; its credentials never show.
    auto stored = parsedRobots(robotsURL, "User-agent: *\n");
    stored.rules->sitemaps = {"https://user:secret@a.test/s.xml",
                              "https://user:secret@a.test/s.xml"};
    EXPECT_EQ(RobotsFileChange::lines(stored, true),
              (std::vector<Line>{line(std::nullopt, "Sitemap: https://a.test/s.xml"),
                                 line("*", "User-agent: *")}));

    const struct {
        Line line;
        std::string_view display;
    } displays[] = {
        {line("googlebot", "Disallow: /x"), "Disallow: /x (User-agent: googlebot)"},
        {line("googlebot", "User-agent: googlebot"), "User-agent: googlebot"},
        {line(std::nullopt, "Sitemap: https://a.test/s.xml"), "Sitemap: https://a.test/s.xml"},
        {line("bingbot", "User-agent: googlebot"), "User-agent: googlebot (User-agent: bingbot)"},
    };
    for (const auto& [entry, display] : displays)
        EXPECT_EQ(entry.displayText(), display);
}

} // namespace
} // namespace vantorel
