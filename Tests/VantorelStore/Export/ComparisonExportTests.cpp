/*
 * Checks the JSON document that compares two scans of the same shop. A fixture builds both scans
 * from identical data, changes a few pages and findings, and runs the comparison, the value
 * changes and the export in turn. The tests then look at the document's keys and counts, and at
 * which scan's pages describe each finding. The edits rely on the order in which the shared
 * fixture lists its pages and findings.
 */
#include <Tests/VantorelStore/Export/ExportFixtures.h>
#include <VantorelCore/Comparison/ScanComparison.h>
#include <VantorelCore/Comparison/ScanValueChanges.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelStore/Export/ScanExporter.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::shopScan;
using Reason = PageIndexability::Reason;

// Base is the earlier scan and head the later one. Both start as equal copies, so the differences
// come from the constructor alone.
struct TwoScans {
    testing::ExportFixture base = shopScan();
    testing::ExportFixture head = shopScan();

    TwoScans() {
        head.scan.id = "scan-2";
        // The earlier scan saw /products/a as indexable, the later one not.
        base.pages[0].robotsMeta.clear();
        // With both noindex and the foreign canonical gone, nothing in these two fields keeps the
        // earlier copy of the page from being indexable. Index 0 must stay the /products/a page in
        // the shared fixture.
        base.pages[0].canonicalHrefs.clear();
        // Drops the last shared finding, the missing title on /old, which makes it resolved. The
        // finding added next becomes the introduced one, and the other four persist.
        head.findings.pop_back();
        head.findings.push_back(Finding::make(IssueCode::titleTooLong,
                                              "https://shop.example/products/a", "", "Longer."));
    }

    Json document() const {
        // The callback accepts every finding, so the expected not_checked list is empty.
        const auto comparison = ScanComparison::make(base.findings, head.findings,
                                                     [](const Finding&, bool) { return true; });
        const auto changes =
            ScanValueChanges::make(base.pages, head.pages, base.facts, head.facts, 1);
        const std::string text = ScanExporter::comparisonJSON(
            base.scan, head.scan, comparison, PageIndexability::byURL(base.pages),
            PageIndexability::byURL(head.pages), changes);
        // Parsing the text and writing it again must give the same bytes, which pins the pretty
        // layout and the unescaped slashes for each test that asks for a document.
        EXPECT_EQ(text, writeJSON(parseStoredJSON(text), {.escapeSlashes = false, .pretty = true}));
        return parseStoredJSON(text);
    }
};

// Returns a pointer into the given list, or null when nothing matches, so the document must
// outlive the result. Callers assert on it before dereferencing.
const Json* findingIn(const Json& list, const std::string& url, const std::string& code) {
    for (const auto& finding : list)
        if (finding["url"] == url && finding["code"] == code)
            return &finding;
    return nullptr;
}

TEST(ComparisonExportTests, HoldsFourteenKeysWithTheValueChangesBesideTheFindings) {
    const Json document = TwoScans().document();
    std::vector<std::string> keys;
    for (const auto& [key, value] : document.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "base", "counts", "format_version", "head", "introduced", "kind",
                        "not_checked", "page_change_counts", "page_changes", "page_values",
                        "persisting", "resolved", "robots_txt_changes", "sitemap_changes"}));
    EXPECT_EQ(document["format_version"], 1);
    EXPECT_EQ(document["kind"], "comparison");
    EXPECT_EQ(document["base"]["id"], "scan-1");
    EXPECT_EQ(document["head"]["id"], "scan-2");
    EXPECT_EQ(document["counts"],
              (Json{{"resolved", 1}, {"introduced", 1}, {"persisting", 4}, {"not_checked", 0}}));
    EXPECT_EQ(document["not_checked"], Json::array());
    EXPECT_TRUE(document["page_changes"].is_array());
    EXPECT_TRUE(document["sitemap_changes"].is_object());
    EXPECT_TRUE(document["robots_txt_changes"].is_object());
}

TEST(ComparisonExportTests, EachListIsDescribedWithItsOwnScansPages) {
    const Json document = TwoScans().document();
    // Only the earlier scan reports the title finding on /old; it is
    // described with that scan's pages.
    const Json* resolved =
        findingIn(document["resolved"], "https://shop.example/old", "title_missing");
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ((*resolved)["page_indexability_reasons"], Json::array({"redirected"}));

    const Json* introduced =
        findingIn(document["introduced"], "https://shop.example/products/a", "title_too_long");
    ASSERT_NE(introduced, nullptr);
    // The later scan's page is noindex while the earlier copy was cleared, so false shows that the
    // later pages were used.
    EXPECT_EQ((*introduced)["page_indexable"], false);

    const Json* persisting = findingIn(document["persisting"], "https://shop.example/products/a",
                                       "meta_description_missing");
    ASSERT_NE(persisting, nullptr);
    // Persisting findings also take the later scan's pages. The earlier copy had both causes
    // removed and could not give these two reasons.
    EXPECT_EQ((*persisting)["page_indexability_reasons"],
              Json::array({"noindex", "canonicalized"}));

    const Json* siteWide =
        findingIn(document["persisting"], "https://shop.example/", "js_site_relies_on_javascript");
    ASSERT_NE(siteWide, nullptr);
    // The home page does exist in both scans, but this finding is about the site as a whole, so
    // the page fields are left out rather than set to null.
    EXPECT_FALSE(siteWide->contains("page_indexable"));
    EXPECT_FALSE(siteWide->contains("page_indexability_reasons"));
}

} // namespace
} // namespace vantorel
