#include <VantorelCore/Agents/AgentDiscoveryFacts.h>
#include <VantorelCore/JSON/JSONText.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Outcome = AgentDiscoveryProbe::Outcome;

AgentDiscoveryProbe probe(Outcome outcome, std::int64_t statusCode = 200) {
    return AgentDiscoveryProbe{
        .url = "https://example.com/llms.txt", .outcome = outcome, .statusCode = statusCode};
}

AgentDiscoveryProbe withContentType(std::optional<std::string> contentType,
                                    std::optional<std::string> vary = std::nullopt) {
    auto result = probe(Outcome::found);
    result.contentType = std::move(contentType);
    result.vary = std::move(vary);
    return result;
}

TEST(AgentDiscoveryProbe, ReadsTheMediaType) {
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases{
        {"Text/Markdown; charset=utf-8", "text/markdown"},
        {"\u00A0 text/html\t", "text/html"},
        {";;text/plain", "text/plain"},
        {";;;", std::nullopt},
        {"", std::nullopt},
        {" ;text/html", ""},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [contentType, mediaType] : cases)
        EXPECT_EQ(withContentType(contentType).mediaType(), mediaType)
            << contentType.value_or("(none)");
}

TEST(AgentDiscoveryProbe, TellsMarkdownNegotiationVaryAndHTML) {
    EXPECT_TRUE(withContentType("Text/Markdown; charset=utf-8").negotiatedMarkdown());
    auto missing = withContentType("text/markdown");
    missing.outcome = Outcome::missing;
    EXPECT_FALSE(missing.negotiatedMarkdown());
    EXPECT_FALSE(withContentType(std::nullopt).negotiatedMarkdown());

    const std::vector<std::pair<std::optional<std::string>, bool>> varyCases{
        {"Accept-Encoding, Accept", true}, {"*", true},   {" ACCEPT ,", true},
        {"Accept-Language", false},        {",,", false}, {std::nullopt, false},
    };
    for (const auto& [vary, includes] : varyCases)
        EXPECT_EQ(withContentType("text/markdown", vary).varyIncludesAccept(), includes)
            << vary.value_or("(none)");

    EXPECT_TRUE(withContentType("text/html; charset=utf-8").servesHTML());
    EXPECT_TRUE(withContentType("application/xhtml+xml").servesHTML());
    EXPECT_FALSE(withContentType("text/plain").servesHTML());
    auto htmlBody = withContentType("text/plain");
    htmlBody.llmsTxt = LlmsTxtSummary{.servedAsHTML = true};
    EXPECT_TRUE(htmlBody.servesHTML());
    // The outcome is not consulted.
    auto errorPage = withContentType("text/html");
    errorPage.outcome = Outcome::error;
    EXPECT_TRUE(errorPage.servesHTML());
}

TEST(AgentDiscoveryProbe, OutcomeStatusTexts) {
    auto refused = probe(Outcome::error, 0);
    refused.fetchError = "Could not connect to the server.";
    auto offOrigin = probe(Outcome::redirectedOffOrigin, 301);
    offOrigin.finalURL = "https://other.example/llms.txt";
    const std::vector<std::pair<AgentDiscoveryProbe, std::optional<std::string>>> cases{
        {probe(Outcome::found), std::nullopt},
        {probe(Outcome::missing, 404), "Not found (404)"},
        {probe(Outcome::missing, 410), "Not found (410)"},
        {probe(Outcome::missing, 0), "Not found"},
        {probe(Outcome::error, 503), "Server error (503)"},
        {probe(Outcome::error, 429), "Server error (429)"},
        {probe(Outcome::error, 0), "No answer"},
        {refused, "No answer: Could not connect to the server."},
        {probe(Outcome::blockedByRobotsTxt, 0),
         "Not requested: robots.txt asks Vantorel not to fetch it"},
        {offOrigin,
         "Redirects off the scanned origin to https://other.example/llms.txt; not followed"},
        {probe(Outcome::redirectedOffOrigin, 302),
         "Redirects off the scanned origin; not followed"},
    };
    for (const auto& [p, text] : cases)
        EXPECT_EQ(p.outcomeStatusText(), text) << rawValue(p.outcome) << " " << p.statusCode;
}

AgentDiscoveryFacts factsWith(AgentDiscoveryProbe llmsTxt, AgentDiscoveryProbe markdown,
                              AgentDiscoveryProbe apiCatalog, AgentDiscoveryProbe aiCatalog) {
    return AgentDiscoveryFacts{.llmsTxt = std::move(llmsTxt),
                               .markdown = std::move(markdown),
                               .apiCatalog = std::move(apiCatalog),
                               .aiCatalog = std::move(aiCatalog)};
}

std::string llmsTxtText(std::optional<LlmsTxtSummary> summary, bool truncated = false) {
    auto p = probe(Outcome::found);
    p.llmsTxt = std::move(summary);
    if (truncated)
        p.truncated = true;
    const auto missing = probe(Outcome::missing, 404);
    return factsWith(p, missing, missing, missing).llmsTxtStatusText();
}

TEST(AgentDiscoveryFacts, LlmsTxtStatusText) {
    EXPECT_EQ(llmsTxtText(std::nullopt), "Found");
    EXPECT_EQ(llmsTxtText(LlmsTxtSummary{.servedAsHTML = true}),
              "Answers with an HTML page, not an llms.txt file");
    EXPECT_EQ(llmsTxtText(LlmsTxtSummary{.hasMarkdownStructure = true}),
              "Found, but it doesn't start with an H1 title as the llms.txt proposal asks");
    EXPECT_EQ(llmsTxtText(LlmsTxtSummary{}), "Answers, but not with an llms.txt file");
    EXPECT_EQ(llmsTxtText(LlmsTxtSummary{.title = "Docs", .sectionCount = 3, .linkCount = 1}, true),
              "Found: \"Docs\", 3 sections, 1 link, only the first 512 KiB read");
    EXPECT_EQ(llmsTxtText(LlmsTxtSummary{.title = "Docs", .sectionCount = 1, .linkCount = 2}),
              "Found: \"Docs\", 1 section, 2 links");
    EXPECT_EQ(llmsTxtText(LlmsTxtSummary{.title = "Docs"}), "Found: \"Docs\", 0 sections, 0 links");

    const auto missing = probe(Outcome::missing, 404);
    EXPECT_EQ(factsWith(missing, missing, missing, missing).llmsTxtStatusText(), "Not found (404)");
}

TEST(AgentDiscoveryFacts, MarkdownStatusText) {
    const auto missing = probe(Outcome::missing, 404);
    const auto text = [&](AgentDiscoveryProbe markdown) {
        return factsWith(missing, std::move(markdown), missing, missing).markdownStatusText();
    };
    EXPECT_EQ(text(withContentType("text/markdown", "Accept")),
              "Asked for text/markdown, the start URL answered text/markdown");
    EXPECT_EQ(text(withContentType("text/markdown; charset=utf-8", "Accept-Language")),
              "Asked for text/markdown, the start URL answered text/markdown; Vary doesn't "
              "include Accept, so shared caches may mix the Markdown and HTML versions");
    EXPECT_EQ(text(withContentType("text/markdown")),
              "Asked for text/markdown, the start URL answered text/markdown; Vary doesn't "
              "include Accept, so shared caches may mix the Markdown and HTML versions");
    EXPECT_EQ(text(withContentType("Text/HTML; charset=utf-8")),
              "Asked for text/markdown, the start URL answered text/html");
    EXPECT_EQ(text(withContentType(";;")),
              "Asked for text/markdown, the start URL answered without a Content-Type");
    EXPECT_EQ(text(withContentType(std::nullopt)),
              "Asked for text/markdown, the start URL answered without a Content-Type");
    EXPECT_EQ(text(probe(Outcome::error, 500)), "Server error (500)");
}

TEST(AgentDiscoveryFacts, CatalogStatusTexts) {
    const auto missing = probe(Outcome::missing, 404);
    const auto apiText = [&](AgentDiscoveryProbe api) {
        return factsWith(missing, missing, std::move(api), missing).apiCatalogStatusText();
    };
    const auto aiText = [&](AgentDiscoveryProbe ai) {
        return factsWith(missing, missing, missing, std::move(ai)).aiCatalogStatusText();
    };

    auto api = withContentType("application/linkset+json");
    EXPECT_EQ(apiText(api), "Found, but not a Linkset JSON document (RFC 9727)");
    api.linkset = LinksetSummary{};
    EXPECT_EQ(apiText(api), "Found, but not a Linkset JSON document (RFC 9727)");
    api.linkset = LinksetSummary{.isLinkset = true, .contextCount = 1, .linkCount = 4};
    EXPECT_EQ(apiText(api), "Found: 4 links in 1 context");
    api.linkset = LinksetSummary{.isLinkset = true, .contextCount = 2, .linkCount = 1};
    EXPECT_EQ(apiText(api), "Found: 1 link in 2 contexts");
    api.contentType = "text/html";
    EXPECT_EQ(apiText(api), "Answers with an HTML page, not an API catalog");
    EXPECT_EQ(apiText(probe(Outcome::blockedByRobotsTxt, 0)),
              "Not requested: robots.txt asks Vantorel not to fetch it");

    auto ai = withContentType("application/json");
    EXPECT_EQ(aiText(ai), "Found, but not an AI catalog JSON document with entries");
    ai.aiCatalog = AICatalogSummary{.hasEntries = true, .entryCount = 3, .mcpServerCardCount = 1};
    EXPECT_EQ(aiText(ai), "Found: 3 entries, 1 MCP Server Card. The format is a draft");
    ai.aiCatalog = AICatalogSummary{.hasEntries = true, .entryCount = 1};
    EXPECT_EQ(aiText(ai), "Found: 1 entry, 0 MCP Server Cards. The format is a draft");
    ai.contentType = "application/xhtml+xml";
    EXPECT_EQ(aiText(ai), "Answers with an HTML page, not an AI catalog");
}

TEST(AgentDiscoveryFacts, DisclaimerReadsAsOneParagraph) {
    EXPECT_EQ(AgentDiscoveryFacts::disclaimer,
              "These are facts about what the site serves to Vantorel's own requests. The "
              "agent-vendor documentation Vantorel's agent list is based on doesn't say that any "
              "crawler or agent reads /llms.txt, requests Markdown, or uses these catalogs, so "
              "their presence isn't evidence of use, readiness or a ranking benefit, and their "
              "absence isn't an SEO problem.");
}

TEST(AgentDiscoveryJSON, RoundTripsWithEveryFieldAndWithTheFewest) {
    auto full = withContentType("text/plain; charset=utf-8", "Accept");
    full.finalURL = "https://example.com/docs/llms.txt";
    full.contentSignal = "search=yes, ai-train=no";
    full.byteCount = 524288;
    full.truncated = true;
    full.llmsTxt = LlmsTxtSummary{.title = "Docs", .sections = {"A"}, .sectionCount = 1};
    auto api = probe(Outcome::found);
    api.linkset = LinksetSummary{.isLinkset = true};
    auto ai = probe(Outcome::found);
    ai.aiCatalog = AICatalogSummary{.hasEntries = true, .specVersion = "0.1"};
    auto failed = probe(Outcome::error, 0);
    failed.fetchError = "Timed out.";
    const auto facts = factsWith(full, failed, api, ai);
    EXPECT_EQ(decodeStoredJSON<AgentDiscoveryFacts>(writeJSON(facts.toJSON())), facts);

    const Json fewest = Json::parse(
        R"({"url": "https://example.com/llms.txt", "outcome": "missing", "statusCode": 404})");
    const auto read = AgentDiscoveryProbe::fromJSON(fewest);
    EXPECT_EQ(read, probe(Outcome::missing, 404));
    EXPECT_EQ(read.toJSON(), fewest);

    Json nulls = fewest;
    for (const char* key : {"finalURL", "contentType", "vary", "contentSignal", "byteCount",
                            "truncated", "fetchError", "llmsTxt", "linkset", "aiCatalog"})
        nulls[key] = nullptr;
    EXPECT_EQ(AgentDiscoveryProbe::fromJSON(nulls), probe(Outcome::missing, 404));

    EXPECT_EQ(facts.toJSON().at("markdown").at("outcome"), "error");
    EXPECT_EQ(facts.toJSON().at("llmsTxt").at("truncated"), true);
}

TEST(AgentDiscoveryJSON, RefusesBrokenProbes) {
    const Json valid = withContentType("text/plain").toJSON();
    for (const char* key : {"url", "outcome", "statusCode"}) {
        Json broken = valid;
        broken.erase(key);
        EXPECT_THROW(AgentDiscoveryProbe::fromJSON(broken), DecodeError) << key;
    }
    for (const char* outcome : {"Found", "not_found", "blocked", ""}) {
        Json broken = valid;
        broken["outcome"] = outcome;
        EXPECT_THROW(AgentDiscoveryProbe::fromJSON(broken), DecodeError) << outcome;
    }
    Json wrongType = valid;
    wrongType["statusCode"] = "200";
    EXPECT_THROW(AgentDiscoveryProbe::fromJSON(wrongType), DecodeError);

    // A summary missing one of its own keys fails the whole probe.
    Json brokenSummary = valid;
    brokenSummary["linkset"] = {{"isLinkset", true}, {"contextCount", 1}, {"linkCount", 1}};
    EXPECT_THROW(AgentDiscoveryProbe::fromJSON(brokenSummary), DecodeError);

    Json facts = factsWith(probe(Outcome::found), probe(Outcome::found), probe(Outcome::found),
                           probe(Outcome::found))
                     .toJSON();
    facts.erase("aiCatalog");
    EXPECT_THROW(AgentDiscoveryFacts::fromJSON(facts), DecodeError);
}

TEST(AgentDiscoveryProbe, OutcomeTextsConvertExactly) {
    std::vector<std::string> texts;
    for (const auto outcome : allCases<Outcome>())
        texts.emplace_back(rawValue(outcome));
    EXPECT_EQ(texts, (std::vector<std::string>{"found", "missing", "error", "blocked_by_robots_txt",
                                               "redirected_off_origin"}));
    EXPECT_FALSE(fromRawValue<Outcome>("FOUND"));
}

} // namespace
} // namespace vantorel
