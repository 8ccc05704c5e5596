/*
 * Feeds page lists built in memory to checkOrganization and compares the findings with
 * expectations spelled out as literals. The calls go through a local helper, which also holds the
 * findings against the evidence catalog. The big table settles which entity on which page is
 * judged and how the detail is worded; the later tests cover how the start and root pages are told
 * apart, the evidence items and their order, and the cases that yield nothing. Pages begin as
 * fully recorded ones and are then altered field by field, so a row differs from a readable page
 * just in what it tests.
 */
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/StructuredData/StructuredDataFixtures.h>
#include <VantorelAnalysis/StructuredData/OrganizationCheck.h>
#include <VantorelCore/StructuredData/GoogleStructuredData.h>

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
using testing::ReportedPageFinding;
using testing::reportedPageFindings;
using testing::schema;

// Ends in a slash, so home + "blog/repotting" is a full URL of the same site. It is also the
// default start address of check, so a page stored under this URL is the start page unless a test
// passes another.
const std::string home = "https://greencorner.example/";

// The catalog match has to be an EXPECT: a fatal ASSERT returns void and doesn't compile in a
// function with a result. After a mismatch the findings still come back, so the caller's own
// comparisons run too.
std::vector<Finding> check(const std::vector<PageSnapshot>& pages, std::string_view start = home,
                           const AnalyzerConfiguration& config = {}) {
    auto findings = checkOrganization(pages, testing::url(start), config);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

std::string organization(std::string_view members) {
    return schema(R"("@type": "Organization", )" + std::string(members));
}

// Lacks both presence groups. Like the next two it has no braces and no trailing comma, so it can
// stand last in an object; where it is nested, the row adds the inner closing brace itself.
const std::string nameOnly = R"("name": "Green Corner")";
// The url fills the online group, so one group is left missing: real world presence.
const std::string nameAndURL = R"("name": "Green Corner", "url": "https://greencorner.example/")";
// One property per group is enough: address for the real world, logo for online. It has no url,
// and still no finding is expected.
const std::string complete =
    R"("name": "Green Corner", "address": "1 Leaf Lane", "logo": "https://greencorner.example/l.png")";

// The tail carries its own full stop, so it can name one group or two. The root is a parameter
// because the page that was judged may be the www twin of the start page.
std::string incompleteAt(std::string_view root, std::string_view path, std::string_view tail) {
    return "The Organization at " + std::string(root) + " (" + std::string(path) + ") names no " +
           std::string(tail);
}

TEST(OrganizationCheck, Sites) {
    const auto incomplete = IssueCode::structuredDataOrganizationIncomplete;
    const auto missing = IssueCode::structuredDataOrganizationMissing;
    // The pages come from a function rather than a value, so a row can alter snapshots with
    // ordinary statements before it returns them.
    struct Case {
        std::string name;
        std::function<std::vector<PageSnapshot>()> pages;
        std::vector<ReportedPageFinding> expected;
    };
    const std::vector<Case> cases{
        {"complete on the home page",
         [] { return std::vector{jsonLDPage(home, {organization(complete)})}; },
         {}},
        {"a subtype counts",
         [] {
             // If subtypes weren't recognized, this row would report the Organization as missing.
             return std::vector{
                 jsonLDPage(home, {schema(R"("@type": "LocalBusiness", )" + complete)})};
         },
         {}},
        {"name and url only",
         [] { return std::vector{jsonLDPage(home, {organization(nameAndURL)})}; },
         {{incomplete, "", incompleteAt(home, "jsonld#1", "real world presence.")}}},
        {"the publisher of the page",
         [] {
             // A nested entity's path names the property that leads to it, hence
             // jsonld#1.publisher. With two groups missing, the text puts the real world before
             // online and joins them with "and no". The added brace closes the publisher; schema
             // closes the page object.
             return std::vector{jsonLDPage(
                 home, {schema(R"("@type": "WebPage", "publisher": {"@type": "Organization", )" +
                               nameOnly + "}")})};
         },
         {{incomplete, "",
           incompleteAt(home, "jsonld#1.publisher",
                        "real world presence and no online presence.")}}},
        {"none on three pages",
         [] {
             // The pages b and a have no JSON-LD at all but still count as read, because
             // jsonLDPage gives them page-type facts. That makes three pages, and the WebSite on
             // the first is no Organization.
             return std::vector{jsonLDPage(home, {schema(R"("@type": "WebSite")")}),
                                jsonLDPage(home + "b", {}), jsonLDPage(home + "a", {})};
         },
         {{missing, "",
           "None of the 3 pages read declares an Organization as its publisher or subject."}}},
        {"none on one page",
         [] { return std::vector{jsonLDPage(home, {})}; },
         {{missing, "",
           "None of the 1 page read declares an Organization as its publisher or subject."}}},
        // Pages without page-type facts, non-HTML and error pages aren't read.
        {"pages not read",
         [] {
             // Four pages go in and the detail counts one. Each of the other three fails a single
             // condition: no facts, status 404, a feed's content type. Had one of them been read,
             // the count would be 2.
             PageSnapshot noFacts = testing::htmlPage(home + "old");
             PageSnapshot error = jsonLDPage(home + "gone", {});
             error.statusCode = 404;
             PageSnapshot feed = jsonLDPage(home + "feed", {});
             feed.contentType = "application/rss+xml";
             return std::vector{jsonLDPage(home, {}), noFacts, error, feed};
         },
         {{missing, "",
           "None of the 1 page read declares an Organization as its publisher or subject."}}},
        {"a personal site",
         [] {
             // A WebSite alone gets the missing finding, as the row with three pages shows; a
             // Person on the home page silences it.
             return std::vector{jsonLDPage(home, {schema(R"("@type": "Person", "name": "A")")})};
         },
         {}},
        {"a profile page",
         [] {
             // The same exemption, reached through the recorded microdata types while the JSON-LD
             // is empty. The arrow needs facts to be present, which jsonLDPage sees to.
             PageSnapshot page = jsonLDPage(home, {});
             page.pageTypeFacts->microdataTypes = {"ProfilePage"};
             return std::vector{page};
         },
         {}},
        {"a complete one elsewhere",
         [] {
             // The home page's own entity lacks both groups, yet nothing is reported: a complete
             // publisher on another page answers for the site.
             return std::vector{
                 jsonLDPage(home, {organization(nameOnly)}),
                 jsonLDPage(
                     home + "blog/repotting",
                     {schema(R"("@type": "Article", "publisher": {"@type": "Organization", )" +
                             complete + "}")})};
         },
         {}},
        // Recorded JSON-LD types without an Organization spare the parse.
        {"a complete one on a page whose recorded types have none",
         [] {
             // The record contradicts the page's JSON-LD, which makes the skipped parse visible:
             // had the page been parsed, its complete Organization would have silenced the
             // finding.
             PageSnapshot other = jsonLDPage(home + "about", {organization(complete)});
             other.pageTypeFacts->jsonLDTypes = std::vector<std::string>{"AboutPage"};
             other.pageTypeFacts->jsonLDCapped = false;
             return std::vector{jsonLDPage(home, {organization(nameAndURL)}), other};
         },
         {{incomplete, "", incompleteAt(home, "jsonld#1", "real world presence.")}}},
        {"... unless the record was capped",
         [] {
             // Just the capped flag differs from the row before. A capped list may have dropped
             // the Organization, so its absence proves nothing; the page is parsed and the
             // complete entity found.
             PageSnapshot other = jsonLDPage(home + "about", {organization(complete)});
             other.pageTypeFacts->jsonLDTypes = std::vector<std::string>{"AboutPage"};
             other.pageTypeFacts->jsonLDCapped = true;
             return std::vector{jsonLDPage(home, {organization(nameAndURL)}), other};
         },
         {}},
        {"only referenced by @id",
         [] {
             // The reference resolves to a block with a type and an @id but no properties. That is
             // enough not to be missing, and an entity without content isn't called incomplete
             // either.
             return std::vector{
                 jsonLDPage(home, {schema(R"("@type": "WebPage", "publisher": {"@id": "#org"})"),
                                   schema(R"("@type": "Organization", "@id": "#org")")})};
         },
         {}},
        {"the same @id with content",
         [] {
             // With a name and url behind the same @id there is content to judge, and the real
             // world group is found missing. The path is jsonld#2, not jsonld#1.publisher.
             return std::vector{jsonLDPage(
                 home, {schema(R"("@type": "WebPage", "publisher": {"@id": "#org"})"),
                        schema(R"("@type": "Organization", "@id": "#org", )" + nameAndURL)})};
         },
         // The entity's place is where its content stands.
         {{incomplete, "", incompleteAt(home, "jsonld#2", "real world presence.")}}},
        // A provider need not be the site's own organization.
        {"only as a provider",
         [] {
             // As a publisher this name-only Organization would be incomplete. As a provider it
             // isn't judged, but it does keep the missing finding away.
             return std::vector{jsonLDPage(
                 home, {schema(R"("@type": "Service", "provider": {"@type": "Organization", )" +
                               nameOnly + "}")})};
         },
         {}},
        {"outside a link property",
         [] {
             // Unlike a provider, a brand doesn't count at all: the page holds an Organization and
             // is still reported as having none.
             return std::vector{jsonLDPage(
                 home, {schema(R"("@type": "Product", "brand": {"@type": "Organization", )" +
                               nameOnly + "}")})};
         },
         {{missing, "",
           "None of the 1 page read declares an Organization as its publisher or subject."}}},
        {"in microdata",
         [] {
             // The facts give microdata as type names without properties, so whether the
             // Corporation is complete can't be told. The finding on the home page's name-only
             // entity is held back.
             PageSnapshot other = jsonLDPage(home + "contact", {});
             other.pageTypeFacts->microdataTypes = {"Corporation"};
             return std::vector{jsonLDPage(home, {organization(nameOnly)}), other};
         },
         {}},
        {"a home page that can't be judged",
         [] {
             // The same page uncut would be incomplete. With the JSON-LD list cut, the properties
             // may stand in the lost part, so nothing is claimed.
             PageSnapshot page = jsonLDPage(home, {organization(nameOnly)});
             page.truncated = {Truncation::jsonLD};
             return std::vector{page};
         },
         {}},
        {"fewest groups missing",
         [] {
             // The first entity lacks two groups and the second one, so the second is named
             // although it comes later.
             return std::vector{
                 jsonLDPage(home, {organization(nameOnly), organization(nameAndURL)})};
         },
         {{incomplete, "", incompleteAt(home, "jsonld#2", "real world presence.")}}},
        {"as few missing: the first",
         [] {
             // A tie: the first lacks the real world group, the second has a telephone but lacks
             // the online group. One missing group each, so document order decides.
             return std::vector{
                 jsonLDPage(home, {organization(nameAndURL),
                                   organization(R"("name": "Green Corner", "telephone": "+1")")})};
         },
         {{incomplete, "", incompleteAt(home, "jsonld#1", "real world presence.")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = check(c.pages());
        EXPECT_EQ(reportedPageFindings(findings), c.expected);
        // The table's comparison covers code, subject and detail but not the URL, so that is
        // checked here. An empty result passes this loop without a check.
        for (const auto& finding : findings)
            EXPECT_EQ(finding.url, home);
    }
}

// Pulls apart two roles that one page plays in the table: the start page lends the finding its
// URL, the root page supplies what is judged.
TEST(OrganizationCheck, HomeAndRootPages) {
    // The start page itself is not read; the root page is its www twin.
    PageSnapshot start = testing::htmlPage(home);
    // Being rendered, this page makes the finding's source and the origin of the JSON-LD items
    // rendered HTML. The start page is a plain one.
    PageSnapshot root =
        testing::rendered(jsonLDPage("https://www.greencorner.example/", {organization(nameOnly)}));
    // The root goes in first, so the start page has to be found by its URL, not by its place in
    // the list.
    const auto findings = check({root, start});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].url, home);
    EXPECT_EQ(findings[0].subject, "");
    EXPECT_EQ(findings[0].detail, incompleteAt("https://www.greencorner.example/", "jsonld#1",
                                               "real world presence and no online presence."));
    EXPECT_EQ(findings[0].source, EvidenceSource::renderedHTML);
    const auto origin = EvidenceOrigin::renderedHTML;
    // Items are compared as text and in order. The page item has the origin url, as an address
    // isn't read from the document, and the groups are measured rather than observed. The name
    // group is absent because it is filled.
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText({
            expectedItem("organization_page", "Page with the Organization", EvidenceRole::observed,
                         EvidenceOrigin::url,
                         EvidenceValue::url("https://www.greencorner.example/")),
            expectedItem("organization_path", "Where in the JSON-LD", EvidenceRole::observed,
                         origin, EvidenceValue::text("jsonld#1")),
            expectedItem("organization_types", "Types", EvidenceRole::observed, origin,
                         EvidenceValue::textList({"Organization"}), std::nullopt,
                         {.maxItems = 100}),
            expectedItem("organization_properties", "Properties it has", EvidenceRole::observed,
                         origin, EvidenceValue::textList({"name"}), std::nullopt,
                         {.maxItems = 100}),
            expectedItem("missing_property_groups", "Groups without a property",
                         EvidenceRole::measured, origin,
                         EvidenceValue::textList(
                             {"real_world_presence: address, telephone, contactPoint, email, "
                              "location",
                              "online_presence: url, logo, sameAs"})),
            configurationItem("google_documentation",
                              "Google documentation (all properties recommended, none required)",
                              GoogleStructuredData::organizationDocumentation()),
        }));

    // A page with a query is never the root; without a root nothing is said.
    PageSnapshot withQuery = jsonLDPage("https://greencorner.example/?lang=en", {});
    // The start address equals this page's URL, so a home page exists, and it declares no
    // Organization. The empty result thus comes from the lack of a root.
    EXPECT_TRUE(check({withQuery}, "https://greencorner.example/?lang=en").empty());
    // The root page may be found by its final URL.
    PageSnapshot redirected = jsonLDPage("https://greencorner.example/index.html", {});
    // Differs from the start address in scheme, letter case and port and has no path, yet counts
    // as the root. The page's own URL, /index.html, would not show it to be the root.
    redirected.finalURL = "http://GreenCorner.example:8080";
    EXPECT_EQ(testing::codesOf(check({start, redirected})),
              testing::codeNames({IssueCode::structuredDataOrganizationMissing}));
    // No home page, or one that isn't a 2xx HTML page.
    EXPECT_TRUE(check({root}).empty());
    // With status 200 this page would get the missing finding, since it has no JSON-LD.
    PageSnapshot failed = jsonLDPage(home, {});
    failed.statusCode = 500;
    EXPECT_TRUE(check({failed}).empty());
}

TEST(OrganizationCheck, MissingEvidence) {
    PageSnapshot page = jsonLDPage(home, {schema(R"("@type": ["WebSite", "WebPage"])")});
    // The evidence merges this RDFa type with the two from JSON-LD and sorts them by name, so
    // WebPage comes before WebSite although it was written after it.
    page.pageTypeFacts->rdfaTypes = {"BreadcrumbList"};
    // The second page declares nothing and raises pages_checked to 2; the declared types are those
    // of the home page.
    const auto findings = check({page, jsonLDPage(home + "shop", {})});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].source, EvidenceSource::rawHTML);
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText({
            expectedItem("declared_types", "Types the home page declares", EvidenceRole::observed,
                         EvidenceOrigin::rawHTML,
                         EvidenceValue::textList({"BreadcrumbList", "WebPage", "WebSite"}),
                         std::nullopt, {.maxItems = 100}),
            expectedItem("pages_checked", "Pages read", EvidenceRole::measured,
                         EvidenceOrigin::scanComparison, EvidenceValue::integer(2),
                         EvidenceUnit::items),
            configurationItem("google_documentation",
                              "Google documentation (all properties recommended, none required)",
                              GoogleStructuredData::organizationDocumentation()),
        }));
}

// Both calls use the page that gets the missing finding in the table, so an empty result must come
// from the switch or from the ftp start address.
TEST(OrganizationCheck, SwitchedOffOrWithoutStart) {
    AnalyzerConfiguration off;
    off.structuredDataTypes = false;
    EXPECT_TRUE(check({jsonLDPage(home, {})}, home, off).empty());
    EXPECT_TRUE(check({jsonLDPage(home, {})}, "ftp://greencorner.example/").empty());
}

// The name group doesn't turn up in the expected details above, because the organizations judged
// there have a name. Its text is therefore pinned here directly.
TEST(OrganizationCheck, PropertyGroupTexts) {
    EXPECT_EQ(OrganizationCheck::propertyGroupText("name"), "name: name, alternateName, legalName");
    EXPECT_EQ(OrganizationCheck::propertyGroupText("online_presence"),
              "online_presence: url, logo, sameAs");
}

} // namespace
} // namespace vantorel
