/*
 * Checks how a page's structured data types and the page types suggested from them are written, as
 * JSON and as two CSV cells. The JSON keeps a list for each syntax and names the signals behind
 * each suggestion, while the CSV merges the syntaxes into one cell and puts the suggestions in the
 * other. The last test covers the capped flag, which draws on both the page type facts and the
 * page's own list of truncations.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/VantorelStore/Export/ExportTesting.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelStore/Export/StructuredDataExport.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::jsonOf;
using Cells = std::vector<std::string>;

// These keys stand in the JSON whether or not facts were recorded, so withRules adds them to each
// whole-object expectation.
const Json ruleTexts = jsonOf(R"json({"schema_org_release": "30.1",
    "google_rules": "vantorel-google-required-1 (Google Search Central documentation read 2026-12-03)",
    "page_type_rule": "vantorel-page-type-1"})json");

Json withRules(Json json) {
    json.update(ruleTexts);
    return json;
}

TEST(StructuredDataExport, NotRecorded) {
    PageSnapshot page = testing::htmlPage("https://a.example/p");
    EXPECT_EQ(StructuredDataExport::make(page).toJSON(),
              withRules(jsonOf(R"({"recorded": false, "json_ld_types": null,
                                   "microdata_types": null, "rdfa_types": null,
                                   "page_types": null, "capped": false})")));
    EXPECT_EQ(StructuredDataExport::csvCells(page), Cells(2));
}

TEST(StructuredDataExport, TypesAndSuggestions) {
    // "Product" is found as JSON-LD and as microdata but appears once in the CSV cell.
    // "Organization" and "organization" differ in case and both stay. The JSON leaves each list in
    // its recorded order, duplicates across syntaxes included.
    PageSnapshot page = testing::htmlPage("https://a.example/faq");
    page.openGraph["og:type"] = "product";
    page.pageTypeFacts = PageTypeFacts{
        .microdataTypes = {"Product"},
        .rdfaTypes = {"BreadcrumbList"},
        .priceMeta = true,
        .questionElements = 3,
        .jsonLDTypes = std::vector<std::string>{"Product", "Organization", "organization"},
        .jsonLDCapped = false};
    EXPECT_EQ(StructuredDataExport::make(page).toJSON(), withRules(jsonOf(R"({"recorded": true,
                  "json_ld_types": ["Product", "Organization", "organization"],
                  "microdata_types": ["Product"], "rdfa_types": ["BreadcrumbList"],
                  "page_types": [{"type": "Product", "signals": ["og_type_product", "price_meta"]},
                                 {"type": "FAQPage", "signals": ["faq_name", "questions"]}],
                  "capped": false})")));
    // Each type once, upper case before lower case.
    EXPECT_EQ(StructuredDataExport::csvCells(page),
              (Cells{"BreadcrumbList; Organization; Product; organization", "Product; FAQPage"}));

    // Facts recorded before JSON-LD types were: the list is null, the rest
    // still written; nothing suggested gives an empty list and cell.
    PageSnapshot older = testing::htmlPage("https://a.example/about");
    // jsonLDTypes is left unset, which is not the same as an empty list: the one gives null, the
    // other an empty array.
    older.pageTypeFacts = PageTypeFacts{};
    const Json json = StructuredDataExport::make(older).toJSON();
    EXPECT_EQ(json["json_ld_types"], nullptr);
    EXPECT_EQ(json["microdata_types"], Json::array());
    EXPECT_EQ(json["page_types"], Json::array());
    EXPECT_EQ(StructuredDataExport::csvCells(older), (Cells{"", ""}));
}

TEST(StructuredDataExport, Capped) {
    struct Case {
        const char* name;
        std::optional<PageTypeFacts> facts;
        std::optional<std::vector<Truncation>> truncated;
        bool capped;
    };
    // Cut links do not touch the types, so the flag stays false. A cut body or cut JSON-LD scripts
    // can hide types and set it, the latter even when no facts were recorded.
    for (const Case& c : {
             Case{"nothing cut", PageTypeFacts{}, std::vector{Truncation::links}, false},
             Case{"JSON-LD list cut",
                  PageTypeFacts{.jsonLDTypes = std::vector<std::string>{}, .jsonLDCapped = true},
                  std::nullopt, true},
             Case{"type list cut", PageTypeFacts{.typesCapped = true}, std::nullopt, true},
             Case{"body cut", PageTypeFacts{}, std::vector{Truncation::body}, true},
             Case{"JSON-LD scripts cut, not recorded", std::nullopt,
                  std::vector{Truncation::jsonLD}, true},
             Case{"not recorded", std::nullopt, std::nullopt, false},
         }) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = testing::htmlPage("https://a.example/p");
        page.pageTypeFacts = c.facts;
        page.truncated = c.truncated;
        EXPECT_EQ(StructuredDataExport::make(page).capped, c.capped);
    }
}

} // namespace
} // namespace vantorel
