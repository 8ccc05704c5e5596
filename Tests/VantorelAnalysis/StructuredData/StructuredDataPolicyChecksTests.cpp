/*
 * Runs checkStructuredDataPolicies on single pages and compares codes, wording, order and evidence
 * items with literal expectations. Two inputs drive the findings: the page's JSON-LD, from which
 * come retired types, invalid values, missing properties and self-serving reviews, and the
 * recorded visibility facts, which the tests plant by hand. A local helper adds checks on the
 * findings' URL, source and catalog match. The tests first settle which pages qualify, then take
 * the rules in turn, with grouping, counting and cutting of long values and long lists.
 */
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/StructuredData/StructuredDataFixtures.h>
#include <VantorelAnalysis/StructuredData/StructuredDataPolicyChecks.h>
#include <VantorelCore/StructuredData/RetiredTypesAndInvalidValues.h>
#include <VantorelCore/StructuredData/RichResultRequirements.h>
#include <VantorelCore/StructuredData/SelfServingReviews.h>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::configurationItem;
using testing::expectedItem;
using testing::itemsOf;
using testing::itemsText;
using testing::jsonLDPage;
using testing::locationsItem;
using testing::placesItem;
using testing::ReportedPageFinding;
using testing::reportedPageFindings;
using testing::schema;
using Visible = StructuredDataVisibility::Value;

namespace Google = GoogleStructuredData;

const std::string pageURL = "https://www.greencorner.example/guides/repotting";

// These findings leave the source empty; whether a value comes from raw or rendered HTML is told
// by the origin of the evidence items. The checks are EXPECTs because a fatal ASSERT can't stand
// in a function that returns a value.
std::vector<Finding> check(const PageSnapshot& page, const AnalyzerConfiguration& config = {}) {
    auto findings = checkStructuredDataPolicies(page, config);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    for (const auto& finding : findings) {
        EXPECT_EQ(finding.url, page.url);
        EXPECT_EQ(finding.source, std::nullopt);
    }
    return findings;
}

// The page must already have page-type facts, as one from jsonLDPage does. The first number is how
// many values were compared, the list those not found, so it may be larger than the list: 4
// compared with 3 missing in a later test.
void setVisibility(PageSnapshot& page, std::int64_t checked, std::vector<Visible> missing) {
    page.pageTypeFacts->visibility = StructuredDataVisibility{checked, std::move(missing)};
}

// The base page earns two findings from separate inputs, one from its JSON-LD and one from its
// visibility facts. A row that loses one but not the other shows which input its condition guards.
TEST(StructuredDataPolicyChecks, OnlyQualifyingPagesAreJudged) {
    struct Case {
        std::string name;
        std::function<void(PageSnapshot&, AnalyzerConfiguration&)> change;
        std::vector<IssueCode> expected;
    };
    const std::vector<Case> cases{
        {"a 2xx HTML page",
         [](PageSnapshot&, AnalyzerConfiguration&) {},
         {IssueCode::structuredDataRetiredType, IssueCode::structuredDataNotVisible}},
        {"XHTML",
         [](PageSnapshot& page, AnalyzerConfiguration&) {
             // XHTML counts as an HTML page, so nothing changes from the base row.
             page.contentType = "application/xhtml+xml";
         },
         {IssueCode::structuredDataRetiredType, IssueCode::structuredDataNotVisible}},
        {"switched off",
         [](PageSnapshot&, AnalyzerConfiguration& config) {
             // This switch turns off the visibility finding too, not just those read from JSON-LD.
             config.structuredDataPolicies = false;
         },
         {}},
        {"404", [](PageSnapshot& page, AnalyzerConfiguration&) { page.statusCode = 404; }, {}},
        {"JSON",
         [](PageSnapshot& page, AnalyzerConfiguration&) { page.contentType = "application/json"; },
         {}},
        {"no content type",
         [](PageSnapshot& page, AnalyzerConfiguration&) { page.contentType.reset(); },
         {}},
        // The visibility facts are judged without any JSON-LD to read.
        {"no JSON-LD",
         [](PageSnapshot& page, AnalyzerConfiguration&) { page.jsonLD.clear(); },
         {IssueCode::structuredDataNotVisible}},
        {"no visibility facts",
         [](PageSnapshot& page, AnalyzerConfiguration&) { page.pageTypeFacts->visibility.reset(); },
         {IssueCode::structuredDataRetiredType}},
        {"nothing missing from the visible text",
         [](PageSnapshot& page, AnalyzerConfiguration&) { setVisibility(page, 3, {}); },
         {IssueCode::structuredDataRetiredType}},
        // The extractor compared the served text only.
        {"rendered",
         [](PageSnapshot& page, AnalyzerConfiguration&) { page = testing::rendered(page); },
         {IssueCode::structuredDataRetiredType}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = jsonLDPage(pageURL, {schema(R"("@type": "HowTo", "name": "Repot")")});
        // The entry holds a label, a path and the value as written. It is planted, not worked out
        // from the JSON-LD above, which is why clearing the JSON-LD leaves it standing.
        setVisibility(page, 3, {{"HowTo.name", "jsonld#1", "Repot"}});
        AnalyzerConfiguration config;
        // Runs once page and configuration are complete, so a row may reset, replace or empty any
        // part of them. Building the visibility facts afterwards would undo some rows.
        c.change(page, config);
        EXPECT_EQ(testing::codesOf(check(page, config)), testing::codeNames(c.expected));
    }
}

// Five blocks make two findings. The FAQPage blocks share an @id and count as one place, so its
// detail has no "(2 times)". The two HowTo entities have no @id and count separately. Numbering
// goes by block, repeats included, so the first HowTo is jsonld#3.
TEST(StructuredDataPolicyChecks, RetiredTypesCountOncePerEntity) {
    PageSnapshot page =
        jsonLDPage(pageURL, {schema(R"("@type": "FAQPage", "@id": "#faq", "name": "Questions")"),
                             // The same entity again: no second place.
                             schema(R"("@type": "FAQPage", "@id": "#faq")"),
                             schema(R"("@type": "HowTo", "name": "Repot")"),
                             schema(R"("@type": ["WebPage", "HowTo"], "name": "Water")"),
                             // Another vocabulary's ClaimReview is not Google's.
                             R"({"@context": "https://vocab.example/", "@type": "ClaimReview"})"});
    // Having a raw version marks the page as rendered, which turns the origin of the items below
    // to rendered HTML. The retired types are reported all the same.
    page.raw = PageSnapshot::RawHTML{};
    const auto findings = check(page);
    const std::string tail = ": no Google rich result; harmless, other consumers may use it.";
    EXPECT_EQ(reportedPageFindings(findings),
              (std::vector<ReportedPageFinding>{
                  {IssueCode::structuredDataRetiredType, "FAQPage",
                   "FAQPage (jsonld#1) is for Google's FAQ rich result, removed 2026-05-07" + tail},
                  {IssueCode::structuredDataRetiredType, "HowTo",
                   "HowTo (jsonld#3) (2 times) is for Google's How-to rich result, removed "
                   "2023-09-14" +
                       tail},
              }));
    // Must be fatal: with fewer than two findings, the index below would read past the end.
    ASSERT_EQ(findings.size(), 2u);
    // A rendered page's values were read from the rendered document.
    const auto origin = EvidenceOrigin::renderedHTML;
    // The second place is the block whose @type is a list, so a retired type counts beside other
    // types as well. The locations give both places, while the detail names just the first.
    EXPECT_EQ(
        itemsText(itemsOf(findings[1])),
        itemsText({
            locationsItem({"jsonld#3", "jsonld#4"}, origin),
            placesItem(2, origin),
            configurationItem("retired_feature", "Removed Google feature", "How-to rich result"),
            configurationItem("retired_since", "Removed since", "2023-09-14"),
            configurationItem("google_source", "Google's announcement",
                              Google::retiredType("HowTo")->source),
            configurationItem("google_rules", "Rules (dated)", Google::policiesRuleListID),
        }));
}

// Six bad values in five blocks make four findings, as values of the same type and property share
// one. The groups come in order of first appearance: the endDate of the second block follows the
// startDate group that the first block opened.
TEST(StructuredDataPolicyChecks, InvalidValuesGroupedByProperty) {
    // Exactly at the limit for a quoted value: the detail shows these 80 characters whole.
    const std::string long80(80, 'x');
    // One character over the limit. The detail keeps 79 and adds an ellipsis, 80 in total, and as
    // the first 79 are y, a cut one place too late would show a z.
    const std::string long81 = std::string(79, 'y') + "zz";
    PageSnapshot page = jsonLDPage(
        pageURL,
        {schema(R"("@type": "Event", "name": "Swap", "startDate": "soon")"),
         schema(R"("@type": "Event", "name": "Fair", "startDate": "2026-13-45", "endDate": ")" +
                long80 + R"(")"),
         schema(R"("@type": "AggregateRating", "ratingValue": "7")"),
         schema(R"("@type": "AggregateRating", "ratingValue": "lots")"),
         schema(R"("@type": "Offer", "price": ")" + long81 + R"(")")});
    const auto findings = check(page);
    // The detail speaks for the group's first value alone: the ratingValue group counts two places
    // but names just the range problem of "7". An out-of-range value is quoted with the range it
    // was held against.
    EXPECT_EQ(reportedPageFindings(findings),
              (std::vector<ReportedPageFinding>{
                  {IssueCode::structuredDataInvalidValue, "Event.startDate",
                   R"(Event.startDate "soon" at jsonld#1 is not an ISO 8601 date (2 times).)"},
                  {IssueCode::structuredDataInvalidValue, "Event.endDate",
                   "Event.endDate \"" + long80 + "\" at jsonld#2 is not an ISO 8601 date."},
                  {IssueCode::structuredDataInvalidValue, "AggregateRating.ratingValue",
                   "AggregateRating.ratingValue \"7 (range 1\u20135)\" at jsonld#3 is outside the "
                   "rating range (2 times)."},
                  {IssueCode::structuredDataInvalidValue, "Offer.price",
                   "Offer.price \"" + std::string(79, 'y') +
                       "\u2026\" at jsonld#5 is not a number with \".\" as the decimal point."},
              }));
    ASSERT_EQ(findings.size(), 4u);
    // Here the second problem of the group shows up: "lots" is no number, so the problems list has
    // two entries. Values and problems keep the order of the blocks.
    EXPECT_EQ(itemsText(itemsOf(findings[2])),
              itemsText({
                  locationsItem({"jsonld#3", "jsonld#4"}),
                  expectedItem("invalid_values", "Values as written (first 50)",
                               EvidenceRole::observed, EvidenceOrigin::rawHTML,
                               EvidenceValue::textList({"7 (range 1\u20135)", "lots"}),
                               std::nullopt, {.maxItems = 50}),
                  expectedItem("problems", "What is wrong", EvidenceRole::measured,
                               EvidenceOrigin::rawHTML,
                               EvidenceValue::textList({"outside the rating range",
                                                        "not a number with \".\" as the decimal "
                                                        "point"})),
                  placesItem(2),
                  configurationItem("google_rules", "Rules (dated)", Google::policiesRuleListID),
              }));
    // The evidence keeps the whole value.
    EXPECT_EQ(itemsText({itemsOf(findings[3])[1]}),
              itemsText({expectedItem("invalid_values", "Values as written (first 50)",
                                      EvidenceRole::observed, EvidenceOrigin::rawHTML,
                                      EvidenceValue::textList({long81}), std::nullopt,
                                      {.maxItems = 50})}));
}

// Each type name is different, so 51 blocks open 51 groups and the last one is dropped. The ends
// of the list also show that the groups aren't sorted by name, since sorted text would put Type9
// last.
TEST(StructuredDataPolicyChecks, FiftyGroupsAtMost) {
    std::vector<std::string> blocks;
    for (int i = 1; i <= 51; ++i)
        blocks.push_back(
            schema(R"("@type": "Type)" + std::to_string(i) + R"(", "startDate": "soon")"));
    const auto findings = check(jsonLDPage(pageURL, blocks));
    ASSERT_EQ(findings.size(), 50u);
    EXPECT_EQ(findings.front().subject, "Type1.startDate");
    EXPECT_EQ(findings.back().subject, "Type50.startDate");
}

// A page whose JSON-LD breaks every policy rule once.
PageSnapshot pageBreakingEveryRule() {
    // The order of the blocks fixes the paths expected later: Article 1, Organization 2, HowTo 3,
    // Event 4. The Article lacks nothing but its image, so it yields one finding. No visibility
    // facts are set, so that rule stays silent.
    PageSnapshot page = jsonLDPage(
        "https://www.greencorner.example/about",
        {schema(R"("@type": "Article", "headline": "Repotting", "datePublished": "2026-03-01",
                   "dateModified": "2026-03-02",
                   "author": {"@type": "Person", "name": "Ana", "url": "https://a.example/ana"})"),
         schema(R"("@type": "Organization", "name": "Green Corner",
                   "url": "https://www.greencorner.example/",
                   "aggregateRating": {"@type": "AggregateRating", "ratingValue": "4.8"})"),
         schema(R"("@type": "HowTo", "name": "Repot")"),
         schema(R"("@type": "Event", "name": "Swap", "startDate": "soon")")});
    return page;
}

// Findings come rule by rule, not in document order: retired type (block 3), invalid value (4),
// missing property (1), self-serving review (2). A change in the order of the rules would break
// this comparison.
TEST(StructuredDataPolicyChecks, MissingPropertiesAndSelfServingReviews) {
    const auto findings = check(pageBreakingEveryRule());
    EXPECT_EQ(reportedPageFindings(findings),
              (std::vector<ReportedPageFinding>{
                  {IssueCode::structuredDataRetiredType, "HowTo",
                   "HowTo (jsonld#3) is for Google's How-to rich result, removed 2023-09-14: no "
                   "Google rich result; harmless, other consumers may use it."},
                  {IssueCode::structuredDataInvalidValue, "Event.startDate",
                   R"(Event.startDate "soon" at jsonld#4 is not an ISO 8601 date.)"},
                  {IssueCode::structuredDataRecommendedPropertyMissing, "Article.image",
                   "Article.image is missing or empty at jsonld#1; Google recommends it for "
                   "Article markup, none is required."},
                  {IssueCode::structuredDataSelfServingReview, "https://www.greencorner.example/",
                   "The Organization at jsonld#2 names this site "
                   "(https://www.greencorner.example/) as its url and has aggregateRating "
                   "markup."},
              }));
    // The checks below pick findings by index, so the count has to be settled first.
    ASSERT_EQ(findings.size(), 4u);
    // The missing property is measured, not observed, since it is drawn from what the document
    // lacks. Its text equals the finding's subject.
    EXPECT_EQ(itemsText(itemsOf(findings[2])),
              itemsText({
                  locationsItem({"jsonld#1"}),
                  expectedItem("missing_property", "Missing or empty (recommended)",
                               EvidenceRole::measured, EvidenceOrigin::rawHTML,
                               EvidenceValue::text("Article.image")),
                  placesItem(1),
                  configurationItem("google_documentation", "Google documentation",
                                    Google::articleDocumentation()),
              }));
    // This finding is about one entity, so it has a path and types instead of a list of locations
    // and a count. Its subject is the site's address rather than a type and property.
    EXPECT_EQ(
        itemsText(itemsOf(findings[3])),
        itemsText({
            expectedItem("organization_path", "Where in the JSON-LD", EvidenceRole::observed,
                         EvidenceOrigin::rawHTML, EvidenceValue::text("jsonld#2")),
            expectedItem("organization_types", "Types", EvidenceRole::observed,
                         EvidenceOrigin::rawHTML, EvidenceValue::textList({"Organization"}),
                         std::nullopt, {.maxItems = 100}),
            expectedItem("organization_url", "Its url (this site)", EvidenceRole::observed,
                         EvidenceOrigin::rawHTML,
                         EvidenceValue::text("https://www.greencorner.example/")),
            expectedItem("rating_properties", "Review markup", EvidenceRole::observed,
                         EvidenceOrigin::rawHTML, EvidenceValue::textList({"aggregateRating"})),
            configurationItem("google_documentation",
                              "Google documentation (review snippet guidelines)",
                              Google::reviewSnippetDocumentation()),
            configurationItem("google_rules", "Rules (dated)", Google::policiesRuleListID),
        }));
}

// A retired type or a bad value stays true however much of the document is lost, so those two
// remain. A property that seems to be missing may stand in the lost part. The self-serving finding
// is withheld under the same conditions.
TEST(StructuredDataPolicyChecks, WhatIsMissingIsJudgedOnlyOnWholeDocuments) {
    struct Case {
        std::string name;
        std::function<void(PageSnapshot&)> change;
    };
    const std::vector<Case> cases{
        // A block that doesn't parse leaves the document partial.
        {"partial document", [](PageSnapshot& page) { page.jsonLD.push_back("{\"@type\": "); }},
        {"body cut", [](PageSnapshot& page) { page.truncated = {Truncation::body}; }},
        {"JSON-LD list cut",
         [](PageSnapshot& page) {
             // The mark for the cut JSON-LD comes second, after one for links, so a check that
             // looked at the first mark alone would not notice it.
             page.truncated = {Truncation::links, Truncation::jsonLD};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = pageBreakingEveryRule();
        // The change comes last, so the unparsable block is added after the four good ones and
        // they keep their numbers.
        c.change(page);
        EXPECT_EQ(testing::codesOf(check(page)),
                  testing::codeNames({IssueCode::structuredDataRetiredType,
                                      IssueCode::structuredDataInvalidValue}));
    }
}

TEST(StructuredDataPolicyChecks, ValuesNotVisible) {
    // 9 characters and 121 more make 130. The detail cuts the path to 119 and an ellipsis, 120 in
    // total, a longer limit than the 80 for quoted values.
    const std::string longPath = "jsonld#1." + std::string(121, 'p');
    PageSnapshot page = jsonLDPage(pageURL, {});
    // The two Product.name entries join although another label stands between them, and the first
    // one's value and path are quoted. A rating gets its own wording, "rating value or count",
    // since its entry names a type and holds two figures in one text.
    setVisibility(page, 4,
                  {{"Product.name", "jsonld#1", "Monstera"},
                   {"AggregateRating", longPath, "4.8 / 12"},
                   {"Product.name", "jsonld#2", "Fern"}});
    const auto findings = check(page);
    EXPECT_EQ(
        reportedPageFindings(findings),
        (std::vector<ReportedPageFinding>{
            {IssueCode::structuredDataNotVisible, "Product.name",
             "The Product.name value \"Monstera\" (jsonld#1) (2 times) isn't in the served "
             "HTML's visible text."},
            {IssueCode::structuredDataNotVisible, "AggregateRating",
             "The AggregateRating rating value or count \"4.8 / 12\" (" + longPath.substr(0, 119) +
                 "\u2026) isn't in the served HTML's visible text."},
        }));
    ASSERT_EQ(findings.size(), 2u);
    // Shared by both findings: 4 is the number compared on the page, not the size of a group,
    // which is 2 and 1 here.
    const auto compared =
        expectedItem("compared_count", "Values compared on the page", EvidenceRole::measured,
                     EvidenceOrigin::rawHTML, EvidenceValue::integer(4), EvidenceUnit::items);
    // Monstera and Fern are listed in the order of the facts, in step with their locations. There
    // is no separate count of places in this kind of finding.
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({
                  locationsItem({"jsonld#1", "jsonld#2"}),
                  expectedItem("missing_values", "Values not found in the visible text (first 50)",
                               EvidenceRole::observed, EvidenceOrigin::rawHTML,
                               EvidenceValue::textList({"Monstera", "Fern"}), std::nullopt,
                               {.maxItems = 50}),
                  compared,
                  configurationItem("visibility_rule", "Rule (Vantorel heuristic)",
                                    StructuredDataVisibility::ruleID),
                  configurationItem("google_documentation", "Google documentation",
                                    Google::policiesDocumentation()),
              }));
    // Every group's finding tells the page-wide count.
    EXPECT_EQ(itemsText({itemsOf(findings[1])[2]}), itemsText({compared}));
}

// Sixty places under one label go past the limit of 50 for a list, and the true total must survive
// the cut.
TEST(StructuredDataPolicyChecks, LongGroupsListTheirFirstFiftyPlaces) {
    std::vector<Visible> missing;
    std::vector<std::string> paths;
    // The paths are kept in full, all 60, so the expected item can be built from the uncut list
    // further down.
    for (int i = 1; i <= 60; ++i) {
        paths.push_back("jsonld#" + std::to_string(i));
        missing.push_back({"Product.name", paths.back(), "Fern " + std::to_string(i)});
    }
    PageSnapshot page = jsonLDPage(pageURL, {});
    setVisibility(page, 60, missing);
    const auto findings = check(page);
    ASSERT_EQ(findings.size(), 1u);
    // The detail counts the 60 places, not the 50 that are listed.
    EXPECT_EQ(findings[0].detail, "The Product.name value \"Fern 1\" (jsonld#1) (60 times) isn't "
                                  "in the served HTML's visible text.");
    const auto items = itemsOf(findings[0]);
    // Fatal, because items[0] and items[1] are read below.
    ASSERT_EQ(items.size(), 5u);
    // The same item as if every place were handed to the item builder.
    EXPECT_EQ(itemsText({items[0]}), itemsText({locationsItem(paths)}));
    // The length is the number of places before the cut, so the evidence still tells 60 while it
    // lists 50.
    EXPECT_EQ(items[0].length, 60);
    EXPECT_EQ(items[0].truncated, true);
    // The values are cut to the same 50 as the places, so the two lists stay in step. std::get
    // throws if the item isn't a text list, which fails the test.
    EXPECT_EQ(std::get<EvidenceValue::TextList>(items[1].value.storage).items.size(), 50u);
}

} // namespace
} // namespace vantorel
