/*
 * Checks the JSON that the tool handler builds from page snapshots, fetch outcomes, indexing
 * statuses and crawl facts. Each test fills its input by hand, passes it to a static function of
 * the handler and compares the answer field by field or as a whole. A value that is unknown or
 * does not apply is expected as null, not as a missing key, so key counts hold whatever the page
 * contains. For a rendered page the top level describes the rendered document and raw the served
 * HTML, while response headers count for both.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/VantorelEngine/Tools/ToolTesting.h>
#include <VantorelCore/Agents/AgentRegistry.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelEngine/Tools/ToolAnswerJSON.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Handler = VantorelToolHandler;

const std::string home = "https://example.com/";

// pageJSON counts links by this source, so tests of link_sources and links_rendered_only must set
// it. A link made by testing::link alone falls into none of the three counts.
PageSnapshot::Link sourcedLink(const std::string& href, LinkSource source) {
    PageSnapshot::Link link = testing::link(href);
    link.source = source;
    return link;
}

TEST(PageDetails, APageServedAsIs) {
    PageSnapshot page = testing::htmlPage(home);
    page.title = "Home";
    page.links = {testing::link(home + "a"), testing::link(home + "b")};
    page.images = {PageSnapshot::Image{"a.png", std::nullopt}, PageSnapshot::Image{"b.png", ""},
                   PageSnapshot::Image{"c.png", "A cat"}};
    // Ten more than the answer lists. Headings are cut from the end, so numbers 0 to 49 stay and
    // "Heading 49" is the last.
    for (int level = 0; level < 60; ++level)
        page.headings.push_back({2, "Heading " + Text::integerText(level)});
    // The second entry gives no source and must come out as "html", while the first names the HTTP
    // Link header.
    page.hreflang = {HreflangAlternate{"de", home + "de", std::nullopt,
                                       HreflangAlternate::Source::httpLinkHeader},
                     HreflangAlternate{"fr", home + "fr"}};
    page.truncated = std::vector<Truncation>{Truncation::jsonLD, Truncation::robotsMeta};
    page.openGraph = {{"og:title", "Home"}};
    page.jsonLD = {"{}", "{}"};

    const JSONValue details = Handler::pageJSON(page);
    // Pins the whole set of keys: a field added to or dropped from the page object has to change
    // this number, even if no other line here looks at it.
    EXPECT_EQ(testing::keysOf(details).size(), 48u);
    EXPECT_EQ(*details["values_source"], JSONValue("raw_html"));
    EXPECT_EQ(*details["javascript_rendered"], JSONValue(false));
    EXPECT_EQ(*details["link_sources"], JSONValue(nullptr));
    // There is no second document to set beside the served one, so raw is null, and link_sources
    // is null rather than three zeros.
    EXPECT_EQ(*details["raw"], JSONValue(nullptr));
    EXPECT_EQ(*details["links_rendered_only"], JSONValue(JSONValue::Array{}));
    EXPECT_EQ(*details["links"], JSONValue(2));
    // An empty alt attribute is an alt text; only a missing one counts.
    EXPECT_EQ(*details["images"], JSONValue(3));
    EXPECT_EQ(*details["images_missing_alt"], JSONValue(1));
    EXPECT_EQ(details["headings"]->arrayValue()->size(), 50u);
    EXPECT_EQ(details["headings"]->arrayValue()->back(),
              JSONValue::object({{"level", 2}, {"text", "Heading 49"}}));
    EXPECT_EQ(*details["hreflang"],
              JSONValue::array({
                  JSONValue::object(
                      {{"lang", "de"}, {"href", home + "de"}, {"source", "http_link_header"}}),
                  JSONValue::object({{"lang", "fr"}, {"href", home + "fr"}, {"source", "html"}}),
              }));
    EXPECT_EQ(*details["truncated"], JSONValue::array({"json_ld", "robots_meta"}));
    EXPECT_EQ(*details["open_graph"], JSONValue::object({{"og:title", "Home"}}));
    EXPECT_EQ(*details["json_ld_blocks"], JSONValue(2));
    EXPECT_EQ(*details["indexable"], JSONValue(true));
    // Truncated values do not count against the page: the list of reasons stays empty although two
    // kinds of data were cut.
    EXPECT_EQ(*details["indexability_reasons"], JSONValue(JSONValue::Array{}));
    EXPECT_EQ(*details["robots_follow"], JSONValue("follow"));
    EXPECT_EQ(*details["email_protection"], JSONValue(nullptr));
}

TEST(PageDetails, ARenderedPageKeepsTheServedValuesBeside) {
    PageSnapshot page = testing::rendered(testing::htmlPage(home));
    // Seven links: three in both documents, two added by rendering, one found in the served HTML
    // alone and one whose source is not known.
    page.links = {sourcedLink(home + "1", LinkSource::both),
                  sourcedLink(home + "2", LinkSource::both),
                  sourcedLink(home + "3", LinkSource::both),
                  sourcedLink(home + "r1", LinkSource::rendered),
                  sourcedLink(home + "r2", LinkSource::rendered),
                  sourcedLink(home + "s", LinkSource::raw),
                  testing::link(home + "unknown")};
    // The served HTML says noindex; the rendered document dropped it.
    page.raw->robotsMeta = {"noindex"};
    page.raw->robotsMetaTags = std::vector<RobotsMetaTag>{testing::robotsMeta("noindex")};
    page.raw->linkCount = 4;
    page.raw->textLength = 120;
    page.raw->headings = {{1, "Served"}};
    page.raw->emailProtection = EmailProtectionMarkup{2, 1, true};
    page.robotsHeaders = {"noarchive"};

    const JSONValue details = Handler::pageJSON(page);
    EXPECT_EQ(*details["values_source"], JSONValue("rendered_html"));
    EXPECT_EQ(*details["javascript_rendered"], JSONValue(true));
    // The counts add up to 6, not 7, because the link without a known source is left out instead
    // of being put in one of the groups.
    EXPECT_EQ(*details["link_sources"],
              JSONValue::object({{"raw_and_rendered", 3}, {"rendered_only", 2}, {"raw_only", 1}}));
    EXPECT_EQ(*details["links_rendered_only"], JSONValue::array({home + "r1", home + "r2"}));
    // A noindex in either document is enough. Here it comes from the served HTML, which a crawler
    // reads before any script can remove the tag.
    EXPECT_EQ(*details["noindex"], JSONValue(true));
    // The top level lists the rendered document's own robots values and the header. The served
    // "noindex" is listed under raw, though it already made noindex true above.
    EXPECT_EQ(*details["robots"], JSONValue::array({"noarchive"}));
    const JSONValue& raw = *details["raw"];
    EXPECT_EQ(testing::keysOf(raw).size(), 14u);
    EXPECT_EQ(*raw["noindex"], JSONValue(true));
    // Meta values come first, then the headers. The noarchive header shows up here as well as at
    // the top level, since both documents belong to the same response.
    EXPECT_EQ(*raw["robots"], JSONValue::array({"noindex", "noarchive"}));
    // A noindex says nothing about links, so following them stays allowed.
    EXPECT_EQ(*raw["robots_follow"], JSONValue("follow"));
    EXPECT_EQ(*raw["links"], JSONValue(4));
    EXPECT_EQ(*raw["text_length"], JSONValue(120));
    EXPECT_EQ(*raw["headings"],
              JSONValue::array({JSONValue::object({{"level", 1}, {"text", "Served"}})}));
    EXPECT_EQ(*raw["email_protection"],
              JSONValue::object(
                  {{"protected_links", 2}, {"encoded_addresses", 1}, {"decode_script", true}}));
    // The noarchive header is a robots value but no source of noindex, so just the served meta tag
    // is listed.
    EXPECT_EQ(raw["noindex_sources"]->arrayValue()->size(), 1u);

    // The other way round: only the rendered document says noindex.
    PageSnapshot renderedNoindex = testing::rendered(testing::htmlPage(home));
    // Setting the parsed tags is enough for noindex; robotsMeta is not filled in here.
    renderedNoindex.robotsMetaTags = std::vector<RobotsMetaTag>{testing::robotsMeta("noindex")};
    const JSONValue other = Handler::pageJSON(renderedNoindex);
    EXPECT_EQ(*other["noindex"], JSONValue(true));
    // raw answers for the served HTML alone, so it stays false while the top level, which joins
    // both documents, is true.
    EXPECT_EQ(*(*other["raw"])["noindex"], JSONValue(false));
}

TEST(PageDetails, RobotsStatementsSayWhereTheyComeFromAndWhomTheyReach) {
    PageSnapshot page = testing::htmlPage(home, 404);
    // A robots tag in the body still takes effect. Its place is reported as in_head false, but its
    // directives reach both crawlers below.
    RobotsMetaTag inBody = testing::robotsMeta("noindex, nofollow");
    inBody.inBody = true;
    page.robotsMetaTags = std::vector<RobotsMetaTag>{inBody};
    page.robotsHeaders = {"bingbot: noindex"};
    const JSONValue details = Handler::pageJSON(page);
    // Outside 2xx nothing is followed or not.
    EXPECT_EQ(*details["robots_follow"], JSONValue("unknown"));
    // Meta tags come before headers. The meta tag names no user agent, so it applies to both
    // crawlers; the header's "bingbot:" prefix limits it to one, and that prefix stays in value. A
    // header has no place in the document, hence in_head null.
    EXPECT_EQ(*details["noindex_sources"],
              JSONValue::array({
                  JSONValue::object({{"source", "meta"},
                                     {"user_agent", nullptr},
                                     {"value", "noindex, nofollow"},
                                     {"applies_to", JSONValue::array({"googlebot", "bingbot"})},
                                     {"in_head", false}}),
                  JSONValue::object({{"source", "x_robots_tag"},
                                     {"user_agent", "bingbot"},
                                     {"value", "bingbot: noindex"},
                                     {"applies_to", JSONValue::array({"bingbot"})},
                                     {"in_head", nullptr}}),
              }));
    EXPECT_EQ(*(*details["robots_directives"])["googlebot"],
              JSONValue::object({{"noindex", true},
                                 {"nofollow", true},
                                 {"rules", JSONValue::array({"noindex", "nofollow"})}}));
    // Bingbot is told noindex twice, by the meta tag and by the header, but the rule is listed
    // once. Its nofollow comes from the meta tag.
    EXPECT_EQ(*(*(*details["robots_directives"])["bingbot"])["rules"],
              JSONValue::array({"noindex", "nofollow"}));
    // The status alone is given as the reason, although the page also carries a noindex that
    // reaches both crawlers.
    EXPECT_EQ(*details["indexability_reasons"], JSONValue::array({"http_status"}));
}

TEST(PageDetails, CanonicalsAsDeclaredAndAsResolved) {
    PageSnapshot page = testing::htmlPage(home + "a?x=1");
    page.canonicalHrefs = {"/a", "/b"};
    // The second field is true for a link in the body, the reverse of in_head in the answer: "/a"
    // with false becomes in_head true. The third lists attributes that become ignored_attributes.
    page.canonicalLinks = std::vector<CanonicalLink>{
        CanonicalLink{"/a", false, {}},
        CanonicalLink{"/b", true, {"hreflang"}},
    };
    page.canonicalHeaders = std::vector<std::string>{"https://example.com/a"};
    const JSONValue details = Handler::pageJSON(page);
    // The hrefs are given back as written. Neither is resolved against the page URL here, so "/a"
    // stays relative.
    EXPECT_EQ(*details["canonical"], JSONValue::array({"/a", "/b"}));
    EXPECT_EQ(
        *details["canonical_links"],
        JSONValue::array({
            JSONValue::object(
                {{"href", "/a"}, {"in_head", true}, {"ignored_attributes", JSONValue::Array{}}}),
            JSONValue::object({{"href", "/b"},
                               {"in_head", false},
                               {"ignored_attributes", JSONValue::array({"hreflang"})}}),
        }));
    EXPECT_EQ(*details["canonical_header"], JSONValue::array({"https://example.com/a"}));
    // Compared with the page's own resolution instead of a fixed list, so the answer must follow
    // canonicalTargets and cannot drift from it.
    EXPECT_EQ(*details["canonical_targets"], ToolAnswerJSON::texts(page.canonicalTargets()));
}

TEST(FetchOutcome, NamesTheOutcomeAndCarriesAFetchedPage) {
    // An outcome without a page has no page key at all, unlike the fields of a page object, which
    // are null when they have no value.
    EXPECT_EQ(Handler::fetchOutcomeJSON(URLCheck::Outcome::blockedByRobotsTxt()),
              JSONValue::object({{"status", "blocked_by_robots_txt"}}));
    EXPECT_EQ(Handler::fetchOutcomeJSON(URLCheck::Outcome::cancelled()),
              JSONValue::object({{"status", "cancelled"}}));
    const PageSnapshot page = testing::htmlPage(home);
    // The page is nested in the same form pageJSON gives, so a change to that form needs no change
    // here.
    EXPECT_EQ(Handler::fetchOutcomeJSON(URLCheck::Outcome::fetched(page)),
              JSONValue::object({{"status", "fetched"}, {"page", Handler::pageJSON(page)}}));
}

TEST(PageIndexingObject, LabelsAndWhetherGoogleUsesThem) {
    using Status = PageIndexingStatus::Status;
    struct Row {
        Status status;
        bool googleLabel;
    };
    // Two statuses for which google_label is true and two for which it is false.
    for (const auto& row : {Row{Status::gone, false}, Row{Status::notFound, true},
                            Row{Status::noExclusionDetected, false}, Row{Status::noindex, true}}) {
        SCOPED_TRACE(rawValue(row.status));
        // notEvaluated is passed first but must come out last in statuses, and the other one
        // becomes the main status. For gone, the answer is status "gone" with statuses "gone",
        // "not_evaluated".
        const auto status = PageIndexingStatus::withLists({Status::notEvaluated, row.status},
                                                          {PageIndexingStatus::Qualifier::orphan},
                                                          {PageIndexingStatus::Check::clickDepth});
        EXPECT_EQ(Handler::pageIndexingJSON(status),
                  JSONValue::object(
                      {{"status", rawValue(row.status)},
                       {"label", label(row.status)},
                       {"google_label", row.googleLabel},
                       {"statuses", JSONValue::array({rawValue(row.status), "not_evaluated"})},
                       {"qualifiers", JSONValue::array({"orphan"})},
                       {"not_evaluated", JSONValue::array({"click_depth"})}}));
    }
}

TEST(RobotsAnswers, WhatRobotsTxtTellsSearchCrawlersAndAgents) {
    // Googlebot has no group of its own and falls back to the star group, which blocks /private.
    // Bingbot's own group replaces the star group instead of adding to it, so the same URL is
    // allowed for it.
    CrawlFacts facts = testing::crawlFacts(home, "User-agent: *\nDisallow: /private\n"
                                                 "User-agent: bingbot\nAllow: /\n");
    const JSONValue crawlers = Handler::robotsTxtJSON(home + "private/x", facts);
    EXPECT_EQ(testing::keysOf(crawlers), (std::vector<std::string>{"bingbot", "googlebot"}));
    const auto googlebot = facts.robotsVerdict(home + "private/x", SearchCrawler::googlebot);
    ASSERT_TRUE(googlebot);
    EXPECT_EQ(*crawlers["googlebot"],
              JSONValue::object({{"allowed", false},
                                 {"rule", "Disallow: /private"},
                                 {"line", 2},
                                 {"user_agent_group", "*"},
                                 {"robots_txt_unreachable", false},
                                 {"robots_txt", home + "robots.txt"},
                                 {"explanation", googlebot->explanation()}}));
    EXPECT_EQ(*(*crawlers["bingbot"])["allowed"], JSONValue(true));

    const JSONValue agents = Handler::agentAccessJSON(home + "private/x", facts);
    // The expected ids come from the registry, so a new agent with a robots token is covered
    // without touching this test. Agents that have no token must not appear in the answer.
    std::vector<std::string> withToken;
    for (const auto& entry : AgentRegistry::entries()) {
        if (entry.hasRobotsToken())
            withToken.push_back(entry.id);
    }
    // The keys are compared as an ordered list, and the registry need not list its agents by id.
    std::sort(withToken.begin(), withToken.end());
    EXPECT_EQ(testing::keysOf(agents), withToken);
    const JSONValue& gptbot = *agents["gptbot"];
    EXPECT_EQ(testing::keysOf(gptbot).size(), 13u);
    EXPECT_EQ(*gptbot["allowed"], JSONValue(false));
    // No group names this agent, so it is judged by the star group and blocked by the same rule as
    // Googlebot.
    EXPECT_EQ(*gptbot["group_match"], JSONValue("star"));
    EXPECT_EQ(*gptbot["rule"], JSONValue("Disallow: /private"));
    EXPECT_EQ(*gptbot["class"], JSONValue("ai_training"));

    // No robots.txt read: nothing to say. A missing file allows every
    // agent; an unreachable one none.
    EXPECT_EQ(Handler::robotsTxtJSON(home, testing::crawlFacts(home)), JSONValue(nullptr));
    EXPECT_EQ(Handler::agentAccessJSON(home, testing::crawlFacts(home)), JSONValue(nullptr));
    struct Row {
        RobotsTxtFact::Outcome outcome;
        bool allowed;
    };
    for (const auto& row : {Row{RobotsTxtFact::Outcome::unavailable, true},
                            Row{RobotsTxtFact::Outcome::unreachable, false}}) {
        SCOPED_TRACE(rawValue(row.outcome));
        CrawlFacts without = testing::crawlFacts(home);
        // The fact now exists but has an outcome instead of rules, which differs from the null
        // answers above, where no fact was recorded.
        without.robotsTxt = testing::robotsFact("https://example.com", row.outcome);
        const JSONValue answers = Handler::agentAccessJSON(home, without);
        // Stops here if there is no object, because the loop dereferences it.
        ASSERT_TRUE(answers.objectValue());
        for (const auto& [id, answer] : *answers.objectValue()) {
            SCOPED_TRACE(id);
            // With no rules to match, the outcome alone decides, and it decides alike for each
            // agent in the answer.
            EXPECT_EQ(*answer["allowed"], JSONValue(row.allowed));
            EXPECT_EQ(*answer["robots_txt_unreachable"], JSONValue(!row.allowed));
            // No rule or group led to the verdict, so the fields that would name one are null but
            // still present.
            for (const char* none : {"rule", "line", "user_agent_group", "group_match", "exact"})
                EXPECT_EQ(*answer[none], JSONValue(nullptr)) << none;
        }
    }
}

} // namespace
} // namespace vantorel
