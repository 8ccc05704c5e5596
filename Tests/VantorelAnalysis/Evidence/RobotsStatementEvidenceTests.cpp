#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceText.h>
#include <VantorelAnalysis/Evidence/RobotsStatementEvidence.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::itemsText;
using testing::itemText;
using testing::recordText;
using Scalar = EvidenceScalar;

RobotsStatement meta(std::string content, std::optional<std::string> agent = std::nullopt,
                     bool inBody = false) {
    return RobotsStatement{.origin = RobotsDirectiveOrigin::meta,
                           .userAgent = std::move(agent),
                           .text = content,
                           .directives = RobotsDirective::parseList(content),
                           .inBody = inBody};
}

RobotsStatement header(std::string value) {
    return RobotsStatement::fromHeaders({std::move(value)}).at(0);
}

TEST(RobotsStatementEvidence, MarkupListWritesStatementsAsTheyStand) {
    struct Case {
        const char* name;
        std::vector<RobotsStatement> statements;
        std::string expected;
    };
    const Case cases[] = {
        {"none", {}, ""},
        {"a robots tag", {meta("noindex")}, "<meta name=\"robots\" content=\"noindex\">"},
        {"the second tag in the body",
         {meta("noindex"), meta("nofollow", "googlebot", true)},
         "<meta name=\"robots\" content=\"noindex\">; <meta name=\"googlebot\" "
         "content=\"nofollow\"> (in <body>)"},
        {"a header with a user agent",
         {header("bingbot: noindex, nofollow")},
         "X-Robots-Tag: bingbot: noindex, nofollow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(markupList(c.statements), c.expected);
    }
}

TEST(RobotsStatementEvidence, StatementRecords) {
    struct Case {
        const char* name;
        RobotsStatement statement;
        EvidenceOrigin origin;
        bool recorded;
        EvidenceRecord expected;
    };
    const Case cases[] = {
        {"a meta tag of a page that recorded its tags",
         meta("noindex"),
         EvidenceOrigin::rawHTML,
         true,
         {{"source", Scalar::text("meta")},
          {"user_agent", Scalar::null()},
          {"text", Scalar::text("noindex")},
          {"in_body", Scalar::boolean(false)},
          {"origin", Scalar::text("raw_html")}}},
        {"a tag in the body, rendered",
         meta("noindex", "googlebot", true),
         EvidenceOrigin::renderedHTML,
         true,
         {{"source", Scalar::text("meta")},
          {"user_agent", Scalar::text("googlebot")},
          {"text", Scalar::text("noindex")},
          {"in_body", Scalar::boolean(true)},
          {"origin", Scalar::text("rendered_html")}}},
        {"an older snapshot: the position is unknown",
         meta("noindex", std::nullopt, true),
         EvidenceOrigin::rawHTML,
         false,
         {{"source", Scalar::text("meta")},
          {"user_agent", Scalar::null()},
          {"text", Scalar::text("noindex")},
          {"in_body", Scalar::null()},
          {"origin", Scalar::text("raw_html")}}},
        {"a header keeps its origin and position",
         header("googlebot: noindex"),
         EvidenceOrigin::renderedHTML,
         false,
         {{"source", Scalar::text("x_robots_tag")},
          {"user_agent", Scalar::text("googlebot")},
          {"text", Scalar::text("googlebot: noindex")},
          {"in_body", Scalar::boolean(false)},
          {"origin", Scalar::text("http_header")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recordText(evidenceRecord(c.statement, c.origin, c.recorded)),
                  recordText(c.expected));
    }
}

TEST(RobotsStatementEvidence, ListOriginIsTheHeaderOnlyForHeadersAlone) {
    const auto fallback = EvidenceOrigin::renderedHTML;
    EXPECT_EQ(evidenceOrigin({}, fallback), fallback);
    EXPECT_EQ(evidenceOrigin({meta("noindex"), header("noindex")}, fallback), fallback);
    EXPECT_EQ(evidenceOrigin({header("noindex"), header("bingbot: nofollow")}, fallback),
              EvidenceOrigin::httpHeader);
}

TEST(RobotsStatementEvidence, CappedItemOnlyForCutRobotsMetaTags) {
    const auto capped = [](EvidenceOrigin origin) {
        return EvidenceItem::make("robots_meta_capped",
                                  "Robots meta tags reached the per-page limit (served or rendered "
                                  "HTML); later tags weren't read",
                                  EvidenceRole::measured, origin, EvidenceValue::boolean(true));
    };
    PageSnapshot page = testing::htmlPage("https://a.example/");
    EXPECT_FALSE(robotsMetaCappedItem(page, EvidenceOrigin::rawHTML));
    page.truncated = std::vector<Truncation>{Truncation::links, Truncation::socialTags};
    EXPECT_FALSE(robotsMetaCappedItem(page, EvidenceOrigin::rawHTML));

    page.truncated = std::vector<Truncation>{Truncation::links, Truncation::robotsMeta};
    const auto served = robotsMetaCappedItem(page, EvidenceOrigin::httpHeader);
    ASSERT_TRUE(served);
    EXPECT_EQ(itemText(*served), itemText(capped(EvidenceOrigin::httpHeader)));

    const auto fromRendered =
        robotsMetaCappedItem(testing::rendered(page), EvidenceOrigin::renderedHTML);
    ASSERT_TRUE(fromRendered);
    EXPECT_EQ(itemText(*fromRendered), itemText(capped(EvidenceOrigin::rawVsRendered)));

    const auto one = EvidenceItem::make("a", "A", EvidenceRole::observed, EvidenceOrigin::url,
                                        EvidenceValue::integer(1));
    const auto two = EvidenceItem::make("b", "B", EvidenceRole::observed, EvidenceOrigin::url,
                                        EvidenceValue::integer(2));
    EXPECT_EQ(itemsText(presentEvidenceItems({std::nullopt, one, std::nullopt, two})),
              itemsText({one, two}));
}

TEST(RobotsStatementEvidence, NoindexFindingsReadTheVersionThatSaysNoindex) {
    struct Case {
        const char* name;
        PageSnapshot page;
        std::size_t statements;
        EvidenceOrigin origin;
        bool recorded;
    };
    PageSnapshot served = testing::htmlPage("https://a.example/");
    served.robotsMetaTags = std::vector<RobotsMetaTag>{testing::robotsMeta("noindex")};

    PageSnapshot legacy = testing::htmlPage("https://a.example/");
    legacy.robotsMeta = {"noindex"};

    PageSnapshot renderedNoindex = testing::rendered(served);

    // Scripts removed the served HTML's noindex.
    PageSnapshot removed = testing::rendered(testing::htmlPage("https://a.example/"));
    removed.robotsMetaTags = std::vector<RobotsMetaTag>{};
    removed.raw->robotsMeta = {"noindex"};

    PageSnapshot neither = testing::rendered(testing::htmlPage("https://a.example/"));
    neither.robotsMetaTags = std::vector<RobotsMetaTag>{};
    neither.raw->robotsMetaTags = std::vector<RobotsMetaTag>{};

    const Case cases[] = {
        {"served HTML, tags recorded", served, 1, EvidenceOrigin::rawHTML, true},
        {"served HTML of an older snapshot", legacy, 1, EvidenceOrigin::rawHTML, false},
        {"the rendered page says noindex", renderedNoindex, 1, EvidenceOrigin::renderedHTML, true},
        {"only the served HTML says noindex", removed, 1, EvidenceOrigin::rawHTML, false},
        {"a rendered page where neither says noindex: the served HTML", neither, 0,
         EvidenceOrigin::rawHTML, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chosen = noindexEvidenceDirectives(c.page);
        EXPECT_EQ(chosen.directives.statements.size(), c.statements);
        EXPECT_EQ(chosen.origin, c.origin);
        EXPECT_EQ(chosen.metaTagsRecorded, c.recorded);
    }
    EXPECT_EQ(noindexEvidenceDirectives(removed).directives, removed.servedRobotsDirectives());
}

TEST(RobotsStatementEvidence, Words) {
    using Scope = RobotsDirectives::NoindexScope;
    struct Case {
        Scope scope;
        const char* text;
        const char* value;
    };
    const Case cases[] = {
        {Scope::allSearchEngines, "all search engines", "all_search_engines"},
        {Scope::googleAndBing, "Google and Bing", "google_and_bing"},
        {Scope::googleOnly, "Google only", "google_only"},
        {Scope::bingOnly, "Bing only", "bing_only"},
        {Scope::noWebSearchEngine, "no web search engine", "no_web_search_engine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(noindexScopeText(c.scope), c.text);
        EXPECT_EQ(noindexScopeValue(c.scope), c.value);
    }
    EXPECT_EQ(crawlerListText({SearchCrawler::googlebot, SearchCrawler::bingbot}),
              "Google and Bing");
    EXPECT_EQ(crawlerListText({SearchCrawler::googlebot}), "Google");
    EXPECT_EQ(crawlerListText({SearchCrawler::bingbot}), "Bing");
    EXPECT_EQ(orderedUnique({"a", "b", "a", "c", "b"}), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(orderedUnique({}).empty());
}

} // namespace
} // namespace vantorel
