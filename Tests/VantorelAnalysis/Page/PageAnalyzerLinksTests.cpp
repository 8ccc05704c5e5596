/*
 * Pins down what checkLinkCrawlability reports about elements that navigate without a crawlable
 * link, about hash routes and about links without text. The cases fill a PageSnapshot with
 * navigation elements, links or both, run the check and compare subjects, details and evidence
 * with literal values. The two lists work together: a real link to a target clears the elements
 * that navigate there. On a rendered page, elements and links marked as found in the served HTML
 * alone are ignored on both sides. The builders default to an unrendered page on a.example, and
 * the last case fixes the order across the groups.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/VantorelAnalysis/Page/PageCheckTesting.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::allMatchEvidenceCatalog;
using testing::codesOf;
using testing::evidenceItem;
using testing::htmlPage;
using testing::itemsText;
using testing::link;
using testing::rendered;
using Kind = NavigationElement::Kind;

// The defaults describe an anchor that navigates through onclick; pass the tag and the attribute
// for anything else.
NavigationElement element(Kind kind, std::string target, std::string tag = "a",
                          std::string attribute = "onclick") {
    // The value has to be built before the target is moved away. Braced initialisers run in the
    // order written, which makes reading target first and moving it last well defined.
    return NavigationElement{.kind = kind,
                             .element = std::move(tag),
                             .attribute = std::move(attribute),
                             .value = "location.href='" + target + "'",
                             .target = std::move(target)};
}

// The target is the very page that pageWithElements builds, because a hash route changes just the
// fragment. The route itself travels in its own field.
NavigationElement hashRoute(std::string route) {
    NavigationElement result = element(Kind::hashRoute, "https://a.example/app", "a", "href");
    // Copies the route first, since the next line moves it away.
    result.value = route;
    result.route = std::move(route);
    return result;
}

PageSnapshot pageWithElements(std::vector<NavigationElement> elements) {
    PageSnapshot page = htmlPage("https://a.example/app");
    page.navigationElements = std::move(elements);
    return page;
}

// Each row starts from a page that is reported once and changes one thing, so a count of zero can
// be put down to that change.
TEST(PageAnalyzerLinks, OnlySuccessfulHTMLPagesAreCheckedWhileTheSwitchIsOn) {
    const auto elements = std::vector{element(Kind::anchorWithoutHref, "https://a.example/next")};
    struct Case {
        const char* name;
        std::function<void(PageSnapshot&, AnalyzerConfiguration&)> change;
        bool reported;
    };
    // A missing content type keeps the page out just as a PDF does, while XHTML is accepted as
    // HTML.
    const std::vector<Case> cases{
        {"a 200 HTML page", [](PageSnapshot&, AnalyzerConfiguration&) {}, true},
        {"switched off",
         [](PageSnapshot&, AnalyzerConfiguration& c) { c.linkCrawlability = false; }, false},
        {"a 404", [](PageSnapshot& p, AnalyzerConfiguration&) { p.statusCode = 404; }, false},
        {"no content type", [](PageSnapshot& p, AnalyzerConfiguration&) { p.contentType.reset(); },
         false},
        {"XHTML",
         [](PageSnapshot& p, AnalyzerConfiguration&) { p.contentType = "application/xhtml+xml"; },
         true},
        {"a PDF",
         [](PageSnapshot& p, AnalyzerConfiguration&) { p.contentType = "application/pdf"; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Page and configuration are built anew for each row because the change may write to
        // either, and must not leak into the next row.
        PageSnapshot page = pageWithElements(elements);
        AnalyzerConfiguration configuration;
        c.change(page, configuration);
        EXPECT_EQ(PageAnalyzer(configuration).checkLinkCrawlability(page).size(),
                  c.reported ? 1u : 0u);
    }
}

// An element is a candidate when its target is another address on the same site, that is, one a
// crawler could have followed as a link.
TEST(PageAnalyzerLinks, CandidatesLeadToAnotherPageOfTheSameHost) {
    struct Case {
        const char* name;
        NavigationElement element;
        bool reported;
    };
    const std::vector<Case> cases{
        {"same host", element(Kind::anchorJavaScriptHref, "https://a.example/next"), true},
        {"the www. form", element(Kind::anchorJavaScriptHref, "https://www.a.example/next"), true},
        {"the page itself", element(Kind::anchorWithoutHref, "https://a.example/app"), false},
        {"another host", element(Kind::anchorWithoutHref, "https://b.example/next"), false},
        {"another port", element(Kind::anchorWithoutHref, "https://a.example:8443/next"), false},
        {"another scheme", element(Kind::scriptNavigation, "ftp://a.example/next", "div"), false},
        {"no URL", element(Kind::scriptNavigation, "next", "div"), false},
        {"a hash route on the page itself", hashRoute("#/settings"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PageAnalyzer().checkLinkCrawlability(pageWithElements({c.element})).size(),
                  c.reported ? 1u : 0u);
    }
}

// Elements that lead to the same address form one finding, whatever kind of uncrawlable anchor
// they are and whichever attribute they use.
TEST(PageAnalyzerLinks, UnlinkedAnchorTargetsAreGroupedByTarget) {
    auto withText = [](NavigationElement e, std::string text) {
        e.text = std::move(text);
        return e;
    };
    // The target ending in /b comes first on the page but second in the findings, which are sorted
    // by target. Its three anchors mix two kinds and three attributes.
    PageSnapshot page = pageWithElements({
        withText(element(Kind::anchorWithoutHref, "https://a.example/b"), "Next"),
        element(Kind::anchorFragmentHref, "https://a.example/a", "a", "href"),
        withText(element(Kind::anchorJavaScriptHref, "https://a.example/b", "a", "href"), "Next"),
        withText(element(Kind::anchorWithoutHref, "https://a.example/b", "a", "data-href"), "More"),
    });
    const auto findings = PageAnalyzer().checkLinkCrawlability(page);
    ASSERT_EQ(codesOf(findings),
              (std::vector<std::string>{"link_href_not_crawlable", "link_href_not_crawlable"}));
    EXPECT_EQ(findings[0].subject, "https://a.example/a");
    // A single element gets the singular wording, and as it has no text the detail ends without a
    // Text part.
    EXPECT_EQ(findings[0].detail,
              "1 <a> element without a crawlable href navigates to https://a.example/a through "
              "href. No <a href> link on the page leads there.");
    EXPECT_EQ(findings[1].subject, "https://a.example/b");
    // The attributes are sorted, while the texts keep the order of the page, and "Next" is quoted
    // once although two anchors carry it.
    EXPECT_EQ(findings[1].detail,
              "3 <a> elements without a crawlable href navigate to https://a.example/b through "
              "data-href, href, onclick. No <a href> link on the page leads there. Text: "
              "\"Next\", \"More\".");
    EXPECT_EQ(findings[1].source, EvidenceSource::rawHTML);
    EXPECT_TRUE(allMatchEvidenceCatalog(findings));
}

TEST(PageAnalyzerLinks, ScriptNavigationNamesItsElements) {
    auto withText = [](NavigationElement e, std::string text) {
        e.text = std::move(text);
        return e;
    };
    // The address is 268 characters long, 18 for the start and 250 for the path, so it has to be
    // shortened in the detail.
    const std::string longTarget = "https://a.example/" + std::string(250, 'p');
    PageSnapshot page = pageWithElements({
        withText(element(Kind::scriptNavigation, longTarget, "div"), "One"),
        withText(element(Kind::scriptNavigation, longTarget, "button"), std::string(90, 't')),
        withText(element(Kind::scriptNavigation, longTarget, "div"), "Three"),
        withText(element(Kind::scriptNavigation, longTarget, "tr", "data-url"), "Four"),
    });
    const auto findings = PageAnalyzer().checkLinkCrawlability(page);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].code, IssueCode::navigationWithoutLink);
    // The subject identifies the finding and stays uncut; the detail alone is shortened.
    EXPECT_EQ(findings[0].subject, longTarget);
    // Three limits meet here. The target is cut to 199 characters and an ellipsis, the
    // 90-character text to 79 and an ellipsis, and the fourth text gives way to an ellipsis after
    // the first three. The tag names are sorted and <div> is listed once, though the count of 4
    // includes both.
    EXPECT_EQ(findings[0].detail,
              "4 elements (<button>, <div>, <tr>) navigate to " + longTarget.substr(0, 199) +
                  "\u2026 through data-url, onclick, not with a link. No <a href> link on the page "
                  "leads there. Text: \"One\", \"" +
                  std::string(79, 't') + "\u2026\", \"Three\" \u2026.");
    EXPECT_TRUE(allMatchEvidenceCatalog(findings));
}

// One real link clears the anchor and the script element that lead to the same address, and leaves
// the other target reported.
TEST(PageAnalyzerLinks, ARealLinkToTheTargetClearsItsGroup) {
    PageSnapshot page = pageWithElements({
        element(Kind::anchorWithoutHref, "https://a.example/linked"),
        element(Kind::scriptNavigation, "https://a.example/linked", "div"),
        element(Kind::anchorWithoutHref, "https://a.example/unlinked"),
    });
    page.links = {link("https://a.example/linked")};
    const auto findings = PageAnalyzer().checkLinkCrawlability(page);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].subject, "https://a.example/unlinked");
}

TEST(PageAnalyzerLinks, ARenderedPageIgnoresWhatOnlyTheServedHTMLHeld) {
    auto fromServedHTML = [](NavigationElement e) {
        e.source = LinkSource::raw;
        return e;
    };
    // The first element was in the served HTML alone, so it must not be reported after rendering.
    // The second is still there and has no counterpart among the rendered links.
    PageSnapshot page = rendered(pageWithElements({
        fromServedHTML(element(Kind::anchorWithoutHref, "https://a.example/served-only")),
        element(Kind::anchorWithoutHref, "https://a.example/linked-in-served-html"),
    }));
    PageSnapshot::Link servedLink = link("https://a.example/linked-in-served-html");
    // This link points to the second element's target but vanished with rendering, so it may not
    // clear the finding.
    servedLink.source = LinkSource::raw;
    page.links = {servedLink};
    const auto findings = PageAnalyzer().checkLinkCrawlability(page);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].subject, "https://a.example/linked-in-served-html");
    EXPECT_EQ(findings[0].source, EvidenceSource::renderedHTML);
    EXPECT_EQ(evidenceItem(findings[0], "navigation_target").origin, EvidenceOrigin::renderedHTML);

    // Not rendered, every element and link counts.
    page.raw.reset();
    // Resetting raw turns the result round: the served link now clears its target, and the served
    // element is reported instead. The count is again 1, so the subject has to be compared as
    // well.
    EXPECT_TRUE(PageAnalyzer().checkLinkCrawlability(page).size() == 1u);
    EXPECT_EQ(PageAnalyzer().checkLinkCrawlability(page)[0].subject,
              "https://a.example/served-only");
}

// Caps the recorded elements without losing the real total.
TEST(PageAnalyzerLinks, UnlinkedTargetEvidenceRecordsTheElements) {
    std::vector<NavigationElement> elements(
        120, element(Kind::anchorWithoutHref, "https://a.example/next", "a", "onclick"));
    const auto findings = PageAnalyzer().checkLinkCrawlability(pageWithElements(elements));
    ASSERT_EQ(findings.size(), 1u);
    const auto& items = findings[0].evidence->items;
    // Checked first, since items 0 to 2 are read by index below.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(itemsText({items[0], items[1]}),
              itemsText({
                  EvidenceItem::make("navigation_target", "Where the elements navigate",
                                     EvidenceRole::observed, EvidenceOrigin::rawHTML,
                                     EvidenceValue::url("https://a.example/next")),
                  EvidenceItem::make("element_count", "Elements", EvidenceRole::measured,
                                     EvidenceOrigin::rawHTML, EvidenceValue::integer(120),
                                     EvidenceUnit::items),
              }));
    EXPECT_EQ(items[2].key, "navigation_elements");
    // The label has to state the cap of 100, as otherwise the records would seem to contradict the
    // element count of 120.
    EXPECT_EQ(items[2].label, "The elements (first 100)");
    const auto& records = std::get<EvidenceValue::Records>(items[2].value.storage).records;
    ASSERT_EQ(records.size(), 100u);
    EXPECT_EQ(records[0], elements[0].evidenceRecord());
    // The length gives the number before the cut, 120, and the flag says that the 100 records are
    // not the whole list.
    EXPECT_EQ(items[2].length, 120);
    EXPECT_EQ(items[2].truncated, true);
}

// Hash routes are grouped by the URL they share, so six links give one finding.
TEST(PageAnalyzerLinks, HashRoutesAreReportedPerSharedURL) {
    PageSnapshot page = pageWithElements({
        hashRoute("#/a"),
        hashRoute("#/b"),
        hashRoute("#/a"),
        hashRoute("#/" + std::string(120, 'c')),
        hashRoute("#/d"),
        hashRoute("#/e"),
    });
    const auto findings = PageAnalyzer().checkLinkCrawlability(page);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].code, IssueCode::linkHashRoute);
    EXPECT_EQ(findings[0].subject, "https://a.example/app");
    // "#/a" occurs twice, which makes 6 links but 5 routes. The first three are quoted and the
    // other two counted. The third is 122 characters long and is cut to 99, "#/" and 97 letters,
    // plus an ellipsis.
    EXPECT_EQ(findings[0].detail,
              "6 links to 5 hash routes on https://a.example/app: #/a, #/b, #/" +
                  std::string(97, 'c') + "\u2026 and 2 more.");
    // The evidence lists the distinct routes in order of first appearance, at full length.
    EXPECT_EQ(evidenceItem(findings[0], "hash_routes").value,
              EvidenceValue::textList({"#/a", "#/b", "#/" + std::string(120, 'c'), "#/d", "#/e"}));
    EXPECT_TRUE(allMatchEvidenceCatalog(findings));

    const auto one = PageAnalyzer().checkLinkCrawlability(pageWithElements({hashRoute("#/x")}));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].detail, "1 link to 1 hash route on https://a.example/app: #/x.");
}

// A text of nullopt means that none was recorded, which differs from "", a link known to have no
// text.
PageSnapshot::Link anchor(std::string href, std::optional<std::string> text,
                          std::optional<std::string> title = std::nullopt) {
    PageSnapshot::Link result = link(std::move(href));
    result.anchorText = std::move(text);
    result.title = std::move(title);
    return result;
}

// A link is reported when its text is known to be empty and its title gives no words either.
TEST(PageAnalyzerLinks, LinksWithoutAnyTextAreCounted) {
    struct Case {
        const char* name;
        PageSnapshot::Link link;
        bool empty;
    };
    // A title of blanks is as good as none. Text that was not recorded proves nothing, so it is
    // not reported. The e-mail protection address is exempt, with or without text.
    const std::vector<Case> cases{
        {"no text", anchor("https://a.example/x", ""), true},
        {"a blank title", anchor("https://a.example/x", "", " \n "), true},
        {"a title", anchor("https://a.example/x", "", "Next page"), false},
        {"text", anchor("https://a.example/x", "Next"), false},
        {"text not recorded", anchor("https://a.example/x", std::nullopt), false},
        {"an e-mail protection link", anchor("https://a.example/cdn-cgi/l/email-protection#ab", ""),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = htmlPage("https://a.example/");
        // The second link has text, so each page holds one link that must not be counted.
        page.links = {c.link, anchor("https://a.example/other", "Other")};
        EXPECT_EQ(PageAnalyzer().checkLinkCrawlability(page).size(), c.empty ? 1u : 0u);
    }
}

// Separates the numbers that could be confused: links on the page, links without text, and
// distinct addresses quoted as examples.
TEST(PageAnalyzerLinks, EmptyAnchorsAreListedWithTheirLinks) {
    PageSnapshot page = rendered(htmlPage("https://a.example/"));
    PageSnapshot::Link withRel = anchor("https://a.example/1", "");
    withRel.rel = "nofollow";
    withRel.source = LinkSource::both;
    PageSnapshot::Link servedOnly = anchor("https://a.example/served", "");
    servedOnly.source = LinkSource::raw;
    // Of these nine links, the served-only one is dropped because the page is rendered, and the
    // e-mail protection link is left out of the total too. Seven remain, six of them without text.
    page.links = {withRel,
                  anchor("https://a.example/1", ""),
                  anchor("https://a.example/" + std::string(130, 'x'), ""),
                  anchor("https://a.example/3", ""),
                  anchor("https://a.example/4", ""),
                  anchor("https://a.example/5", ""),
                  anchor("https://a.example/text", "Text"),
                  servedOnly,
                  anchor("https://a.example/cdn-cgi/l/email-protection", "")};
    const auto findings = PageAnalyzer().checkLinkCrawlability(page);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].code, IssueCode::linkAnchorTextEmpty);
    // The finding concerns the page as a whole and not one target, so it has no subject.
    EXPECT_EQ(findings[0].subject, "");
    EXPECT_EQ(findings[0].source, EvidenceSource::renderedHTML);
    // The address ending in /1 is used by two links but quoted once, so the six links give five
    // addresses: three shown and 2 more. The long one is cut to 119 characters, 18 and 101, plus
    // an ellipsis.
    EXPECT_EQ(findings[0].detail,
              "6 of 7 links on this page have no anchor text, image alt or title: "
              "https://a.example/1, https://a.example/" +
                  std::string(101, 'x') + "\u2026, https://a.example/3 and 2 more.");
    const auto records = std::get<EvidenceValue::Records>(
                             evidenceItem(findings[0], "empty_anchor_links").value.storage)
                             .records;
    // Unlike the examples, the records keep one entry per link, so the repeated address appears
    // twice, each time with its own rel and source.
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0], (EvidenceRecord{{"href", EvidenceScalar::text("https://a.example/1")},
                                          {"rel", EvidenceScalar::text("nofollow")},
                                          {"link_source", EvidenceScalar::text("both")}}));
    EXPECT_EQ(records[1], (EvidenceRecord{{"href", EvidenceScalar::text("https://a.example/1")},
                                          {"rel", EvidenceScalar::null()},
                                          {"link_source", EvidenceScalar::null()}}));
    EXPECT_EQ(itemsText({evidenceItem(findings[0], "empty_anchor_count"),
                         evidenceItem(findings[0], "link_count")}),
              itemsText({
                  EvidenceItem::make("empty_anchor_count", "Links without anchor text",
                                     EvidenceRole::measured, EvidenceOrigin::renderedHTML,
                                     EvidenceValue::integer(6), EvidenceUnit::items),
                  EvidenceItem::make("link_count", "Links on the page", EvidenceRole::measured,
                                     EvidenceOrigin::renderedHTML, EvidenceValue::integer(7),
                                     EvidenceUnit::items),
              }));
    EXPECT_TRUE(allMatchEvidenceCatalog(findings));

    // One link alone switches both the noun and the verb to the singular. The page is still
    // rendered, and a link without a source counts there.
    page.links = {anchor("https://a.example/only", "")};
    const auto single = PageAnalyzer().checkLinkCrawlability(page);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].detail, "1 of 1 link on this page has no anchor text, image alt or title: "
                                "https://a.example/only.");
}

// Elements are added in a different order from the one expected, so the result cannot simply
// follow the page.
TEST(PageAnalyzerLinks, FindingsComeByFamilyThenTarget) {
    PageSnapshot page = pageWithElements({
        hashRoute("#/a"),
        element(Kind::scriptNavigation, "https://a.example/a", "div"),
        element(Kind::anchorWithoutHref, "https://a.example/z"),
        element(Kind::anchorWithoutHref, "https://a.example/m"),
    });
    page.links = {anchor("https://a.example/x", "")};
    const auto findings = PageAnalyzer().checkLinkCrawlability(page);
    EXPECT_EQ(codesOf(findings),
              (std::vector<std::string>{"link_href_not_crawlable", "link_href_not_crawlable",
                                        "navigation_without_link", "link_hash_route",
                                        "link_anchor_text_empty"}));
    // Targets are sorted within a group, m before z, but the group comes first: the script target
    // ending in /a follows both. Hash routes and then the page-wide finding on links without text
    // close the list.
    EXPECT_EQ(testing::subjectsOf(findings),
              (std::vector<std::string>{"https://a.example/m", "https://a.example/z",
                                        "https://a.example/a", "https://a.example/app", ""}));
}

} // namespace
} // namespace vantorel
