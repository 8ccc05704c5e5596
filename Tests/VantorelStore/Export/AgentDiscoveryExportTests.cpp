/*
 * Checks the JSON that an agent discovery report is exported as, one section for each of four
 * probes. The tests start from facts in which all four were missing and replace only the probes
 * they are about, so the rest of the report stays constant. Together the cases pin down which
 * values survive an outcome other than found: raw answers such as the vary header stay, while
 * conclusions drawn from a body or header become null or false.
 */
#include <Tests/VantorelStore/Export/ExportTesting.h>
#include <VantorelCore/Agents/AgentDiscoveryFacts.h>
#include <VantorelStore/Export/AgentDiscoveryExport.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::jsonOf;
using Outcome = AgentDiscoveryProbe::Outcome;

// The path needs its leading slash. Every outcome but found gets status 404, blocked and failed
// ones too, so a case that needs another status sets it afterwards. Fields not named here keep
// their defaults.
AgentDiscoveryProbe probe(std::string path, Outcome outcome,
                          std::optional<std::string> contentType = std::nullopt) {
    return AgentDiscoveryProbe{.url = "https://a.example" + path,
                               .outcome = outcome,
                               .statusCode = outcome == Outcome::found ? 200 : 404,
                               .contentType = std::move(contentType)};
}

// Filled by position: llms.txt, Markdown negotiation, API catalog, AI catalog. A new or moved
// field in AgentDiscoveryFacts could shift the probes.
AgentDiscoveryFacts missingEverywhere() {
    return {probe("/llms.txt", Outcome::missing), probe("/", Outcome::missing),
            probe("/.well-known/api-catalog", Outcome::missing),
            probe("/.well-known/ai-catalog.json", Outcome::missing)};
}

TEST(AgentDiscoveryExport, NothingFound) {
    // The whole document is compared, so a key added, dropped or renamed by the exporter fails
    // here. Unknown values are expected as null and not left out, while truncated and served_html
    // are plain false.
    Json expected = jsonOf(R"({
        "llms_txt": {"url": "https://a.example/llms.txt", "outcome": "missing", "status_code": 404,
            "final_url": null, "content_type": null, "bytes": null, "truncated": false,
            "fetch_error": null, "served_html": false, "follows_format": null, "title": null,
            "has_summary": null, "sections": null, "section_count": null, "link_count": null},
        "markdown_negotiation": {"url": "https://a.example/", "outcome": "missing",
            "status_code": 404, "final_url": null, "content_type": null, "bytes": null,
            "truncated": false, "fetch_error": null, "served_html": false,
            "accept": "text/markdown, text/html;q=0.9, */*;q=0.8", "negotiated": false,
            "vary": null, "vary_includes_accept": null, "content_signal": null},
        "api_catalog": {"url": "https://a.example/.well-known/api-catalog", "outcome": "missing",
            "status_code": 404, "final_url": null, "content_type": null, "bytes": null,
            "truncated": false, "fetch_error": null, "served_html": false, "is_linkset": null,
            "context_count": null, "link_count": null, "rfc9727_profile": null},
        "ai_catalog": {"url": "https://a.example/.well-known/ai-catalog.json",
            "outcome": "missing", "status_code": 404, "final_url": null, "content_type": null,
            "bytes": null, "truncated": false, "fetch_error": null, "served_html": false,
            "has_entries": null, "spec_version": null, "entry_count": null,
            "mcp_server_card_count": null}})");
    expected["note"] = std::string(AgentDiscoveryFacts::disclaimer);
    EXPECT_EQ(AgentDiscoveryExport::make(missingEverywhere()).toJSON(), expected);
}

// Narrows the section to what the summary decides; the url, status and the other common fields are
// covered by NothingFound.
Json summaryKeys(const Json& llmsTxt) {
    Json keys = Json::object();
    for (const char* key : {"served_html", "follows_format", "title", "has_summary", "sections",
                            "section_count", "link_count"})
        keys[key] = llmsTxt[key];
    return keys;
}

TEST(AgentDiscoveryExport, LlmsTxtSummary) {
    // The arguments are served as HTML, title, has a summary, section names, section count and
    // link count, as the expected values show: 2 comes out as section_count and 7 as link_count.
    const LlmsTxtSummary wellFormed =
        LlmsTxtSummary::make(false, "Example", true, {"Docs", "API"}, 2, 7);
    struct Case {
        const char* name;
        AgentDiscoveryProbe probe;
        Json expected;
    };
    AgentDiscoveryProbe found = probe("/llms.txt", Outcome::found, "text/plain; charset=utf-8");
    found.llmsTxt = wellFormed;
    AgentDiscoveryProbe untitled = found;
    // Without a title the format is not followed, yet the section and the 3 links are still
    // reported.
    untitled.llmsTxt = LlmsTxtSummary::make(false, std::nullopt, false, {"Docs"}, 1, 3);
    AgentDiscoveryProbe html = probe("/llms.txt", Outcome::found, "text/html; charset=utf-8");
    // For an HTML body, the false and the zeros given here must come out as null, while
    // follows_format stays false.
    html.llmsTxt = LlmsTxtSummary::make(true, std::nullopt, false, {}, 0, 0);
    // The header claims plain text while the summary says HTML, and the summary wins.
    AgentDiscoveryProbe htmlBody = probe("/llms.txt", Outcome::found, "text/plain");
    htmlBody.llmsTxt = html.llmsTxt;
    AgentDiscoveryProbe blocked = probe("/llms.txt", Outcome::blockedByRobotsTxt);
    blocked.statusCode = 0;
    // A well-formed summary on a blocked probe shows that the outcome decides: follows_format is
    // null here and not true.
    blocked.llmsTxt = wellFormed;
    for (const Case& c : {
             Case{"well formed", found,
                  jsonOf(R"({"served_html": false, "follows_format": true, "title": "Example",
                             "has_summary": true, "sections": ["Docs", "API"],
                             "section_count": 2, "link_count": 7})")},
             Case{"without a title", untitled,
                  jsonOf(R"({"served_html": false, "follows_format": false, "title": null,
                             "has_summary": false, "sections": ["Docs"], "section_count": 1,
                             "link_count": 3})")},
             Case{"served as HTML", html,
                  jsonOf(R"({"served_html": true, "follows_format": false, "title": null,
                             "has_summary": null, "sections": null, "section_count": null,
                             "link_count": null})")},
             Case{"an HTML body under another type", htmlBody,
                  jsonOf(R"({"served_html": true, "follows_format": false, "title": null,
                             "has_summary": null, "sections": null, "section_count": null,
                             "link_count": null})")},
             Case{"blocked, whatever it carries", blocked,
                  jsonOf(R"({"served_html": false, "follows_format": null, "title": null,
                             "has_summary": null, "sections": null, "section_count": null,
                             "link_count": null})")},
         }) {
        SCOPED_TRACE(c.name);
        AgentDiscoveryFacts facts = missingEverywhere();
        facts.llmsTxt = c.probe;
        EXPECT_EQ(summaryKeys(AgentDiscoveryExport::make(facts).toJSON()["llms_txt"]), c.expected);
    }
}

TEST(AgentDiscoveryExport, MarkdownNegotiation) {
    struct Case {
        const char* name;
        Outcome outcome;
        std::optional<std::string> contentType;
        std::optional<std::string> vary;
        bool negotiated;
        bool servedHTML;
        // Json rather than bool, as null is one of the expected values.
        Json varyIncludesAccept;
    };
    for (const Case& c : {
             // Without Vary the header itself is null but vary_includes_accept is false; a star
             // counts as including Accept. In the second row Accept stands behind Accept-Encoding,
             // so the list has to be searched past its first item. The failed row keeps its vary
             // value, Accept, yet the conclusion is null and served_html is false despite the
             // text/html type.
             Case{"HTML without Vary", Outcome::found, "text/html", std::nullopt, false, true,
                  false},
             Case{"Vary lists Accept", Outcome::found, "text/html", "Accept-Encoding, Accept",
                  false, true, true},
             Case{"Vary *", Outcome::found, "text/markdown; charset=utf-8", "*", true, false, true},
             Case{"failed", Outcome::error, "text/html", "Accept", false, false, nullptr},
         }) {
        SCOPED_TRACE(c.name);
        AgentDiscoveryFacts facts = missingEverywhere();
        facts.markdown = probe("/", c.outcome, c.contentType);
        facts.markdown.vary = c.vary;
        // The same in every row, the failed one too, because the signal is passed through whatever
        // the outcome.
        facts.markdown.contentSignal = "ai-train=no";
        const Json json = AgentDiscoveryExport::make(facts).toJSON()["markdown_negotiation"];
        EXPECT_EQ(json["negotiated"], c.negotiated);
        EXPECT_EQ(json["served_html"], c.servedHTML);
        EXPECT_EQ(json["vary"], c.vary ? Json(*c.vary) : Json(nullptr));
        EXPECT_EQ(json["vary_includes_accept"], c.varyIncludesAccept);
        EXPECT_EQ(json["content_signal"], "ai-train=no");
    }
}

TEST(AgentDiscoveryExport, Catalogs) {
    AgentDiscoveryFacts facts = missingEverywhere();
    facts.apiCatalog =
        probe("/.well-known/api-catalog", Outcome::found,
              "application/linkset+json; profile=\"https://www.rfc-editor.org/info/rfc9727\"");
    // Distinct counts, 2 contexts and 5 links, would reveal swapped fields.
    facts.apiCatalog.linkset = LinksetSummary{true, 2, 5, true};
    facts.apiCatalog.truncated = true;
    facts.apiCatalog.byteCount = 900;
    facts.aiCatalog = probe("/.well-known/ai-catalog.json", Outcome::found, "application/json");
    facts.aiCatalog.aiCatalog = AICatalogSummary{true, std::nullopt, 3, 1};
    Json json = AgentDiscoveryExport::make(facts).toJSON();
    EXPECT_EQ(json["api_catalog"]["is_linkset"], true);
    EXPECT_EQ(json["api_catalog"]["context_count"], 2);
    EXPECT_EQ(json["api_catalog"]["link_count"], 5);
    EXPECT_EQ(json["api_catalog"]["rfc9727_profile"], true);
    EXPECT_EQ(json["api_catalog"]["truncated"], true);
    EXPECT_EQ(json["api_catalog"]["bytes"], 900);
    EXPECT_EQ(json["ai_catalog"]["has_entries"], true);
    EXPECT_EQ(json["ai_catalog"]["spec_version"], nullptr);
    EXPECT_EQ(json["ai_catalog"]["entry_count"], 3);
    EXPECT_EQ(json["ai_catalog"]["mcp_server_card_count"], 1);

    // A summary counts only for a found answer.
    facts.apiCatalog.outcome = Outcome::redirectedOffOrigin;
    // The linkset summary is still attached with its true values; only the outcome has changed.
    json = AgentDiscoveryExport::make(facts).toJSON();
    EXPECT_EQ(json["api_catalog"]["is_linkset"], nullptr);
    EXPECT_EQ(json["api_catalog"]["rfc9727_profile"], nullptr);
}

} // namespace
} // namespace vantorel
