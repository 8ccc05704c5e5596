#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/StructuredData/StructuredDataFixtures.h>
#include <VantorelAnalysis/StructuredData/BlockedPageStructuredData.h>
#include <VantorelCore/StructuredData/RetiredTypesAndInvalidValues.h>
#include <VantorelCore/Text/JoinedText.h>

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
using testing::robotsMeta;
using testing::schema;

const std::string site = "https://shop.example";
const std::string longPattern = "/" + std::string(119, 'a'); // "Disallow: " and 120 characters

CrawlFacts siteFacts() {
    return testing::crawlFacts(site + "/",
                               "User-agent: *\nDisallow: /private/\nDisallow: " + longPattern +
                                   "\n\nUser-agent: bingbot\nDisallow: /\n");
}

PageSnapshot productPage(std::string path) {
    return jsonLDPage(site + path, {schema(R"("@type": "Product", "name": "Monstera")")});
}

std::vector<Finding> check(const std::vector<PageSnapshot>& pages,
                           const CrawlFacts& facts = siteFacts(),
                           const AnalyzerConfiguration& config = {}) {
    auto findings = checkStructuredDataOnBlockedPages(pages, facts, config);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

const std::string noindexStart =
    "The page has structured data (Product) and tells Googlebot noindex: ";
const std::string disallowedStart =
    "The page has structured data (Product), but robots.txt disallows it for Googlebot";

TEST(BlockedPageStructuredData, NoindexAndDisallowedPages) {
    struct Case {
        std::string name;
        std::function<PageSnapshot()> page;
        std::vector<ReportedPageFinding> expected;
    };
    const auto noindex = IssueCode::structuredDataOnBlockedPage;
    const std::vector<Case> cases{
        {"allowed and indexable", [] { return productPage("/plants/monstera"); }, {}},
        {"noindex for googlebot",
         [] {
             PageSnapshot page = productPage("/plants/monstera");
             page.robotsMetaTags = {robotsMeta("noindex", "googlebot")};
             return page;
         },
         {{noindex, "noindex", noindexStart + "<meta name=\"googlebot\" content=\"noindex\">."}}},
        {"noindex for bingbot only",
         [] {
             PageSnapshot page = productPage("/plants/monstera");
             page.robotsMetaTags = {robotsMeta("noindex", "bingbot")};
             return page;
         },
         {}},
        // Every noindex statement is quoted, also one for another crawler.
        {"none for all, noindex for bingbot, in the body and in a header",
         [] {
             PageSnapshot page = productPage("/plants/monstera");
             page.robotsMetaTags = {robotsMeta("index"), robotsMeta("noindex", "bingbot"),
                                    robotsMeta("none")};
             page.robotsMetaTags->back().inBody = true;
             page.robotsHeaders = {"noindex, nofollow"};
             return page;
         },
         {{noindex, "noindex",
           noindexStart + "<meta name=\"bingbot\" content=\"noindex\">; <meta name=\"robots\" "
                          "content=\"none\"> (in <body>); X-Robots-Tag: noindex, nofollow."}}},
        {"only microdata, disallowed",
         [] {
             PageSnapshot page = productPage("/private/monstera");
             page.jsonLD.clear();
             page.pageTypeFacts->microdataTypes = {"Product"};
             return page;
         },
         {{noindex, "robots_txt", disallowedStart + " (Disallow: /private/)."}}},
        {"a long rule line",
         [] { return productPage(longPattern + "/monstera"); },
         {{noindex, "robots_txt",
           disallowedStart + " (Disallow: " + std::string(longPattern).substr(0, 109) +
               "\u2026)."}}},
        {"noindex and disallowed",
         [] {
             PageSnapshot page = productPage("/private/monstera");
             page.robotsHeaders = {"noindex"};
             return page;
         },
         {{noindex, "noindex", noindexStart + "X-Robots-Tag: noindex."},
          {noindex, "robots_txt", disallowedStart + " (Disallow: /private/)."}}},
        {"without structured data",
         [] {
             PageSnapshot page = productPage("/private/monstera");
             page.jsonLD.clear();
             page.robotsHeaders = {"noindex"};
             return page;
         },
         {}},
        {"a 404",
         [] {
             PageSnapshot page = productPage("/private/monstera");
             page.statusCode = 404;
             return page;
         },
         {}},
        {"a PDF",
         [] {
             PageSnapshot page = productPage("/private/monstera");
             page.contentType = "application/pdf";
             return page;
         },
         {}},
        // The types the crawl recorded are the page's JSON-LD types.
        {"recorded JSON-LD types",
         [] {
             PageSnapshot page = productPage("/private/monstera");
             page.pageTypeFacts->jsonLDTypes = std::vector<std::string>{"Recipe"};
             page.pageTypeFacts->rdfaTypes = {"Article", "Recipe"};
             return page;
         },
         {{noindex, "robots_txt",
           "The page has structured data (Article, Recipe), but robots.txt disallows it for "
           "Googlebot (Disallow: /private/)."}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageSnapshot page = c.page();
        const auto findings = check({page});
        EXPECT_EQ(reportedPageFindings(findings), c.expected);
        for (const auto& finding : findings)
            EXPECT_EQ(finding.url, page.url);
    }
}

TEST(BlockedPageStructuredData, Evidence) {
    PageSnapshot page = productPage("/private/monstera");
    page.pageTypeFacts->microdataTypes = {"Offer"};
    page.robotsMetaTags = {robotsMeta("noindex")};
    page.truncated = {Truncation::robotsMeta};
    const auto findings = check({page});
    ASSERT_EQ(findings.size(), 2u);
    const auto types = expectedItem("structured_data_types", "Structured data types on the page",
                                    EvidenceRole::observed, EvidenceOrigin::rawHTML,
                                    EvidenceValue::textList({"Offer", "Product"}), std::nullopt,
                                    {.maxItems = 100});
    const auto documentation = configurationItem("google_documentation", "Google documentation",
                                                 GoogleStructuredData::policiesDocumentation());
    EXPECT_EQ(findings[0].source, std::nullopt);
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText({
            types,
            expectedItem("robots_statements", "noindex rules", EvidenceRole::observed,
                         EvidenceOrigin::rawHTML,
                         EvidenceValue::records({{
                             {"source", EvidenceScalar::text("meta")},
                             {"user_agent", EvidenceScalar::null()},
                             {"text", EvidenceScalar::text("noindex")},
                             {"in_body", EvidenceScalar::boolean(false)},
                             {"origin", EvidenceScalar::text("raw_html")},
                         }})),
            documentation,
            expectedItem("robots_meta_capped",
                         "Robots meta tags reached the per-page limit (served or rendered HTML); "
                         "later tags weren't read",
                         EvidenceRole::measured, EvidenceOrigin::rawHTML,
                         EvidenceValue::boolean(true)),
        }));
    EXPECT_EQ(findings[1].source, EvidenceSource::rawHTML);
    EXPECT_EQ(itemsText(itemsOf(findings[1])),
              itemsText({
                  types,
                  expectedItem("googlebot_verdict", "Googlebot's verdict for this page",
                               EvidenceRole::observed, EvidenceOrigin::robotsTxt,
                               EvidenceValue::records({{
                                   {"group", EvidenceScalar::text("*")},
                                   {"text", EvidenceScalar::text("Disallow: /private/")},
                                   {"line", EvidenceScalar::integer(2)},
                                   {"allowed", EvidenceScalar::boolean(false)},
                               }})),
                  expectedItem("robots_url", "robots.txt", EvidenceRole::reference,
                               EvidenceOrigin::url, EvidenceValue::url(site + "/robots.txt")),
                  documentation,
              }));
}

TEST(BlockedPageStructuredData, RenderedPages) {
    // The served HTML says noindex, the scripts take it away: Googlebot
    // may still read the served noindex.
    PageSnapshot removed = testing::rendered(productPage("/plants/monstera"));
    removed.robotsMetaTags = std::vector<RobotsMetaTag>{};
    removed.raw->robotsMetaTags = {robotsMeta("noindex")};
    // Added by the scripts: the rendered statement is the one told.
    PageSnapshot added = testing::rendered(productPage("/private/fern"));
    added.robotsMetaTags = {robotsMeta("noindex", "googlebot")};

    // The rendered noindex for Bing doesn't reach Googlebot; the served one does.
    PageSnapshot bingOnly = testing::rendered(productPage("/plants/fern"));
    bingOnly.robotsMetaTags = {robotsMeta("noindex", "bingbot")};
    bingOnly.raw->robotsMetaTags = {robotsMeta("noindex")};

    const auto findings = check({removed, added, bingOnly});
    EXPECT_EQ(reportedPageFindings(findings),
              (std::vector<ReportedPageFinding>{
                  {IssueCode::structuredDataOnBlockedPage, "noindex",
                   noindexStart + "<meta name=\"robots\" content=\"noindex\">."},
                  {IssueCode::structuredDataOnBlockedPage, "noindex",
                   noindexStart + "<meta name=\"googlebot\" content=\"noindex\">."},
                  {IssueCode::structuredDataOnBlockedPage, "robots_txt",
                   disallowedStart + " (Disallow: /private/)."},
                  {IssueCode::structuredDataOnBlockedPage, "noindex",
                   noindexStart + "<meta name=\"robots\" content=\"noindex\">."},
              }));
    ASSERT_EQ(findings.size(), 4u);
    const auto statements = [](const Finding& finding) { return itemsOf(finding)[1]; };
    EXPECT_EQ(itemsOf(findings[0])[0].origin, EvidenceOrigin::renderedHTML);
    EXPECT_EQ(statements(findings[0]).origin, EvidenceOrigin::rawHTML);
    EXPECT_EQ(itemsText({statements(findings[1])}),
              itemsText({expectedItem("robots_statements", "noindex rules", EvidenceRole::observed,
                                      EvidenceOrigin::renderedHTML,
                                      EvidenceValue::records({{
                                          {"source", EvidenceScalar::text("meta")},
                                          {"user_agent", EvidenceScalar::text("googlebot")},
                                          {"text", EvidenceScalar::text("noindex")},
                                          {"in_body", EvidenceScalar::boolean(false)},
                                          {"origin", EvidenceScalar::text("rendered_html")},
                                      }}))}));
    EXPECT_EQ(findings[2].source, EvidenceSource::renderedHTML);
    EXPECT_EQ(statements(findings[3]).origin, EvidenceOrigin::rawHTML);
}

TEST(BlockedPageStructuredData, HeaderOnlyStatementsAndLongTypeLists) {
    PageSnapshot page = productPage("/plants/monstera");
    page.robotsHeaders = {"googlebot: noindex"};
    for (int i = 10; i < 30; ++i)
        page.pageTypeFacts->rdfaTypes.push_back("SomeVeryLongTypeName" + std::to_string(i));
    const auto findings = check({page});
    ASSERT_EQ(findings.size(), 1u);
    std::vector<std::string> types{"Product"};
    types.insert(types.end(), page.pageTypeFacts->rdfaTypes.begin(),
                 page.pageTypeFacts->rdfaTypes.end());
    const std::string list = joinedText(types, ", ");
    ASSERT_GT(list.size(), 200u);
    EXPECT_EQ(findings[0].detail, "The page has structured data (" + list.substr(0, 199) +
                                      "\u2026) and tells Googlebot noindex: X-Robots-Tag: "
                                      "googlebot: noindex.");
    const auto items = itemsOf(findings[0]);
    EXPECT_EQ(std::get<EvidenceValue::TextList>(items[0].value.storage).items, types);
    EXPECT_EQ(items[1].origin, EvidenceOrigin::httpHeader);
}

TEST(BlockedPageStructuredData, WhatRobotsTxtDoesNotDecide) {
    const PageSnapshot page = productPage("/private/monstera");
    const auto unreachable = [] {
        CrawlFacts facts;
        facts.robotsTxt = testing::robotsFact(site, RobotsTxtFact::Outcome::unreachable);
        return facts;
    }();
    const auto missing = [] {
        CrawlFacts facts;
        facts.robotsTxt = testing::robotsFact(site, RobotsTxtFact::Outcome::unavailable);
        return facts;
    }();
    for (const auto& [name, facts] : std::vector<std::pair<std::string, CrawlFacts>>{
             {"unreachable", unreachable},
             {"missing", missing},
             {"another origin's", testing::crawlFacts("https://other.example/", "Disallow: /")},
             {"none read", CrawlFacts{}},
         }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(check({page}, facts).empty());
    }
    AnalyzerConfiguration off;
    off.structuredDataPolicies = false;
    PageSnapshot noindexed = page;
    noindexed.robotsHeaders = {"noindex"};
    EXPECT_TRUE(check({noindexed}, siteFacts(), off).empty());
}

} // namespace
} // namespace vantorel
