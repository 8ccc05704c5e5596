/*
 * Tests how navigation elements and links with empty anchor text are exported, both as JSON and as
 * three table cells. The inputs are a page's navigationElements, its truncation marks and its
 * links. An unset element list means that nothing was recorded and yields nulls and blank cells,
 * while an empty list yields zeros. Elements are listed one by one in JSON and counted in the
 * cells, and emptyAnchorLinkCount supplies the link number on its own.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/VantorelStore/Export/ExportTesting.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelStore/Export/LinkCrawlabilityExport.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::jsonOf;
using Cells = std::vector<std::string>;
using Kind = NavigationElement::Kind;

// Varies just the kind and the value. Route, text, value length and source stay unset, so tests
// see them as null unless they fill them in.
NavigationElement element(Kind kind, std::string value) {
    return NavigationElement{.kind = kind,
                             .element = "a",
                             .attribute = "href",
                             .value = value,
                             .target = "https://a.example/"};
}

// The same page is exported first without and then with an element list. Without one even the
// empty anchor count is null, because it is reported only together with the elements.
TEST(LinkCrawlabilityExport, RecordedOrNot) {
    PageSnapshot page = testing::htmlPage("https://a.example/");
    // The truncation mark alone sets capped, even though there is no list that could have been
    // cut.
    page.truncated = std::vector{Truncation::navigationElements};
    EXPECT_EQ(LinkCrawlabilityExport::make(page).toJSON(),
              jsonOf(R"({"recorded": false, "navigation_elements": null,
                         "empty_anchor_links": null, "capped": true})"));
    EXPECT_EQ(LinkCrawlabilityExport::csvCells(page), Cells(3));

    // The mark has to be cleared here, or capped would stay true in the second half.
    page.truncated.reset();
    page.navigationElements = std::vector<NavigationElement>{};
    EXPECT_EQ(LinkCrawlabilityExport::make(page).toJSON(),
              jsonOf(R"({"recorded": true, "navigation_elements": [],
                         "empty_anchor_links": 0, "capped": false})"));
    EXPECT_EQ(LinkCrawlabilityExport::csvCells(page), (Cells{"0", "0", "0"}));
}

// The two hash routes have a script link between them, so grouping or sorting by kind would show
// up as a wrong order.
TEST(LinkCrawlabilityExport, ElementsInStoredOrder) {
    PageSnapshot page = testing::htmlPage("https://a.example/");
    NavigationElement route = element(Kind::hashRoute, "#/shop");
    route.route = "#/shop";
    route.source = LinkSource::both;
    NavigationElement script = element(Kind::anchorJavaScriptHref, "javascript:go()");
    // The length is taken from the record and not measured: the value here has 15 characters, but
    // 420 is exported. Where it is not recorded, as for the first element, value_length is null.
    script.valueLength = 420;
    page.navigationElements = std::vector{route, script, element(Kind::hashRoute, "#/about")};
    page.links = {testing::link("https://a.example/x")};
    // Set to an empty text, which counts as an empty anchor. An unset anchor text would mean "not
    // recorded" and would not count.
    page.links[0].anchorText = "";

    const Json json = LinkCrawlabilityExport::make(page).toJSON();
    EXPECT_EQ(json["navigation_elements"][0],
              jsonOf(R"({"kind": "hash_route", "element": "a", "attribute": "href",
                         "value": "#/shop", "value_length": null, "target": "https://a.example/",
                         "route": "#/shop", "text": null, "element_source": "both"})"));
    EXPECT_EQ(json["navigation_elements"][1]["kind"], "anchor_javascript_href");
    EXPECT_EQ(json["navigation_elements"][1]["value_length"], 420);
    EXPECT_EQ(json["navigation_elements"][2]["kind"], "hash_route");
    EXPECT_EQ(json["empty_anchor_links"], 1);
    // The 2 stands for the two hash routes; the ones beside it are the script link and the empty
    // anchor link.
    EXPECT_EQ(LinkCrawlabilityExport::csvCells(page), (Cells{"1", "2", "1"}));
}

// A link counts when its recorded text is empty and no title names it. A title of blanks does not
// help, and unrecorded text is not treated as empty. On a rendered page a link found only in the
// served HTML is skipped, but the same link counts when the page was never rendered.
TEST(LinkCrawlabilityExport, EmptyAnchorCount) {
    struct Case {
        const char* name;
        bool rendered;
        std::optional<LinkSource> source;
        std::optional<std::string> anchorText;
        std::optional<std::string> title;
        std::string href;
        bool counted;
    };
    const std::string plain = "https://a.example/x";
    // Links with this path are left out although their text is empty.
    const std::string protection = "https://a.example/cdn-cgi/l/email-protection#abc";
    for (const Case& c : {
             Case{"empty text, no title", false, std::nullopt, "", std::nullopt, plain, true},
             Case{"blank title", false, std::nullopt, "", " \n ", plain, true},
             Case{"a real title", false, std::nullopt, "", "Shop", plain, false},
             Case{"text not recorded", false, std::nullopt, std::nullopt, std::nullopt, plain,
                  false},
             Case{"some text", false, std::nullopt, "Shop", std::nullopt, plain, false},
             Case{"e-mail protection", false, std::nullopt, "", std::nullopt, protection, false},
             Case{"served only on a rendered page", true, LinkSource::raw, "", std::nullopt, plain,
                  false},
             Case{"served only, not rendered", false, LinkSource::raw, "", std::nullopt, plain,
                  true},
             Case{"rendered only", true, LinkSource::rendered, "", std::nullopt, plain, true},
             Case{"no source on a rendered page", true, std::nullopt, "", std::nullopt, plain,
                  true},
         }) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = testing::htmlPage("https://a.example/");
        // The page is swapped for its rendered version before the link is attached, so the link
        // sits on the page that is finally counted.
        if (c.rendered)
            page = testing::rendered(page);
        PageSnapshot::Link link = testing::link(c.href);
        link.source = c.source;
        link.anchorText = c.anchorText;
        link.title = c.title;
        page.links = {link};
        // The page has a single link, so the count is 1 or 0 and shows directly whether that link
        // was accepted.
        EXPECT_EQ(LinkCrawlabilityExport::emptyAnchorLinkCount(page), c.counted ? 1 : 0);
    }
}

} // namespace
} // namespace vantorel
