/*
 * Checks the findings that come from comparing a page's served HTML with its rendered document.
 * The served values are in page.raw, the rendered ones in the page itself, and
 * checkJavaScriptRendering reads both along with the configured limits. Most tests start from
 * comparedPage, whose versions agree, change one thing and compare the findings that come out. The
 * table tests look at code, subject and detail through runCases, while the evidence tests compare
 * the items with their labels, origins and units. Every call goes through check, which also holds
 * each finding against the evidence catalog. The last test fixes the order in which the steps
 * report.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <VantorelAnalysis/RenderedContent/JavaScriptRenderingChecks.h>

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::itemsOf;
using testing::itemsText;
using Alternate = PageSnapshot::HreflangAlternate;

const std::string pageURL = "https://a.example/shop/item";

// A rendered page whose two versions agree: the same visible text and
// nothing else, so a case shows only what it changes.
PageSnapshot comparedPage() {
    // testing::rendered supplies the served record; the lines below and the cases write through
    // page.raw, so it has to come first.
    PageSnapshot page = testing::rendered(testing::htmlPage(pageURL));
    // With 500 characters on both sides the share is 100% and there is enough text on each, so
    // neither the text step nor the check for an empty rendering reports. A case that changes one
    // of the two lengths must keep the other in mind.
    page.raw->textLength = 500;
    page.textLength = 500;
    return page;
}

// The part of a finding that the tables compare. URL, source and evidence are left out, because
// check or a test of its own covers them.
struct Reported {
    IssueCode code;
    std::string subject;
    std::string detail;
    // Compares all three fields, so a changed word in a detail fails the case.
    bool operator==(const Reported&) const = default;
};

// GoogleTest finds this operator through the type's namespace and prints failed comparisons with
// it instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Reported& reported) {
    return out << rawValue(reported.code) << " [" << reported.subject << "] " << reported.detail;
}

// The one way into the code under test here. It uses the default limits unless a test passes its
// own, and it returns the findings in the order they were reported.
std::vector<Finding> check(const PageSnapshot& page, const AnalyzerConfiguration& config = {}) {
    auto findings = checkJavaScriptRendering(page, config);
    // Checked here so that each case of each table is covered, also those that look at nothing but
    // the detail. These are EXPECTs, so the findings still reach the caller after a failure.
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    for (const auto& finding : findings)
        EXPECT_EQ(finding.url, page.url);
    return findings;
}

// Keeps the order and the number of findings; an unexpected or repeated finding therefore makes
// the comparison fail.
std::vector<Reported> reported(const std::vector<Finding>& findings) {
    std::vector<Reported> result;
    for (const auto& finding : findings)
        result.push_back({finding.code, finding.subject, finding.detail});
    return result;
}

// Shortens the expected items. Items without a unit, such as texts, records and shares, leave out
// the last argument.
EvidenceItem item(std::string key, std::string label, EvidenceRole role, EvidenceOrigin origin,
                  EvidenceValue value, std::optional<EvidenceUnit> unit = std::nullopt) {
    return EvidenceItem::make(std::move(key), std::move(label), role, origin, std::move(value),
                              unit);
}

// The expected mark for a list that was cut at its limit. A test gets it by putting the matching
// Truncation value into page.truncated; its value is true, and the tests that set no truncation
// expect no such item.
EvidenceItem capMark(std::string key, std::string label) {
    return item(std::move(key), std::move(label), EvidenceRole::measured,
                EvidenceOrigin::rawVsRendered, EvidenceValue::boolean(true));
}

// For a field inside an evidence record. An item's own text value is an EvidenceValue instead, so
// the two can't be swapped.
EvidenceScalar text(std::string value) {
    return EvidenceScalar::text(std::move(value));
}

// One case of a table: a change to the compared page and what it reports.
struct Case {
    // Appears in the trace of a failure, so it says what the case shows.
    std::string name;
    // Gets a page that already has its served record, so it may write through page.raw without a
    // check.
    std::function<void(PageSnapshot&)> change;
    // The complete list in order; an empty one means that the change must not be reported at all.
    std::vector<Reported> expected;
};

// Runs each case with the default limits. Cases don't affect each other, so they can be added,
// removed or moved freely.
void runCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, as the change writes into it.
        PageSnapshot page = comparedPage();
        c.change(page);
        EXPECT_EQ(reported(check(page)), c.expected);
    }
}

using RawHTML = PageSnapshot::RawHTML;

// A change that gives one value its served and its rendered form.
template <typename Value>
auto versionsOf(Value RawHTML::*servedField, Value PageSnapshot::*renderedField) {
    // Works in two steps: the member pointers are fixed once per test, then each case passes its
    // two values. Both pointers share one Value, so a field must have the same type in the served
    // record and in the page, or the call doesn't compile.
    return [servedField, renderedField](Value served, Value rendered) {
        // Captures copies on purpose: the change is stored in the case table and runs after the
        // arguments of this call are gone.
        return [=](PageSnapshot& page) {
            (*page.raw).*servedField = served;
            page.*renderedField = rendered;
        };
    };
}

TEST(JavaScriptRenderingChecks, OnlyRenderedPagesAreCompared) {
    // Without a served record and without a rendering error there is nothing to compare and
    // nothing to tell.
    EXPECT_TRUE(check(testing::htmlPage(pageURL)).empty());

    // Without a served-HTML record only the failure is told.
    PageSnapshot failed = testing::htmlPage(pageURL);
    // The page still has no served record; the message alone must be enough for a finding. It is
    // quoted as the first sentence of the detail.
    failed.renderError = "Rendering timed out after 15 seconds.";
    const auto findings = check(failed);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].code, IssueCode::jsRenderFailed);
    EXPECT_EQ(findings[0].subject, "");
    EXPECT_EQ(findings[0].detail, "Rendering timed out after 15 seconds. Findings for this page "
                                  "come from the HTML as served.");
    // The finding has the served HTML as its source, since that is what the page is judged by
    // after a failure. The evidence item keeps the rendered origin, because the error comes from
    // the rendering.
    EXPECT_EQ(findings[0].source, EvidenceSource::rawHTML);
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({item("render_error", "Rendering error", EvidenceRole::observed,
                              EvidenceOrigin::renderedHTML,
                              EvidenceValue::text("Rendering timed out after 15 seconds."))}));

    // With both, the failure comes first and the empty rendering last, told
    // apart by their subjects.
    PageSnapshot both = testing::rendered(failed);
    // Gives the second finding its number of served characters. The rendered length isn't set
    // here, and the expected finding needs it to count as no text.
    both.raw->textLength = 120;
    EXPECT_EQ(reported(check(both)),
              (std::vector<Reported>{
                  {IssueCode::jsRenderFailed, "",
                   "Rendering timed out after 15 seconds. Findings for this page come from the "
                   "HTML as served."},
                  {IssueCode::jsRenderFailed, "empty",
                   "Rendering produced a page without visible text; the served HTML has 120 "
                   "characters."},
              }));
}

// Each string is the content of one robots tag. The page needs a served record already, since this
// writes straight through page.raw.
void setServedRobots(PageSnapshot& page, std::vector<std::string> contents) {
    page.raw->robotsMeta = std::move(contents);
}

TEST(JavaScriptRenderingChecks, NoindexInOneVersionOnly) {
    // The shared end of the details for a removed noindex; the cases put the quoted statements in
    // front of it.
    const std::string removed =
        "; after rendering it doesn't. Google may not render the page at all.";
    // A noindex counts when it is in one version and not in the other. A header belongs to both
    // versions, so a header noindex can't make a difference. The clipping row has 9 characters of
    // "noindex, " and 60 of x, 69 in all; what is left is 59 characters and the ellipsis, which
    // makes 60.
    runCases({
        {"scripts remove the noindex",
         [](PageSnapshot& page) {
             // The noarchive header is quoted next to the tag though it doesn't forbid indexing:
             // the detail lists the statements that apply, not just the deciding one.
             setServedRobots(page, {"noindex, follow"});
             page.robotsHeaders = {"noarchive"};
         },
         {{IssueCode::jsNoindexRemovedByJavaScript, "",
           "The served HTML says noindex (\"noindex, follow\", \"noarchive\")" + removed}}},
        {"scripts add one",
         [](PageSnapshot& page) {
             // "none" includes noindex, and it wins over the "index" beside it. Both are quoted in
             // the order of the page.
             page.robotsMeta = {"index", "none"};
         },
         {{IssueCode::jsNoindexAddedByJavaScript, "",
           "The served HTML allows indexing; after rendering the robots directives say "
           "\"index\", \"none\"."}}},
        {"a header noindex holds for both versions",
         [](PageSnapshot& page) { page.robotsHeaders = {"noindex"}; },
         {}},
        {"a noindex for another agent counts for neither crawler",
         [](PageSnapshot& page) {
             // The plain list also says noindex, but the tag recorded with its name shows that it
             // is meant for another agent. The case passes because the recorded tags take
             // precedence over the plain list.
             page.robotsMetaTags = std::vector{testing::robotsMeta("noindex", "applebot")};
             page.robotsMeta = {"noindex"};
         },
         {}},
        {"a long value is clipped to 60 characters",
         [](PageSnapshot& page) { setServedRobots(page, {"noindex, " + std::string(60, 'x')}); },
         {{IssueCode::jsNoindexRemovedByJavaScript, "",
           "The served HTML says noindex (\"noindex, " + std::string(50, 'x') + "\u2026\")" +
               removed}}},
        {"noindex in both versions",
         [](PageSnapshot& page) {
             // Both versions forbid indexing, so scripts change nothing about it, and the step
             // stays silent.
             setServedRobots(page, {"noindex"});
             page.robotsMeta = {"noindex"};
         },
         {}},
    });
}

TEST(JavaScriptRenderingChecks, NoindexEvidenceNamesEachVersionsStatements) {
    PageSnapshot page = comparedPage();
    // The served version has its tags recorded one by one, with an agent each. The applebot tag
    // must not appear in the evidence, which is about Googlebot and Bingbot.
    page.raw->robotsMetaTags =
        std::vector{testing::robotsMeta("noindex"), testing::robotsMeta("noindex", "applebot")};
    page.raw->robotsMeta = {"noindex"};
    // Set through the plain list without recorded tags, unlike the served version, so the evidence
    // has to be built from the contents alone.
    page.robotsMeta = {"index, follow"};
    // Of the two headers the one for googlebot applies and is listed; the one for otherbot is
    // dropped.
    page.robotsHeaders = {"googlebot: noarchive", "otherbot: nosnippet"};
    // Leads to the mark at the end of the items; the comparison itself still takes place.
    page.truncated = std::vector{Truncation::robotsMeta};
    const auto findings = check(page);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].code, IssueCode::jsNoindexRemovedByJavaScript);
    EXPECT_EQ(findings[0].source, EvidenceSource::rawVsRendered);
    // A tag with the name "robots" speaks to every crawler, so its user_agent is null rather than
    // a name.
    const EvidenceRecord served{{"source", text("meta")},
                                {"user_agent", EvidenceScalar::null()},
                                {"text", text("noindex")},
                                {"in_body", EvidenceScalar::boolean(false)},
                                {"origin", text("raw_html")}};
    // The rendered version recorded no tags one by one, so in_body is unknown.
    const EvidenceRecord rendered{{"source", text("meta")},
                                  {"user_agent", EvidenceScalar::null()},
                                  {"text", text("index, follow")},
                                  {"in_body", EvidenceScalar::null()},
                                  {"origin", text("rendered_html")}};
    // The agent is split off into a field of its own, while the text keeps the header as it was
    // sent, prefix included. A header is never in the body, so in_body is false here and not
    // unknown.
    const EvidenceRecord header{{"source", text("x_robots_tag")},
                                {"user_agent", text("googlebot")},
                                {"text", text("googlebot: noarchive")},
                                {"in_body", EvidenceScalar::boolean(false)},
                                {"origin", text("http_header")}};
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText({
            item("raw_robots", "Robots meta tags in the served HTML (Googlebot, Bingbot)",
                 EvidenceRole::observed, EvidenceOrigin::rawHTML, EvidenceValue::records({served})),
            item("rendered_robots", "Robots meta tags after rendering (Googlebot, Bingbot)",
                 EvidenceRole::observed, EvidenceOrigin::renderedHTML,
                 EvidenceValue::records({rendered})),
            item("header_robots",
                 "X-Robots-Tag headers (Googlebot, Bingbot; the same for both versions)",
                 EvidenceRole::observed, EvidenceOrigin::httpHeader,
                 EvidenceValue::records({header})),
            capMark("robots_meta_capped", "Robots meta tags reached the per-page limit (served or "
                                          "rendered HTML); later tags weren't read"),
        }));
}

TEST(JavaScriptRenderingChecks, CanonicalsAreComparedAsResolvedSets) {
    // Sets the hrefs as written in the page, before they are resolved.
    const auto canonicals = versionsOf(&RawHTML::canonicalHrefs, &PageSnapshot::canonicalHrefs);
    runCases({
        {"relative and absolute forms of one URL", canonicals({"/a"}, {"https://a.example/a"}), {}},
        {"the same two in another order",
         canonicals({"/a", "https://a.example/b"}, {"/b", "/a"}),
         {}},
        {"both empty", canonicals({}, {}), {}},
        {"changed, repeats dropped",
         canonicals({"/a", "https://a.example/a"}, {"/b", "/c"}),
         {{IssueCode::jsCanonicalChanged, "",
           "Served HTML: https://a.example/a. Rendered: https://a.example/b, "
           "https://a.example/c."}}},
        {"removed by a script",
         canonicals({"/a"}, {}),
         {{IssueCode::jsCanonicalChanged, "",
           "Served HTML: https://a.example/a. Rendered: no canonical (a script removed it)."}}},
        {"only after rendering",
         canonicals({}, {"other"}),
         {{IssueCode::jsCanonicalRenderedOnly, "",
           "Rendered: https://a.example/shop/other. The served HTML has no canonical tag."}}},
        {"an href that does not resolve stays as written",
         canonicals({"/a"}, {"http://[x"}),
         {{IssueCode::jsCanonicalChanged, "",
           "Served HTML: https://a.example/a. Rendered: http://[x."}}},
    });
}

TEST(JavaScriptRenderingChecks, CanonicalEvidenceHasOneRecordPerDistinctTarget) {
    PageSnapshot page = comparedPage();
    // Two hrefs with one target: the record keeps the first spelling, "/a", and the second adds
    // nothing.
    page.raw->canonicalHrefs = {"/a", "https://a.example/a"};
    // The first href can't be resolved. It still gets a record, with a null target, and stays
    // ahead of "/b" as in the page.
    page.canonicalHrefs = {"http://[x", "/b"};
    page.truncated = std::vector{Truncation::canonicals};
    const auto findings = check(page);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({
                  item("raw_canonicals", "Canonical tags in the served HTML",
                       EvidenceRole::observed, EvidenceOrigin::rawHTML,
                       EvidenceValue::records(
                           {{{"href", text("/a")}, {"target", text("https://a.example/a")}}})),
                  item("rendered_canonicals", "Canonical tags after rendering",
                       EvidenceRole::observed, EvidenceOrigin::renderedHTML,
                       EvidenceValue::records(
                           {{{"href", text("http://[x")}, {"target", EvidenceScalar::null()}},
                            {{"href", text("/b")}, {"target", text("https://a.example/b")}}})),
                  capMark("canonical_list_capped",
                          "Canonical tags reached the per-page limit; later tags weren't read"),
              }));

    // Turns the same page into the case without a served canonical. The item for the served side
    // disappears instead of being listed empty, while the mark stays, because page.truncated is
    // unchanged.
    page.raw->canonicalHrefs.clear();
    const auto renderedOnly = check(page);
    ASSERT_EQ(renderedOnly.size(), 1u);
    EXPECT_EQ(testing::keysOf(itemsOf(renderedOnly[0])),
              (std::vector<std::string>{"rendered_canonicals", "canonical_list_capped"}));
}

TEST(JavaScriptRenderingChecks, TitleH1AndDescription) {
    // Exactly 80 characters, the longest title quoted whole. The capital at the end shows whether
    // the last one survives: with one more character the quote is 79 of t and the ellipsis, again
    // 80 in all.
    const std::string title80 = std::string(79, 't') + "T";
    // The title is optional in both versions, so nullopt stands for a missing element and " " for
    // one without text. The details word these two differently.
    const auto titles = versionsOf(&RawHTML::title, &PageSnapshot::title);
    const auto h1 = versionsOf(&RawHTML::headings, &PageSnapshot::headings);
    const auto descriptions = versionsOf(&RawHTML::metaDescription, &PageSnapshot::metaDescription);
    // Values are compared and quoted with white space trimmed and its runs joined, but with their
    // letter case. A title that scripts blank out isn't told, as the rendered side has nothing to
    // quote. For H1 the first level 1 heading with text counts: the blank served one is the same
    // as none, and the H2s are passed over. Descriptions are quoted up to 100 characters, so 101
    // become 99 and the ellipsis.
    runCases({
        {"white space runs do not count", titles("Shop \t item\n", " Shop item"), {}},
        {"letter case does",
         titles("Shop item", "shop item"),
         {{IssueCode::jsTitleChanged, "", "Served HTML: \"Shop item\". Rendered: \"shop item\"."}}},
        {"a title scripts blank out", titles("Shop item", "  "), {}},
        {"80 characters are quoted whole",
         titles("Old", title80),
         {{IssueCode::jsTitleChanged, "", "Served HTML: \"Old\". Rendered: \"" + title80 + "\"."}}},
        {"81 are cut",
         titles("Old", title80 + "x"),
         {{IssueCode::jsTitleChanged, "",
           "Served HTML: \"Old\". Rendered: \"" + std::string(79, 't') + "\u2026\"."}}},
        {"an empty served title",
         titles(" ", "New"),
         {{IssueCode::jsTitleRenderedOnly, "",
           "Rendered title: \"New\". The served HTML has an empty <title>."}}},
        {"no served title",
         titles(std::nullopt, "New"),
         {{IssueCode::jsTitleRenderedOnly, "",
           "Rendered title: \"New\". The served HTML has no <title>."}}},
        {"an H1 only after rendering",
         h1({{1, "  "}, {2, "Served H2"}}, {{2, "Intro"}, {1, " Hello \n world "}}),
         {{IssueCode::jsH1RenderedOnly, "",
           "Rendered H1: \"Hello world\". The served HTML has no H1 with text."}}},
        {"a served H1 with text", h1({{1, "Hello"}}, {{1, "Changed"}}), {}},
        {"a description only after rendering",
         descriptions(std::nullopt, " Fresh  text "),
         {{IssueCode::jsDescriptionRenderedOnly, "",
           "Rendered: \"Fresh text\". The served HTML has none."}}},
        {"a changed description is not told", descriptions("Old", "New"), {}},
        {"neither is one that scripts remove", descriptions("Old", std::nullopt), {}},
        {"a description of 101 characters",
         descriptions("", std::string(101, 'd')),
         {{IssueCode::jsDescriptionRenderedOnly, "",
           "Rendered: \"" + std::string(99, 'd') + "\u2026\". The served HTML has none."}}},
    });
}

TEST(JavaScriptRenderingChecks, TitleH1AndDescriptionEvidence) {
    struct EvidenceCase {
        std::string name;
        // Each change must lead to exactly one finding, since the loop below asserts this before
        // it reads the items.
        std::function<void(PageSnapshot&)> change;
        std::vector<EvidenceItem> items;
    };
    // The text is expected just as the page has it. Evidence isn't trimmed, unlike the quotes in
    // the details.
    const auto observed = [](std::string key, std::string label, EvidenceOrigin origin,
                             std::string value) {
        return item(std::move(key), std::move(label), EvidenceRole::observed, origin,
                    EvidenceValue::text(std::move(value)));
    };
    const std::vector<EvidenceCase> cases{
        {"changed title",
         [](PageSnapshot& page) {
             // The trailing space would be gone from the detail, but it must still be there in the
             // evidence.
             page.raw->title = "Old ";
             page.title = "New";
         },
         {observed("raw_title", "Title in the served HTML", EvidenceOrigin::rawHTML, "Old "),
          observed("rendered_title", "Title after rendering", EvidenceOrigin::renderedHTML,
                   "New")}},
        {"title only after rendering",
         [](PageSnapshot& page) { page.title = "New"; },
         {observed("rendered_title", "Title after rendering", EvidenceOrigin::renderedHTML, "New"),
          observed("raw_title_state", "Title in the served HTML (absent or empty)",
                   EvidenceOrigin::rawHTML, "absent")}},
        {"H1 only after rendering, headings capped",
         [](PageSnapshot& page) {
             // The same holds for headings: the detail says "Hello", the evidence " Hello " with
             // its spaces.
             page.headings = {{1, " Hello "}};
             // A mark belongs to the finding about the list that was cut, so the H1 finding
             // carries the one for headings.
             page.truncated = std::vector{Truncation::headings};
         },
         {observed("rendered_h1", "First H1 with text after rendering",
                   EvidenceOrigin::renderedHTML, " Hello "),
          capMark("heading_list_capped",
                  "Headings reached the per-page limit; later headings weren't read")}},
        {"description only after rendering",
         [](PageSnapshot& page) {
             // An empty string gives the state "empty"; the title case above leaves the served
             // value unset and gets "absent". The state is a text item of its own because there is
             // no served value to show.
             page.raw->metaDescription = "";
             page.metaDescription = "Fresh";
         },
         {observed("rendered_meta_description", "Meta description after rendering",
                   EvidenceOrigin::renderedHTML, "Fresh"),
          observed("raw_meta_description_state",
                   "Meta description in the served HTML (absent or empty)", EvidenceOrigin::rawHTML,
                   "empty")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = comparedPage();
        c.change(page);
        const auto findings = check(page);
        ASSERT_EQ(findings.size(), 1u);
        // All of these findings rest on both versions, even those whose served side is missing.
        EXPECT_EQ(findings[0].source, EvidenceSource::rawVsRendered);
        EXPECT_EQ(itemsText(itemsOf(findings[0])), itemsText(c.items));
    }
}

// The value keeps its letter case, which the cases below rely on.
Alternate alternate(std::string lang, std::string href) {
    return {.lang = std::move(lang), .href = std::move(href)};
}

TEST(JavaScriptRenderingChecks, HreflangAlternatesAddedOrRemoved) {
    const auto alternates = versionsOf(&RawHTML::hreflang, &PageSnapshot::hreflang);
    // The cases add suffixes to it, so that the hrefs differ in a visible way.
    const std::string a = "https://a.example/a";
    // Two alternates are the same when their language values match without regard to letter case
    // and their hrefs match exactly. Order and repeats don't count. In the third case /a and /A
    // are therefore two hrefs: one is added and one removed, although both versions have one
    // alternate.
    runCases({
        {"letter case of the value does not count",
         alternates({alternate("en", a), alternate("EN", a)}, {alternate("en", a)}),
         {}},
        {"another order",
         alternates({alternate("en", a), alternate("de", a + "/de")},
                    {alternate("de", a + "/de"), alternate("en", a)}),
         {}},
        {"the href is compared exactly",
         alternates({alternate("en", a)}, {alternate("en", "https://a.example/A")}),
         {{IssueCode::jsHreflangChanged, "",
           "Served HTML has 1 hreflang alternates, rendered has 1 (1 added, 1 removed by "
           "scripts)."}}},
        {"only after rendering",
         alternates({}, {alternate("en", a), alternate("de", a + "/de")}),
         {{IssueCode::jsHreflangChanged, "", "2 hreflang alternates exist only after rendering."}}},
    });

    PageSnapshot page = comparedPage();
    // Served are en and fr, two distinct alternates.
    page.raw->hreflang = {alternate("en", a), alternate("fr", a + "/fr")};
    // Four entries but three distinct ones, since EN-gb and en-GB have the same href. Compared
    // with the served set, de and en-gb are added, fr is removed and en stays.
    page.hreflang = {alternate("en", a), alternate("EN-gb", a + "/uk"),
                     alternate("en-GB", a + "/uk"), alternate("de", a + "/de")};
    // The counts are those of the lists that were read; the mark tells the reader that more may
    // have been on the page.
    page.truncated = std::vector{Truncation::hreflang};
    const auto findings = check(page);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail, "Served HTML has 2 hreflang alternates, rendered has 3 (2 added, "
                                  "1 removed by scripts).");
    // Takes the language as the page wrote it, not in the lower case used for the comparison,
    // hence "EN-gb" below.
    const auto record = [](std::string lang, std::string href) {
        return EvidenceRecord{{"lang", text(std::move(lang))}, {"href", text(std::move(href))}};
    };
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText({
            // In key order ("de …" before "en-gb …"), each as its first alternate wrote it.
            item("added_alternates", "Alternates scripts added", EvidenceRole::observed,
                 EvidenceOrigin::renderedHTML,
                 EvidenceValue::records({record("de", a + "/de"), record("EN-gb", a + "/uk")})),
            item("removed_alternates", "Alternates scripts removed", EvidenceRole::observed,
                 EvidenceOrigin::rawHTML, EvidenceValue::records({record("fr", a + "/fr")})),
            item("raw_count", "Distinct alternates in the served HTML", EvidenceRole::measured,
                 EvidenceOrigin::rawHTML, EvidenceValue::integer(2), EvidenceUnit::items),
            item("rendered_count", "Distinct alternates after rendering", EvidenceRole::measured,
                 EvidenceOrigin::renderedHTML, EvidenceValue::integer(3), EvidenceUnit::items),
            capMark("hreflang_list_capped",
                    "hreflang annotations reached the per-page limit; later ones weren't read"),
        }));
}

TEST(JavaScriptRenderingChecks, StructuredDataChangedOrOnlyAfterRendering) {
    const auto blocks = versionsOf(&RawHTML::jsonLD, &PageSnapshot::jsonLD);
    // Has a nested value, so that the expected differences show a path with a dot, offers.price.
    const std::string product = R"({"@type":"Product","name":"Lamp","offers":{"price":10}})";
    // Blocks are compared by value: the order of the keys doesn't matter, and 10.0 equals 10.
    // Differences are listed by path, with an arrow for a changed value and a word for an added or
    // removed one. Removing every block is still a change, told value by value, while blocks
    // without any served one are just counted. The empty object "{}" counts as a block too.
    runCases({
        {"the same values with the keys in another order",
         blocks({product}, {R"({"offers":{"price":10.0},"name":"Lamp","@type":"Product"})"}),
         {}},
        {"scripts change values",
         blocks({product},
                {R"({"@type":"Product","name":"Desk lamp","offers":{"price":12},"sku":"7"})"}),
         {{IssueCode::jsStructuredDataChanged, "",
           "Differs after rendering: name: Lamp \u2192 Desk lamp; offers.price: 10 \u2192 12; "
           "sku: 7 added."}}},
        {"scripts remove every block",
         blocks({product}, {}),
         {{IssueCode::jsStructuredDataChanged, "",
           "Differs after rendering: @type: Product removed; name: Lamp removed; offers.price: "
           "10 removed."}}},
        {"one block only after rendering",
         blocks({}, {product}),
         {{IssueCode::jsStructuredDataRenderedOnly, "",
           "1 JSON-LD block exists only after rendering."}}},
        {"three blocks only after rendering",
         blocks({}, {product, product, "{}"}),
         {{IssueCode::jsStructuredDataRenderedOnly, "",
           "3 JSON-LD blocks exist only after rendering."}}},
    });

    // maxExamples names fewer differences, but never none.
    PageSnapshot page = comparedPage();
    // Three values differ: @type and offers.price are gone, and the name has changed.
    page.raw->jsonLD = {product};
    page.jsonLD = {R"({"name":"Desk lamp"})"};
    page.truncated = std::vector{Truncation::jsonLD};
    AnalyzerConfiguration none;
    // Zero would leave the sentence without an example, so one difference is named all the same.
    // The evidence below isn't bound by this limit and lists all three.
    none.maxExamples = 0;
    const auto findings = check(page, none);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail, "Differs after rendering: @type: Product removed.");
    // A null scalar marks the side that doesn't have the path. Numbers appear as text, so the
    // price is "10".
    const auto difference = [](std::string path, EvidenceScalar raw, EvidenceScalar rendered) {
        return EvidenceRecord{
            {"path", text(std::move(path))}, {"raw_value", raw}, {"rendered_value", rendered}};
    };
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText({
            item("differences", "Values that differ after rendering (path, served, rendered)",
                 EvidenceRole::measured, EvidenceOrigin::rawVsRendered,
                 EvidenceValue::records(
                     {difference("@type", text("Product"), EvidenceScalar::null()),
                      difference("name", text("Lamp"), text("Desk lamp")),
                      difference("offers.price", text("10"), EvidenceScalar::null())})),
            item("difference_count", "Differing values", EvidenceRole::measured,
                 EvidenceOrigin::rawVsRendered, EvidenceValue::integer(3), EvidenceUnit::items),
            capMark("json_ld_list_capped",
                    "JSON-LD blocks reached the per-page limit; later blocks weren't read"),
        }));

    // Now the block exists only after rendering. The evidence switches from differences to the
    // text of the blocks and their number, and the mark stays.
    page.raw->jsonLD.clear();
    const auto renderedOnly = check(page);
    ASSERT_EQ(renderedOnly.size(), 1u);
    EXPECT_EQ(itemsText(itemsOf(renderedOnly[0])),
              itemsText({
                  item("rendered_json_ld_blocks", "JSON-LD blocks after rendering",
                       EvidenceRole::observed, EvidenceOrigin::renderedHTML,
                       EvidenceValue::textList({R"({"name":"Desk lamp"})"})),
                  item("rendered_json_ld_count", "Number of JSON-LD blocks after rendering",
                       EvidenceRole::measured, EvidenceOrigin::renderedHTML,
                       EvidenceValue::integer(1), EvidenceUnit::items),
                  capMark("json_ld_list_capped",
                          "JSON-LD blocks reached the per-page limit; later blocks weren't read"),
              }));
}

TEST(JavaScriptRenderingChecks, StructuredDataEvidenceCountsEveryDifference) {
    // Builds one object with the members k0 to k1499, each holding its own number. The comma is
    // written before every member but the first, so the JSON stays valid.
    std::string served = "{";
    for (int i = 0; i < 1500; ++i)
        served += (i > 0 ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    served += "}";
    PageSnapshot page = comparedPage();
    // The page itself keeps no JSON-LD, so every one of the 1500 values counts as removed.
    page.raw->jsonLD = {served};
    const auto findings = check(page);
    ASSERT_EQ(findings.size(), 1u);
    const EvidenceItem* differences = findings[0].evidence->item("differences");
    // Stops the test here if the item is missing, since the lines below read through the pointer.
    ASSERT_NE(differences, nullptr);
    // The list in the evidence is cut, but length still gives the full number, and
    // difference_count agrees with it. Counting the records that are kept would give less.
    EXPECT_EQ(differences->length, 1500);
    EXPECT_EQ(differences->truncated, true);
    EXPECT_EQ(findings[0].evidence->item("difference_count")->value, EvidenceValue::integer(1500));
}

TEST(JavaScriptRenderingChecks, VisibleTextShareAndAppShell) {
    struct TextCase {
        // Visible characters in the served HTML; `rendered` is the same for the rendered page.
        std::int64_t served;
        std::optional<std::int64_t> rendered;
        std::optional<std::string> detail; // nullopt: nothing
    };
    // Added to the detail when the served text is short enough to be an app shell, whatever the
    // share is.
    const std::string shell = " The served HTML is an almost empty app shell.";
    // The rows sit on both sides of each default limit. Below 200 rendered characters nothing is
    // compared. A share must be under 20%: 199 of 1000 is reported although it rounds to 20%, 200
    // of 1000 isn't. Up to 50 served characters count as an app shell, and this is enough alone:
    // 45 of 200 is 22.5%, above the share limit, and is still reported, rounded up to 23%.
    const std::vector<TextCase> cases{
        {10, 199, std::nullopt},
        {0, 199, std::nullopt},
        {199, 1000,
         "The served HTML has 199 characters of visible text, the rendered page 1000 (20%)."},
        {200, 1000, std::nullopt},
        {50, 1000,
         "The served HTML has 50 characters of visible text, the rendered page 1000 (5%)." + shell},
        {51, 1000,
         "The served HTML has 51 characters of visible text, the rendered page 1000 (5%)."},
        {45, 200,
         "The served HTML has 45 characters of visible text, the rendered page 200 (23%)." + shell},
        {5, 200,
         "The served HTML has 5 characters of visible text, the rendered page 200 (3%)." + shell},
    };
    for (const auto& c : cases) {
        // -1 stands for an absent length in the trace, since 0 is a real one.
        SCOPED_TRACE(std::to_string(c.served) + " of " + std::to_string(c.rendered.value_or(-1)));
        PageSnapshot page = comparedPage();
        page.raw->textLength = c.served;
        page.textLength = c.rendered;
        const auto findings = check(page);
        // Continues instead of falling through, as the assertion on one finding would end the
        // whole table.
        if (!c.detail) {
            EXPECT_TRUE(findings.empty());
            continue;
        }
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(
            reported(findings),
            (std::vector<Reported>{{IssueCode::jsContentDependsOnJavaScript, "", *c.detail}}));
    }

    // 23 of 40 is 57.5%: exact arithmetic rounds it up.
    AnalyzerConfiguration small;
    // Lowered to the rendered length used below, which shows that a page with exactly the minimum
    // is compared.
    small.minRenderedTextForComparison = 40;
    // 23 of 40 is 0.575, so the limit has to be above that for the share to be reported.
    small.rawTextShareThreshold = 0.6;
    // With 23 served characters, a limit of 0 keeps the app shell sentence out of the detail.
    small.appShellMaxText = 0;
    PageSnapshot page = comparedPage();
    page.raw->textLength = 23;
    page.textLength = 40;
    // A body that was cut may have lost text, so the finding about text lengths carries this mark.
    page.truncated = std::vector{Truncation::body};
    const auto findings = check(page, small);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail,
              "The served HTML has 23 characters of visible text, the rendered page 40 (58%).");
    // The share in the evidence is the exact quotient, not the rounded 58% of the detail. The
    // three limits are listed with the values of this configuration, so they show that the
    // defaults aren't used.
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText({
            item("raw_text_length", "Visible text in the served HTML", EvidenceRole::measured,
                 EvidenceOrigin::rawHTML, EvidenceValue::integer(23), EvidenceUnit::characters),
            item("rendered_text_length", "Visible text after rendering", EvidenceRole::measured,
                 EvidenceOrigin::renderedHTML, EvidenceValue::integer(40),
                 EvidenceUnit::characters),
            item("share", "Share of the rendered text in the served HTML", EvidenceRole::measured,
                 EvidenceOrigin::rawVsRendered, EvidenceValue::number(23.0 / 40.0)),
            item("raw_text_share_threshold", "Reported below this share", EvidenceRole::threshold,
                 EvidenceOrigin::configuration, EvidenceValue::number(0.6)),
            item("app_shell_max_text", "Reported as an app shell at or below",
                 EvidenceRole::threshold, EvidenceOrigin::configuration, EvidenceValue::integer(0),
                 EvidenceUnit::characters),
            item("min_rendered_text_for_comparison", "Compared only from this much rendered text",
                 EvidenceRole::threshold, EvidenceOrigin::configuration, EvidenceValue::integer(40),
                 EvidenceUnit::characters),
            capMark("body_truncated",
                    "The body was larger than the crawl's byte limit; only its start was "
                    "read"),
        }));
}

TEST(JavaScriptRenderingChecks, ARenderingWithoutText) {
    // A rendered length of zero and a missing one must lead to the same finding.
    for (const std::optional<std::int64_t> rendered :
         {std::optional<std::int64_t>(0), std::optional<std::int64_t>()}) {
        SCOPED_TRACE(rendered ? "zero" : "absent");
        PageSnapshot page = comparedPage();
        // Without served text the detail ends after its first sentence; the earlier test with 120
        // served characters has a second part that names them.
        page.raw->textLength = 0;
        page.textLength = rendered;
        const auto findings = check(page);
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].code, IssueCode::jsRenderFailed);
        EXPECT_EQ(findings[0].subject, "empty");
        EXPECT_EQ(findings[0].detail, "Rendering produced a page without visible text.");
        // Unlike a failed rendering, whose source is the served HTML, this one rests on the
        // rendered document.
        EXPECT_EQ(findings[0].source, EvidenceSource::renderedHTML);
        // The rendered length is 0 in the evidence also when the page has none recorded.
        EXPECT_EQ(
            itemsText(itemsOf(findings[0])),
            itemsText({
                item("rendered_text_length", "Visible text after rendering", EvidenceRole::measured,
                     EvidenceOrigin::renderedHTML, EvidenceValue::integer(0),
                     EvidenceUnit::characters),
                item("raw_text_length", "Visible text in the served HTML", EvidenceRole::measured,
                     EvidenceOrigin::rawHTML, EvidenceValue::integer(0), EvidenceUnit::characters),
            }));
    }
}

// The source says which version a link was found in; nullopt leaves that open.
PageSnapshot::Link sourcedLink(std::string href, std::optional<LinkSource> source) {
    PageSnapshot::Link result = testing::link(std::move(href));
    result.source = source;
    return result;
}

TEST(JavaScriptRenderingChecks, InternalLinksOnlyAfterRendering) {
    // Puts the rendered-only links first. Their paths begin with r and those of the shared ones
    // with b, so no two are equal and the totals are simply the two arguments added.
    const auto links = [](std::size_t renderedOnly, std::size_t both) {
        std::vector<PageSnapshot::Link> result;
        for (std::size_t i = 0; i < renderedOnly; ++i)
            result.push_back(
                sourcedLink("https://a.example/r" + std::to_string(i), LinkSource::rendered));
        for (std::size_t i = 0; i < both; ++i)
            result.push_back(
                sourcedLink("https://a.example/b" + std::to_string(i), LinkSource::both));
        return result;
    };
    // Two conditions must hold: at least three rendered-only links, and a share above a quarter. 3
    // of 12 is exactly 25% and stays silent, 4 of 12 is 33% and is reported. With 2 of 2 the share
    // is 100%, but the number is too small. The detail names three links and then an ellipsis,
    // while three or fewer are listed without one.
    runCases({
        {"3 of 12 is not above the share",
         [&](PageSnapshot& page) { page.links = links(3, 9); },
         {}},
        {"4 of 12 is",
         [&](PageSnapshot& page) { page.links = links(4, 8); },
         {{IssueCode::jsLinksRenderedOnly, "",
           "4 of 12 internal links exist only after rendering: https://a.example/r0, "
           "https://a.example/r1, https://a.example/r2, \u2026"}}},
        {"fewer than the minimum", [&](PageSnapshot& page) { page.links = links(2, 0); }, {}},
        {"hosts with www. and other letter case are internal, repeats and other hosts are not",
         [](PageSnapshot& page) {
             page.links = {
                 sourcedLink("https://www.a.example/x", LinkSource::rendered),
                 sourcedLink("https://A.EXAMPLE/y", LinkSource::rendered),
                 sourcedLink("https://a.example/y", std::nullopt),
                 sourcedLink("https://A.EXAMPLE/y", LinkSource::both),
                 sourcedLink("https://b.example/z", LinkSource::rendered),
                 sourcedLink("https://a.example/cdn-cgi/l/email-protection", LinkSource::rendered),
                 sourcedLink("https://a.example/served", LinkSource::raw),
                 sourcedLink("/relative", LinkSource::rendered),
                 sourcedLink("https://a.example/z", LinkSource::rendered),
             };
         },
         {{IssueCode::jsLinksRenderedOnly, "",
           "3 of 4 internal links exist only after rendering: https://www.a.example/x, "
           "https://A.EXAMPLE/y, https://a.example/z"}}},
        {"a final URL without a host skips the step",
         [&](PageSnapshot& page) {
             // Whether a link is internal depends on the host of the final URL. All five links
             // would be rendered-only here, so nothing but the missing host keeps the step silent.
             page.finalURL = "not a url";
             page.links = links(5, 0);
         },
         {}},
    });

    PageSnapshot page = comparedPage();
    // Three of four links is 75%, and three is exactly the minimum, so both conditions hold with
    // as few links as possible.
    page.links = links(3, 1);
    page.truncated = std::vector{Truncation::links};
    const auto findings = check(page);
    ASSERT_EQ(findings.size(), 1u);
    // The evidence has the list of URLs, the total they are measured against and both limits, so a
    // reader can redo the decision.
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText({
            item("rendered_only_links", "Internal links only after rendering",
                 EvidenceRole::observed, EvidenceOrigin::renderedHTML,
                 EvidenceValue::urlList(
                     {"https://a.example/r0", "https://a.example/r1", "https://a.example/r2"})),
            item("internal_links", "Internal links after rendering", EvidenceRole::measured,
                 EvidenceOrigin::renderedHTML, EvidenceValue::integer(4), EvidenceUnit::items),
            item("min_rendered_only_links", "Reported from this many rendered-only links",
                 EvidenceRole::threshold, EvidenceOrigin::configuration, EvidenceValue::integer(3),
                 EvidenceUnit::items),
            item("rendered_only_link_share_threshold",
                 "Reported above this share of internal links", EvidenceRole::threshold,
                 EvidenceOrigin::configuration, EvidenceValue::number(0.25)),
            capMark("link_list_capped",
                    "Links reached the per-page limit; later links weren't read"),
        }));
}

TEST(JavaScriptRenderingChecks, NavigationByScripts) {
    // On the same host as the page: a navigation is reported also when it stays on the site.
    const std::string away = "https://a.example/elsewhere";
    // The content text names another target than the `target` field, and the cases pass because
    // the field is what gets compared.
    const auto refresh = [](std::string target) {
        return MetaRefresh{.delay = 0, .target = std::move(target), .content = "0; url=x"};
    };
    // A navigation is put down to scripts unless a meta refresh in either version leads to the
    // same URL. The subject of the finding is the URL the page tried to reach, so that it names
    // the target without the detail.
    runCases({
        {"no navigation", [](PageSnapshot&) {}, {}},
        {"a navigation",
         [&](PageSnapshot& page) { page.renderedURL = away; },
         {{IssueCode::jsRedirect, away,
           "After rendering, the page tried to go to https://a.example/elsewhere."}}},
        {"to the final URL itself", [](PageSnapshot& page) { page.renderedURL = pageURL; }, {}},
        {"a rendered meta refresh explains it",
         [&](PageSnapshot& page) {
             page.renderedURL = away;
             page.metaRefresh = refresh(away);
         },
         {}},
        {"so does a served one",
         [&](PageSnapshot& page) {
             // This refresh stands in the served record alone; the rendered document no longer has
             // one, and it still explains the navigation.
             page.renderedURL = away;
             page.raw->metaRefresh = refresh(away);
         },
         {}},
        {"a refresh elsewhere does not",
         [&](PageSnapshot& page) {
             // The refresh points at the page itself, not at the place the page went to, so it
             // explains nothing.
             page.renderedURL = away;
             page.metaRefresh = refresh(pageURL);
         },
         {{IssueCode::jsRedirect, away,
           "After rendering, the page tried to go to https://a.example/elsewhere."}}},
        {"also when the final URL has no host for the link step",
         [&](PageSnapshot& page) {
             // Without a host the link step ends early. This must not end the whole check, since
             // the navigation is looked at after it.
             page.finalURL = "urn:x";
             page.renderedURL = away;
         },
         {{IssueCode::jsRedirect, away,
           "After rendering, the page tried to go to https://a.example/elsewhere."}}},
    });

    // The final URL is the same in both rounds. What changes is where it was learned from: the
    // redirect chain when there was one, the response itself otherwise.
    for (const bool redirected : {false, true}) {
        SCOPED_TRACE(redirected ? "after redirects" : "direct");
        PageSnapshot page = comparedPage();
        // One hop from an old address to the page; its target matches the final URL, as in a real
        // chain.
        if (redirected)
            page.redirects = {
                RedirectHop{.url = "https://a.example/old", .statusCode = 301, .target = pageURL}};
        page.renderedURL = away;
        const auto findings = check(page);
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].source, EvidenceSource::rawVsRendered);
        EXPECT_EQ(
            itemsText(itemsOf(findings[0])),
            itemsText({
                item("rendered_url", "Where scripts navigated", EvidenceRole::observed,
                     EvidenceOrigin::renderedHTML, EvidenceValue::url(away)),
                item("final_url", "URL of the final response", EvidenceRole::observed,
                     redirected ? EvidenceOrigin::redirectChain : EvidenceOrigin::httpResponse,
                     EvidenceValue::url(pageURL)),
            }));
    }
}

TEST(JavaScriptRenderingChecks, StepsReportInTheirOrder) {
    // One page that sets off every step at once. Whatever is set on the page and not on page.raw
    // exists only after rendering, which gives the added and rendered-only codes below.
    PageSnapshot page = comparedPage();
    // Here the page has a served record as well, so the failure is told first and the comparison
    // still follows.
    page.renderError = "Rendering failed.";
    page.robotsMeta = {"noindex"};
    page.canonicalHrefs = {"/c"};
    page.title = "Title";
    page.headings = {{1, "Heading"}};
    page.metaDescription = "Description";
    page.hreflang = {alternate("en", pageURL)};
    page.jsonLD = {"{}"};
    // 10 of the 500 rendered characters is 2%, enough for the text finding. The rendered text
    // stays at 500, so there is no empty rendering.
    page.raw->textLength = 10;
    // Exactly the minimum of three, and all of them rendered-only, so the share is 100%.
    page.links = {sourcedLink("https://a.example/1", LinkSource::rendered),
                  sourcedLink("https://a.example/2", LinkSource::rendered),
                  sourcedLink("https://a.example/3", LinkSource::rendered)};
    page.renderedURL = "https://a.example/next";
    std::vector<IssueCode> codes;
    for (const auto& finding : check(page))
        codes.push_back(finding.code);
    // The whole list is compared in order, one code for each step. A new step or a changed order
    // has to be entered here on purpose.
    EXPECT_EQ(codes, (std::vector<IssueCode>{
                         IssueCode::jsRenderFailed,
                         IssueCode::jsNoindexAddedByJavaScript,
                         IssueCode::jsCanonicalRenderedOnly,
                         IssueCode::jsTitleRenderedOnly,
                         IssueCode::jsH1RenderedOnly,
                         IssueCode::jsDescriptionRenderedOnly,
                         IssueCode::jsHreflangChanged,
                         IssueCode::jsStructuredDataRenderedOnly,
                         IssueCode::jsContentDependsOnJavaScript,
                         IssueCode::jsLinksRenderedOnly,
                         IssueCode::jsRedirect,
                     }));
}

} // namespace
} // namespace vantorel
