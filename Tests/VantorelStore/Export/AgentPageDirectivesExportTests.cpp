/*
 * Checks the export view that turns one page snapshot into per-agent directive verdicts, a list of
 * directives aimed at other crawlers, and the parsed content-signal header. The tests start from a
 * page built by a helper, overwrite its recorded meta tags, robots headers or signal header, and
 * pass it to the view's make function. Results are then compared as JSON or read straight from the
 * view's fields. A recurring distinction is between a scan that recorded a header and found
 * nothing and one that never recorded it, which yields a different status.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/VantorelStore/Export/ExportTesting.h>
#include <VantorelCore/Agents/AgentDocumentation.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelStore/Export/AgentPageDirectivesExport.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::jsonOf;

// Both optional fields are set to empty values here, which means "recorded, nothing found". Left
// unset they mean "not recorded", as the older page in the first test shows, and the expected
// absent status and true meta_recorded flags would no longer hold.
PageSnapshot currentPage() {
    PageSnapshot page = testing::htmlPage("https://a.example/");
    page.robotsMetaTags = std::vector<RobotsMetaTag>{};
    page.contentSignalHeader = CapturedHeader{};
    return page;
}

// agent id → {noindex, nosnippet, nofollow, rules}
Json verdicts(const AgentPageDirectivesExport& view) {
    // Keyed by agent id, so the comparison does not depend on agent order, but the four values are
    // positional and must match the arrays in the test cases.
    Json result = Json::object();
    for (const auto& agent : view.agents)
        result[agent.id] = {agent.noindex, agent.nosnippet, agent.nofollow, agent.rules};
    return result;
}

TEST(AgentPageDirectivesExport, PageWithoutDirectives) {
    Json expected = jsonOf(R"({"agents": [
        {"id": "googlebot", "noindex": false, "nosnippet": false, "nofollow": false,
         "rules": [], "meta_recorded": true,
         "ai_answers": "limits what Google Search shows from the page, including in its AI features"},
        {"id": "applebot", "noindex": false, "nosnippet": false, "nofollow": false,
         "rules": [], "meta_recorded": true,
         "ai_answers": "no description or web answer, and not used as context for Apple's AI-generated answers"}],
        "other_user_agents": [],
        "content_signal": {"status": "absent", "value": null, "entries": [], "unparsed": []}})");
    // The source links are filled in from the documentation constants, so the expected text above
    // need not repeat them. The indexes rely on googlebot coming first and applebot second.
    expected["agents"][0]["source_url"] = std::string(AgentDocumentation::googleAIFeatures);
    expected["agents"][1]["source_url"] = std::string(AgentDocumentation::appleAboutApplebot);
    EXPECT_EQ(AgentPageDirectivesExport::make(currentPage()).toJSON(), expected);

    // A scan from before the header was captured may have missed applebot's
    // own meta tags too, unless it recorded one.
    PageSnapshot older = testing::htmlPage("https://a.example/");
    // This page skips currentPage, so neither optional field has been set by the test.
    AgentPageDirectivesExport view = AgentPageDirectivesExport::make(older);
    EXPECT_EQ(view.contentSignal.status, AgentPageDirectivesExport::Signal::Status::notRecorded);
    EXPECT_TRUE(view.agents[0].metaRecorded);
    EXPECT_FALSE(view.agents[1].metaRecorded);
    // The signal header is still unset, so this single applebot tag is what turns metaRecorded to
    // true. Its harmless "index" value shows that the tag's presence matters, not what it says.
    older.robotsMetaTags = std::vector{testing::robotsMeta("index", "applebot")};
    EXPECT_TRUE(AgentPageDirectivesExport::make(older).agents[1].metaRecorded);
}

TEST(AgentPageDirectivesExport, DirectivesPerAgent) {
    // Expected outcome of one combination of meta tags and header lines. The verdict arrays hold
    // noindex, nosnippet, nofollow and the rules, while others holds directives addressed to user
    // agents outside the two reported ones.
    struct Case {
        const char* name;
        std::vector<RobotsMetaTag> meta;
        std::vector<std::string> headers;
        Json verdicts;
        Json others;
    };
    // The agents read the same directive differently: "none" gives googlebot noindex and nofollow,
    // but gives applebot nosnippet as well. A rule found in both a tag and a header is listed
    // once, so noindex plus "noindex" and "googlebot: nofollow" leaves googlebot with two rules
    // and applebot with one. The bingbot case expects an empty others list, unlike gptbot and
    // ccbot.
    for (const Case& c : {
             // A limit of zero does not set the nosnippet flag. It shows up in the rules instead,
             // rewritten from "max-snippet:0" to "max-snippet: 0".
             Case{"generic robots tag",
                  {testing::robotsMeta("noindex, max-snippet:0")},
                  {},
                  jsonOf(R"({"googlebot": [true, false, false, ["noindex", "max-snippet: 0"]],
                             "applebot": [true, false, false, ["noindex", "max-snippet: 0"]]})"),
                  Json::array()},
             Case{"none",
                  {testing::robotsMeta("none")},
                  {},
                  jsonOf(R"({"googlebot": [true, false, true, ["none"]],
                             "applebot": [true, true, true, ["none"]]})"),
                  Json::array()},
             Case{"applebot's own tag",
                  {testing::robotsMeta("nosnippet", "applebot")},
                  {},
                  jsonOf(R"({"googlebot": [false, false, false, []],
                             "applebot": [false, true, false, ["nosnippet"]]})"),
                  Json::array()},
             Case{"bingbot is a known name",
                  {testing::robotsMeta("noindex", "bingbot")},
                  {},
                  jsonOf(R"({"googlebot": [false, false, false, []],
                             "applebot": [false, false, false, []]})"),
                  Json::array()},
             Case{"another crawler's meta tag and header",
                  {testing::robotsMeta("noindex", "gptbot")},
                  {"ccbot: noarchive"},
                  jsonOf(R"({"googlebot": [false, false, false, []],
                             "applebot": [false, false, false, []]})"),
                  jsonOf(R"([{"source": "meta", "user_agent": "gptbot", "value": "noindex"},
                             {"source": "x_robots_tag", "user_agent": "ccbot",
                              "value": "ccbot: noarchive"}])")},
             Case{"a directive repeated in a header",
                  {testing::robotsMeta("noindex")},
                  {"noindex", "googlebot: nofollow"},
                  jsonOf(R"({"googlebot": [true, false, true, ["noindex", "nofollow"]],
                             "applebot": [true, false, false, ["noindex"]]})"),
                  Json::array()},
         }) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = currentPage();
        page.robotsMetaTags = c.meta;
        page.robotsHeaders = c.headers;
        const auto view = AgentPageDirectivesExport::make(page);
        EXPECT_EQ(verdicts(view), c.verdicts);
        // Checked apart from the verdicts because a directive for another crawler must leave both
        // agents' flags and rules untouched.
        EXPECT_EQ(view.toJSON()["other_user_agents"], c.others);
    }
}

TEST(AgentPageDirectivesExport, ContentSignalHeaderParsed) {
    struct Case {
        const char* value;
        Json entries;
        Json unparsed;
    };
    // The second value traces the parsing: " AI-Input = No " becomes key "ai-input" with value
    // "No", so keys are trimmed and lowercased while values are trimmed but keep their case. The
    // empty item between the two commas vanishes, and "=yes" has no key, so it goes to unparsed,
    // as does "foo", which has no equals sign.
    for (const Case& c : {
             Case{"search=yes, ai-train=no, foo",
                  jsonOf(R"([{"key": "search", "value": "yes", "defined_key": true},
                             {"key": "ai-train", "value": "no", "defined_key": true}])"),
                  jsonOf(R"(["foo"])")},
             Case{" AI-Input = No ,, x-custom=1, =yes",
                  jsonOf(R"([{"key": "ai-input", "value": "No", "defined_key": true},
                             {"key": "x-custom", "value": "1", "defined_key": false}])"),
                  jsonOf(R"(["=yes"])")},
         }) {
        SCOPED_TRACE(c.value);
        PageSnapshot page = currentPage();
        page.contentSignalHeader = CapturedHeader{.value = c.value};
        Json expected = Json::object();
        expected["status"] = "present";
        // The raw header text is expected back unchanged, including the leading space of the
        // second case.
        expected["value"] = c.value;
        expected["entries"] = c.entries;
        expected["unparsed"] = c.unparsed;
        EXPECT_EQ(AgentPageDirectivesExport::make(page).toJSON()["content_signal"], expected);
    }
}

} // namespace
} // namespace vantorel
