#include <VantorelCore/Agents/AgentPageDirectives.h>
#include <VantorelCore/Agents/ContentSignalHeader.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

PageSnapshot page(std::vector<RobotsMetaTag> metaTags, std::vector<std::string> headers,
                  std::optional<CapturedHeader> contentSignal = CapturedHeader{}) {
    PageSnapshot snapshot;
    snapshot.url = "https://example.com/";
    snapshot.finalURL = snapshot.url;
    snapshot.statusCode = 200;
    snapshot.contentType = "text/html";
    snapshot.robotsHeaders = std::move(headers);
    snapshot.robotsMetaTags = std::move(metaTags);
    snapshot.contentSignalHeader = std::move(contentSignal);
    return snapshot;
}

RobotsMetaTag meta(std::string name, std::string content) {
    return RobotsMetaTag{.name = std::move(name), .content = std::move(content)};
}

struct Flags {
    bool noindex = false;
    bool nofollow = false;
    bool nosnippet = false;
    bool operator==(const Flags&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Flags& flags) {
    return out << "noindex=" << flags.noindex << " nofollow=" << flags.nofollow
               << " nosnippet=" << flags.nosnippet;
}

Flags flags(const AgentPageDirectiveVerdict& verdict) {
    return {verdict.noindex(), verdict.nofollow(), verdict.nosnippet()};
}

struct DirectiveCase {
    std::string name;
    std::vector<RobotsMetaTag> metaTags;
    std::vector<std::string> headers;
    Flags googlebot;
    Flags applebot;
};

TEST(AgentPageDirectives, WhichStatementsReachEachAgent) {
    const std::vector<DirectiveCase> cases{
        {"no statements", {}, {}, {}, {}},
        {"googlebot: none in a header", {}, {"googlebot: none"}, {true, true, false}, {}},
        {"robots none", {meta("robots", "none")}, {}, {true, true, false}, {true, true, true}},
        {"applebot none", {meta("applebot", "none")}, {}, {}, {true, true, true}},
        {"robots nosnippet",
         {meta("robots", "nosnippet")},
         {},
         {false, false, true},
         {false, false, true}},
        {"a header without prefix reaches both",
         {},
         {"noindex, nofollow"},
         {true, true, false},
         {true, true, false}},
        {"Applebot in a header", {}, {"applebot: nosnippet"}, {}, {false, false, true}},
        {"bingbot and googlebot-news reach neither",
         {meta("bingbot", "noindex")},
         {"googlebot-news: noindex"},
         {},
         {}},
        {"googlebot meta", {meta("googlebot", "nofollow")}, {}, {false, true, false}, {}},
        {"gptbot in a header reaches neither", {}, {"gptbot: noindex"}, {}, {}},
    };
    for (const auto& c : cases) {
        const auto verdicts = agentPageDirectiveVerdicts(page(c.metaTags, c.headers));
        ASSERT_EQ(verdicts.size(), 2u);
        EXPECT_EQ(verdicts[0].support.agentID, "googlebot");
        EXPECT_EQ(verdicts[1].support.agentID, "applebot");
        EXPECT_EQ(flags(verdicts[0]), c.googlebot) << c.name;
        EXPECT_EQ(flags(verdicts[1]), c.applebot) << c.name;
    }
}

TEST(AgentPageDirectives, KeepsStatementsInPageOrderAndDistinctRules) {
    const auto verdicts = agentPageDirectiveVerdicts(
        page({meta("robots", "max-snippet:0, noarchive"), meta("googlebot", "max-snippet:50")},
             {"max-snippet: 0", "googlebot: noarchive", "applebot: nosnippet"}));
    const auto& googlebot = verdicts[0];
    ASSERT_EQ(googlebot.statements.size(), 4u);
    EXPECT_EQ(googlebot.statements[0].text, "max-snippet:0, noarchive");
    EXPECT_EQ(googlebot.statements[3].origin, RobotsDirectiveOrigin::header);
    const std::vector<RobotsDirective> rules{
        {.name = "max-snippet", .value = "0"},
        {.name = "noarchive"},
        {.name = "max-snippet", .value = "50"},
    };
    EXPECT_EQ(googlebot.rules(), rules);
    EXPECT_TRUE(googlebot.nosnippetStatements().empty());
    ASSERT_EQ(verdicts[1].nosnippetStatements().size(), 1u);
    EXPECT_EQ(verdicts[1].nosnippetStatements()[0].userAgent, "applebot");
}

TEST(AgentPageDirectives, StatementsWithoutDocumentedEffect) {
    const auto statements =
        page({meta("robots", "noindex"), meta("bingbot", "noindex")},
             {"gptbot: noindex", "googlebot-news: nosnippet", "ccbot: none", "noarchive"})
            .robotsDirectives()
            .statements;
    std::vector<std::string> markups;
    for (const auto& statement : AgentPageDirectives::otherUserAgentStatements(statements))
        markups.push_back(statement.markup());
    EXPECT_EQ(markups, (std::vector<std::string>{"X-Robots-Tag: gptbot: noindex",
                                                 "X-Robots-Tag: ccbot: none"}));
}

TEST(AgentPageDirectives, TheSupportTable) {
    const auto& table = AgentPageDirectives::supportTable();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0], AgentPageDirectives::googlebot());
    EXPECT_EQ(table[1], AgentPageDirectives::applebot());
    EXPECT_EQ(table[0].entry()->name, "Googlebot");
    EXPECT_EQ(table[1].entry()->name, "Applebot");
    EXPECT_FALSE(table[0].noneImpliesNosnippet);
    EXPECT_TRUE(table[1].noneImpliesNosnippet);
    EXPECT_EQ(table[0].quote, "To limit the information shown from your pages in Search, use "
                              "nosnippet, data-nosnippet, max-snippet, or noindex controls.");
    EXPECT_EQ(table[1].quote,
              "Apple will not use data tagged nosnippet as additional context and up-to-date "
              "content when AI models are used to generate output for display in Apple products "
              "and services.");
    for (const auto& row : table)
        EXPECT_TRUE(row.sourceURL.starts_with("https://")) << row.agentID;
    EXPECT_EQ(
        AgentPageDirectives::documentedUserAgents(),
        (std::set<std::string, std::less<>>{"googlebot", "googlebot-news", "bingbot", "applebot"}));

    AgentPageDirectiveSupport unknown = table[0];
    unknown.agentID = "not-in-registry";
    EXPECT_FALSE(unknown.entry());
}

TEST(AgentPageDirectives, MetaTagsOfOlderScans) {
    const auto olderPage = page({meta("robots", "index")}, {}, std::nullopt);
    EXPECT_FALSE(recordsAgentMetaTags(olderPage));
    const auto verdicts = agentPageDirectiveVerdicts(olderPage);
    EXPECT_TRUE(verdicts[0].metaRecorded(olderPage));
    EXPECT_FALSE(verdicts[1].metaRecorded(olderPage));

    // An applebot tag, in the analysed or the served HTML, shows the scan recorded them.
    const auto withTag = page({meta("applebot", "index")}, {}, std::nullopt);
    EXPECT_TRUE(recordsAgentMetaTags(withTag));
    auto rendered = page({}, {}, std::nullopt);
    rendered.raw = PageSnapshot::RawHTML{.robotsMetaTags = std::vector{meta("applebot", "all")}};
    EXPECT_TRUE(recordsAgentMetaTags(rendered));
    EXPECT_TRUE(recordsAgentMetaTags(page({}, {}, CapturedHeader{})));
    EXPECT_TRUE(recordsAgentMetaTags(page({}, {}, CapturedHeader{.value = "search=yes"})));
}

TEST(AgentPageDirectives, DirectivesSummary) {
    EXPECT_EQ(agentDirectivesSummary(page({meta("robots", "nosnippet")}, {"gptbot: noindex"})),
              "Googlebot: nosnippet (limits what Google Search shows from the page, including in "
              "its AI features)\n"
              "Applebot: nosnippet (no description or web answer, and not used as context for "
              "Apple's AI-generated answers)\n"
              "X-Robots-Tag: gptbot: noindex: no documented effect");
    EXPECT_EQ(agentDirectivesSummary(page({meta("robots", "none")}, {})),
              "Googlebot: noindex; nofollow\n"
              "Applebot: noindex; nosnippet (no description or web answer, and not used as "
              "context for Apple's AI-generated answers); nofollow");
    EXPECT_FALSE(agentDirectivesSummary(page({}, {})));
    EXPECT_FALSE(agentDirectivesSummary(page({meta("robots", "index, follow")}, {})));

    const auto olderPage = page({}, {}, std::nullopt);
    EXPECT_EQ(agentDirectivesSummary(olderPage),
              "Applebot: meta tags not recorded (scanned before this was checked)");
    auto failedFetch = olderPage;
    failedFetch.statusCode = 0;
    EXPECT_FALSE(agentDirectivesSummary(failedFetch));
    EXPECT_EQ(agentDirectivesSummary(page({meta("googlebot", "noindex")}, {}, std::nullopt)),
              "Googlebot: noindex\n"
              "Applebot: meta tags not recorded (scanned before this was checked)");
}

TEST(ContentSignalHeader, ReadsTheHeaderAsAStatementOfNoGroup) {
    const auto signal = contentSignalFromHeader("search=yes, ai-train=no");
    ASSERT_TRUE(signal);
    EXPECT_EQ(signal->line, 0);
    EXPECT_EQ(signal->text, "search=yes, ai-train=no");
    EXPECT_TRUE(signal->userAgents.empty());
    EXPECT_FALSE(signal->groupIndex);
    EXPECT_EQ(signal->entries,
              (std::vector<ContentSignal::Entry>{{"search", "yes"}, {"ai-train", "no"}}));
    EXPECT_EQ(signal->allows("AI-Train"), false);
    EXPECT_EQ(signal->allows("ai-input"), std::nullopt);

    EXPECT_FALSE(contentSignalFromHeader(std::nullopt));
    const auto empty = contentSignalFromHeader("");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entries.empty());
    EXPECT_TRUE(empty->unparsed.empty());
}

TEST(ContentSignalHeader, CapturedValuesAreCutByCharacters) {
    const std::string ascii(600, 'a');
    EXPECT_EQ(CapturedHeader::capturing(ascii).value, std::string(500, 'a'));
    std::string accents;
    for (int i = 0; i < 600; ++i)
        accents += "e\u0301"; // one character, three bytes
    const auto captured = CapturedHeader::capturing(accents);
    ASSERT_TRUE(captured.value);
    EXPECT_EQ(captured.value->size(), 1500u);
    EXPECT_FALSE(CapturedHeader::capturing(std::nullopt).value);
}

TEST(ContentSignalHeader, PageDetailSummary) {
    EXPECT_EQ(contentSignalHeaderSummary(page({}, {}, CapturedHeader{.value = "ai-train=no"})),
              "ai-train=no\nA stated preference; no retrieved crawler documentation says which "
              "agents read it.");
    EXPECT_EQ(contentSignalHeaderSummary(page({}, {}, CapturedHeader{})), "None");
    EXPECT_EQ(contentSignalHeaderSummary(page({}, {}, std::nullopt)),
              "Not recorded (scanned before this was checked)");
    auto failed = page({}, {}, CapturedHeader{.value = "ai-train=no"});
    failed.statusCode = 0;
    EXPECT_FALSE(contentSignalHeaderSummary(failed));
}

} // namespace
} // namespace vantorel
