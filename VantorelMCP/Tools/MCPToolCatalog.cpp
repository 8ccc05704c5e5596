/*
 * Builds the tool list that clients read and keeps it for the life of the process. One builder per
 * tool joins a name, a title, a manual from MCPToolDescriptions and an input schema; all()
 * collects them, and both lookups and the JSON forms read from that one list. Each stage is a
 * function-local static filled on first use, so toolsJSONData() pulls in toolsJSON(), which pulls
 * in all(). The schemas only announce types, bounds and choices to clients; nothing here checks a
 * call against them.
 */
#include <VantorelCore/Findings/IssueCategory.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelMCP/Tools/MCPToolCatalog.h>
#include <VantorelMCP/Tools/MCPToolDescriptions.h>

#include <optional>
#include <string>
#include <utility>

namespace vantorel::MCPToolCatalog {

namespace {

using Object = JSONValue::Object;

// Gives the raw value of each case of an enum as a JSON array, so a schema's "enum" follows the
// enum's table without a second list to maintain.
template <typename E>
JSONValue rawValues() {
    JSONValue::Array values;
    for (const auto value : allCases<E>())
        values.emplace_back(std::string(rawValue(value)));
    return values;
}

// The counterpart of rawValues() for choices that are spelled out in this file and have to be kept
// in step by hand with the code that reads the argument.
JSONValue strings(std::initializer_list<const char*> texts) {
    JSONValue::Array values;
    for (const auto* text : texts)
        values.emplace_back(text);
    return values;
}

// An object schema: its properties, the required names (left out when
// nothing is required) and no other members.
JSONValue objectSchema(Object properties, std::initializer_list<const char*> required) {
    // With additionalProperties false, a misspelled argument such as "maxpages" breaks the schema
    // instead of passing as an unknown extra.
    Object schema{
        {"type", "object"},
        {"properties", std::move(properties)},
        {"additionalProperties", false},
    };
    // A tool without required arguments, such as list_scans, gets no "required" member at all;
    // MCPToolDefinition::requiredArguments() reads that absence as an empty list.
    if (required.size() > 0)
        schema.emplace("required", strings(required));
    return schema;
}

// Adds the type to the other keywords of one argument: property("integer", {{"minimum", 1},
// {"maximum", 100}}) becomes {"type": "integer", "minimum": 1, "maximum": 100}. Without keywords
// the result holds the type alone.
JSONValue property(const char* type, Object keywords = {}) {
    keywords.emplace("type", type);
    return keywords;
}

MCPToolDefinition makeScanWebsite(std::string name) {
    // The values fill MCPToolDefinition in the order of its fields, so the closing false is
    // readOnly. This is the one tool that is not announced as read-only, and json() therefore also
    // gives it an openWorldHint of true.
    return {
        std::move(name), "Scan website", MCPToolDescriptions::scanWebsite(),
        objectSchema(
            {
                {"url", property("string", {{"description", "Start URL, e.g. "
                                                            "https://example.com or "
                                                            "localhost:3000."}})},
                {"max_pages",
                 property("integer",
                          {{"minimum", 1},
                           {"maximum", 10000},
                           {"description",
                            "Maximum pages to crawl. Defaults to the app's crawler setting."}})},
                {"scope",
                 property("string", {{"enum", strings({"host", "subdomains", "path"})},
                                     {"description", "Which links to follow. Defaults to host."}})},
                {"render_javascript",
                 property("boolean",
                          {{"description",
                            "Also render pages with Chromium and compare the rendered DOM "
                            "with the served HTML. Defaults to the app's crawler setting, "
                            "which is on unless the user turned it off."}})},
            },
            {"url"}),
        false};
}

// Both arguments are optional. The default of 20 stands only in the description text, not in a
// "default" keyword, so a change to the real default has to be repeated here; the same goes for
// the other defaults named in these schemas.
MCPToolDefinition makeListScans(std::string name) {
    return {std::move(name), "List scans", MCPToolDescriptions::listScans(),
            objectSchema(
                {
                    {"website", property("string", {{"description", "Only scans whose start URL "
                                                                    "host matches this value."}})},
                    {"limit", property("integer", {{"minimum", 1},
                                                   {"maximum", 100},
                                                   {"description", "Defaults to 20."}})},
                },
                {}),
            true};
}

MCPToolDefinition makeGetScanSummary(std::string name) {
    return {std::move(name), "Get scan summary", MCPToolDescriptions::getScanSummary(),
            objectSchema({{"scan_id", property("string")}}, {"scan_id"}), true};
}

// The category and page_indexing_status choices come from their enums and grow with them, while
// the four severity names are written out and need an edit here when the severities change. Only
// scan_id is required; the rest are optional.
MCPToolDefinition makeGetSEOIssues(std::string name) {
    return {
        std::move(name), "Get SEO issues", MCPToolDescriptions::getSEOIssues(),
        objectSchema(
            {
                {"scan_id", property("string")},
                {"severity",
                 property("string", {{"enum", strings({"critical", "high", "warning", "info"})}})},
                {"issue_code", property("string")},
                {"url_contains", property("string")},
                {"category", property("string", {{"enum", categoryEnum()}})},
                {"page_indexable",
                 property("boolean",
                          {{"description", "true: only findings on indexable pages; false: only "
                                           "findings on pages that are not indexable. Findings "
                                           "without a page match neither."}})},
                {"page_indexing_status",
                 property("string",
                          {{"enum", rawValues<PageIndexingStatus::Status>()},
                           {"description",
                            "Only findings whose URL has this primary Page indexing status (as "
                            "inspect_page's page_indexing.status). Findings on site-wide codes and "
                            "on URLs the scan has no status for match no value."}})},
                {"limit",
                 property("integer",
                          {{"minimum", 1}, {"maximum", 500}, {"description", "Defaults to 100."}})},
                {"cursor",
                 property("string", {{"description", "Opaque cursor from a previous response."}})},
            },
            {"scan_id"}),
        true};
}

MCPToolDefinition makeInspectPage(std::string name) {
    return {std::move(name), "Inspect page", MCPToolDescriptions::inspectPage(),
            objectSchema(
                {
                    {"url", property("string")},
                    {"scan_id", property("string")},
                    {"render_javascript", property("boolean")},
                    {"links_offset", property("integer", {{"minimum", 0}, {"maximum", 1000000}})},
                    {"links_limit", property("integer", {{"minimum", 1}, {"maximum", 500}})},
                },
                {"url"}),
            true};
}

// "required" asks only that urls is present; the array's own bounds say that it holds 1 to 50
// entries. An empty array thus has the required name but still breaks the schema.
MCPToolDefinition makeVerifyURLs(std::string name) {
    return {std::move(name), "Verify URLs", MCPToolDescriptions::verifyURLs(),
            objectSchema(
                {
                    {"urls", property("array", {{"items", JSONValue::object({{"type", "string"}})},
                                                {"minItems", 1},
                                                {"maxItems", 50}})},
                    {"scan_id", property("string")},
                    {"render_javascript", property("boolean")},
                },
                {"urls"}),
            true};
}

// Both scans have to be named, as neither has a stated default. The two page_change arguments are
// described as narrowing what page_changes lists.
MCPToolDefinition makeCompareScans(std::string name) {
    return {std::move(name), "Compare scans", MCPToolDescriptions::compareScans(),
            objectSchema(
                {
                    {"base_scan_id", property("string", {{"description", "The earlier scan."}})},
                    {"head_scan_id", property("string", {{"description", "The later scan."}})},
                    {"page_change_field",
                     property("string",
                              {{"enum", strings({"indexable", "canonical", "redirect_target",
                                                 "title", "meta_description", "h1", "word_count"})},
                               {"description", "List only this field in page_changes. Counts "
                                               "stay complete."}})},
                    {"min_word_count_change",
                     property("integer", {{"minimum", 1},
                                          {"maximum", 1000000},
                                          {"description", "Smallest word-count difference listed "
                                                          "in page_changes. Defaults to 1 (any "
                                                          "change)."}})},
                },
                {"base_scan_id", "head_scan_id"}),
            true};
}

// Pairs each enum case with its builder. The name comes from the MCPTool table, the same table
// that definition(name) searches, so a listed name can also be looked up.
MCPToolDefinition makeDefinition(MCPTool tool) {
    std::string name(rawValue(tool));
    // There is no default branch, which lets a compiler that warns about unhandled cases point
    // here when a tool is added to the enum.
    switch (tool) {
    case MCPTool::scanWebsite:
        return makeScanWebsite(std::move(name));
    case MCPTool::listScans:
        return makeListScans(std::move(name));
    case MCPTool::getScanSummary:
        return makeGetScanSummary(std::move(name));
    case MCPTool::getSEOIssues:
        return makeGetSEOIssues(std::move(name));
    case MCPTool::inspectPage:
        return makeInspectPage(std::move(name));
    case MCPTool::verifyURLs:
        return makeVerifyURLs(std::move(name));
    case MCPTool::compareScans:
        return makeCompareScans(std::move(name));
    }
    // Reached only with a value that is none of the enum's cases; the result is then a definition
    // without a name.
    return {};
}

} // namespace

// Has a static of its own because makeGetSEOIssues() calls it while all() is still filling its
// list. A builder must not call all() or definition() in turn: entering a static's initialisation
// again from within itself is undefined behaviour.
const JSONValue& categoryEnum() {
    static const JSONValue values = rawValues<IssueCategory>();
    return values;
}

// In catalog order; each definition is made once, with the list.
const std::vector<MCPToolDefinition>& all() {
    // The language runs this initialiser once even when several threads arrive together; the
    // others wait for it. The vector is const afterwards, so the references and pointers handed
    // out by definition() stay valid.
    static const std::vector<MCPToolDefinition> definitions = [] {
        std::vector<MCPToolDefinition> result;
        for (const MCPTool tool : allCases<MCPTool>())
            result.push_back(makeDefinition(tool));
        return result;
    }();
    return definitions;
}

// Uses the enum value as the index: getSEOIssues is 3 and so reads the fourth entry. This holds
// only while the enum gives no explicit values and the MCPTool table lists the cases in the order
// of their declaration; otherwise one tool would get the definition of another.
const MCPToolDefinition& definition(MCPTool tool) {
    return all()[static_cast<std::size_t>(tool)];
}

// Turns the name into a case first and then shares the lookup by index. The pointer refers to the
// static list, so the caller does not own it, and it is null for an unknown name.
const MCPToolDefinition* definition(std::string_view name) {
    const std::optional<MCPTool> tool = fromRawValue<MCPTool>(name);
    return tool ? &definition(*tool) : nullptr;
}

const JSONValue& toolsJSON() {
    static const JSONValue tools = [] {
        JSONValue::Array entries;
        for (const auto& entry : all())
            entries.push_back(entry.json());
        return JSONValue(std::move(entries));
    }();
    return tools;
}

const Bytes& toolsJSONData() {
    static const Bytes data = toolsJSON().jsonData();
    return data;
}

} // namespace vantorel::MCPToolCatalog
