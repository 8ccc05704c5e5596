/*
 * Runs the structured data type checks on page snapshots built in memory and compares the
 * findings' codes, subjects, details and evidence word for word. Almost every test goes through
 * one helper that parses a page's JSON-LD, runs the checks on the resulting document and holds
 * each finding to the same basic rules. The cases cover suggested types, missing required
 * properties, unknown names, the cap on unknown names and the configuration switch. Several of
 * them show that a partly read page silences the findings that rest on something being absent. The
 * last test calls the two underlying functions directly.
 */
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/StructuredData/StructuredDataFixtures.h>
#include <VantorelAnalysis/StructuredData/StructuredDataTypeChecks.h>
#include <VantorelCore/Page/PageTypeAssessment.h>
#include <VantorelCore/StructuredData/RichResultRequirements.h>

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

namespace Google = GoogleStructuredData;

// The expectations in here don't stop a test: a finding that breaks them marks the test as failed,
// but the findings are still returned and the caller's own comparisons run too.
std::vector<Finding> check(const PageSnapshot& page, const AnalyzerConfiguration& config = {}) {
    // withDocument hands back whatever the callback returns, so the findings leave the callback
    // while the document is used only inside it.
    auto findings = StructuredDataDocument::withDocument(
        page.jsonLD, page.finalURL, [&](const StructuredDataDocument& document) {
            return checkStructuredDataTypes(document, page, config);
        });
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    for (const auto& finding : findings) {
        // Findings must carry the page's own url, although the document is built with finalURL.
        EXPECT_EQ(finding.url, page.url);
        EXPECT_EQ(finding.source, std::nullopt);
    }
    return findings;
}

// A shop's product page without structured data: a price, a cart form and
// a product path.
PageSnapshot productPage() {
    PageSnapshot page = jsonLDPage("https://shop.example/products/monstera", {});
    // pageTypeFacts is dereferenced without a test, so this relies on jsonLDPage filling it in. A
    // page whose facts were reset can't be changed this way.
    page.pageTypeFacts->priceMeta = true;
    page.pageTypeFacts->addToCartForms = 1;
    return page;
}

// This is the order in which the detail text names the signals. The comparison is literal, so
// reordering them here fails the suggestion cases even if the same signals are found.
const std::string productSignals = "price_meta, add_to_cart_form, url_path_product";

TEST(StructuredDataTypeChecks, SuggestedTypes) {
    // Stops after "but declares " so that each case can add its own ending: no type at all, or a
    // list of the other types.
    const std::string noType =
        "Looks like a page Product describes (" + productSignals + "), but declares ";
    struct Case {
        // change edits a fresh product page, and details holds the suggestion texts expected from
        // it. An empty list means that no type may be suggested.
        std::string name;
        std::function<void(PageSnapshot&)> change;
        std::vector<std::string> details;
    };
    const std::vector<Case> cases{
        {"no structured data", [](PageSnapshot&) {}, {noType + "no schema.org type."}},
        {"only other types",
         [](PageSnapshot& page) {
             // Offer comes first here but BreadcrumbList comes first in the expected text, because
             // the declared types are listed in sorted order.
             page.jsonLD = {schema(R"("@type": "Offer", "price": "12.50")"),
                            schema(R"("@type": "BreadcrumbList")")};
         },
         {noType + "only other types: BreadcrumbList, Offer."}},
        {"other types in microdata and RDFa",
         [](PageSnapshot& page) {
             // WebPage is declared in both syntaxes yet is expected once, since the two lists are
             // merged before they are printed.
             page.pageTypeFacts->microdataTypes = {"WebPage", "Offer"};
             page.pageTypeFacts->rdfaTypes = {"WebPage"};
         },
         {noType + "only other types: Offer, WebPage."}},
        {"a long type list",
         [](PageSnapshot& page) {
             // Two-digit numbers keep each name at 18 characters, and they make the order of
             // writing the same as the sorted order.
             for (int i = 10; i < 40; ++i)
                 page.pageTypeFacts->microdataTypes.push_back("VeryLongTypeName" +
                                                              std::to_string(i));
         },
         // 30 names of 18 characters and 29 separators: 598 characters, cut to 199.
         {noType + "only other types: " +
          [] {
              std::string list;
              // The first name gets no separator, so 30 names have 29 of them.
              for (int i = 10; i < 40; ++i)
                  list += (list.empty() ? "" : ", ") + ("VeryLongTypeName" + std::to_string(i));
              // With the ellipsis the cut list is 200 characters long. The cut ignores name
              // boundaries, and the sentence's full stop still follows the ellipsis.
              return list.substr(0, 199);
          }() +
          "\u2026."}},
        {"the type declared",
         [](PageSnapshot& page) { page.jsonLD = {schema(R"("@type": "Product", "name": "M")")}; },
         {}},
        {"a subtype declared",
         [](PageSnapshot& page) { page.jsonLD = {schema(R"("@type": "IndividualProduct")")}; },
         {}},
        {"the type in microdata",
         [](PageSnapshot& page) { page.pageTypeFacts->microdataTypes = {"Product"}; },
         {}},
        {"noindex", [](PageSnapshot& page) { page.robotsMeta = {"noindex"}; }, {}},
        {"canonicalized elsewhere",
         [](PageSnapshot& page) {
             page = testing::withCanonical(page, "https://shop.example/products/plant");
         },
         {}},
        {"types capped", [](PageSnapshot& page) { page.pageTypeFacts->typesCapped = true; }, {}},
        {"JSON-LD list cut", [](PageSnapshot& page) { page.truncated = {Truncation::jsonLD}; }, {}},
        {"body cut", [](PageSnapshot& page) { page.truncated = {Truncation::body}; }, {}},
        {"partial document", [](PageSnapshot& page) { page.jsonLD = {"[1, "}; }, {}},
    };
    // The last four cases leave the page's types incompletely known: a capped list, cut JSON-LD, a
    // cut body and a block that doesn't parse. A Product could stand in what wasn't read, so
    // saying that none is declared would be unfounded, and no suggestion is expected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = productPage();
        c.change(page);
        std::vector<std::string> details;
        for (const auto& finding : check(page)) {
            // Required properties are another check's.
            if (finding.code != IssueCode::structuredDataTypeSuggested)
                continue;
            EXPECT_EQ(finding.subject, "Product");
            details.push_back(finding.detail);
        }
        // Comparing whole lists also catches a suggestion made twice, and one made where none is
        // expected.
        EXPECT_EQ(details, c.details);
    }
}

TEST(StructuredDataTypeChecks, SuggestionEvidence) {
    // The rendered page is what turns the origin of both observed items below into renderedHTML.
    // The tests on plain pages expect rawHTML for what they observe.
    PageSnapshot page = testing::rendered(productPage());
    page.jsonLD = {schema(R"("@type": "Offer", "price": "12.50")")};
    const auto findings = check(page);
    // Stops the test here if the count is wrong, because findings[0] is read next. The count also
    // shows that the lone Offer brings no second finding.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({
                  expectedItem("page_type_signals", "Signals of the page's kind",
                               EvidenceRole::observed, EvidenceOrigin::renderedHTML,
                               EvidenceValue::textList(
                                   {"price_meta", "add_to_cart_form", "url_path_product"})),
                  expectedItem("declared_types", "Types the page declares", EvidenceRole::observed,
                               EvidenceOrigin::renderedHTML, EvidenceValue::textList({"Offer"}),
                               std::nullopt, {.maxItems = 100}),
                  configurationItem("suggested_type", "Suggested schema.org type", "Product"),
                  configurationItem("page_type_rule", "Rule (Vantorel heuristic)",
                                    "vantorel-page-type-1"),
              }));
}

TEST(StructuredDataTypeChecks, FAQSuggestionTellsGoogleShowsNone) {
    PageSnapshot page = jsonLDPage("https://shop.example/help/faq", {});
    // Three headings that end in a question mark provide the "questions" signal. With no type
    // declared, the expected text ends the first sentence with "no schema.org type" and then adds
    // a remark about Google that the Product suggestions don't have.
    for (const char* question :
         {"How often do I water it?", "Which pot should I use?", "Can it live in the shade?"})
        page.headings.push_back({.level = 2, .text = question});
    const auto findings = check(page);
    EXPECT_EQ(reportedPageFindings(findings),
              (std::vector<ReportedPageFinding>{
                  {IssueCode::structuredDataTypeSuggested, "FAQPage",
                   "Looks like a page FAQPage describes (faq_name, "
                   "questions), but declares no schema.org type. Google shows "
                   "no FAQ rich results since May 7, 2026."}}));
}

// Both products lack the same thing, so they share one finding: the detail names the first place
// and the count, and the evidence lists both places. Any one of review, aggregateRating and offers
// would do, which is why they form a single subject joined by "|" while the detail joins them with
// "or".
TEST(StructuredDataTypeChecks, MissingRequiredProperties) {
    PageSnapshot page = jsonLDPage("https://shop.example/about",
                                   {schema(R"("@type": "Product", "name": "Monstera")"),
                                    schema(R"("@type": "Product", "name": "Fern")")});
    const auto findings = check(page);
    EXPECT_EQ(reportedPageFindings(findings),
              (std::vector<ReportedPageFinding>{
                  {IssueCode::structuredDataMissingRequiredProperty,
                   "Product.review|aggregateRating|offers",
                   "Product.review or aggregateRating or offers is missing or "
                   "empty at jsonld#1 (2 times)."}}));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].severity, Severity::high);
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText({
            locationsItem({"jsonld#1", "jsonld#2"}),
            expectedItem("missing_property", "Missing or empty (any one of those separated by |)",
                         EvidenceRole::measured, EvidenceOrigin::rawHTML,
                         EvidenceValue::text("Product.review|aggregateRating|offers")),
            placesItem(2),
            configurationItem("google_documentation", "Google documentation",
                              Google::documentation(Google::RichResult::productSnippet)),
            configurationItem("google_rules", "Rules (dated subset)", Google::requiredRuleListID),
        }));

    // Nothing is missing from what wasn't read; the unknown names still count.
    for (const auto& truncation : {Truncation::body, Truncation::jsonLD}) {
        // A new copy for each round, so that each kind of truncation is tried alone.
        PageSnapshot cut = page;
        cut.truncated = {truncation};
        EXPECT_TRUE(check(cut).empty());
    }
    // The block that doesn't parse makes the document partial, which silences the missing property
    // of both products. The misspelt "nmae" was really read, so it is still reported.
    PageSnapshot partial = page;
    partial.jsonLD.push_back(schema(R"("@type": "Thing", "nmae": "x")"));
    partial.jsonLD.push_back("{broken");
    EXPECT_EQ(testing::codesOf(check(partial)),
              testing::codeNames({IssueCode::structuredDataUnknownProperty}));
}

TEST(StructuredDataTypeChecks, UnknownTypesAndProperties) {
    // The lower-case "product" isn't taken for Product: it is reported as unknown, and no required
    // property is asked of it. The misspelt "nmae" stands on the product and on the nested offer,
    // to show that one name gives one finding with two places.
    PageSnapshot page =
        jsonLDPage("https://shop.example/about",
                   {schema(R"("@type": "product", "Name": "Monstera", "nmae": "x",
                   "offers": {"@type": "Offer", "nmae": "y"})"),
                    schema(R"("@type": ["Plantish", "Plantish"])"),
                    // Names of other vocabularies are theirs to judge.
                    R"({"@context": "https://vocab.example/", "@type": "Widget", "gizmo": 1})"});
    const auto findings = check(page);
    const std::string release = " isn't in schema.org 30.1";
    // Unknown types come before unknown properties, and each name is reported once with its first
    // place. A known name is offered only when the letter case alone differs: "Name" leads to
    // "name", but "nmae" gets no hint.
    EXPECT_EQ(reportedPageFindings(findings),
              (std::vector<ReportedPageFinding>{
                  {IssueCode::structuredDataUnknownType, "product",
                   "Type \"product\" (jsonld#1)" + release + "; schema.org has \"Product\"."},
                  {IssueCode::structuredDataUnknownType, "Plantish",
                   "Type \"Plantish\" (jsonld#2)" + release + "."},
                  {IssueCode::structuredDataUnknownProperty, "Name",
                   "Property \"Name\" (jsonld#1)" + release + "; schema.org has \"name\"."},
                  {IssueCode::structuredDataUnknownProperty, "nmae",
                   "Property \"nmae\" (jsonld#1)" + release + "."},
              }));
    ASSERT_EQ(findings.size(), 4u);
    // Closes the evidence of each finding compared below, after the places and any similar name.
    const auto schemaRelease = configurationItem("schema_org_release", "schema.org release",
                                                 "schema.org 30.1 (2026-09-16)");
    auto nameItem = [](std::string name) {
        return expectedItem("unknown_name", "Name (first 100 characters)", EvidenceRole::observed,
                            EvidenceOrigin::rawHTML, EvidenceValue::text(std::move(name)));
    };
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText({nameItem("product"), locationsItem({"jsonld#1"}), placesItem(1),
                   configurationItem("similar_name", "Differs only in letter case from", "Product"),
                   schemaRelease}));
    // A name written twice on one node is two places there.
    EXPECT_EQ(itemsText(itemsOf(findings[1])),
              itemsText({nameItem("Plantish"), locationsItem({"jsonld#2", "jsonld#2"}),
                         placesItem(2), schemaRelease}));
    // The second place is the nested offer, written as the path of the property that holds it.
    EXPECT_EQ(itemsText(itemsOf(findings[3])),
              itemsText({nameItem("nmae"), locationsItem({"jsonld#1", "jsonld#1.offers"}),
                         placesItem(2), schemaRelease}));
}

TEST(StructuredDataTypeChecks, FiftyUnknownNamesOfEachKind) {
    // Numbered so that the names' order is the same as written or sorted.
    std::string members = R"("@type": ["Gizmo", "Widget"])";
    // Makes 60 unknown properties, madeUp10 to madeUp69, ten more than are reported.
    for (int i = 10; i < 70; ++i)
        members += ", \"madeUp" + std::to_string(i) + "\": \"x\"";
    const auto findings = check(jsonLDPage("https://shop.example/about", {schema(members)}));
    // Two types and 50 properties. The types don't use up the properties' share, so the limit
    // applies to each kind separately.
    ASSERT_EQ(findings.size(), 52u);
    EXPECT_EQ(findings[0].subject, "Gizmo");
    EXPECT_EQ(findings[1].subject, "Widget");
    for (std::size_t i = 2; i < findings.size(); ++i)
        EXPECT_EQ(findings[i].code, IssueCode::structuredDataUnknownProperty);
    EXPECT_EQ(findings[2].subject, "madeUp10");
    // Counting 50 names from madeUp10 ends at madeUp59, so madeUp60 to madeUp69 are the ones
    // dropped.
    EXPECT_EQ(findings.back().subject, "madeUp59");
}

TEST(StructuredDataTypeChecks, SwitchedOff) {
    AnalyzerConfiguration config;
    config.structuredDataTypes = false;
    PageSnapshot page = productPage();
    // The unknown "nmae" would be reported with the default configuration, so an empty result
    // comes from the switch and not from a page without faults.
    page.jsonLD = {schema(R"("@type": "Product", "nmae": "x")")};
    EXPECT_TRUE(check(page, config).empty());
}

TEST(StructuredDataTypeChecks, DeclaredTypesAndJudgeability) {
    PageSnapshot page =
        jsonLDPage("https://shop.example/about",
                   {schema(R"("@type": ["Product", "Thing"])"), schema(R"("@type": "Offer")")});
    page.pageTypeFacts->microdataTypes = {"WebPage", "Product"};
    page.pageTypeFacts->rdfaTypes = {"Article"};
    // Product is declared in JSON-LD and in microdata but expected once, in one sorted list drawn
    // from all three syntaxes.
    StructuredDataDocument::withDocument(page.jsonLD, page.finalURL, [&](const auto& document) {
        EXPECT_EQ(declaredTypes(page, document),
                  (std::vector<std::string>{"Article", "Offer", "Product", "Thing", "WebPage"}));
        EXPECT_TRUE(canJudgeStructuredData(page, document.isPartial()));
        // The same page can't be judged once the caller says that the document is partial. Both
        // conditions must hold: a complete document and page-type facts.
        EXPECT_FALSE(canJudgeStructuredData(page, true));
        // Resets the facts on a copy, so the page that the document was built from stays as it
        // was.
        PageSnapshot withoutFacts = page;
        withoutFacts.pageTypeFacts.reset();
        EXPECT_FALSE(canJudgeStructuredData(withoutFacts, false));
        // Without page-type facts only the document's types are known.
        EXPECT_EQ(declaredTypes(withoutFacts, document),
                  (std::vector<std::string>{"Offer", "Product", "Thing"}));
        // Only gives withDocument a value to pass on; the test ignores it.
        return 0;
    });
}

} // namespace
} // namespace vantorel
