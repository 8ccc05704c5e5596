#include <VantorelCore/Agents/AICatalogSummary.h>
#include <VantorelCore/Agents/LinksetSummary.h>
#include <VantorelCore/JSON/JSONText.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

const std::string profileContentType =
    "application/linkset+json; profile=\"https://www.rfc-editor.org/info/rfc9727\"";

// The deepest nesting the untrusted-JSON reader refuses, and a little more.
std::string deeplyNested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

struct LinksetCase {
    std::string name;
    std::string body;
    LinksetSummary expected;
};

TEST(LinksetSummary, CountsContextsAndLinks) {
    const std::vector<LinksetCase> cases{
        {"the catalog example",
         R"({"linkset": [{"anchor": "https://example.com/.well-known/api-catalog",
              "item": [{"href": "https://example.com/apis/foo"}, {"href": "/apis/bar"}],
              "service-desc": [{"href": "a"}, {"href": "b"}, {"href": "c"}]}]})",
         {.isLinkset = true, .contextCount = 1, .linkCount = 5}},
        {"an empty linkset", R"({"linkset": []})", {.isLinkset = true}},
        {"an anchor array adds nothing",
         R"({"linkset": [{"anchor": ["x", "y"], "item": [{}]}]})",
         {.isLinkset = true, .contextCount = 1, .linkCount = 1}},
        {"non-object elements are no contexts",
         R"({"linkset": ["text", 3, null, [], {"item": [{}, {}]}, {}]})",
         {.isLinkset = true, .contextCount = 2, .linkCount = 2}},
        {"non-array members add nothing",
         R"({"linkset": [{"item": {"href": "x"}, "other": "y", "n": 4}]})",
         {.isLinkset = true, .contextCount = 1}},
        {"an array at the top", R"([{"linkset": []}])", {}},
        {"linkset not an array", R"({"linkset": {"item": []}})", {}},
        {"no linkset member", R"({"Linkset": []})", {}},
        {"a scalar", R"("linkset")", {}},
        {"an empty body", "", {}},
        {"cut off at the byte limit", R"({"linkset": [{"item": [{"href": "a"}, {"hr)", {}},
        {"invalid UTF-8", "{\"linkset\": [{\"item\": [\"\xFF\"]}]}", {}},
        {"a number beyond double", R"({"linkset": [{"item": [1e400]}]})", {}},
        {"nesting beyond the reader's limit",
         R"({"linkset": [{"item": )" + deeplyNested(600) + "}]}",
         {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinksetSummary::summarize(c.body, std::nullopt), c.expected) << c.name;
}

TEST(LinksetSummary, ProfileIsReadFromTheContentTypeAlone) {
    EXPECT_TRUE(LinksetSummary::summarize("{}", profileContentType).hasAPICatalogProfile);
    EXPECT_TRUE(
        LinksetSummary::summarize(
            "not json", "application/linkset+json;profile=https://www.rfc-editor.org/info/rfc9727")
            .hasAPICatalogProfile);
    EXPECT_FALSE(LinksetSummary::summarize("{}", "application/linkset+json").hasAPICatalogProfile);
    EXPECT_FALSE(
        LinksetSummary::summarize(
            "{}", "application/linkset+json; profile=HTTPS://WWW.RFC-EDITOR.ORG/INFO/RFC9727")
            .hasAPICatalogProfile);
    EXPECT_FALSE(LinksetSummary::summarize("{}", std::nullopt).hasAPICatalogProfile);

    const auto both =
        LinksetSummary::summarize(R"({"linkset": [{"item": [{}]}]})", profileContentType);
    EXPECT_EQ(
        both,
        (LinksetSummary{
            .isLinkset = true, .contextCount = 1, .linkCount = 1, .hasAPICatalogProfile = true}));
}

struct AICatalogCase {
    std::string name;
    std::string body;
    AICatalogSummary expected;
};

TEST(AICatalogSummary, CountsEntriesAndServerCards) {
    const std::vector<AICatalogCase> cases{
        {"mixed entries",
         R"({"specVersion": "0.1", "entries": [
              {"type": "application/mcp-server-card+json", "url": "/mcp.json"},
              {"type": "application/a2a-agent-card+json"},
              "a plain string"]})",
         {.hasEntries = true, .specVersion = "0.1", .entryCount = 3, .mcpServerCardCount = 1}},
        {"type differing in case",
         R"({"entries": [{"type": "Application/MCP-Server-Card+JSON"}]})",
         {.hasEntries = true, .entryCount = 1}},
        {"non-string types and objects without one",
         R"({"entries": [{"type": ["application/mcp-server-card+json"]}, {"kind": "x"}, {}]})",
         {.hasEntries = true, .entryCount = 3}},
        {"a numeric version", R"({"specVersion": 1, "entries": []})", {.hasEntries = true}},
        {"a version without entries", R"({"specVersion": "0.1"})", {}},
        {"entries not an array", R"({"specVersion": "0.1", "entries": {}})", {}},
        {"an array at the top", R"([{"entries": []}])", {}},
        {"an empty body", "", {}},
        {"cut off halfway", R"({"entries": [{"type": "application/mcp-ser)", {}},
        {"invalid UTF-8", "{\"entries\": [\"\xC3\x28\"]}", {}},
        {"a number beyond double", R"({"entries": [-1e400]})", {}},
        {"nesting beyond the reader's limit", R"({"entries": )" + deeplyNested(600) + "}", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AICatalogSummary::summarize(c.body), c.expected) << c.name;
}

TEST(AICatalogSummary, NestingWithinTheLimitStillCounts) {
    const auto summary = AICatalogSummary::summarize(R"({"entries": [)" + deeplyNested(400) + "]}");
    EXPECT_EQ(summary, (AICatalogSummary{.hasEntries = true, .entryCount = 1}));
}

TEST(CatalogSummaries, ArbitraryBytesNeverThrow) {
    const std::vector<std::string> pieces{"{",
                                          "}",
                                          "[",
                                          "]",
                                          "\"linkset\"",
                                          "\"entries\"",
                                          "\"type\"",
                                          ":",
                                          ",",
                                          "1e400",
                                          "-0",
                                          "\"application/mcp-server-card+json\"",
                                          "\"\\ud800\"",
                                          "\xFF",
                                          "null",
                                          "true",
                                          " "};
    std::uint32_t seed = 99;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 500; ++round) {
        std::string body;
        const auto length = 1 + next() % 60;
        for (std::uint32_t i = 0; i < length; ++i)
            body += pieces[next() % pieces.size()];
        EXPECT_NO_THROW(LinksetSummary::summarize(body, body)) << body;
        EXPECT_NO_THROW(AICatalogSummary::summarize(body)) << body;
    }
}

TEST(CatalogSummaryJSON, RoundTripAndRequireTheirKeys) {
    const LinksetSummary linkset{
        .isLinkset = true, .contextCount = 2, .linkCount = 7, .hasAPICatalogProfile = true};
    EXPECT_EQ(decodeStoredJSON<LinksetSummary>(writeJSON(linkset.toJSON())), linkset);
    for (const char* key : {"isLinkset", "contextCount", "linkCount", "hasAPICatalogProfile"}) {
        Json broken = linkset.toJSON();
        broken.erase(key);
        EXPECT_THROW(LinksetSummary::fromJSON(broken), DecodeError) << key;
    }

    const AICatalogSummary catalog{
        .hasEntries = true, .specVersion = "1", .entryCount = 3, .mcpServerCardCount = 1};
    EXPECT_EQ(decodeStoredJSON<AICatalogSummary>(writeJSON(catalog.toJSON())), catalog);
    EXPECT_FALSE(AICatalogSummary{}.toJSON().contains("specVersion"));
    Json nullVersion = catalog.toJSON();
    nullVersion["specVersion"] = nullptr;
    EXPECT_FALSE(AICatalogSummary::fromJSON(nullVersion).specVersion);
    for (const char* key : {"hasEntries", "entryCount", "mcpServerCardCount"}) {
        Json broken = catalog.toJSON();
        broken.erase(key);
        EXPECT_THROW(AICatalogSummary::fromJSON(broken), DecodeError) << key;
    }
}

} // namespace
} // namespace vantorel
