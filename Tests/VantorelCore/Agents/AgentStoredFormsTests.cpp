// The stored forms of the agent-readiness records, key by key.

#include <Tests/Support/StoredFormAssertions.h>
#include <VantorelCore/Agents/AgentDiscoveryFacts.h>
#include <VantorelCore/Agents/AgentEntry.h>
#include <VantorelCore/HTTPFacts/CapturedHeader.h>
#include <VantorelCore/Robots/ContentSignal.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::matchesStoredForm;
using testing::samplesOf;
using testing::StoredForm;
using enum testing::StoredType;

const AgentVerification verification{.kind = AgentVerification::Kind::reverseDNS,
                                     .value = "*.crawl.example.com"};
const AgentSource source{
    .url = "https://example.com/bots", .title = "Example: Our crawlers", .accessed = "2026-11-09"};

AgentDiscoveryProbe fullProbe() {
    return AgentDiscoveryProbe{
        .url = "https://example.com/llms.txt",
        .outcome = AgentDiscoveryProbe::Outcome::found,
        .statusCode = 200,
        .finalURL = "https://www.example.com/llms.txt",
        .contentType = "text/plain; charset=utf-8",
        .vary = "Accept",
        .contentSignal = "ai-train=no",
        .byteCount = 100,
        .truncated = true,
        .fetchError = "Connection lost.",
        .llmsTxt = LlmsTxtSummary{.title = "Docs", .sectionCount = 0},
        .linkset = LinksetSummary{true, 1, 2, true},
        .aiCatalog = AICatalogSummary{true, "1.0", 2, 1},
    };
}

std::vector<StoredForm> agentForms() {
    const AgentDiscoveryProbe minimalProbe{.url = "https://example.com/llms.txt",
                                           .outcome = AgentDiscoveryProbe::Outcome::missing,
                                           .statusCode = 404};
    ContentSignal signal(3, "Content-Signal: search=yes, ai-train=no, odd",
                         "search=yes, ai-train=no, odd", {"*"});
    return {
        {
            .record = "AgentEntry",
            .samples =
                samplesOf(AgentEntry{.id = "examplebot",
                                     .operatorName = "Example",
                                     .name = "ExampleBot",
                                     .agentClass = AgentClass::aiTraining,
                                     .robotsTokens = {"ExampleBot"},
                                     .userAgentToken = "ExampleBot",
                                     .fallback = RobotsFallback::documentedTokens,
                                     .fallbackTokens = {"Googlebot"},
                                     .robotsTxtCompliance = RobotsTxtCompliance::documentedObeys,
                                     .sendsRequests = true,
                                     .verification = {verification},
                                     .source = source,
                                     .robotsNote = "ExampleBot obeys robots.txt."},
                          AgentEntry{.id = "example-extended",
                                     .operatorName = "Example",
                                     .name = "Example-Extended",
                                     .agentClass = AgentClass::controlToken,
                                     .robotsTokens = {"Example-Extended"},
                                     .sendsRequests = false,
                                     .source = source}),
            .always = {{"id", text},
                       {"operatorName", text},
                       {"name", text},
                       {"agentClass", text},
                       {"robotsTokens", array},
                       {"fallback", text},
                       {"fallbackTokens", array},
                       {"robotsTxtCompliance", text},
                       {"sendsRequests", boolean},
                       {"verification", array},
                       {"source", object}},
            .ifPresent = {{"userAgentToken", text}, {"robotsNote", text}},
            .rawValues = {"/agentClass", "/fallback", "/robotsTxtCompliance"},
        },
        {
            .record = "AgentVerification",
            .samples = samplesOf(verification, verification),
            .always = {{"kind", text}, {"value", text}},
            .rawValues = {"/kind"},
        },
        {
            .record = "AgentSource",
            .samples = samplesOf(source, source),
            .always = {{"url", text}, {"title", text}, {"accessed", text}},
        },
        {
            .record = "ContentSignal",
            .samples = samplesOf(signal, ContentSignal(0, "", "", {})),
            .always = {{"line", integer},
                       {"text", text},
                       {"entries", array},
                       {"unparsed", array},
                       {"userAgents", array}},
        },
        {
            .record = "ContentSignal.Entry",
            .samples = samplesOf(signal.entries.at(0), ContentSignal::Entry{.key = "search"}),
            .always = {{"key", text}, {"value", text}},
        },
        {
            .record = "CapturedHeader",
            .samples = samplesOf(CapturedHeader{.value = "search=yes"}, CapturedHeader{}),
            .ifPresent = {{"value", text}},
        },
        {
            .record = "AgentDiscoveryFacts",
            .samples = samplesOf(
                AgentDiscoveryFacts{fullProbe(), minimalProbe, fullProbe(), minimalProbe},
                AgentDiscoveryFacts{minimalProbe, minimalProbe, minimalProbe, minimalProbe}),
            .always = {{"llmsTxt", object},
                       {"markdown", object},
                       {"apiCatalog", object},
                       {"aiCatalog", object}},
        },
        {
            .record = "AgentDiscoveryProbe",
            .samples = samplesOf(fullProbe(), minimalProbe),
            .always = {{"url", text}, {"outcome", text}, {"statusCode", integer}},
            .ifPresent = {{"finalURL", text},
                          {"contentType", text},
                          {"vary", text},
                          {"contentSignal", text},
                          {"byteCount", integer},
                          {"truncated", boolean},
                          {"fetchError", text},
                          {"llmsTxt", object},
                          {"linkset", object},
                          {"aiCatalog", object}},
            .rawValues = {"/outcome"},
        },
        {
            .record = "LlmsTxtSummary",
            .samples = samplesOf(LlmsTxtSummary{.servedAsHTML = false,
                                                .title = "Docs",
                                                .hasSummary = true,
                                                .sections = {"Guides"},
                                                .sectionCount = 1,
                                                .linkCount = 2,
                                                .hasMarkdownStructure = true,
                                                .firstLine = "x",
                                                .firstLineLength = 20000},
                                 LlmsTxtSummary{}),
            .always = {{"servedAsHTML", boolean},
                       {"hasSummary", boolean},
                       {"sections", array},
                       {"sectionCount", integer},
                       {"linkCount", integer},
                       {"hasMarkdownStructure", boolean}},
            .ifPresent = {{"title", text}, {"firstLine", text}, {"firstLineLength", integer}},
        },
        {
            .record = "LinksetSummary",
            .samples = samplesOf(LinksetSummary{true, 2, 5, true}, LinksetSummary{}),
            .always = {{"isLinkset", boolean},
                       {"contextCount", integer},
                       {"linkCount", integer},
                       {"hasAPICatalogProfile", boolean}},
        },
        {
            .record = "AICatalogSummary",
            .samples = samplesOf(AICatalogSummary{true, "0.1", 3, 1}, AICatalogSummary{}),
            .always = {{"hasEntries", boolean},
                       {"entryCount", integer},
                       {"mcpServerCardCount", integer}},
            .ifPresent = {{"specVersion", text}},
        },
    };
}

TEST(AgentStoredForms, KeysAreWrittenAndReadAsTheirFormsSay) {
    for (const auto& form : agentForms())
        EXPECT_TRUE(matchesStoredForm(form)) << form.record;
}

} // namespace
} // namespace vantorel
