/*
 * Compares the evidence items that agentNosnippetEvidence builds for one agent with hand-written
 * expected lists. Small builders make the input statements and the expected items, and both lists
 * go through itemsText, so the comparison is made on text. The first test runs a table of served,
 * rendered and header inputs to pin which HTML version the evidence is read from. The second
 * checks the extra closing item for a page whose list of robots meta tags was cut.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceText.h>
#include <VantorelAnalysis/AgentReadiness/AgentNosnippetEvidence.h>

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::itemsText;
using Origin = EvidenceOrigin;
using Role = EvidenceRole;
using Scalar = EvidenceScalar;
using Value = EvidenceValue;

// The content is read twice, as the text and as input to parseList, so it is copied and not moved;
// a move into .text would leave the parser an emptied string.
RobotsStatement metaStatement(std::string content, std::string name, bool inBody = false) {
    return RobotsStatement{.origin = RobotsDirectiveOrigin::meta,
                           .userAgent = std::move(name),
                           .text = content,
                           .directives = RobotsDirective::parseList(content),
                           .inBody = inBody};
}

// Goes through the real header parser, so the agent prefix is split off there: "googlebot:
// nosnippet" gives the user agent googlebot while the text keeps the whole value. Exactly one
// header value goes in, and its first statement is taken.
RobotsStatement headerStatement(std::string value) {
    return RobotsStatement::fromHeaders({std::move(value)}).at(0);
}

// in_body is passed as a ready scalar because it has three states: true, false, and null when the
// page holds no record of its single tags.
EvidenceRecord statementRecord(std::string source, std::optional<std::string> userAgent,
                               std::string text, Scalar inBody, std::string origin) {
    // A missing user agent is written as null, not as an empty text.
    return {{"source", Scalar::text(std::move(source))},
            {"user_agent", userAgent ? Scalar::text(*userAgent) : Scalar::null()},
            {"text", Scalar::text(std::move(text))},
            {"in_body", inBody},
            {"origin", Scalar::text(std::move(origin))}};
}

// The origin here belongs to the item as a whole; each record carries its own, and the two can
// differ when a header stands beside a meta tag.
EvidenceItem statementsItem(Origin origin, std::vector<EvidenceRecord> records) {
    return EvidenceItem::make("robots_statements", "nosnippet statements", Role::observed, origin,
                              Value::records(std::move(records)));
}

const EvidenceItem agentItem =
    EvidenceItem::make("agent_id", "Agent (registry id)", Role::reference, Origin::agentRegistry,
                       Value::text("googlebot"));

// The value repeats the spelling of the records' origin field, such as "raw_html", while the
// item's own origin is the comparison of both versions.
EvidenceItem onlyInItem(std::string label, std::string value) {
    return EvidenceItem::make("nosnippet_only_in", std::move(label), Role::measured,
                              Origin::rawVsRendered, Value::text(std::move(value)));
}

TEST(AgentNosnippetEvidence, ChoosesTheVersionThatSaysNosnippet) {
    // Served HTML only, with its robots meta tags recorded one by one.
    PageSnapshot served = testing::htmlPage("https://a.example/");
    served.robotsMetaTags = std::vector<RobotsMetaTag>{
        RobotsMetaTag{.name = "googlebot", .content = "nosnippet", .inBody = true}};

    // Rendered; the analysed page has no per-tag record (an older scan),
    // the served record has one.
    PageSnapshot renderedPage = testing::rendered(testing::htmlPage("https://a.example/r"));
    // An empty vector is not the same as an unset optional: the tags were recorded and none was in
    // the body. That is why the served-only case expects in_body false, while the rendered-only
    // case, with no record, expects null.
    renderedPage.raw->robotsMetaTags = std::vector<RobotsMetaTag>{};

    const RobotsStatement inBody = metaStatement("nosnippet", "googlebot", true);
    const RobotsStatement inHead = metaStatement("nosnippet", "googlebot");
    const RobotsStatement header = headerStatement("googlebot: nosnippet");

    // The page is held by reference, so served and renderedPage must be declared before the table
    // and outlive it.
    struct Case {
        const char* name;
        std::vector<RobotsStatement> statements;
        bool analysedSays;
        std::optional<Origin> onlyIn;
        const PageSnapshot& page;
        std::vector<EvidenceItem> expected;
    };
    // With onlyIn set, that version supplies the item's origin and a third item is added. A header
    // alone gives the HTTP header origin even on a rendered page, but a header listed before a
    // meta tag still leaves the item with the HTML origin.
    const Case cases[] = {
        {"a page that was not rendered",
         {inBody},
         false,
         std::nullopt,
         served,
         {statementsItem(Origin::rawHTML, {statementRecord("meta", "googlebot", "nosnippet",
                                                           Scalar::boolean(true), "raw_html")}),
          agentItem}},
        {"only the rendered page says so",
         {inHead},
         true,
         Origin::renderedHTML,
         renderedPage,
         {statementsItem(Origin::renderedHTML, {statementRecord("meta", "googlebot", "nosnippet",
                                                                Scalar::null(), "rendered_html")}),
          agentItem, onlyInItem("Only the rendered page says so", "rendered_html")}},
        {"only the served HTML says so",
         {inHead},
         false,
         Origin::rawHTML,
         renderedPage,
         {statementsItem(Origin::rawHTML, {statementRecord("meta", "googlebot", "nosnippet",
                                                           Scalar::boolean(false), "raw_html")}),
          agentItem, onlyInItem("Only the served HTML says so", "raw_html")}},
        {"headers only, on a rendered page",
         {header},
         true,
         std::nullopt,
         renderedPage,
         {statementsItem(Origin::httpHeader,
                         {statementRecord("x_robots_tag", "googlebot", "googlebot: nosnippet",
                                          Scalar::boolean(false), "http_header")}),
          agentItem}},
        {"a header beside a meta tag",
         {header, inBody},
         false,
         std::nullopt,
         served,
         {statementsItem(Origin::rawHTML,
                         {statementRecord("x_robots_tag", "googlebot", "googlebot: nosnippet",
                                          Scalar::boolean(false), "http_header"),
                          statementRecord("meta", "googlebot", "nosnippet", Scalar::boolean(true),
                                          "raw_html")}),
          agentItem}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(itemsText(agentNosnippetEvidence(c.statements, "googlebot", c.analysedSays,
                                                   c.onlyIn, c.page)),
                  itemsText(c.expected));
    }
}

TEST(AgentNosnippetEvidence, EndsWithTheCapMarkWhenRobotsMetaTagsWereCut) {
    PageSnapshot page = testing::htmlPage("https://a.example/");
    page.robotsMetaTags = std::vector<RobotsMetaTag>{};
    // The links mark comes first to show that the robots mark is found anywhere in the list, not
    // just at the front.
    page.truncated = std::vector<Truncation>{Truncation::links, Truncation::robotsMeta};
    const auto items = agentNosnippetEvidence({metaStatement("nosnippet", "googlebot")},
                                              "googlebot", true, std::nullopt, page);
    // Stops the test before items[2] is read from a shorter list. The three items are the
    // statements, the agent and the cap mark; onlyIn is unset, so it adds none.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(itemsText({items[2]}),
              itemsText({EvidenceItem::make(
                  "robots_meta_capped",
                  "Robots meta tags reached the per-page limit (served or rendered HTML); later "
                  "tags weren't read",
                  Role::measured, Origin::rawHTML, Value::boolean(true))}));

    // Same call with just the links mark left: a cut list of links says nothing about robots tags,
    // so the count drops from three to two.
    page.truncated = std::vector<Truncation>{Truncation::links};
    EXPECT_EQ(agentNosnippetEvidence({metaStatement("nosnippet", "googlebot")}, "googlebot", true,
                                     std::nullopt, page)
                  .size(),
              2u);
}

} // namespace
} // namespace vantorel
