/*
 * Pins down the tool catalog as a client sees it: names, order, annotations and input schemas. The
 * expected values are mostly written out by hand, so a change to the catalog has to be repeated
 * here on purpose. The first test walks the whole catalog beside a table, the second covers lookup
 * and schemas of unusual shape, and the third compares chosen schema properties in full.
 */
#include <VantorelCore/Findings/IssueCategory.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelMCP/Tools/MCPToolCatalog.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Strings = std::vector<std::string>;

// Rows are matched to tools by position, so reordering the catalog fails even when its contents
// are the same. The property names of a row are in alphabetical order, as they are compared in the
// order the schema object yields them.
TEST(MCPToolCatalog, SevenToolsInOrderWithTheirAnnotations) {
    const struct {
        const char* name;
        const char* title;
        bool readOnly;
        Strings required;
        Strings properties;
    } expected[] = {
        {"scan_website",
         "Scan website",
         false,
         {"url"},
         {"max_pages", "render_javascript", "scope", "url"}},
        {"list_scans", "List scans", true, {}, {"limit", "website"}},
        {"get_scan_summary", "Get scan summary", true, {"scan_id"}, {"scan_id"}},
        {"get_seo_issues",
         "Get SEO issues",
         true,
         {"scan_id"},
         {"category", "cursor", "issue_code", "limit", "page_indexable", "page_indexing_status",
          "scan_id", "severity", "url_contains"}},
        {"inspect_page",
         "Inspect page",
         true,
         {"url"},
         {"links_limit", "links_offset", "render_javascript", "scan_id", "url"}},
        {"verify_urls", "Verify URLs", true, {"urls"}, {"render_javascript", "scan_id", "urls"}},
        {"compare_scans",
         "Compare scans",
         true,
         {"base_scan_id", "head_scan_id"},
         {"base_scan_id", "head_scan_id", "min_word_count_change", "page_change_field"}},
    };
    const auto& all = MCPToolCatalog::all();
    // Stops the test on a difference, because the loop uses one index for both lists and would run
    // past the end of the shorter.
    ASSERT_EQ(all.size(), std::size(expected));
    const auto& listed = *MCPToolCatalog::toolsJSON().arrayValue();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& tool = all[i];
        SCOPED_TRACE(tool.name);
        EXPECT_EQ(tool.name, expected[i].name);
        EXPECT_EQ(tool.title, expected[i].title);
        EXPECT_EQ(tool.readOnly, expected[i].readOnly);
        EXPECT_EQ(tool.requiredArguments(), expected[i].required);
        Strings properties;
        for (const auto& [key, value] : *tool.inputSchema["properties"]->objectValue())
            properties.push_back(key);
        EXPECT_EQ(properties, expected[i].properties);
        EXPECT_EQ(*tool.inputSchema["type"], JSONValue("object"));
        EXPECT_EQ(*tool.inputSchema["additionalProperties"], JSONValue(false));
        // With nothing required the schema must leave "required" out, not give an empty array.
        // That is the case for list_scans, whose row has an empty list.
        EXPECT_EQ(tool.inputSchema["required"] != nullptr, !expected[i].required.empty());
        // The published list and the single definition must give the same JSON at the same
        // position.
        EXPECT_EQ(listed[i], tool.json());
        // The open-world hint is the opposite of read-only: scan_website has false and true, the
        // other six true and false. No tool is marked destructive.
        EXPECT_EQ(*tool.json()["annotations"],
                  JSONValue::object({{"readOnlyHint", tool.readOnly},
                                     {"destructiveHint", false},
                                     {"openWorldHint", !tool.readOnly}}));
    }
}

TEST(MCPToolCatalog, LooksUpExactNamesOnly) {
    ASSERT_NE(MCPToolCatalog::definition("verify_urls"), nullptr);
    EXPECT_EQ(MCPToolCatalog::definition("verify_urls")->title, "Verify URLs");
    // Near misses: other case, a trailing space, the empty name and a mere beginning. None may
    // find a tool.
    for (const auto* name : {"VERIFY_URLS", "verify_urls ", "", "verify"})
        EXPECT_EQ(MCPToolCatalog::definition(name), nullptr) << name;
    // A copy is changed, so the catalog keeps its value. The comparison shows that equality takes
    // the read-only flag into account.
    auto changed = MCPToolCatalog::definition(MCPTool::verifyURLs);
    changed.readOnly = false;
    EXPECT_NE(changed, MCPToolCatalog::definition(MCPTool::verifyURLs));
    // Schema entries that are not strings are skipped.
    MCPToolDefinition odd{"x", "X", "",
                          JSONValue::object({{"required", JSONValue::array({"a", 2, "b"})}}), true};
    EXPECT_EQ(odd.requiredArguments(), (Strings{"a", "b"}));
    // A schema that is a string has no members to look up; the answer is an empty list, not a
    // failure.
    EXPECT_EQ((MCPToolDefinition{"x", "X", "", JSONValue("schema"), true}.requiredArguments()),
              Strings{});
}

// Two ways of checking are used. The categories are collected from the enumeration, so a new one
// has to appear in the schema too; the indexing statuses and severities are spelled out, so a
// renamed or reordered value shows up here.
TEST(MCPToolCatalog, EnumerationsFollowTheirTypes) {
    const auto& issues = MCPToolCatalog::definition(MCPTool::getSEOIssues).inputSchema;
    const auto& properties = *issues["properties"];
    JSONValue::Array categories;
    for (const auto category : allCases<IssueCategory>())
        categories.emplace_back(std::string(rawValue(category)));
    // Arrays are equal only in the same order, so the schema must follow the order of allCases.
    EXPECT_EQ(*(*properties["category"])["enum"], JSONValue(categories));
    EXPECT_EQ(*(*properties["page_indexing_status"])["enum"],
              JSONValue::array(
                  {"blocked_by_robots_txt", "no_response", "redirect_error", "page_with_redirect",
                   "server_error", "unauthorized", "forbidden", "not_found", "gone", "rate_limited",
                   "other_client_error", "noindex", "soft_404", "alternate_with_canonical",
                   "duplicate_without_canonical", "no_exclusion_detected", "not_evaluated"}));
    EXPECT_EQ(*(*properties["severity"])["enum"],
              JSONValue::array({"critical", "high", "warning", "info"}));
    const auto& scan = *MCPToolCatalog::definition(MCPTool::scanWebsite).inputSchema["properties"];
    // Comparing the whole object means that an added or dropped keyword fails, not just a changed
    // limit.
    EXPECT_EQ(*scan["max_pages"], JSONValue::object({{"type", "integer"},
                                                     {"minimum", 1},
                                                     {"maximum", 10000},
                                                     {"description", "Maximum pages to crawl. "
                                                                     "Defaults to the app's "
                                                                     "crawler setting."}}));
    EXPECT_EQ(*(*scan["url"])["description"],
              JSONValue("Start URL, e.g. https://example.com or localhost:3000."));
    const auto& urls =
        *(*MCPToolCatalog::definition(MCPTool::verifyURLs).inputSchema["properties"])["urls"];
    // One call takes from 1 to 50 URLs, and the items carry no constraint besides being strings.
    EXPECT_EQ(urls, JSONValue::object({{"type", "array"},
                                       {"items", JSONValue::object({{"type", "string"}})},
                                       {"minItems", 1},
                                       {"maxItems", 50}}));
}

} // namespace
} // namespace vantorel
