/*
 * Exercises how PageAnalyzer judges a page's title, meta description, Open Graph properties and
 * word count, using hand-built page snapshots. Two helpers supply baseline pages; a test changes a
 * few fields, runs one check and compares the codes, detail text or evidence that come back. The
 * title and description check returns a list that may hold several findings, so its baseline keeps
 * the other fields in order, while the thin content check returns at most one. Expected texts
 * spell out the default limits, and the tests that switch a limit off pass their own
 * configuration.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/VantorelAnalysis/Page/PageCheckTesting.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::allMatchEvidenceCatalog;
using testing::codesOf;
using testing::describe;
using testing::evidenceItem;
using testing::expectSingleFinding;
using testing::findingsOf;
using testing::htmlPage;
using testing::itemsText;
using testing::rendered;

// A page whose description and Open Graph are in order, so that only the
// title is judged.
PageSnapshot pageWithTitle(std::optional<std::string> title) {
    PageSnapshot page = htmlPage("https://a.example/");
    page.title = std::move(title);
    // 80 characters sits between the description limits of 50 and 160, so this field adds no
    // finding of its own.
    page.metaDescription = std::string(80, 'd');
    // These are the three properties the social metadata check asks for. Dropping or blanking one
    // would add a second finding and break the tests that expect a single one.
    page.openGraph = {{"og:title", "T"}, {"og:description", "D"}, {"og:image", "/i.png"}};
    return page;
}

// Runs of whitespace are collapsed and the ends trimmed before the title is counted, and both
// limits are inclusive: 10 and 60 characters pass, 9 and 61 are reported.
TEST(PageAnalyzerContent, TitleIsJudgedCollapsedAgainstBothBounds) {
    struct Case {
        const char* name;
        // An absent value means the page has no title element, which is kept apart from an element
        // holding only blanks. Both give the same code but a different detail.
        std::optional<std::string> title;
        IssueCode code; // the code a row with a detail expects; the others expect nothing
        std::optional<std::string> detail;
    };
    // Rows come in pairs around each limit, so moving a limit by one fails a row. The row with
    // inner runs has 66 characters as written: 10 in the first part plus 56. Collapsed, the first
    // part becomes "a b " with 4 characters, giving 60, which passes; counted uncollapsed it would
    // be reported as too long.
    const std::vector<Case> cases{
        {"no element", std::nullopt, IssueCode::titleMissing, "No <title> element."},
        {"only blanks", std::string(" \n\t "), IssueCode::titleMissing,
         "The <title> element is empty."},
        {"61 characters", std::string(61, 't'), IssueCode::titleTooLong,
         "61 characters (recommended \u2264 60)."},
        {"60 characters", std::string(60, 't'), IssueCode::titleTooLong, std::nullopt},
        // 60 characters once the runs are collapsed.
        {"inner runs collapse", "  a    b  " + std::string(56, 'c'), IssueCode::titleTooLong,
         std::nullopt},
        {"9 characters", std::string(9, 't'), IssueCode::titleShort,
         "9 characters (Vantorel minimum 10, a heuristic: Google sets no minimum title length)."},
        {"1 character", std::string("t"), IssueCode::titleShort,
         "1 character (Vantorel minimum 10, a heuristic: Google sets no minimum title length)."},
        {"10 characters", std::string(10, 't'), IssueCode::titleShort, std::nullopt},
    };
    const PageAnalyzer analyzer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For a row without a detail the code names the finding that would appear if the limit
        // were off by one. Rows with a detail go on to check the subject, which is empty for title
        // findings.
        if (const auto finding = expectSingleFinding(
                analyzer.checkTitleAndDescription(pageWithTitle(c.title)), c.code, c.detail)) {
            EXPECT_EQ(finding->subject, "");
        }
    }
}

TEST(PageAnalyzerContent, LengthEvidenceNamesTheValueItsLengthAndTheBound) {
    // The title collapses to "Of été", which is 6 characters but 8 bytes in UTF-8. The expected
    // length of 6 therefore shows that characters are counted, not bytes. Marking the page as
    // rendered is what moves the evidence origin from the raw to the rendered HTML.
    PageSnapshot page = rendered(pageWithTitle(" Of \n \u00e9t\u00e9 "));
    page.metaDescription = std::string(161, 'd');
    const auto findings = PageAnalyzer().checkTitleAndDescription(page);
    // Stops the test on a mismatch, because the lines below index both findings. It also fixes the
    // order, title before description.
    ASSERT_EQ(codesOf(findings),
              (std::vector<std::string>{"title_short", "meta_description_too_long"}));
    // The evidence carries the collapsed title, the text that was measured, and not the title as
    // written. Item order matters too: value, then length, then the limit it was held against.
    EXPECT_EQ(itemsText(findings[0].evidence->items),
              itemsText({
                  EvidenceItem::make("title", "Page title", EvidenceRole::observed,
                                     EvidenceOrigin::renderedHTML,
                                     EvidenceValue::text("Of \u00e9t\u00e9")),
                  EvidenceItem::make("title_length", "Title length", EvidenceRole::measured,
                                     EvidenceOrigin::renderedHTML, EvidenceValue::integer(6),
                                     EvidenceUnit::characters),
                  EvidenceItem::make("min_title_length", "Vantorel minimum (heuristic)",
                                     EvidenceRole::threshold, EvidenceOrigin::configuration,
                                     EvidenceValue::integer(10), EvidenceUnit::characters),
              }));
    EXPECT_EQ(findings[1].detail, "161 characters (recommended \u2264 160).");
    // The description is 161 characters, one over the limit, and appears in the evidence in full,
    // without being shortened.
    EXPECT_EQ(itemsText(findings[1].evidence->items),
              itemsText({
                  EvidenceItem::make("meta_description", "Meta description", EvidenceRole::observed,
                                     EvidenceOrigin::renderedHTML,
                                     EvidenceValue::text(std::string(161, 'd'))),
                  EvidenceItem::make("meta_description_length", "Description length",
                                     EvidenceRole::measured, EvidenceOrigin::renderedHTML,
                                     EvidenceValue::integer(161), EvidenceUnit::characters),
                  EvidenceItem::make("max_meta_description_length", "Recommended maximum",
                                     EvidenceRole::threshold, EvidenceOrigin::configuration,
                                     EvidenceValue::integer(160), EvidenceUnit::characters),
              }));
    EXPECT_TRUE(allMatchEvidenceCatalog(findings));
}

// Every row also lacks a title, so a title finding always comes first and the description finding,
// if there is one, sits at index 1. This shows that a missing title does not stop the description
// from being judged.
TEST(PageAnalyzerContent, DescriptionFindingsFollowTheTitleFinding) {
    struct Case {
        const char* name;
        std::optional<std::string> description;
        std::optional<std::string> detail;
    };
    const std::vector<Case> cases{
        {"none", std::nullopt, "No meta description."},
        {"blank", std::string("  "), "The meta description is empty."},
        {"short", std::string(49, 'd'),
         "49 characters (Vantorel minimum 50, a heuristic: Google sets no minimum meta "
         "description length)."},
        {"fine", std::string(50, 'd'), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = pageWithTitle(std::nullopt);
        page.metaDescription = c.description;
        const auto findings = PageAnalyzer().checkTitleAndDescription(page);
        // Two findings when the row expects a description problem, otherwise just the title one.
        // It has to be an assertion that stops the test, since the elements are indexed next.
        ASSERT_EQ(findings.size(), c.detail ? 2u : 1u);
        EXPECT_EQ(findings[0].code, IssueCode::titleMissing);
        if (c.detail) {
            EXPECT_EQ(findings[1].detail, *c.detail);
        }
    }
}

// One character is below both default minimums, 10 for the title and 50 for the description, so
// with the defaults this page would give two findings. An empty result shows that zero disables
// both checks.
TEST(PageAnalyzerContent, ZeroMinimumsTurnTheShortChecksOff) {
    AnalyzerConfiguration configuration;
    configuration.contentLength.minTitleLength = 0;
    configuration.contentLength.minDescriptionLength = 0;
    PageSnapshot page = pageWithTitle("t");
    page.metaDescription = "d";
    EXPECT_TRUE(PageAnalyzer(configuration).checkTitleAndDescription(page).empty());
}

// A property counts as missing when it is absent or holds only spaces, tabs or no-break spaces. A
// line break counts as content here, unlike in a title, where a text of blanks and line breaks is
// judged empty. Missing names are listed in the order title, description, image.
TEST(PageAnalyzerContent, SocialMetadataNamesMissingAndBlankProperties) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> openGraph;
        std::optional<std::string> detail;
    };
    const std::vector<Case> cases{
        {"none", {}, "Missing: og:title, og:description, og:image."},
        {"one blank",
         {{"og:title", "T"}, {"og:description", " \u00a0\t "}, {"og:image", "/i"}},
         "Missing: og:description."},
        {"a line break is content",
         {{"og:title", "\n"}, {"og:description", "D"}, {"og:image", "/i"}},
         std::nullopt},
        {"all there",
         {{"og:title", "T"}, {"og:description", "D"}, {"og:image", "/i"}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = pageWithTitle("A title of good length");
        // Replaces the whole map, so the properties set by the helper do not leak into the row.
        // The 22-character title and the 80-character description stay within their limits,
        // leaving social metadata as the one thing to report.
        page.openGraph = c.openGraph;
        expectSingleFinding(PageAnalyzer().checkTitleAndDescription(page),
                            IssueCode::socialMetadataMissing, c.detail);
    }
}

TEST(PageAnalyzerContent, SocialMetadataEvidenceListsWhatIsMissingAndWhatIsThere) {
    PageSnapshot page = pageWithTitle("A title of good length");
    // The empty og:image appears in both evidence lists: it is on the page, yet it counts as
    // missing. og:type is not required but is still listed as present. The records come out in key
    // order, image, title, type, and not in the order written here.
    page.openGraph = {{"og:type", "article"}, {"og:image", ""}, {"og:title", "T"}};
    const auto findings = PageAnalyzer().checkTitleAndDescription(page);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(itemsText(findings[0].evidence->items),
              itemsText({
                  EvidenceItem::make("missing_properties", "Missing or empty",
                                     EvidenceRole::observed, EvidenceOrigin::rawHTML,
                                     EvidenceValue::textList({"og:description", "og:image"})),
                  EvidenceItem::make("present_properties", "Open Graph properties on the page",
                                     EvidenceRole::observed, EvidenceOrigin::rawHTML,
                                     EvidenceValue::records({
                                         {{"property", EvidenceScalar::text("og:image")},
                                          {"content", EvidenceScalar::text("")}},
                                         {{"property", EvidenceScalar::text("og:title")},
                                          {"content", EvidenceScalar::text("T")}},
                                         {{"property", EvidenceScalar::text("og:type")},
                                          {"content", EvidenceScalar::text("article")}},
                                     })),
              }));
}

// Builds a page whose text length follows from its word count at 6 characters a word, so 40 words
// give 240. Tests that need another length, or none, overwrite it afterwards.
PageSnapshot pageWithWords(std::int64_t words) {
    PageSnapshot page = htmlPage("https://a.example/thin");
    page.title = "A thin page";
    page.wordCount = WordCount{.words = words};
    page.textLength = words * 6;
    return page;
}

// The starting page has 49 words, one below the minimum of 50, and is reported as it stands. Each
// other row changes one thing, so a row that expects no finding shows that this one change is
// enough to silence the check.
TEST(PageAnalyzerContent, ThinContentIsJudgedOnlyOnPagesItCanJudge) {
    struct Case {
        const char* name;
        std::function<void(PageSnapshot&)> change;
        bool reported;
    };
    const std::vector<Case> cases{
        {"49 words", [](PageSnapshot&) {}, true},
        {"50 words", [](PageSnapshot& p) { p.wordCount->words = 50; }, false},
        {"no word count", [](PageSnapshot& p) { p.wordCount.reset(); }, false},
        {"body cut at the read limit",
         [](PageSnapshot& p) {
             // A cut body makes the word count incomplete, so the page is not judged. A cut link
             // list alone leaves the count intact, and the page is still reported, as the next row
             // shows.
             p.truncated = std::vector{Truncation::links, Truncation::body};
         },
         false},
        {"other lists cut", [](PageSnapshot& p) { p.truncated = std::vector{Truncation::links}; },
         true},
        {"scripts navigated away",
         [](PageSnapshot& p) { p.renderedURL = "https://a.example/elsewhere"; }, false},
        {"meta refresh redirect",
         [](PageSnapshot& p) {
             p.metaRefresh =
                 MetaRefresh{.target = "https://a.example/next", .content = "0;url=/next"};
         },
         false},
        {"a soft 404", [](PageSnapshot& p) { p.title = "Page not found"; }, false},
        {"404", [](PageSnapshot& p) { p.statusCode = 404; }, false},
        {"not HTML", [](PageSnapshot& p) { p.contentType = "text/plain"; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh page for each row, since the change edits it in place. Some rows write through
        // the word count, which therefore has to be set before the change runs.
        PageSnapshot page = pageWithWords(49);
        c.change(page);
        const auto finding = PageAnalyzer().checkThinContent(page, {});
        EXPECT_EQ(finding.has_value(), c.reported);
        if (finding) {
            EXPECT_TRUE(testing::matchesEvidenceCatalog(*finding));
        }
    }
}

// The single word is itself an ideograph: such characters are already part of the word count and
// are not added to it. The sentence about runs without spaces is left out of the detail when their
// number is zero, though the evidence still lists the zero.
TEST(PageAnalyzerContent, ThinContentOnAServedPage) {
    PageSnapshot page = pageWithWords(1);
    page.wordCount->ideographs = 1;
    // With no text length known, the evidence has no text length item. The full list below would
    // fail if one were added.
    page.textLength.reset();
    const auto finding = PageAnalyzer().checkThinContent(page, {});
    ASSERT_TRUE(finding);
    EXPECT_EQ(finding->detail,
              "1 word of visible text (Vantorel minimum 50, a heuristic: Google has no preferred "
              "word count). 1 Chinese/Japanese characters are counted one word each.");
    EXPECT_EQ(finding->source, EvidenceSource::rawHTML);
    EXPECT_EQ(finding->url, "https://a.example/thin");
    EXPECT_EQ(
        itemsText(finding->evidence->items),
        itemsText({
            EvidenceItem::make("word_count", "Words of visible text", EvidenceRole::measured,
                               EvidenceOrigin::rawHTML, EvidenceValue::integer(1),
                               EvidenceUnit::words),
            EvidenceItem::make("ideographic_characters",
                               "Chinese/Japanese characters counted as words",
                               EvidenceRole::measured, EvidenceOrigin::rawHTML,
                               EvidenceValue::integer(1), EvidenceUnit::characters),
            EvidenceItem::make("unsegmented_runs", "Thai/Lao/Khmer/Myanmar runs counted as words",
                               EvidenceRole::measured, EvidenceOrigin::rawHTML,
                               EvidenceValue::integer(0), EvidenceUnit::items),
            EvidenceItem::make("min_word_count", "Vantorel minimum (heuristic)",
                               EvidenceRole::threshold, EvidenceOrigin::configuration,
                               EvidenceValue::integer(50), EvidenceUnit::words),
            EvidenceItem::make("word_count_algorithm", "How words are counted",
                               EvidenceRole::reference, EvidenceOrigin::configuration,
                               EvidenceValue::text(std::string(WordCount::methodDescription))),
        }));
    EXPECT_TRUE(testing::matchesEvidenceCatalog(*finding));
}

// After rendering, the judgement rests on the rendered count of 40, while the served count of 3 is
// added to the detail and evidence for comparison. The 3 ideographs and 2 runs are explained in
// the text but leave the total at 40.
TEST(PageAnalyzerContent, ThinContentAfterRenderingNamesTheServedCount) {
    PageSnapshot page = rendered(pageWithWords(40));
    page.wordCount->ideographs = 3;
    page.wordCount->unsegmentedRuns = 2;
    // The served copy gets its own count, different from the rendered one, so that a mix-up
    // between the two would show.
    page.raw->wordCount = WordCount{.words = 3};
    const auto finding = PageAnalyzer().checkThinContent(page, {});
    ASSERT_TRUE(finding);
    EXPECT_EQ(finding->detail,
              "40 words of visible text after rendering (Vantorel minimum 50, a heuristic: Google "
              "has no preferred word count). 3 Chinese/Japanese characters are counted one word "
              "each; 2 Thai/Lao/Khmer/Myanmar runs without spaces are counted one word each, so "
              "the count is low for those languages. The served HTML has 3 words.");
    EXPECT_EQ(finding->source, EvidenceSource::renderedHTML);
    EXPECT_EQ(evidenceItem(*finding, "word_count").origin, EvidenceOrigin::renderedHTML);
    EXPECT_EQ(itemsText({evidenceItem(*finding, "raw_word_count")}),
              itemsText({EvidenceItem::make("raw_word_count", "Words in the served HTML",
                                            EvidenceRole::measured, EvidenceOrigin::rawHTML,
                                            EvidenceValue::integer(3), EvidenceUnit::words)}));
    // 40 words at 6 characters each, as set by the helper.
    EXPECT_EQ(evidenceItem(*finding, "text_length").value, EvidenceValue::integer(240));
    EXPECT_TRUE(testing::matchesEvidenceCatalog(*finding));
}

// A page that matches the site's template for missing addresses is left out of thin content. Here
// the match rests on the shared origin, status and content hash, as nothing in the title hints at
// an error page.
TEST(PageAnalyzerContent, ThinContentLeavesSoft404sFoundByTemplatesAlone) {
    PageSnapshot page = pageWithWords(20);
    page.textLength = 5000;
    page.contentHash = "h";
    const MissingPageTemplate matching{.origin = "https://a.example/",
                                       .probeURL = "https://a.example/made-up",
                                       .statusCode = 200,
                                       .contentHash = "h"};
    // Shows first that the page is thin by itself with 20 words, so the missing finding in the
    // next call can come only from the template.
    EXPECT_TRUE(PageAnalyzer().checkThinContent(page, {}));
    EXPECT_FALSE(PageAnalyzer().checkThinContent(page, {matching}));
}

TEST(PageAnalyzerContent, ZeroMinimumWordCountTurnsThinContentOff) {
    AnalyzerConfiguration configuration;
    configuration.contentLength.minWordCount = 0;
    // Zero words is the lowest possible count, and even that is not reported once the minimum is
    // zero.
    EXPECT_FALSE(PageAnalyzer(configuration).checkThinContent(pageWithWords(0), {}));
}

} // namespace
} // namespace vantorel
