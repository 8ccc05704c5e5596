/*
 * Checks how a page's resource references are exported as JSON and as two CSV cells. It covers the
 * difference between nothing recorded and nothing found, the limit on listed references, and the
 * mixed content verdict for each reference. That verdict depends on the page's URL, the reference
 * and the page's upgrade-insecure-requests policy together, so the tests set all three on a
 * PageSnapshot before exporting it.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/VantorelStore/Export/ExportTesting.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelStore/Export/ResourceReferencesExport.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::jsonOf;
using Cells = std::vector<std::string>;
using Kind = ResourceReference::Kind;

ResourceReference reference(std::string url, Kind kind = Kind::image) {
    return ResourceReference{.url = std::move(url),
                             .kind = kind,
                             .element = kind == Kind::image ? "img" : "script",
                             .attribute = "src"};
}

TEST(ResourceReferencesExport, NotRecordedAndEmpty) {
    PageSnapshot page = testing::htmlPage("https://a.example/");
    // References are left unset here, yet capped is true, because it is read from the page's
    // truncations and not from the list.
    page.truncated = std::vector{Truncation::resources};
    page.upgradeInsecureRequests = UpgradeInsecureRequests::httpHeader;
    EXPECT_EQ(ResourceReferencesExport(page, 200).toJSON(),
              jsonOf(R"({"recorded": false, "references": null, "reference_count": null,
                         "mixed_content_count": null, "references_omitted": null,
                         "capped": true, "upgrade_insecure_requests": "http_header"})"));
    // Two empty cells mean not recorded, in contrast to the "0" cells for a page whose list exists
    // but is empty.
    EXPECT_EQ(ResourceReferencesExport::csvCells(page), Cells(2));

    page = testing::htmlPage("https://a.example/");
    // An empty list is a recorded result, so the counts become 0 instead of null.
    page.resourceReferences = std::vector<ResourceReference>{};
    EXPECT_EQ(ResourceReferencesExport(page, 200).toJSON(),
              jsonOf(R"({"recorded": true, "references": [], "reference_count": 0,
                         "mixed_content_count": 0, "references_omitted": 0,
                         "capped": false, "upgrade_insecure_requests": null})"));
    EXPECT_EQ(ResourceReferencesExport::csvCells(page), (Cells{"0", "0"}));
}

TEST(ResourceReferencesExport, LimitListsTheFirstAndCountsAll) {
    PageSnapshot page = testing::htmlPage("https://a.example/");
    std::vector<ResourceReference> references;
    for (int i = 0; i < 250; ++i)
        references.push_back(reference("https://a.example/" + std::to_string(i) + ".png"));
    // The only http reference sits at index 220, past the 200 that are listed (0 to 199). A mixed
    // content count of 1 therefore shows that the count covers the whole list.
    references[220].url = "http://cdn.example/late.png";
    page.resourceReferences = references;

    const Json limited = ResourceReferencesExport(page, 200).toJSON();
    ASSERT_EQ(limited["references"].size(), 200u);
    EXPECT_EQ(limited["references"][199]["url"], "https://a.example/199.png");
    EXPECT_EQ(limited["reference_count"], 250);
    // 250 found less 200 listed leaves 50 omitted; reference_count stays at the full 250.
    EXPECT_EQ(limited["references_omitted"], 50);
    EXPECT_EQ(limited["mixed_content_count"], 1);

    // The largest int64 acts as no limit, so comparing it with the list size must not overflow or
    // truncate.
    const Json whole =
        ResourceReferencesExport(page, std::numeric_limits<std::int64_t>::max()).toJSON();
    EXPECT_EQ(whole["references"].size(), 250u);
    EXPECT_EQ(whole["references_omitted"], 0);
    EXPECT_EQ(ResourceReferencesExport::csvCells(page), (Cells{"250", "1"}));
    // A negative limit lists nothing and still gives an empty array, not null, since the
    // references were recorded.
    EXPECT_EQ(ResourceReferencesExport(page, -3).toJSON()["references"], Json::array());
}

TEST(ResourceReferencesExport, MixedContentHandling) {
    struct Case {
        const char* name;
        std::string pageURL;
        ResourceReference reference;
        std::optional<UpgradeInsecureRequests> policy;
        Json handling; // null: not mixed content
    };
    // Same URL as the plain image case, so the mark alone changes the outcome. The next two
    // references work the same way with their own marks.
    ResourceReference crossOrigin = reference("http://cdn.example/a.png");
    crossOrigin.crossOrigin = true;
    ResourceReference candidate = reference("http://cdn.example/a.png");
    candidate.imageSet = true;
    // The kind decides the handling, not the file extension, so a .png URL serves here as a
    // script.
    ResourceReference afterMeta = reference("http://cdn.example/a.png", Kind::script);
    afterMeta.afterMetaPolicy = true;
    // On an https page a plain http image is upgraded automatically, but a cross-origin one is
    // "spec_unclear", and an image-set candidate, an IPv4 host or a script is "blocked". A header
    // policy upgrades the script, while a meta policy does so only for a reference marked as
    // coming after it. The last four cases are not mixed content: an http page, an https
    // reference, and the loopback hosts localhost and [::1].
    for (const Case& c : {
             Case{"image", "https://a.example/", reference("http://cdn.example/a.png"),
                  std::nullopt, "autoupgrade"},
             Case{"cross-origin image", "https://a.example/", crossOrigin, std::nullopt,
                  "spec_unclear"},
             Case{"image-set candidate", "https://a.example/", candidate, std::nullopt, "blocked"},
             Case{"IPv4 host", "https://a.example/", reference("http://192.0.2.7/a.png"),
                  std::nullopt, "blocked"},
             Case{"script", "https://a.example/",
                  reference("http://cdn.example/a.js", Kind::script), std::nullopt, "blocked"},
             Case{"header policy", "https://a.example/",
                  reference("http://cdn.example/a.js", Kind::script),
                  UpgradeInsecureRequests::httpHeader, "policy_upgrade"},
             Case{"after the meta policy", "https://a.example/", afterMeta,
                  UpgradeInsecureRequests::meta, "policy_upgrade"},
             Case{"before the meta policy", "https://a.example/",
                  reference("http://cdn.example/a.js", Kind::script), UpgradeInsecureRequests::meta,
                  "blocked"},
             Case{"http page", "http://a.example/", reference("http://cdn.example/a.png"),
                  std::nullopt, nullptr},
             Case{"https reference", "https://a.example/", reference("https://cdn.example/a.png"),
                  std::nullopt, nullptr},
             Case{"localhost", "https://a.example/",
                  reference("http://localhost:8080/a.js", Kind::script), std::nullopt, nullptr},
             Case{"IPv6 loopback", "HTTPS://a.example/",
                  reference("http://[::1]/a.js", Kind::script), std::nullopt, nullptr},
         }) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = testing::htmlPage(c.pageURL);
        page.resourceReferences = std::vector{c.reference};
        page.upgradeInsecureRequests = c.policy;
        const Json listed = ResourceReferencesExport(page, 200).toJSON()["references"][0];
        // The two fields must agree: handling is null exactly when the reference is not mixed
        // content.
        EXPECT_EQ(listed["mixed_content"], !c.handling.is_null());
        EXPECT_EQ(listed["browser_handling"], c.handling);
    }
}

TEST(ResourceReferencesExport, ReferenceMarks) {
    PageSnapshot page = testing::rendered(testing::htmlPage("https://a.example/"));
    ResourceReference marked = reference("https://a.example/a.png");
    // Set to false on purpose: it must be written as false, while the second reference, where the
    // mark is unset, gets null.
    marked.imageSet = false;
    // A cross-origin mark alone does not make mixed content; the URL is https, so browser_handling
    // stays null.
    marked.crossOrigin = true;
    marked.source = LinkSource::rendered;
    page.resourceReferences =
        std::vector{marked, reference("https://a.example/b.css", Kind::stylesheet)};
    const Json json = ResourceReferencesExport(page, 200).toJSON()["references"];
    EXPECT_EQ(json, jsonOf(R"([
        {"url": "https://a.example/a.png", "kind": "image", "element": "img", "attribute": "src",
         "image_set": false, "cross_origin": true, "reference_source": "rendered",
         "mixed_content": false, "browser_handling": null},
        {"url": "https://a.example/b.css", "kind": "stylesheet", "element": "script",
         "attribute": "src", "image_set": null, "cross_origin": null, "reference_source": null,
         "mixed_content": false, "browser_handling": null}])"));
}

} // namespace
} // namespace vantorel
