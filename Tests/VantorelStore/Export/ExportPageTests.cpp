/*
 * Turns hand-built page snapshots into their export records and checks the JSON keys one by one.
 * Crawl facts and the link graph are optional inputs: without them the keys that depend on them
 * are left out, which differs from an empty list or a null. The tests start from a plain 200 page
 * or the shop fixture and change just what a case is about. Between them they cover robots
 * verdicts, noindex and follow, headings and canonicals, failed fetches, and links and sitemaps.
 */
#include <Tests/VantorelStore/Export/ExportFixtures.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelStore/Export/ExportPage.h>
#include <VantorelStore/Store/ScanLinkGraph.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::shopScan;

// The URL is used for both address fields, so the page is no redirect. Robots directives,
// canonicals and served HTML stay unset, which lets a test add one of them and put the result down
// to it.
PageSnapshot page200(std::string url = "https://shop.example/p") {
    return PageSnapshot{.url = url, .finalURL = url, .statusCode = 200, .contentType = "text/html"};
}

// Null facts or a null graph stand for a scan without that data. The pointers are handed on as
// they are, so what they point to has to outlive the call.
Json recordOf(const PageSnapshot& page, const CrawlFacts* facts = nullptr,
              const InternalLinkGraph* graph = nullptr) {
    return ExportPage(page, facts, graph).toJSON();
}

TEST(ExportPageTests, RobotsVerdictsNeedFactsThatCoverThePagesOrigin) {
    const auto fixture = shopScan();
    const PageSnapshot page = page200("https://shop.example/private/x");
    struct Case {
        const char* name;
        std::optional<CrawlFacts> facts;
        Json googlebot; // null: key left out
        std::optional<Json> agentAccess;
    };
    // Facts are present here but speak for another origin. That is enough for agent_access to be
    // written, as an empty list, while the crawler verdicts are left out.
    CrawlFacts otherOrigin;
    otherOrigin.robotsTxt = RobotsTxtFact{.url = "https://elsewhere.example/robots.txt",
                                          .outcome = RobotsTxtFact::Outcome::parsed,
                                          .statusCode = 200,
                                          .rules = RobotsTxt::fromText("")};
    // With a 503 for robots.txt the verdict is "not allowed", and since no rule was read, the
    // record has neither a rule nor a line.
    CrawlFacts unreachable;
    unreachable.robotsTxt = RobotsTxtFact{.url = "https://shop.example/robots.txt",
                                          .outcome = RobotsTxtFact::Outcome::unreachable,
                                          .statusCode = 503};
    const std::vector<Case> cases{
        {"no facts", std::nullopt, nullptr, std::nullopt},
        {"no robots.txt for the origin", otherOrigin, nullptr, Json::array()},
        {"unreachable robots.txt", unreachable, Json{{"allowed", false}}, Json::array()},
        {"disallowed by a rule", fixture.facts,
         Json{{"allowed", false}, {"rule", "Disallow: /private/"}, {"line", 2}}, Json::array()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The pointer goes into the optional held by the row, so no copy is made and null stands
        // for "no facts".
        const Json json = recordOf(page, row.facts ? &*row.facts : nullptr);
        if (row.googlebot.is_null())
            EXPECT_FALSE(json.contains("robots_googlebot"));
        else
            EXPECT_EQ(json["robots_googlebot"], row.googlebot);
        // Both crawler keys come and go together. The Bingbot verdict is checked for presence
        // alone, its value is not compared.
        EXPECT_EQ(json.contains("robots_bingbot"), !row.googlebot.is_null());
        if (row.agentAccess)
            EXPECT_EQ(json["agent_access"], *row.agentAccess);
        else
            EXPECT_FALSE(json.contains("agent_access"));
    }
}

TEST(ExportPageTests, AgentsAnsweredOtherwiseThanStarAreListedWithTheirRule) {
    CrawlFacts facts;
    facts.robotsTxt =
        RobotsTxtFact{.url = "https://shop.example/robots.txt",
                      .outcome = RobotsTxtFact::Outcome::parsed,
                      .statusCode = 200,
                      .rules = RobotsTxt::fromText(
                          "User-agent: *\nAllow: /\n\nUser-agent: GPTBot\nDisallow: /p\n")};
    const Json access = recordOf(page200(), &facts)["agent_access"];
    // Stops the test here if the list is empty, because the next check reads its first entry.
    ASSERT_EQ(access.size(), 1u);
    EXPECT_EQ(access[0], (Json{{"id", "gptbot"},
                               {"allowed", false},
                               {"rule", "Disallow: /p"},
                               {"line", 5},
                               {"user_agent_group", "gptbot"}}));
}

TEST(ExportPageTests, NoindexAndFollowReadTheAnalysedVersionFirst) {
    struct Case {
        const char* name;
        PageSnapshot page;
        bool noindex;
        std::optional<bool> rawNoindex;
        Json sources;
        std::string follow;
    };
    // The analysed page has no directive, only the served HTML does. The page still counts as
    // noindex, but noindex_sources stays empty and robots_follow stays "follow".
    PageSnapshot servedOnly = page200();
    servedOnly.raw = PageSnapshot::RawHTML{.robotsMeta = {"noindex"}};
    // A tag for another crawler is listed as a source with an empty applies_to, and it does not
    // make the page noindex.
    PageSnapshot otherCrawler = page200();
    otherCrawler.robotsMetaTags =
        std::vector<RobotsMetaTag>{{.name = "applebot", .content = "noindex"}};
    // The header names Googlebot alone. That suffices for noindex, while nofollow now holds for
    // one crawler and not for the other, hence "mixed".
    PageSnapshot header = page200();
    header.robotsHeaders = {"googlebot: noindex, nofollow"};
    // On a 404 the follow state is "unknown" even though the page carries a nofollow.
    PageSnapshot notFound = page200();
    notFound.statusCode = 404;
    notFound.robotsMeta = {"nofollow"};
    // The value "none" means noindex and nofollow together. It counts for both crawlers although
    // the tag is in the body, and in_head records where it was found.
    PageSnapshot inBody = page200();
    inBody.robotsMetaTags =
        std::vector<RobotsMetaTag>{{.name = "robots", .content = "none", .inBody = true}};
    const std::vector<Case> cases{
        {"served HTML only", servedOnly, true, true, Json::array(), "follow"},
        {"another crawler", otherCrawler, false, std::nullopt,
         Json::array({{{"source", "meta"},
                       {"user_agent", "applebot"},
                       {"value", "noindex"},
                       {"applies_to", Json::array()},
                       {"in_head", true}}}),
         "follow"},
        {"header for Googlebot", header, true, std::nullopt,
         Json::array({{{"source", "x_robots_tag"},
                       {"user_agent", "googlebot"},
                       {"value", "googlebot: noindex, nofollow"},
                       {"applies_to", Json::array({"googlebot"})}}}),
         "mixed"},
        {"404", notFound, false, std::nullopt, Json::array(), "unknown"},
        {"none in the body", inBody, true, std::nullopt,
         Json::array({{{"source", "meta"},
                       {"value", "none"},
                       {"applies_to", Json::array({"googlebot", "bingbot"})},
                       {"in_head", false}}}),
         "nofollow"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Json json = recordOf(row.page);
        EXPECT_EQ(json["noindex"], row.noindex);
        EXPECT_EQ(json["noindex_sources"], row.sources);
        EXPECT_EQ(json["robots_follow"], row.follow);
        // The raw block and the javascript_rendered flag both depend on whether served HTML was
        // recorded beside the analysed page, so one optional in the case drives both checks.
        EXPECT_EQ(json.contains("raw"), row.rawNoindex.has_value());
        EXPECT_EQ(json["javascript_rendered"], row.rawNoindex.has_value());
        if (row.rawNoindex) {
            EXPECT_EQ(json["raw"]["noindex"], *row.rawNoindex);
        }
    }
}

TEST(ExportPageTests, FirstEntriesAndRecordedListsDecideTheirKeys) {
    PageSnapshot page = page200();
    // A level 2 heading comes first and two level 1 headings follow, so h1 has to be picked by
    // level and then by position: "First", not "Two" or "Second".
    page.headings = {
        {.level = 2, .text = "Two"}, {.level = 1, .text = "First"}, {.level = 1, .text = "Second"}};
    Json json = recordOf(page);
    EXPECT_EQ(json["h1"], "First");
    EXPECT_FALSE(json.contains("canonical"));
    // The target list is written even when it is empty. The link and header lists below are
    // optional in the snapshot, and their keys are missing until a list was recorded.
    EXPECT_EQ(json["canonical_targets"], Json::array());
    EXPECT_FALSE(json.contains("canonical_links"));
    EXPECT_FALSE(json.contains("canonical_header"));
    EXPECT_FALSE(json.contains("page_indexing"));
    EXPECT_FALSE(json.contains("internal_links"));

    // Of two canonical addresses the first one becomes the single canonical value.
    page.canonicalHrefs = {"https://shop.example/c", "https://shop.example/d"};
    // The snapshot stores inBody and the export writes in_head, so true here has to become false
    // there.
    page.canonicalLinks = std::vector<CanonicalLink>{
        {.href = "https://shop.example/c", .inBody = true, .ignoredAttributes = {"media"}}};
    // A recorded but empty list is not the same as no list: the key now appears, with an empty
    // array.
    page.canonicalHeaders = std::vector<std::string>{};
    json = recordOf(page);
    EXPECT_EQ(json["canonical"], "https://shop.example/c");
    EXPECT_EQ(json["canonical_links"],
              Json::array({{{"href", "https://shop.example/c"},
                            {"in_head", false},
                            {"ignored_attributes", Json::array({"media"})}}}));
    EXPECT_EQ(json["canonical_header"], Json::array());
}

TEST(ExportPageTests, AStatusWithoutResponseIsNotIndexable) {
    // No status code is set, and the record shows 0 for it. The missing response is then the sole
    // reason given against indexing.
    const Json json = recordOf(PageSnapshot{.url = "https://shop.example/x",
                                            .finalURL = "https://shop.example/x",
                                            .fetchError = "Host not found (DNS)."});
    EXPECT_EQ(json["status_code"], 0);
    EXPECT_EQ(json["indexable"], false);
    EXPECT_EQ(json["indexability_reasons"], Json::array({"no_response"}));
    EXPECT_EQ(json["robots_follow"], "unknown");
}

TEST(ExportPageTests, WithAGraphThePageHasItsLinksAndSitemaps) {
    const auto fixture = shopScan();
    const auto graph = internalLinkGraph(fixture.scan, fixture.pages, fixture.facts);
    // The graph is an optional that is dereferenced below, so the test has to stop here if none
    // was built.
    ASSERT_TRUE(graph.has_value());
    // The index relies on the order in which the fixture lists its pages, which is not URL order.
    // Reordering the fixture would make this test look at other pages.
    const Json productA = recordOf(fixture.pages[0], &fixture.facts, &*graph);
    EXPECT_EQ(productA["listed_in_sitemaps"], Json::array({"https://shop.example/sitemap.xml"}));
    EXPECT_EQ(productA["internal_links"]["click_depth"], 1);
    const Json gone = recordOf(fixture.pages[1], &fixture.facts, &*graph);
    // With facts and a graph at hand, a page found in no sitemap gets an empty list instead of
    // losing the key.
    EXPECT_EQ(gone["listed_in_sitemaps"], Json::array());
    // The outbound key is there but null, which keeps "not known" apart from a count of zero.
    EXPECT_TRUE(gone["internal_links"]["outbound"].is_null());
}

} // namespace
} // namespace vantorel
