/*
 * Tests the findings that PageAnalyzer draws from a page's headings, images, hreflang alternates
 * and JSON-LD blocks. Each test builds a PageSnapshot in memory, runs one check method on it and
 * compares the codes, subjects, detail text or evidence items with written-out expectations.
 * Tables of cases cover the rules by which a finding is raised, and separate tests spell out
 * complete evidence lists. Where the evidence origin is compared, pages passed through rendered()
 * must give renderedHTML and plain htmlPage() pages rawHTML.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/VantorelAnalysis/Page/PageCheckTesting.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::allMatchEvidenceCatalog;
using testing::codesOf;
using testing::evidenceItem;
using testing::evidenceKeys;
using testing::findingsOf;
using testing::htmlPage;
using testing::itemsText;
using testing::rendered;

// Builds a page whose headings have the given levels in document order. The number in each text is
// the heading's position, not its level: {1, 3} gives "Heading 1" at level 1 and "Heading 2" at
// level 3.
PageSnapshot pageWithHeadings(const std::vector<std::int64_t>& levels) {
    PageSnapshot page = htmlPage("https://a.example/");
    for (std::size_t i = 0; i < levels.size(); ++i)
        page.headings.push_back({levels[i], "Heading " + std::to_string(i + 1)});
    return page;
}

TEST(PageAnalyzerMarkup, HeadingFindingsFollowTheLevels) {
    // codes and subjects run in parallel, one entry per expected finding and in the order
    // reported. The h1 findings concern the whole page and have an empty subject, while a skip
    // names its two levels, as in "h2>h4".
    struct Case {
        std::vector<std::int64_t> levels;
        std::vector<std::string> codes;
        std::vector<std::string> subjects;
    };
    // A skip is a step down of more than one level from the heading directly before, so {1, 4, 2}
    // reports h1>h4 but not the way back up from h4 to h2. The same pair of levels is reported
    // once: {1, 2, 4, 2, 4} holds h2>h4 twice but gives one finding. The first heading has nothing
    // before it, so {3, 4} reports the missing h1 and no skip. The h1 need not come first, as {2,
    // 1, 3} shows.
    const std::vector<Case> cases{
        {{1, 2, 3}, {}, {}},
        {{}, {"h1_missing"}, {""}},
        {{3, 4}, {"h1_missing"}, {""}},
        {{1, 1, 2}, {"h1_multiple"}, {""}},
        {{1, 2, 4, 2, 4}, {"heading_level_skipped"}, {"h2>h4"}},
        {{1, 3, 2, 4}, {"heading_level_skipped", "heading_level_skipped"}, {"h1>h3", "h2>h4"}},
        {{1, 4, 2}, {"heading_level_skipped"}, {"h1>h4"}},
        {{2, 1, 3}, {"heading_level_skipped"}, {"h1>h3"}},
    };
    for (const auto& c : cases) {
        // The rows share the expectations below, so a failure needs the levels in its message to
        // tell which row it came from.
        SCOPED_TRACE(::testing::PrintToString(c.levels));
        const auto findings = PageAnalyzer().checkHeadings(pageWithHeadings(c.levels));
        EXPECT_EQ(codesOf(findings), c.codes);
        const std::vector<std::string> subjects = testing::subjectsOf(findings);
        EXPECT_EQ(subjects, c.subjects);
        EXPECT_TRUE(allMatchEvidenceCatalog(findings));
    }
}

// The h2 between the two h1s must appear neither in the list of texts nor in the count of 2. Going
// from h1 to h2 and back is no skip, so this page gives one finding in all.
TEST(PageAnalyzerMarkup, MultipleH1sListTheirTexts) {
    PageSnapshot page = rendered(htmlPage("https://a.example/"));
    page.headings = {{1, "One"}, {2, "Sub"}, {1, "Two"}};
    const auto findings = PageAnalyzer().checkHeadings(page);
    // ASSERT rather than EXPECT, because the lines below index the first finding and would read
    // past the end of an empty vector.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail, "2 <h1> headings.");
    EXPECT_EQ(itemsText(findings[0].evidence->items),
              itemsText({
                  EvidenceItem::make("h1_texts", "<h1> headings", EvidenceRole::observed,
                                     EvidenceOrigin::renderedHTML,
                                     EvidenceValue::textList({"One", "Two"})),
                  EvidenceItem::make("h1_count", "Number of <h1> headings", EvidenceRole::measured,
                                     EvidenceOrigin::renderedHTML, EvidenceValue::integer(2),
                                     EvidenceUnit::items),
              }));
}

// The step from h2 to h4 occurs twice. The finding takes its texts from the first occurrence,
// "First section" and the long heading, and the second one only raises the occurrences item to 2,
// so "Later" appears nowhere.
TEST(PageAnalyzerMarkup, ALevelSkipKeepsItsFirstOccurrenceAndCountsTheRest) {
    PageSnapshot page = htmlPage("https://a.example/");
    // Long enough to be shortened in the detail, which shows 59 characters and an ellipsis, 60 in
    // total. The evidence further down must still hold the full 70 characters.
    const std::string longText(70, 'x');
    page.headings = {{1, "Top"}, {2, "First section"}, {4, longText}, {2, "Second"}, {4, "Later"}};
    const auto findings = PageAnalyzer().checkHeadings(page);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail,
              "<h2> is followed by <h4> (\"" + std::string(59, 'x') + "\u2026\").");
    EXPECT_EQ(
        itemsText(findings[0].evidence->items),
        itemsText({
            EvidenceItem::make("previous_heading_level", "Previous heading level",
                               EvidenceRole::observed, EvidenceOrigin::rawHTML,
                               EvidenceValue::integer(2)),
            EvidenceItem::make("previous_heading_text", "Previous heading", EvidenceRole::observed,
                               EvidenceOrigin::rawHTML, EvidenceValue::text("First section")),
            EvidenceItem::make("heading_level", "Heading level", EvidenceRole::observed,
                               EvidenceOrigin::rawHTML, EvidenceValue::integer(4)),
            EvidenceItem::make("heading_text", "Heading", EvidenceRole::observed,
                               EvidenceOrigin::rawHTML, EvidenceValue::text(longText)),
            EvidenceItem::make("occurrences", "Times this skip occurs (in the headings read)",
                               EvidenceRole::measured, EvidenceOrigin::rawHTML,
                               EvidenceValue::integer(2), EvidenceUnit::items),
        }));
}

// Builds a page with two kinds of image. An empty alt is a value and must not be reported, while
// an alt that is left unset counts as missing. The images with an empty alt come first, so a check
// that confused the two would show /decor0.png among its examples.
PageSnapshot pageWithImages(std::size_t withoutAlt, std::size_t withEmptyAlt = 0) {
    PageSnapshot page = htmlPage("https://a.example/");
    for (std::size_t i = 0; i < withEmptyAlt; ++i)
        page.images.push_back({.src = "/decor" + std::to_string(i) + ".png", .alt = ""});
    // Counts from 1, unlike the loop above, so the names run from /i1.png and the last number
    // equals the count of images without alt.
    for (std::size_t i = 1; i <= withoutAlt; ++i)
        page.images.push_back({.src = "/i" + std::to_string(i) + ".png"});
    return page;
}

// maxExamples limits the sources named in the detail, not the count in front of them. The ellipsis
// appears when some are left out: 3 of 3 images are listed without it, 4 images with a limit of 3
// end in one. A limit of 0 names no source, and -1 gives the same text as 0. A detail of nullopt
// means that no finding is expected.
TEST(PageAnalyzerMarkup, ImagesWithoutAltAreListedUpToTheExampleCount) {
    struct Case {
        std::size_t images;
        std::int64_t maxExamples;
        std::optional<std::string> detail;
    };
    const std::vector<Case> cases{
        {0, 3, std::nullopt},
        {1, 3, "1 image has no alt attribute: /i1.png"},
        {3, 3, "3 images have no alt attribute: /i1.png, /i2.png, /i3.png"},
        {4, 3, "4 images have no alt attribute: /i1.png, /i2.png, /i3.png, \u2026"},
        {2, 0, "2 images have no alt attribute: , \u2026"},
        {2, -1, "2 images have no alt attribute: , \u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.images) + " images, " + std::to_string(c.maxExamples) +
                     " examples");
        AnalyzerConfiguration configuration;
        configuration.maxExamples = c.maxExamples;
        // Each page also gets two images with an empty alt. They must not change the counts, and
        // in the row with 0 images without alt they alone must not raise a finding.
        testing::expectSingleFinding(
            PageAnalyzer(configuration).checkImageAlt(pageWithImages(c.images, 2)),
            IssueCode::imageAltMissing, c.detail);
    }
}

// The evidence lists each of the four sources in page order, followed by their number, so the full
// list is available even where the detail names only a few examples.
TEST(PageAnalyzerMarkup, ImageAltEvidenceHasEverySourceAndTheCapMark) {
    PageSnapshot page = pageWithImages(4);
    // Marks the image list as cut off while the page was read. This adds the image_list_capped
    // item at the end, and the count of 4 then covers just the images that were read.
    page.truncated = std::vector{Truncation::images};
    const auto findings = PageAnalyzer().checkImageAlt(page);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(
        itemsText(findings[0].evidence->items),
        itemsText({
            EvidenceItem::make(
                "images_without_alt", "Images without alt", EvidenceRole::observed,
                EvidenceOrigin::rawHTML,
                EvidenceValue::textList({"/i1.png", "/i2.png", "/i3.png", "/i4.png"})),
            EvidenceItem::make("images_without_alt_count", "Number of images without alt",
                               EvidenceRole::measured, EvidenceOrigin::rawHTML,
                               EvidenceValue::integer(4), EvidenceUnit::items),
            EvidenceItem::make("image_list_capped",
                               "Image list reached the per-page limit (served or rendered HTML)",
                               EvidenceRole::measured, EvidenceOrigin::rawHTML,
                               EvidenceValue::boolean(true)),
        }));
}

PageSnapshot pageWithAlternates(std::vector<HreflangAlternate> alternates) {
    PageSnapshot page = htmlPage("https://a.example/en/");
    page.hreflang = std::move(alternates);
    return page;
}

// "en_GB" has an underscore where a hreflang value needs a hyphen. The values "en" and "x-default"
// beside it are well formed. The finding must appear whether or not hreflangCluster is on, but
// with the setting on its evidence has two more items, the href as written and the kind of
// problem.
TEST(PageAnalyzerMarkup, MalformedHreflangValuesAreInvalid) {
    const PageSnapshot page = pageWithAlternates({
        {.lang = "en", .href = "https://a.example/en/"},
        {.lang = "en_GB", .href = "https://a.example/gb/", .writtenHref = "/gb/"},
        {.lang = "x-default", .href = "https://a.example/"},
    });
    struct Case {
        bool hreflangCluster;
        std::vector<std::string> keys;
    };
    for (const Case& c : {Case{true, {"hreflang_value", "href", "href_as_written", "problem"}},
                          Case{false, {"hreflang_value", "href"}}}) {
        SCOPED_TRACE(c.hreflangCluster ? "value checks on" : "value checks off");
        AnalyzerConfiguration configuration;
        configuration.hreflangCluster = c.hreflangCluster;
        // The value checks that may follow leave malformed values to this one.
        const auto all = PageAnalyzer(configuration).checkHreflang(page);
        std::vector<Finding> findings;
        // Keeps the findings about the malformed value and drops what other checks say about the
        // page. Exactly one must remain, which shows that the value isn't reported twice when the
        // value checks run as well.
        std::copy_if(all.begin(), all.end(), std::back_inserter(findings),
                     [](const Finding& f) { return f.subject == "en_GB"; });
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].code, IssueCode::hreflangInvalid);
        EXPECT_EQ(findings[0].detail, "\"en_GB\" is not a valid hreflang value.");
        EXPECT_EQ(evidenceKeys(findings[0]), c.keys);
        EXPECT_TRUE(allMatchEvidenceCatalog(findings));
    }
    // Relies on two things: the invalid value is the first finding, and the default configuration
    // has hreflangCluster on, without which the evidence has no "problem" item.
    const auto problem = evidenceItem(PageAnalyzer().checkHreflang(page)[0], "problem");
    EXPECT_EQ(problem.value, EvidenceValue::textList({"syntax"}));
}

TEST(PageAnalyzerMarkup, AlternatesThatNeverNameThePageMissTheSelfReference) {
    struct Case {
        const char* name;
        std::string url;
        std::string finalURL;
        std::vector<std::string> hrefs;
        bool reported;
    };
    const std::vector<Case> cases{
        {"other languages only",
         "https://a.example/en/",
         "https://a.example/en/",
         {"https://a.example/de/", "https://a.example/fr/"},
         true},
        {"the final URL",
         "https://a.example/old",
         "https://a.example/en/",
         {"https://a.example/de/", "https://a.example/en/"},
         false},
        {"the requested URL",
         "https://a.example/old",
         "https://a.example/en/",
         {"https://a.example/old"},
         false},
        {"relative, resolved first",
         "https://a.example/en/",
         "https://a.example/en/",
         {"/de/", "/en/"},
         false},
        {"a final URL that does not parse",
         "https://a.example/en/",
         "not a url",
         {"https://a.example/en/"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = htmlPage(c.url);
        page.finalURL = c.finalURL;
        // The language is the same for each alternate, so the outcome of a row depends on the URLs
        // alone.
        for (const auto& href : c.hrefs)
            page.hreflang.push_back({.lang = "de", .href = href});
        // Other hreflang findings may be raised for these pages, so the result is filtered by code
        // before it is counted.
        EXPECT_EQ(
            findingsOf(PageAnalyzer().checkHreflang(page), IssueCode::hreflangMissingSelfReference)
                .size(),
            c.reported ? 1u : 0u);
    }
}

// The requested and the final URL differ here, and page_urls must list both, the requested one
// first, because an alternate naming either would have prevented the finding.
TEST(PageAnalyzerMarkup, MissingSelfReferenceListsTheAlternatesAndThePageURLs) {
    PageSnapshot page = rendered(htmlPage("https://a.example/old"));
    page.finalURL = "https://a.example/en/";
    page.hreflang = {{.lang = "de", .href = "https://a.example/de/"}};
    const auto findings =
        findingsOf(PageAnalyzer().checkHreflang(page), IssueCode::hreflangMissingSelfReference);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail, "1 hreflang alternates, none point to this page.");
    EXPECT_EQ(
        itemsText(findings[0].evidence->items),
        itemsText({
            EvidenceItem::make("hreflang_alternates", "hreflang alternates", EvidenceRole::observed,
                               EvidenceOrigin::renderedHTML,
                               EvidenceValue::records(
                                   {{{"hreflang", EvidenceScalar::text("de")},
                                     {"href", EvidenceScalar::text("https://a.example/de/")}}})),
            EvidenceItem::make(
                "page_urls", "This page's URLs", EvidenceRole::reference, EvidenceOrigin::url,
                EvidenceValue::urlList({"https://a.example/old", "https://a.example/en/"})),
        }));
    // A page without alternates has nothing to be consistent with, so neither the self-reference
    // nor the x-default is reported as missing.
    EXPECT_TRUE(PageAnalyzer().checkHreflang(htmlPage("https://a.example/")).empty());
}

TEST(PageAnalyzerMarkup, TheHreflangValueChecksFollowWhileTheyAreOn) {
    // No x-default: the value checks report it, after the page's own findings.
    const PageSnapshot page =
        pageWithAlternates({{.lang = "en_GB", .href = "https://a.example/gb/"},
                            {.lang = "de", .href = "https://a.example/de/"}});
    // The value checks may add further findings in between, so the test fixes the first two
    // positions and the last one and asks for at least three.
    const auto on = codesOf(PageAnalyzer().checkHreflang(page));
    ASSERT_GE(on.size(), 3u);
    EXPECT_EQ(on[0], "hreflang_invalid");
    EXPECT_EQ(on[1], "hreflang_missing_self_reference");
    EXPECT_EQ(on.back(), "hreflang_x_default_missing");

    // With the value checks off, the comparison is exact: the two findings of the page itself
    // remain, in the same order as before.
    AnalyzerConfiguration configuration;
    configuration.hreflangCluster = false;
    EXPECT_EQ(codesOf(PageAnalyzer(configuration).checkHreflang(page)),
              (std::vector<std::string>{"hreflang_invalid", "hreflang_missing_self_reference"}));
}

TEST(PageAnalyzerMarkup, JSONLDBlocksAreParsedAndCheckedForContextAndType) {
    struct Case {
        const char* block;
        std::optional<IssueCode> code;
        std::vector<std::string> missing;
    };
    // A plain object needs @context and @type. Entries of a @graph array are checked for @type
    // alone, with @context expected once beside the array. A @graph that is an object doesn't
    // count as such a list, so the outer @type is still missing. Elements of a top-level array
    // each need both keys. Missing keys are given as paths with indexes from 0, in document order:
    // in [[{...}], 3, []] the object is [0][0], the number [1] and the empty array [2].
    const std::vector<Case> cases{
        {R"({"@context":"https://schema.org","@type":"Thing"})", std::nullopt, {}},
        {R"({"@context":"https://schema.org","@type":"Thing",})",
         IssueCode::structuredDataInvalidJSON,
         {}},
        {"null", IssueCode::structuredDataIncomplete, {"(not an object)"}},
        {"[]", IssueCode::structuredDataIncomplete, {"(empty array)"}},
        {R"({"@type":"Thing"})", IssueCode::structuredDataIncomplete, {"@context"}},
        {R"({"@context":"x","@graph":[{"@type":"A"},{"name":"b"}]})",
         IssueCode::structuredDataIncomplete,
         {"@graph[1].@type"}},
        {R"({"@context":"x","@graph":[]})",
         IssueCode::structuredDataIncomplete,
         {"@graph (empty)"}},
        {R"({"@context":"x","@graph":{"@type":"A"}})",
         IssueCode::structuredDataIncomplete,
         {"@type"}},
        {R"([{"@context":"x","@type":"A"},{"@type":"B"}])",
         IssueCode::structuredDataIncomplete,
         {"[1].@context"}},
        {R"([[{"@context":"x"}], 3, []])",
         IssueCode::structuredDataIncomplete,
         {"[0][0].@type", "[1] (not an object)", "[2] (empty array)"}},
        {R"({"@graph":[1]})", IssueCode::structuredDataIncomplete, {"@context", "@graph[0].@type"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        PageSnapshot page = htmlPage("https://a.example/");
        page.jsonLD = {c.block};
        const auto findings = PageAnalyzer().checkJSONLD(page);
        // A row without a code is a complete block and must give no finding. The continue keeps
        // the lines below from reading an empty optional and an empty vector.
        if (!c.code) {
            EXPECT_TRUE(findings.empty());
            continue;
        }
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].code, *c.code);
        EXPECT_EQ(findings[0].subject, "jsonld#1");
        EXPECT_TRUE(allMatchEvidenceCatalog(findings));
        // The detail is the same sentence for each incomplete block, so the missing_keys item is
        // what tells the rows apart.
        if (*c.code == IssueCode::structuredDataIncomplete) {
            EXPECT_EQ(findings[0].detail, "JSON-LD block 1 lacks @context or @type.");
            EXPECT_EQ(evidenceItem(findings[0], "missing_keys").value,
                      EvidenceValue::textList(c.missing));
        } else {
            EXPECT_EQ(findings[0].detail, "JSON-LD block 1 does not parse as JSON.");
        }
    }
}

// Blocks are numbered from 1 by their place on the page, and the complete first block keeps its
// number although it gives no finding. The findings are therefore about jsonld#2 and jsonld#3.
TEST(PageAnalyzerMarkup, JSONLDEvidenceCarriesTheBlockAndWhatIsWrong) {
    PageSnapshot page = rendered(htmlPage("https://a.example/"));
    page.jsonLD = {R"({"@context":"x","@type":"A"})", "{\"a\":", R"({"@type":"A"})"};
    const auto findings = PageAnalyzer().checkJSONLD(page);
    ASSERT_EQ(codesOf(findings), (std::vector<std::string>{"structured_data_invalid_json",
                                                           "structured_data_incomplete"}));
    EXPECT_EQ(findings[0].subject, "jsonld#2");
    EXPECT_EQ(evidenceItem(findings[0], "json_ld_block").value, EvidenceValue::text("{\"a\":"));
    const EvidenceItem error = evidenceItem(findings[0], "parse_error");
    EXPECT_EQ(error.label, "JSON parser error");
    EXPECT_EQ(error.role, EvidenceRole::measured);
    EXPECT_EQ(error.origin, EvidenceOrigin::renderedHTML);
    // The block {"a": is five characters long, so the input ends where a sixth was expected, and
    // the parser reports column 6.
    EXPECT_EQ(error.value, EvidenceValue::text("unexpected end of input at line 1, column 6"));
    EXPECT_EQ(findings[1].subject, "jsonld#3");
    EXPECT_EQ(
        itemsText(findings[1].evidence->items),
        itemsText({
            EvidenceItem::make("json_ld_block", "JSON-LD block", EvidenceRole::observed,
                               EvidenceOrigin::renderedHTML,
                               EvidenceValue::text(R"({"@type":"A"})")),
            EvidenceItem::make("missing_keys", "Missing", EvidenceRole::measured,
                               EvidenceOrigin::renderedHTML, EvidenceValue::textList({"@context"})),
        }));
}

TEST(PageAnalyzerMarkup, DeeplyNestedJSONLDDoesNotParseAndAWideOneIsWalkedWithoutRecursion) {
    PageSnapshot page = htmlPage("https://a.example/");
    // The first block is nested 100000 deep and must come back as a parse failure instead of
    // exhausting the stack. The second is 400 deep and must still parse, so the parser's depth
    // limit has to lie between the two.
    page.jsonLD = {std::string(100000, '[') + std::string(100000, ']'),
                   std::string(400, '[') + std::string(400, ']')};
    const auto findings = PageAnalyzer().checkJSONLD(page);
    ASSERT_EQ(codesOf(findings), (std::vector<std::string>{"structured_data_invalid_json",
                                                           "structured_data_incomplete"}));
    std::string path;
    // The outermost of the 400 arrays is the root and has no index in the path, so the empty
    // innermost one is reached through 399 steps of [0].
    for (int i = 0; i < 399; ++i)
        path += "[0]";
    EXPECT_EQ(evidenceItem(findings[1], "missing_keys").value,
              EvidenceValue::textList({path + " (empty array)"}));
}

} // namespace
} // namespace vantorel
