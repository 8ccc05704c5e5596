/*
 * Pins down what checkPageHygiene reports about a page's viewport, title, rel=next/prev links,
 * load-more controls and image markup, down to the exact wording and evidence. The cases build a
 * PageSnapshot by hand from htmlPage, fill in the facts that one check reads, and compare the
 * findings with literal strings, so a changed wording, order or cut-off length fails here. Small
 * builders supply otherwise complete facts, which keeps the neighbouring checks silent and lets a
 * case expect a single finding. Passing a page through rendered() moves the expected source and
 * origin from the served HTML to the rendered HTML. The last case sets off the whole family on one
 * page and fixes the order of its codes.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/VantorelAnalysis/Page/PageCheckTesting.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>
#include <VantorelCore/PageFacts/PlaceholderText.h>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::allMatchEvidenceCatalog;
using testing::codesOf;
using testing::evidenceItem;
using testing::evidenceKeys;
using testing::expectSingleFinding;
using testing::htmlPage;
using testing::itemsText;
using testing::link;
using testing::rendered;

// Assigns a whole DocumentFacts, so anything htmlPage put there is replaced. The count of 1 goes
// with the text, as on a page with one viewport tag.
PageSnapshot pageWithViewport(std::string content) {
    PageSnapshot page = htmlPage("https://a.example/");
    page.documentFacts = DocumentFacts{.viewportCount = 1, .viewport = std::move(content)};
    return page;
}

// Every row carries the same viewport, width=600, which yields exactly one finding on a successful
// HTML page. A row that expects none therefore shows the gate closing, not a page with nothing to
// report.
TEST(PageAnalyzerHygiene, OnlySuccessfulHTMLPagesAreCheckedWhileTheSwitchIsOn) {
    struct Case {
        const char* name;
        PageSnapshot page;
        bool pageHygiene;
        bool reported;
    };
    // Copied from a page that would be reported, so the content type is the one thing that keeps
    // it out.
    PageSnapshot image = pageWithViewport("width=600");
    image.contentType = "image/png";
    // The first flag is the switch handed to the configuration, the second whether a finding is
    // expected. The switch stays on for the image, the redirect and the server error, so that
    // those rows test the page and not the setting.
    const std::vector<Case> cases{
        {"HTML", pageWithViewport("width=600"), true, true},
        {"switched off", pageWithViewport("width=600"), false, false},
        {"an image", image, true, false},
        {"a redirect",
         [] {
             PageSnapshot p = pageWithViewport("width=600");
             p.statusCode = 301;
             return p;
         }(),
         true, false},
        {"a server error",
         [] {
             PageSnapshot p = pageWithViewport("width=600");
             p.statusCode = 503;
             return p;
         }(),
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyzerConfiguration configuration;
        configuration.pageHygiene = c.pageHygiene;
        // A count is enough here, because width=600 breaks the width rule alone; the wording is
        // compared in the next case.
        EXPECT_EQ(PageAnalyzer(configuration).checkPageHygiene(c.page).size(),
                  c.reported ? 1u : 0u);
    }
}

// Compares the complete list of details for each content string, so a missing finding, an extra
// one and a changed order all fail.
TEST(PageAnalyzerHygiene, ViewportWidthAndZoom) {
    struct Case {
        std::string content;
        std::vector<std::string> details;
    };
    // A string can break the width rule, the zoom rule or both, and with both the width finding
    // comes first. Two zoom restrictions in one tag give one finding that names them together. A
    // maximum-scale of 1 or 1.5 is reported and 2 is not, so the limit lies above 1.5 and no
    // higher than 2.
    const std::vector<Case> cases{
        {"width=device-width, initial-scale=1", {}},
        {"width=980", {"The viewport sets width=980, not device-width: \"width=980\"."}},
        {"initial-scale=1", {"The viewport sets no width: \"initial-scale=1\"."}},
        {"width=device-width, user-scalable=no, maximum-scale=1",
         {"The viewport limits zooming with user-scalable=no and maximum-scale=1: "
          "\"width=device-width, user-scalable=no, maximum-scale=1\"."}},
        {"width=320, maximum-scale=1.5",
         {"The viewport sets width=320, not device-width: \"width=320, maximum-scale=1.5\".",
          "The viewport limits zooming with maximum-scale=1.5: \"width=320, "
          "maximum-scale=1.5\"."}},
        {"width=device-width, maximum-scale=2", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const auto findings = PageAnalyzer().checkPageHygiene(pageWithViewport(c.content));
        const std::vector<std::string> details = testing::detailsOf(findings);
        EXPECT_EQ(details, c.details);
        EXPECT_TRUE(allMatchEvidenceCatalog(findings));
    }
    // Default DocumentFacts hold no viewport. A page without the tag gets no finding here, unlike
    // a tag that is present but sets no width, such as "initial-scale=1" above.
    PageSnapshot noViewport = htmlPage("https://a.example/");
    noViewport.documentFacts = DocumentFacts{};
    EXPECT_TRUE(PageAnalyzer().checkPageHygiene(noViewport).empty());
}

TEST(PageAnalyzerHygiene, ViewportEvidenceKeepsTheWholeContent) {
    // "width=1024, " has 12 characters, so the content is 250 long, more than the detail quotes.
    const std::string content = "width=1024, " + std::string(238, 'x');
    const auto findings = PageAnalyzer().checkPageHygiene(rendered(pageWithViewport(content)));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].code, IssueCode::viewportNotDeviceWidth);
    EXPECT_EQ(findings[0].source, EvidenceSource::renderedHTML);
    // The quote keeps the first 199 characters and adds an ellipsis, 200 in all, while the
    // evidence below has to hold the 250 uncut.
    EXPECT_EQ(findings[0].detail, "The viewport sets width=1024, not device-width: \"" +
                                      content.substr(0, 199) + "\u2026\".");
    // The expected items include the reference item with the rule's identifier, so a new
    // identifier for the viewport rule has to be entered here as well.
    EXPECT_EQ(itemsText(findings[0].evidence->items),
              itemsText({
                  EvidenceItem::make("viewport_content", "Viewport meta tag content",
                                     EvidenceRole::observed, EvidenceOrigin::renderedHTML,
                                     EvidenceValue::text(content)),
                  EvidenceItem::make("viewport_width", "width value", EvidenceRole::observed,
                                     EvidenceOrigin::renderedHTML, EvidenceValue::text("1024")),
                  EvidenceItem::make("viewport_rule", "Rule", EvidenceRole::reference,
                                     EvidenceOrigin::configuration,
                                     EvidenceValue::text("vantorel-viewport-1")),
              }));

    // The parts are separated by a bare comma and zooming is turned off with 0 instead of no; both
    // forms have to be recognised.
    const auto zoom =
        PageAnalyzer().checkPageHygiene(pageWithViewport("width=device-width,user-scalable=0"));
    ASSERT_EQ(zoom.size(), 1u);
    // The width is correct, so viewport_width has no place among the items; the zoom restrictions
    // stand between the content and the rule.
    EXPECT_EQ(evidenceKeys(zoom[0]),
              (std::vector<std::string>{"viewport_content", "zoom_restrictions", "viewport_rule"}));
    // The restriction is recorded as the page wrote it, with 0, and is not rewritten to no.
    EXPECT_EQ(evidenceItem(zoom[0], "zoom_restrictions").value,
              EvidenceValue::textList({"user-scalable=0"}));
}

// A title counts as a placeholder when the whole of it matches, whatever its case and surrounding
// blanks. "Our React app for teams" contains a placeholder but is longer, so it passes.
TEST(PageAnalyzerHygiene, PlaceholderTitles) {
    struct Case {
        std::optional<std::string> title;
        std::optional<std::string> detail;
    };
    // The detail quotes the title as the page holds it: "  Untitled Document " matches after
    // trimming, yet keeps its blanks in the message. A detail of nullopt marks a title that must
    // not be reported, and a page without a title is one of these.
    const std::vector<Case> cases{
        {"React App", "The title \"React App\" is a generic placeholder."},
        {"  Untitled Document ", "The title \"  Untitled Document \" is a generic placeholder."},
        {"Startseite", "The title \"Startseite\" is a generic placeholder."},
        {"Our React app for teams", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.value_or("(none)"));
        PageSnapshot page = htmlPage("https://a.example/");
        page.title = c.title;
        expectSingleFinding(PageAnalyzer().checkPageHygiene(page), IssueCode::titleBoilerplate,
                            c.detail);
    }
    PageSnapshot page = htmlPage("https://a.example/");
    page.title = "Home Page";
    const auto findings = PageAnalyzer().checkPageHygiene(page);
    ASSERT_EQ(findings.size(), 1u);
    // The evidence shows the form that was compared: "Home Page" becomes "home page".
    EXPECT_EQ(evidenceItem(findings[0], "normalized_title").value,
              EvidenceValue::text("home page"));
    const EvidenceItem titles = evidenceItem(findings[0], "placeholder_titles");
    EXPECT_EQ(titles.label, "Placeholder titles (Vantorel heuristic)");
    EXPECT_EQ(titles.origin, EvidenceOrigin::configuration);
    // Compared with the size of the live list instead of a fixed number, so adding a placeholder
    // title does not break this case.
    EXPECT_EQ(std::get<EvidenceValue::TextList>(titles.value.storage).items.size(),
              PlaceholderText::titles().size());
}

// The other hygiene facts stay at their defaults, so no load-more control can add a second
// finding.
PageSnapshot pageWithRelLinks(std::vector<RelPaginationLink> links) {
    PageSnapshot page = htmlPage("https://a.example/list?page=2");
    page.pageHygiene = PageHygieneFacts{.relPagination = std::move(links)};
    return page;
}

// One finding covers the links of a page however many there are. Its detail names the relations
// and the places, and its origin and source depend on those places.
TEST(PageAnalyzerHygiene, RelNextAndPrevAreNamedWithWhereTheyStand) {
    using Place = RelPaginationLink::Place;
    struct Case {
        const char* name;
        std::vector<RelPaginationLink> links;
        std::string detail;
        EvidenceOrigin origin;
        std::optional<EvidenceSource> source;
    };
    // With both places in use the origin becomes rawVsRendered while the source stays rawHTML;
    // with the header alone there is no source, since the links did not come from HTML. In the
    // last row next occurs twice but is named once, and next precedes prev.
    const std::vector<Case> cases{
        {"elements",
         {{"next", "https://a.example/list?page=3", Place::linkElement},
          {"prev", "https://a.example/list", Place::linkElement}},
         "rel=next and rel=prev in <link> elements, which Google no longer uses.",
         EvidenceOrigin::rawHTML,
         EvidenceSource::rawHTML},
        {"the header",
         {{"prev", "https://a.example/list", Place::httpLinkHeader}},
         "rel=prev in the HTTP Link header, which Google no longer uses.",
         EvidenceOrigin::httpHeader,
         std::nullopt},
        {"both places",
         {{"next", "https://a.example/list?page=3", Place::linkElement},
          {"prev", "https://a.example/list", Place::httpLinkHeader},
          {"next", "https://a.example/list?page=3", Place::httpLinkHeader}},
         "rel=next and rel=prev in <link> elements and the HTTP Link header, which Google no "
         "longer uses.",
         EvidenceOrigin::rawVsRendered,
         EvidenceSource::rawHTML},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = PageAnalyzer().checkPageHygiene(pageWithRelLinks(c.links));
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].code, IssueCode::paginationRelNextPrev);
        EXPECT_EQ(findings[0].detail, c.detail);
        EXPECT_EQ(findings[0].source, c.source);
        EXPECT_EQ(evidenceItem(findings[0], "rel_links").origin, c.origin);
        // The count covers links, not distinct relations: the row with both places has three links
        // for two relations, so 3 is expected. The item has the same origin as rel_links.
        EXPECT_EQ(itemsText({evidenceItem(findings[0], "link_count")}),
                  itemsText({EvidenceItem::make(
                      "link_count", "Number of rel=next/prev links", EvidenceRole::measured,
                      c.origin, EvidenceValue::integer(static_cast<std::int64_t>(c.links.size())),
                      EvidenceUnit::items)}));
        EXPECT_TRUE(allMatchEvidenceCatalog(findings));
    }
    // A relative href from the header has to appear in the evidence as written, without being
    // resolved against the page address.
    const auto findings = PageAnalyzer().checkPageHygiene(
        pageWithRelLinks({{"next", "/list?page=3", Place::httpLinkHeader}}));
    EXPECT_EQ(evidenceItem(findings[0], "rel_links").value,
              EvidenceValue::records({{{"rel", EvidenceScalar::text("next")},
                                       {"href", EvidenceScalar::text("/list?page=3")},
                                       {"place", EvidenceScalar::text("http_link_header")}}}));
}

// The phrase is fixed at "load more" whatever the text is, because these cases start from controls
// that were already recognised; matching a text with a phrase is not exercised here. Without a
// source the control counts as present on rendered and unrendered pages alike.
LoadMoreControl control(std::string text, std::optional<LinkSource> source = std::nullopt) {
    return LoadMoreControl{
        .element = "button", .text = std::move(text), .phrase = "load more", .source = source};
}

PageSnapshot pageWithControls(std::vector<LoadMoreControl> controls) {
    PageSnapshot page = htmlPage("https://www.a.example/blog");
    page.pageHygiene = PageHygieneFacts{.loadMoreControls = std::move(controls)};
    return page;
}

// The page has no links at all, so nothing can suppress the finding and the rows vary just the
// number of controls.
TEST(PageAnalyzerHygiene, LoadMoreControlsNeedALinkToAnotherPage) {
    struct Case {
        std::size_t controls;
        std::optional<std::string> detail;
    };
    // A single control gets a sentence of its own without a number. Three controls are listed in
    // full, while five show the first three and an ellipsis, so the opening count is what tells
    // the reader how many there are.
    const std::vector<Case> cases{
        {1, "A control without a crawlable URL: <button> \"Load more 1\". The page has no <a "
            "href> link to another page of the sequence."},
        {3, "3 controls without a crawlable URL: <button> \"Load more 1\", <button> \"Load more "
            "2\", <button> \"Load more 3\". The page has no <a href> link to another page of the "
            "sequence."},
        {5, "5 controls without a crawlable URL: <button> \"Load more 1\", <button> \"Load more "
            "2\", <button> \"Load more 3\", \u2026. The page has no <a href> link to another page "
            "of the sequence."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.controls) + " controls");
        std::vector<LoadMoreControl> controls;
        for (std::size_t i = 1; i <= c.controls; ++i)
            controls.push_back(control("Load more " + std::to_string(i)));
        expectSingleFinding(PageAnalyzer().checkPageHygiene(pageWithControls(controls)),
                            IssueCode::paginationWithoutCrawlableURL, c.detail);
    }
}

// Each row puts one link beside one load-more control. An empty result means that the link was
// accepted as a crawlable way to a further page of the sequence.
TEST(PageAnalyzerHygiene, ALinkToAFurtherPageOfTheSequenceSuppressesTheControlFinding) {
    auto withRel = [](std::string href, std::string rel) {
        PageSnapshot::Link result = link(std::move(href));
        result.rel = std::move(rel);
        return result;
    };
    // Marks a link as found in the served HTML alone, which matters once the page has been
    // rendered.
    auto servedOnly = [](PageSnapshot::Link l) {
        l.source = LinkSource::raw;
        return l;
    };
    struct Case {
        const char* name;
        PageSnapshot::Link link;
        bool wasRendered;
        bool suppressed;
    };
    // A rel value counts when one of its words is next in any case, so "prefetch NEXT" suppresses
    // the finding and "nextpage" does not. Without rel, the address has to carry a page number
    // beyond the first on the same host: /page/2 and ?p=3 do, /page/1 does not. A link from the
    // served HTML alone counts as long as the page was not rendered; after rendering, it may no
    // longer be there for the reader.
    const std::vector<Case> cases{
        {"rel next in any case", withRel("https://www.a.example/blog?x=1", "prefetch NEXT"), false,
         true},
        {"a page segment", link("https://a.example/blog/page/2"), false, true},
        {"a page parameter", link("https://a.example/blog?p=3"), false, true},
        {"a link to page 1", link("https://a.example/blog/page/1"), false, false},
        {"another host", link("https://b.example/blog/page/2"), false, false},
        {"served only, rendered page", servedOnly(link("https://a.example/blog/page/2")), true,
         false},
        {"served only, page not rendered", servedOnly(link("https://a.example/blog/page/2")), false,
         true},
        {"a rel that only contains next", withRel("https://a.example/x", "nextpage"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = pageWithControls({control("Load more")});
        if (c.wasRendered)
            page = rendered(page);
        // Replaces the list, so the link of the row is the sole link on the page, whether or not
        // it was rendered.
        page.links = {c.link};
        EXPECT_EQ(PageAnalyzer().checkPageHygiene(page).empty(), c.suppressed);
    }
}

// After rendering, a control found in the served HTML alone is left out of the detail, the records
// and the count.
TEST(PageAnalyzerHygiene, ControlEvidenceAndTheServedOnlyControlsOfARenderedPage) {
    // Of the three controls, the first is dropped for its raw source. The one found in both
    // versions and the one without a source remain, hence the 2 in the detail and in
    // control_count.
    PageSnapshot page =
        rendered(pageWithControls({control("Show more", LinkSource::raw),
                                   control("Load more", LinkSource::both), control("More")}));
    const auto findings = PageAnalyzer().checkPageHygiene(page);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail, "2 controls without a crawlable URL: <button> \"Load more\", "
                                  "<button> \"More\". The page has no <a href> link to another "
                                  "page of the sequence.");
    EXPECT_EQ(findings[0].source, EvidenceSource::renderedHTML);
    // Built from the phrase list in use, so the expected reference item follows when a phrase is
    // added or removed.
    std::vector<std::string> phrases(LoadMoreControl::phrases.begin(),
                                     LoadMoreControl::phrases.end());
    // A control without a source is written with an explicit null in control_source, so the field
    // is present in both records. The phrase of "More" reads "load more" because the builder sets
    // it.
    EXPECT_EQ(
        itemsText(findings[0].evidence->items),
        itemsText({
            EvidenceItem::make(
                "controls", "Controls without a crawlable URL", EvidenceRole::observed,
                EvidenceOrigin::renderedHTML,
                EvidenceValue::records({{{"element", EvidenceScalar::text("button")},
                                         {"text", EvidenceScalar::text("Load more")},
                                         {"phrase", EvidenceScalar::text("load more")},
                                         {"control_source", EvidenceScalar::text("both")}},
                                        {{"element", EvidenceScalar::text("button")},
                                         {"text", EvidenceScalar::text("More")},
                                         {"phrase", EvidenceScalar::text("load more")},
                                         {"control_source", EvidenceScalar::null()}}})),
            EvidenceItem::make("control_count", "Number of controls", EvidenceRole::measured,
                               EvidenceOrigin::renderedHTML, EvidenceValue::integer(2),
                               EvidenceUnit::items),
            EvidenceItem::make("pagination_phrases",
                               "Phrases a control's text is matched with (Vantorel heuristic)",
                               EvidenceRole::reference, EvidenceOrigin::configuration,
                               EvidenceValue::textList(phrases)),
        }));
}

// The default alt text keeps the empty-alt check silent; pass "" to set it off. The markup is a
// required argument because an image without it is passed over by the image checks.
PageSnapshot::Image image(std::string src, ImageMarkup markup,
                          std::optional<std::string> alt = std::string("An image")) {
    return PageSnapshot::Image{.src = std::move(src), .alt = std::move(alt), .markup = markup};
}

// Complete markup: with a src and both sizes it gives no finding unless loading is "lazy" on the
// image picked as the hero.
ImageMarkup sized(std::optional<std::string> loading = std::nullopt) {
    return ImageMarkup{
        .hasSrc = true, .loading = std::move(loading), .width = "640", .height = "480"};
}

// The images of a row are in page order, which decides which one is the hero. The full list of
// details is compared, so a row also proves that the other image checks stayed silent.
TEST(PageAnalyzerHygiene, ImageMarkupFindings) {
    struct Case {
        const char* name;
        std::vector<PageSnapshot::Image> images;
        std::vector<std::string> details;
    };
    // Despite its name this markup has no loading attribute; its URL sits in data-src. The width
    // and height of 1 are there so that the missing-size check does not report the image too.
    ImageMarkup lazy{.placeholderAttribute = "data-src",
                     .placeholderValue = "/a.jpg",
                     .width = "1",
                     .height = "1"};
    ImageMarkup noSize{.hasSrc = true};
    // Inert with neither width nor height, so it would be reported for its size if inert images
    // took part.
    ImageMarkup inert = noSize;
    inert.inert = true;
    // Written with a unit to show that "1px" is read as one pixel. The image is also lazy, so
    // picking it as the hero would name /pixel.gif in the detail.
    ImageMarkup tiny = sized("lazy");
    tiny.width = "1px";
    // An alt of blanks, " \n", counts as empty like "". One missing dimension is enough: width 10
    // without a height is reported, and as that image has a srcset but no src it is listed as "(no
    // src)". Where both images are lazy, the first usable one alone is named. The last row has an
    // empty alt but no markup, and stays silent.
    const std::vector<Case> cases{
        {"sized, eager", {image("/a.jpg", sized())}, {}},
        {"a script-only URL",
         {image("", lazy), image("/b.jpg", sized())},
         {"1 image has its URL only in a data attribute, without src, srcset or loading=lazy: "
          "data-src=\"/a.jpg\"."}},
        {"empty alts",
         {image("/a.jpg", sized(), ""), image("/b.jpg", sized(), " \n"),
          image("/c.jpg", inert, "")},
         {"2 images have alt=\"\" (decorative): /a.jpg, /b.jpg"}},
        {"inert images are no hero and need no size",
         {image("/n.jpg",
                [] {
                    // Lazy and first in the list, so it would be named as the hero if inert images
                    // were candidates.
                    ImageMarkup m = sized("lazy");
                    m.inert = true;
                    return m;
                }()),
          image("/a.jpg", sized())},
         {}},
        {"missing sizes",
         {image("/a.jpg", noSize), image("/b.jpg", ImageMarkup{.hasSrcset = true, .width = "10"})},
         {"2 images lack a width or height attribute: /a.jpg, (no src)"}},
        {"a lazy first image",
         {image("/hero.jpg", sized("lazy")), image("/b.jpg", sized("lazy"))},
         {"The first image, /hero.jpg, has loading=\"lazy\"; it is probably in the first "
          "viewport."}},
        {"a tiny first image is passed over",
         {image("/pixel.gif", tiny), image("/hero.jpg", sized("lazy"))},
         {"The first image, /hero.jpg, has loading=\"lazy\"; it is probably in the first "
          "viewport."}},
        {"a srcset-only hero",
         {image("",
                ImageMarkup{.hasSrcset = true, .loading = "lazy", .width = "9", .height = "9"})},
         {"The first image, (srcset only), has loading=\"lazy\"; it is probably in the first "
          "viewport."}},
        {"loading other than lazy", {image("/hero.jpg", sized("eager"))}, {}},
        {"images without markup take no part",
         {PageSnapshot::Image{.src = "/old.jpg", .alt = ""}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = htmlPage("https://a.example/");
        page.images = c.images;
        const auto findings = PageAnalyzer().checkPageHygiene(page);
        const std::vector<std::string> details = testing::detailsOf(findings);
        EXPECT_EQ(details, c.details);
        EXPECT_TRUE(allMatchEvidenceCatalog(findings));
    }
}

// The detail shortens the list to a few examples, while the evidence keeps the address of each
// image.
TEST(PageAnalyzerHygiene, ImageListsShowTheExamplesAndKeepEveryImage) {
    PageSnapshot page = htmlPage("https://a.example/");
    // Four images are one more than the three that the detail shows by default.
    for (int i = 1; i <= 4; ++i)
        page.images.push_back(image("/" + std::to_string(i) + ".jpg", sized(), ""));
    // Declares the image list cut at the per-page limit, which adds the image_list_capped item, so
    // a reader knows that 4 may be too low a count.
    page.truncated = std::vector{Truncation::images};
    const auto findings = PageAnalyzer().checkPageHygiene(page);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail,
              "4 images have alt=\"\" (decorative): /1.jpg, /2.jpg, /3.jpg, \u2026");
    EXPECT_EQ(
        itemsText(findings[0].evidence->items),
        itemsText({
            EvidenceItem::make("images_with_empty_alt", "Images with empty alt",
                               EvidenceRole::observed, EvidenceOrigin::rawHTML,
                               EvidenceValue::textList({"/1.jpg", "/2.jpg", "/3.jpg", "/4.jpg"})),
            EvidenceItem::make("image_count", "Number of images with empty alt",
                               EvidenceRole::measured, EvidenceOrigin::rawHTML,
                               EvidenceValue::integer(4), EvidenceUnit::items),
            EvidenceItem::make("image_list_capped",
                               "Image list reached the per-page limit (served or rendered HTML)",
                               EvidenceRole::measured, EvidenceOrigin::rawHTML,
                               EvidenceValue::boolean(true)),
        }));

    // maxExamples replaces the default of three. At 0 the finding is still raised with its count
    // of 4, and no address is quoted.
    AnalyzerConfiguration configuration;
    configuration.maxExamples = 0;
    EXPECT_EQ(PageAnalyzer(configuration).checkPageHygiene(page)[0].detail,
              "4 images have alt=\"\" (decorative): , \u2026");
}

// Shows how absent, empty and present attributes are told apart in the records.
TEST(PageAnalyzerHygiene, ImageRecordsShowWhatTheMarkupHolds) {
    PageSnapshot page = htmlPage("https://a.example/");
    // The first image has a placeholder attribute without a value and neither width nor height, so
    // it lands in both findings. The second has a width that is present but empty, which counts as
    // missing.
    page.images = {image("", ImageMarkup{.placeholderAttribute = "data-srcset", .loading = "auto"}),
                   image("/x.jpg", ImageMarkup{.hasSrc = true, .width = "", .height = "20"})};
    const auto findings = PageAnalyzer().checkPageHygiene(page);
    ASSERT_EQ(codesOf(findings),
              (std::vector<std::string>{"image_lazy_placeholder", "image_dimensions_missing"}));
    // The unset placeholder value is quoted as an empty string, so the attribute name still tells
    // the reader where to look. A loading value of auto does not exempt the image as lazy would.
    EXPECT_EQ(findings[0].detail,
              "1 image has its URL only in a data attribute, without src, srcset or loading=lazy: "
              "data-srcset=\"\".");
    EXPECT_EQ(
        evidenceItem(findings[0], "images").value,
        EvidenceValue::records({{{"placeholder_attribute", EvidenceScalar::text("data-srcset")},
                                 {"placeholder_value", EvidenceScalar::text("")},
                                 {"loading", EvidenceScalar::text("auto")}}}));
    // An absent attribute becomes null and an empty one an empty text: the width is null for the
    // first image and "" for /x.jpg. Both images appear, in page order.
    EXPECT_EQ(evidenceItem(findings[1], "images").value,
              EvidenceValue::records({{{"src", EvidenceScalar::text("")},
                                       {"width", EvidenceScalar::null()},
                                       {"height", EvidenceScalar::null()}},
                                      {{"src", EvidenceScalar::text("/x.jpg")},
                                       {"width", EvidenceScalar::text("")},
                                       {"height", EvidenceScalar::text("20")}}}));
}

TEST(PageAnalyzerHygiene, HeroEvidenceNamesItsPositionAndTheRule) {
    PageSnapshot page = rendered(htmlPage("https://a.example/"));
    // Inert images are neither candidates nor counted in the position.
    ImageMarkup inert = sized();
    inert.inert = true;
    ImageMarkup tiny = sized();
    // A height of 2 is enough to be passed over although the width is still 640; one tiny
    // dimension suffices.
    tiny.height = "2";
    page.images = {image("/noscript.jpg", inert), image("/pixel.gif", tiny),
                   image("/hero.jpg", sized("lazy"))};
    const auto findings = PageAnalyzer().checkPageHygiene(page);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].source, EvidenceSource::renderedHTML);
    // The position is 2, not 3: /noscript.jpg is inert and not counted, /pixel.gif is skipped as
    // hero but holds position 1, and /hero.jpg follows. The rule text repeats the limits used, so
    // a change to the pixel limit has to reach this string too.
    EXPECT_EQ(
        itemsText(findings[0].evidence->items),
        itemsText({
            EvidenceItem::make("image_src", "First image", EvidenceRole::observed,
                               EvidenceOrigin::renderedHTML, EvidenceValue::text("/hero.jpg")),
            EvidenceItem::make("loading", "loading attribute", EvidenceRole::observed,
                               EvidenceOrigin::renderedHTML, EvidenceValue::text("lazy")),
            EvidenceItem::make("image_position",
                               "Position among the page's images (outside <noscript>/<template>)",
                               EvidenceRole::measured, EvidenceOrigin::renderedHTML,
                               EvidenceValue::integer(2)),
            EvidenceItem::make(
                "hero_rule", "How the main image is picked (Vantorel heuristic)",
                EvidenceRole::reference, EvidenceOrigin::configuration,
                EvidenceValue::text("vantorel-hero-image-1: the first <img> outside <noscript> "
                                    "and <template> with a src or srcset, ignoring images with "
                                    "a width or height of 1 or 2 pixels")),
        }));
}

// Builds one page that breaks each rule of the family, so that the order of the findings can be
// fixed in one place.
TEST(PageAnalyzerHygiene, TheFamilyRunsInItsOrder) {
    PageSnapshot page = pageWithViewport("width=800, user-scalable=no");
    page.title = "Untitled";
    // The rel=next link is reported but does not suppress the load-more finding; with page.links
    // empty, both codes appear.
    page.pageHygiene = PageHygieneFacts{
        .relPagination = {{"next", "https://a.example/2", RelPaginationLink::Place::linkElement}},
        .loadMoreControls = {control("Load more")}};
    // The first image has its URL in data-src alone and no sizes, which gives the placeholder and
    // missing-size findings. Having neither src nor srcset it cannot be the hero, so the lazy
    // second image is picked. Both have an empty alt, reported once.
    page.images = {image("", ImageMarkup{.placeholderAttribute = "data-src"}, ""),
                   image("/b.jpg", sized("lazy"), "")};
    // The order runs from viewport, title and pagination to images, nine codes in all. A new check
    // has to be given its place in this list, provided this page sets it off.
    EXPECT_EQ(codesOf(PageAnalyzer().checkPageHygiene(page)),
              (std::vector<std::string>{"viewport_not_device_width", "viewport_zoom_disabled",
                                        "title_boilerplate", "pagination_rel_next_prev",
                                        "pagination_without_crawlable_url",
                                        "image_lazy_placeholder", "image_alt_empty",
                                        "image_dimensions_missing", "image_hero_lazy"}));
    EXPECT_TRUE(allMatchEvidenceCatalog(PageAnalyzer().checkPageHygiene(page)));
}

} // namespace
} // namespace vantorel
