/*
 * Tests two analyzer checks that read a page's document facts: one covers empty h1 elements, the
 * html lang attribute, hreflang values and the viewport, the other repeated title and description
 * elements. Tests of the first check mostly start from a page that is in order and change one
 * fact, so the finding can be traced to that change. Tests of the second give the analysed page
 * one set of facts and its served version, page.raw, another, because wording and source depend on
 * how the two counts compare. A row without a detail expects no finding.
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
using testing::describe;
using testing::findingsOf;
using testing::htmlPage;
using testing::itemsText;
using testing::rendered;

// A page whose language and viewport are in order.
PageSnapshot pageWithFacts(const std::function<void(PageSnapshot&, DocumentFacts&)>& change) {
    // The hreflang cases depend on this address: an alternate counts as naming the page when it
    // points to /en/ on this host.
    PageSnapshot page = htmlPage("https://a.example/en/");
    DocumentFacts facts{.titleCount = 1,
                        .titles = {"Home"},
                        .htmlLang = "en",
                        .viewportCount = 1,
                        .viewport = "width=device-width"};
    // Runs before the facts are stored. Changes belong in the facts argument, since a callback
    // that wrote to page.documentFacts would have its work overwritten by the next line.
    change(page, facts);
    page.documentFacts = facts;
    return page;
}

TEST(PageAnalyzerDocumentElements, NothingWithoutDocumentFacts) {
    // No document facts are set on this page, so both checks have nothing to judge and must not
    // take absent facts for a missing lang or viewport.
    PageSnapshot page = htmlPage("https://a.example/");
    // An h1 without text in the heading list isn't enough for a finding, because the number of
    // empty h1s is taken from the document facts.
    page.headings = {{1, ""}};
    EXPECT_TRUE(PageAnalyzer().checkDocumentElements(page).empty());
    EXPECT_TRUE(PageAnalyzer().checkMultipleTitleAndDescription(page).empty());
}

// The number of empty h1s comes from the facts and the total from the heading list, and the two
// needn't agree. In these rows the total shown is the larger of the two: 2 empty with none listed
// gives "2 of 2", and 2 empty with 3 listed gives "2 of 3". A total of one gets the singular
// sentence without numbers.
TEST(PageAnalyzerDocumentElements, EmptyH1sAreCountedAgainstTheH1s) {
    struct Case {
        std::int64_t empty;
        std::int64_t h1s;
        std::optional<std::string> detail;
    };
    const std::vector<Case> cases{
        {0, 1, std::nullopt},
        {1, 1, "The page's <h1> has no text and no image with alt text."},
        {1, 0, "The page's <h1> has no text and no image with alt text."},
        {1, 2, "1 of 2 <h1> elements have no text and no image with alt text."},
        {2, 0, "2 of 2 <h1> elements have no text and no image with alt text."},
        {2, 3, "2 of 3 <h1> elements have no text and no image with alt text."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.empty) + " empty of " + std::to_string(c.h1s));
        const PageSnapshot page = pageWithFacts([&](PageSnapshot& p, DocumentFacts& facts) {
            // Set directly, not derived from the headings added below, which all have text.
            facts.emptyH1Count = c.empty;
            for (std::int64_t i = 0; i < c.h1s; ++i)
                p.headings.push_back({1, "Heading"});
            // A heading of level 2 must not enter the total. If it did, the row with 1 empty of 1
            // would read "1 of 2".
            p.headings.push_back({2, "Sub"});
        });
        testing::expectSingleFinding(PageAnalyzer().checkDocumentElements(page), IssueCode::h1Empty,
                                     c.detail);
    }
}

// Blanks around the value are ignored, so " en \n" is valid and a value of spaces counts as empty.
// No attribute and an empty one share a code but differ in wording.
TEST(PageAnalyzerDocumentElements, TheHTMLLangIsMissingInvalidOrFine) {
    struct Case {
        const char* name;
        std::optional<std::string> lang;
        // Number of hreflang entries to put on the page. If lang is missing or empty, one or more
        // of them add a sentence to the detail and make the subject "hreflang".
        std::size_t alternates;
        IssueCode code; // the code a row with a detail expects; the others expect nothing
        std::string subject;
        std::optional<std::string> detail;
    };
    // 92 characters, which is over the display limit: the text shows the first 79 and an ellipsis,
    // 80 in all. The underscore lies beyond the cut, yet the hint about hyphens still appears, so
    // the check has to look at the whole value and shorten it only for display.
    const std::string longLang = std::string(90, 'e') + "_x";
    const std::vector<Case> cases{
        {"valid", std::string("en-GB"), 0, IssueCode::htmlLangInvalid, "", std::nullopt},
        {"valid with blanks around it", std::string(" en \n"), 0, IssueCode::htmlLangInvalid, "",
         std::nullopt},
        {"no attribute", std::nullopt, 0, IssueCode::htmlLangMissing, "",
         "The <html> element has no lang attribute."},
        {"only spaces", std::string("   "), 0, IssueCode::htmlLangMissing, "",
         "The <html> element's lang attribute is empty (language unknown)."},
        {"no attribute, one alternate", std::nullopt, 1, IssueCode::htmlLangMissing, "hreflang",
         "The <html> element has no lang attribute. The page declares 1 hreflang annotation."},
        {"empty, two alternates", std::string(""), 2, IssueCode::htmlLangMissing, "hreflang",
         "The <html> element's lang attribute is empty (language unknown). The page declares 2 "
         "hreflang annotations."},
        {"an underscore", std::string("en_US"), 0, IssueCode::htmlLangInvalid, "en_US",
         "lang=\"en_US\" is not a BCP 47 language tag. BCP 47 separates parts with hyphens: "
         "en-US."},
        {"not a tag", std::string("english!"), 0, IssueCode::htmlLangInvalid, "english!",
         "lang=\"english!\" is not a BCP 47 language tag."},
        {"a long one", longLang, 0, IssueCode::htmlLangInvalid, std::string(79, 'e') + "\u2026",
         "lang=\"" + std::string(79, 'e') +
             "\u2026\" is not a BCP 47 language tag. BCP 47 "
             "separates parts with hyphens: " +
             std::string(79, 'e') + "\u2026."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageSnapshot page = pageWithFacts([&](PageSnapshot& p, DocumentFacts& facts) {
            facts.htmlLang = c.lang;
            // Identical entries will do, because only their number shows in the text: 1 gives
            // "annotation" and 2 gives "annotations".
            for (std::size_t i = 0; i < c.alternates; ++i)
                p.hreflang.push_back({.lang = "en", .href = "https://a.example/en/"});
        });
        // The subject is compared only if the helper hands back a finding, so it plays no part in
        // the valid rows.
        if (const auto finding = testing::expectSingleFinding(
                PageAnalyzer().checkDocumentElements(page), c.code, c.detail)) {
            EXPECT_EQ(finding->subject, c.subject);
        }
    }
}

TEST(PageAnalyzerDocumentElements, AnInvalidLangIsRecordedAsWritten) {
    // The blanks around the value are deliberate: they must survive in the evidence, although
    // validation ignores them. Rendering the page moves the item's origin to the rendered HTML.
    const PageSnapshot page = rendered(
        pageWithFacts([](PageSnapshot&, DocumentFacts& facts) { facts.htmlLang = " en_US "; }));
    const auto findings = PageAnalyzer().checkDocumentElements(page);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(itemsText(findings[0].evidence->items),
              itemsText({EvidenceItem::make("html_lang", "<html lang>", EvidenceRole::observed,
                                            EvidenceOrigin::renderedHTML,
                                            EvidenceValue::text(" en_US "))}));
}

// Only alternates that point to this page are compared, and only by primary language, so "EN"
// agrees with "en-US". A single match is enough to settle it.
TEST(PageAnalyzerDocumentElements, HreflangForThePageMustShareTheLanguage) {
    struct Case {
        const char* name;
        std::string lang;
        std::vector<HreflangAlternate> alternates;
        std::optional<std::string> detail;
    };
    // In the second row the relative "/en/" resolves to the page's own address, so "de-at" matches
    // "de" and outweighs the "en-gb" entry. x-default names no language: alone it gives no
    // finding, and beside "fr" it is left out of the text.
    const std::vector<Case> cases{
        {"another language",
         "de",
         {{.lang = "en-gb", .href = "https://a.example/en/"}},
         "hreflang for this page: \"en-gb\"; <html lang=\"de\">."},
        {"one of them matches",
         "de",
         {{.lang = "en-gb", .href = "https://a.example/en/"}, {.lang = "de-at", .href = "/en/"}},
         std::nullopt},
        {"only x-default names the page",
         "de",
         {{.lang = "x-default", .href = "https://a.example/en/"}},
         std::nullopt},
        {"x-default beside a mismatch",
         "de",
         {{.lang = "x-default", .href = "https://a.example/en/"},
          {.lang = "fr", .href = "https://a.example/en/"}},
         "hreflang for this page: \"fr\"; <html lang=\"de\">."},
        {"alternates for other pages only",
         "de",
         {{.lang = "en", .href = "https://a.example/other/"}},
         std::nullopt},
        {"letter case is no difference",
         "EN",
         {{.lang = "en-US", .href = "https://a.example/en/"}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageSnapshot page = pageWithFacts([&](PageSnapshot& p, DocumentFacts& facts) {
            facts.htmlLang = c.lang;
            p.hreflang = c.alternates;
        });
        testing::expectSingleFinding(PageAnalyzer().checkDocumentElements(page),
                                     IssueCode::hreflangLangMismatch, c.detail);
    }
}

TEST(PageAnalyzerDocumentElements, AMismatchNamesBothLanguages) {
    // Blanks around the lang and the capitals in X-Default are there to be normalised: the detail
    // shows "de-CH" without blanks, and X-Default is still recognised and skipped.
    const PageSnapshot page = pageWithFacts([](PageSnapshot& p, DocumentFacts& facts) {
        facts.htmlLang = " de-CH ";
        p.hreflang = {{.lang = "en-GB", .href = "https://a.example/en/"},
                      {.lang = "X-Default", .href = "https://a.example/en/"}};
    });
    const auto findings = PageAnalyzer().checkDocumentElements(page);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail, "hreflang for this page: \"en-GB\"; <html lang=\"de-CH\">.");
    // The attribute is recorded as written, blanks included, while the primary language is the
    // lower-case part before the hyphen, "de". The hreflang value keeps its own letter case.
    EXPECT_EQ(itemsText(findings[0].evidence->items),
              itemsText({
                  EvidenceItem::make("html_lang", "<html lang>", EvidenceRole::observed,
                                     EvidenceOrigin::rawHTML, EvidenceValue::text(" de-CH ")),
                  EvidenceItem::make("self_hreflang_values", "hreflang values for this page",
                                     EvidenceRole::observed, EvidenceOrigin::rawHTML,
                                     EvidenceValue::textList({"en-GB"})),
                  EvidenceItem::make("html_primary_language", "Primary language of <html lang>",
                                     EvidenceRole::measured, EvidenceOrigin::rawHTML,
                                     EvidenceValue::text("de")),
              }));
}

// The count tells a missing element from one without content: 0 gives the first message, and 1 or
// more with blank content gives the second. A tab and a space count as blank.
TEST(PageAnalyzerDocumentElements, AViewportNeedsContent) {
    struct Case {
        std::int64_t count;
        std::optional<std::string> content;
        std::optional<std::string> detail;
    };
    const std::vector<Case> cases{
        {1, std::string("width=device-width"), std::nullopt},
        {0, std::nullopt, "No <meta name=\"viewport\"> element."},
        {1, std::string(""), "<meta name=\"viewport\"> has no content."},
        {2, std::string(" \t"), "<meta name=\"viewport\"> has no content."},
    };
    for (const auto& c : cases) {
        // The row that expects no finding has no detail to show, so it is labelled "fine".
        SCOPED_TRACE(c.detail.value_or("fine"));
        const PageSnapshot page = pageWithFacts([&](PageSnapshot&, DocumentFacts& facts) {
            facts.viewportCount = c.count;
            facts.viewport = c.content;
        });
        testing::expectSingleFinding(PageAnalyzer().checkDocumentElements(page),
                                     IssueCode::viewportMissing, c.detail);
    }
}

TEST(PageAnalyzerDocumentElements, FindingsComeInTheirOrder) {
    // Breaks three things at once. The order of the findings is fixed, h1 first, then lang, then
    // viewport, and doesn't depend on the order of the changes made here.
    const PageSnapshot page = pageWithFacts([](PageSnapshot&, DocumentFacts& facts) {
        facts.emptyH1Count = 1;
        facts.htmlLang.reset();
        facts.viewport.reset();
        facts.viewportCount = 0;
    });
    // Compared with the codes spelled out as strings, so a renamed code fails here too.
    EXPECT_EQ(codesOf(PageAnalyzer().checkDocumentElements(page)),
              (std::vector<std::string>{"h1_empty", "html_lang_missing", "viewport_missing"}));
}

// The count is separate from the values because a page can have more elements than were recorded,
// such as titles(10, {"A", "B"}).
DocumentFacts titles(std::int64_t count, std::vector<std::string> values) {
    return DocumentFacts{.titleCount = count, .titles = std::move(values)};
}

// A finding is due when either version has more than one title. The analysed page's values are
// quoted if it has the repeats itself, otherwise those of the served HTML.
TEST(PageAnalyzerDocumentElements, RepeatedTitlesAreComparedWithTheServedHTML) {
    struct Case {
        const char* name;
        DocumentFacts analysed;
        std::optional<DocumentFacts> served; // present: the page was rendered
        std::optional<std::string> detail;
        // Follows from the two counts: rawHTML when the served HTML has repeats and so does the
        // analysed page, renderedHTML when only the analysed page has them, rawVsRendered when
        // only the served HTML has them.
        EvidenceSource source;
    };
    // With 2 and 2 the served count isn't mentioned, while 3 against 2 adds "The served HTML has
    // 2." With 3 against 1 the repeats are put down to JavaScript, and with 1 or 0 against 2 the
    // text turns to the served HTML. In the row with 10 titles and two values, an ellipsis stands
    // for the ones that weren't recorded.
    const std::vector<Case> cases{
        {"not rendered", titles(2, {"A", "B"}), std::nullopt, "2 <title> elements: \"A\", \"B\".",
         EvidenceSource::rawHTML},
        {"rendered, same count", titles(2, {"A", "B"}), titles(2, {"A", "B"}),
         "2 <title> elements: \"A\", \"B\".", EvidenceSource::rawHTML},
        {"rendered, served has others", titles(3, {"A", "B", "C"}), titles(2, {"A", "B"}),
         "3 <title> elements: \"A\", \"B\", \"C\". The served HTML has 2.",
         EvidenceSource::rawHTML},
        {"only after JavaScript", titles(3, {"A", "B", "C"}), titles(1, {"A"}),
         "3 <title> elements: \"A\", \"B\", \"C\". Only after JavaScript runs; the served HTML "
         "has 1.",
         EvidenceSource::renderedHTML},
        {"only in the served HTML", titles(1, {"A"}), titles(2, {"A", "B"}),
         "The served HTML has 2 <title> elements: \"A\", \"B\". After JavaScript runs there is "
         "1; crawlers that don't run JavaScript see all of them.",
         EvidenceSource::rawVsRendered},
        {"none after JavaScript", titles(0, {}), titles(2, {"A", "B"}),
         "The served HTML has 2 <title> elements: \"A\", \"B\". After JavaScript runs there are "
         "0; crawlers that don't run JavaScript see all of them.",
         EvidenceSource::rawVsRendered},
        {"more than recorded", titles(10, {"A", "B"}), std::nullopt,
         "10 <title> elements: \"A\", \"B\", \u2026.", EvidenceSource::rawHTML},
        {"one each", titles(1, {"A"}), titles(1, {"A"}), std::nullopt, EvidenceSource::rawHTML},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = htmlPage("https://a.example/");
        page.documentFacts = c.analysed;
        if (c.served) {
            // Has to come before the next line, since rendering the page supplies the raw version
            // that the served facts are written to.
            page = rendered(page);
            page.raw->documentFacts = c.served;
        }
        const auto findings = PageAnalyzer().checkMultipleTitleAndDescription(page);
        testing::expectSingleFinding(findings, IssueCode::titleMultiple, c.detail);
        // Rows without a detail have no source to compare. The check for emptiness keeps a finding
        // that failed to appear from being indexed.
        if (c.detail && !findings.empty()) {
            EXPECT_EQ(findings[0].source, c.source);
        }
    }
}

TEST(PageAnalyzerDocumentElements, RepeatedElementEvidenceTakesTheCountsFromBothVersions) {
    // Longer than the detail will show but well within the 300 characters named in the evidence
    // label, so the text cuts it to 79 and an ellipsis while the evidence keeps all 90.
    const std::string longValue(90, 'v');
    PageSnapshot page = rendered(htmlPage("https://a.example/"));
    // One description after rendering, so the analysed page alone would give no finding. The
    // single title must stay silent as well.
    page.documentFacts = DocumentFacts{
        .titleCount = 1, .titles = {"T"}, .metaDescriptionCount = 1, .metaDescriptions = {"x"}};
    // The repeats are in the served HTML only, which selects the wording about crawlers that don't
    // run JavaScript.
    page.raw->documentFacts =
        DocumentFacts{.metaDescriptionCount = 2, .metaDescriptions = {longValue, "y"}};
    const auto findings = PageAnalyzer().checkMultipleTitleAndDescription(page);
    ASSERT_EQ(codesOf(findings), (std::vector<std::string>{"meta_description_multiple"}));
    EXPECT_EQ(findings[0].detail,
              "The served HTML has 2 <meta name=\"description\"> elements: \"" +
                  std::string(79, 'v') +
                  "\u2026\", \"y\". After JavaScript runs there is 1; crawlers that don't run "
                  "JavaScript see all of them.");
    // The values come from the served HTML, the version with the repeats. The two counts are
    // recorded separately with their own origins, 1 for the rendered page and 2 for the served
    // one, so the evidence shows the difference the detail describes.
    EXPECT_EQ(itemsText(findings[0].evidence->items),
              itemsText({
                  EvidenceItem::make("meta_descriptions",
                                     "Meta description values (first 8, up to 300 characters each)",
                                     EvidenceRole::observed, EvidenceOrigin::rawHTML,
                                     EvidenceValue::textList({longValue, "y"})),
                  EvidenceItem::make("meta_description_count", "Meta description elements",
                                     EvidenceRole::measured, EvidenceOrigin::renderedHTML,
                                     EvidenceValue::integer(1), EvidenceUnit::items),
                  EvidenceItem::make("raw_meta_description_count",
                                     "Meta description elements in the served HTML",
                                     EvidenceRole::measured, EvidenceOrigin::rawHTML,
                                     EvidenceValue::integer(2), EvidenceUnit::items),
              }));
    EXPECT_TRUE(allMatchEvidenceCatalog(findings));
}

TEST(PageAnalyzerDocumentElements, AnUnrenderedPageCountsItsOwnElementsTwice) {
    PageSnapshot page = htmlPage("https://a.example/");
    // There is no raw version with facts of its own here, so these are the only counts available
    // to the check.
    page.documentFacts = DocumentFacts{.metaDescriptionCount = 2, .metaDescriptions = {"a", "b"}};
    const auto findings = findingsOf(PageAnalyzer().checkMultipleTitleAndDescription(page),
                                     IssueCode::descriptionMultiple);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].source, EvidenceSource::rawHTML);
    // The served count is recorded even though the page wasn't rendered. It then repeats the
    // page's own count, so both items hold 2 and a reader of the evidence finds the same two
    // fields in either situation.
    const EvidenceItem raw = testing::evidenceItem(findings[0], "raw_meta_description_count");
    EXPECT_EQ(raw.value, EvidenceValue::integer(2));
    EXPECT_EQ(raw.origin, EvidenceOrigin::rawHTML);
    EXPECT_EQ(testing::evidenceItem(findings[0], "meta_description_count").value, raw.value);
}

} // namespace
} // namespace vantorel
