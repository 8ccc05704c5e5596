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
using testing::evidenceItem;
using testing::evidenceKeys;
using testing::htmlPage;
using testing::itemsText;
using testing::rendered;

CanonicalLink inHead(std::string href) {
    return CanonicalLink{.href = std::move(href)};
}

CanonicalLink inBody(std::string href) {
    return CanonicalLink{.href = std::move(href), .inBody = true};
}

PageSnapshot pageDeclaring(std::string url, std::vector<CanonicalLink> links,
                           std::vector<std::string> headers = {}) {
    PageSnapshot page = htmlPage(std::move(url));
    page.canonicalLinks = std::move(links);
    if (!headers.empty())
        page.canonicalHeaders = std::move(headers);
    return page;
}

struct Reported {
    std::string code;
    std::string subject;
    std::string detail;
    bool operator==(const Reported&) const = default;
};

void PrintTo(const Reported& reported, std::ostream* out) {
    *out << reported.code << " [" << reported.subject << "] " << reported.detail;
}

std::vector<Reported> reported(const std::vector<Finding>& findings) {
    std::vector<Reported> result;
    for (const auto& finding : findings)
        result.push_back({std::string(rawValue(finding.code)), finding.subject, finding.detail});
    return result;
}

TEST(PageAnalyzerCanonicals, DeclarationsGiveTheirFindingsInOrder) {
    struct Case {
        const char* name;
        PageSnapshot page;
        std::vector<Reported> findings;
    };
    const std::string page = "https://www.a.example/shop/item";
    CanonicalLink ignored = inBody("/shop/item");
    ignored.ignoredAttributes = {"media"};
    CanonicalLink withAttributes = inHead("/x");
    withAttributes.ignoredAttributes = {"hreflang", "media"};
    const std::vector<Case> cases{
        {"nothing declared",
         htmlPage(page),
         {{"canonical_missing", "", "No <link rel=\"canonical\"> and no canonical Link header."}}},
        {"the page itself", pageDeclaring(page, {inHead(page)}), {}},
        {"in the body with an ignored attribute",
         pageDeclaring(page, {ignored}),
         {{"canonical_in_body", "/shop/item",
           "<link rel=\"canonical\" href=\"/shop/item\"> comes after the <head> ended, so Google "
           "ignores it."},
          {"canonical_missing", "",
           "No canonical search engines would use: the only canonical tags are ignored (see the "
           "other canonical findings)."}}},
        {"ignored attributes",
         pageDeclaring(page, {withAttributes}),
         {{"canonical_ignored_attributes", "/x",
           "<link rel=\"canonical\" href=\"/x\"> has hreflang, media, so Google doesn't use it "
           "for canonicalization."},
          {"canonical_missing", "",
           "No canonical search engines would use: the only canonical tags are ignored (see the "
           "other canonical findings)."}}},
        {"the same tag twice",
         pageDeclaring(page, {inHead("/a"), inHead("/a")}),
         {{"canonical_duplicate_tags", "", "The same canonical tag appears 2 times: /a."},
          {"canonical_relative", "/a",
           "\"/a\" is relative; it resolves to https://www.a.example/a."},
          {"canonical_points_elsewhere", "https://www.a.example/a",
           "Canonical: https://www.a.example/a."}}},
        {"relative and absolute to one target",
         pageDeclaring(page, {inHead("/a"), inHead("https://www.a.example/a")}),
         {{"canonical_duplicate_tags", "", "The same canonical tag appears 2 times: /a."},
          {"canonical_relative", "/a",
           "\"/a\" is relative; it resolves to https://www.a.example/a."},
          {"canonical_points_elsewhere", "https://www.a.example/a",
           "Canonical: https://www.a.example/a."}}},
        {"two tags",
         pageDeclaring(page, {inHead(page), inHead("https://www.a.example/b")}),
         {{"canonical_multiple", "",
           "2 canonical tags: https://www.a.example/shop/item, https://www.a.example/b."}}},
        {"two headers",
         pageDeclaring(page, {}, {" https://www.a.example/b ", page, " "}),
         {{"canonical_multiple", "",
           "2 canonical Link headers: https://www.a.example/b, https://www.a.example/shop/item."}}},
        {"header against tag",
         pageDeclaring(page, {inHead(page)}, {"https://www.a.example/b"}),
         {{"canonical_header_conflict", "",
           "Link header: https://www.a.example/b. HTML: https://www.a.example/shop/item."}}},
        {"header and tag agree", pageDeclaring(page, {inHead(page)}, {page}), {}},
        {"an href that does not resolve",
         pageDeclaring(page, {inHead("#top")}),
         {{"canonical_invalid", "#top", "Cannot resolve \"#top\" to an http(s) URL."}}},
        {"one resolves, one does not",
         pageDeclaring(page, {inHead("https://www.a.example/a"), inHead("mailto:x@a.example")}),
         {{"canonical_multiple", "",
           "2 canonical tags: https://www.a.example/a, mailto:x@a.example."},
          {"canonical_invalid", "mailto:x@a.example",
           "Cannot resolve \"mailto:x@a.example\" to an http(s) URL."},
          {"canonical_points_elsewhere", "https://www.a.example/a",
           "Canonical: https://www.a.example/a."}}},
        {"protocol-relative",
         pageDeclaring(page, {inHead("//www.a.example/shop/item")}),
         {{"canonical_protocol_relative", "//www.a.example/shop/item",
           "\"//www.a.example/shop/item\" has no scheme; on this page it resolves to "
           "https://www.a.example/shop/item."}}},
        {"a host written without a scheme",
         pageDeclaring(page, {inHead("a.example/page")}),
         {{"canonical_relative", "a.example/page",
           "\"a.example/page\" is relative; it resolves to "
           "https://www.a.example/shop/a.example/page. "
           "It starts with this site's host name, which looks like a full URL written without "
           "https://."},
          {"canonical_points_elsewhere", "https://www.a.example/shop/a.example/page",
           "Canonical: https://www.a.example/shop/a.example/page."}}},
        {"a fragment",
         pageDeclaring(page, {inHead(page + "#reviews")}),
         {{"canonical_fragment", page + "#reviews",
           "\"" + page + "#reviews\" contains a #fragment."}}},
        {"an empty fragment", pageDeclaring(page, {inHead(page + "#")}), {}},
        {"downgrade to another host",
         pageDeclaring(page, {inHead("http://b.example/item")}),
         {{"canonical_to_http", "http://b.example/item",
           "This page is served over HTTPS; its canonical is http://b.example/item."},
          {"canonical_other_host", "http://b.example/item",
           "Canonical points to http://b.example/item."}}},
        {"the bare host is the same site",
         pageDeclaring(page, {inHead("https://A.example/other")}),
         {{"canonical_points_elsewhere", "https://a.example/other",
           "Canonical: https://a.example/other."}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = PageAnalyzer().checkCanonicals(c.page);
        EXPECT_EQ(reported(findings), c.findings);
        EXPECT_TRUE(allMatchEvidenceCatalog(findings));
    }
}

TEST(PageAnalyzerCanonicals, TheOneCanonicalIsJudgedOnlyWhenItIsAnotherPage) {
    struct Case {
        const char* name;
        std::string url;
        std::string finalURL;
        std::string canonical;
        bool elsewhere;
    };
    const std::vector<Case> cases{
        {"another path", "https://a.example/a", "https://a.example/a", "/b", true},
        {"the requested URL", "https://a.example/old", "https://a.example/new",
         "https://a.example/old", false},
        {"the final URL", "https://a.example/old", "https://a.example/new", "/new", false},
        {"another host", "https://a.example/a", "https://a.example/a", "https://b.example/a",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = pageDeclaring(c.url, {inHead(c.canonical)});
        page.finalURL = c.finalURL;
        const auto codes = codesOf(PageAnalyzer().checkCanonicals(page));
        EXPECT_EQ(std::count(codes.begin(), codes.end(), "canonical_points_elsewhere"),
                  c.elsewhere ? 1 : 0);
    }
}

TEST(PageAnalyzerCanonicals, APaginatedPageNamingTheFirstPage) {
    const PageSnapshot page =
        pageDeclaring("https://a.example/list?page=3", {inHead("https://a.example/list")});
    const auto findings = PageAnalyzer().checkCanonicals(page);
    ASSERT_EQ(codesOf(findings), (std::vector<std::string>{"canonical_points_elsewhere",
                                                           "canonical_paginated_to_first_page"}));
    EXPECT_EQ(findings[1].subject, "https://a.example/list");
    EXPECT_EQ(findings[1].detail, "Page 3 of a paginated sequence names the first page, "
                                  "https://a.example/list, as its canonical.");
    EXPECT_EQ(
        itemsText(findings[1].evidence->items),
        itemsText({
            EvidenceItem::make("canonical_target", "Canonical", EvidenceRole::observed,
                               EvidenceOrigin::rawHTML,
                               EvidenceValue::url("https://a.example/list")),
            EvidenceItem::make("page_number", "Page number in this URL", EvidenceRole::measured,
                               EvidenceOrigin::url, EvidenceValue::integer(3)),
        }));
}

TEST(PageAnalyzerCanonicals, HreflangSetsThatDisagreeWithTheCanonical) {
    struct Case {
        const char* name;
        std::vector<HreflangAlternate> alternates;
        std::optional<std::string> detail;
    };
    const std::vector<Case> cases{
        {"the canonical is not in the set",
         {{.lang = "en", .href = "https://a.example/en"}, {.lang = "de", .href = "/de"}},
         "The canonical https://a.example/b is not in this page's hreflang set (2 alternates)."},
        {"the canonical is another language",
         {{.lang = "en-GB", .href = "https://a.example/a"}, {.lang = "DE", .href = "/b"}},
         "This page is hreflang en-gb; its canonical https://a.example/b is the de version."},
        {"they share a language",
         {{.lang = "en", .href = "https://a.example/a"}, {.lang = "en", .href = "/b"}},
         std::nullopt},
        {"the page is not in the set", {{.lang = "de", .href = "/b"}}, std::nullopt},
        {"no hreflang", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = pageDeclaring("https://a.example/a", {inHead("https://a.example/b")});
        page.hreflang = c.alternates;
        auto findings = PageAnalyzer().checkCanonicals(page);
        ASSERT_FALSE(findings.empty());
        EXPECT_EQ(findings[0].code, IssueCode::canonicalPointsElsewhere);
        findings.erase(findings.begin());
        testing::expectSingleFinding(findings, IssueCode::canonicalHreflangConflict, c.detail);
    }
}

TEST(PageAnalyzerCanonicals, HreflangConflictEvidenceListsBothSides) {
    PageSnapshot page =
        rendered(pageDeclaring("https://a.example/a", {inHead("https://a.example/b")}));
    page.hreflang = {{.lang = "en", .href = "/a"}, {.lang = "de", .href = "/b"}};
    const auto findings = PageAnalyzer().checkCanonicals(page);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(
        itemsText(findings[1].evidence->items),
        itemsText({
            EvidenceItem::make("canonical_target", "Canonical", EvidenceRole::observed,
                               EvidenceOrigin::renderedHTML,
                               EvidenceValue::url("https://a.example/b")),
            EvidenceItem::make("page_hreflang_langs", "hreflang values for this page",
                               EvidenceRole::observed, EvidenceOrigin::renderedHTML,
                               EvidenceValue::textList({"en"})),
            EvidenceItem::make("target_hreflang_langs", "hreflang values for the canonical",
                               EvidenceRole::observed, EvidenceOrigin::renderedHTML,
                               EvidenceValue::textList({"de"})),
            EvidenceItem::make(
                "hreflang_alternates", "hreflang alternates (resolved)", EvidenceRole::observed,
                EvidenceOrigin::renderedHTML,
                EvidenceValue::records({{{"hreflang", EvidenceScalar::text("en")},
                                         {"href", EvidenceScalar::text("https://a.example/a")}},
                                        {{"hreflang", EvidenceScalar::text("de")},
                                         {"href", EvidenceScalar::text("https://a.example/b")}}})),
        }));
}

TEST(PageAnalyzerCanonicals, DeclarationEvidenceNamesWhereTheHrefWasDeclared) {
    const PageSnapshot page = pageDeclaring("https://a.example/a", {inHead("/a")}, {"/a"});
    const auto findings = PageAnalyzer().checkCanonicals(page);
    ASSERT_EQ(codesOf(findings), (std::vector<std::string>{"canonical_relative"}));
    EXPECT_EQ(
        itemsText(findings[0].evidence->items),
        itemsText({
            EvidenceItem::make("canonical_href", "Canonical (as written)", EvidenceRole::observed,
                               EvidenceOrigin::rawHTML, EvidenceValue::text("/a")),
            EvidenceItem::make("canonical_target", "Resolves to", EvidenceRole::measured,
                               EvidenceOrigin::url, EvidenceValue::url("https://a.example/a")),
            EvidenceItem::make("canonical_origin", "Declared in", EvidenceRole::observed,
                               EvidenceOrigin::rawHTML,
                               EvidenceValue::textList({"html_link_element", "http_link_header"})),
        }));

    const auto headerOnly =
        PageAnalyzer().checkCanonicals(pageDeclaring("https://a.example/a", {}, {"/a"}));
    ASSERT_EQ(headerOnly.size(), 1u);
    EXPECT_EQ(evidenceItem(headerOnly[0], "canonical_href").origin, EvidenceOrigin::httpHeader);
}

TEST(PageAnalyzerCanonicals, MultipleEvidenceKeepsTheListsOfTheVariantThatFired) {
    const auto tags = PageAnalyzer().checkCanonicals(
        pageDeclaring("https://a.example/a", {inHead("/b"), inHead("/c"), inHead("/b")}));
    ASSERT_FALSE(tags.empty());
    EXPECT_EQ(tags[0].detail, "3 canonical tags: /b, /c, /b.");
    EXPECT_EQ(
        itemsText(tags[0].evidence->items),
        itemsText({
            EvidenceItem::make("canonical_hrefs", "Canonical tags (as written)",
                               EvidenceRole::observed, EvidenceOrigin::rawHTML,
                               EvidenceValue::textList({"/b", "/c", "/b"})),
            EvidenceItem::make(
                "canonical_targets", "Distinct targets (resolved; unresolvable hrefs as written)",
                EvidenceRole::measured, EvidenceOrigin::rawHTML,
                EvidenceValue::textList({"https://a.example/b", "https://a.example/c"})),
        }));

    const auto headers =
        PageAnalyzer().checkCanonicals(pageDeclaring("https://a.example/a", {}, {"/b", "/c"}));
    ASSERT_FALSE(headers.empty());
    EXPECT_EQ(evidenceItem(headers[0], "canonical_hrefs").label,
              "Canonical Link headers (as written)");
    EXPECT_EQ(evidenceItem(headers[0], "canonical_hrefs").origin, EvidenceOrigin::httpHeader);
}

TEST(PageAnalyzerCanonicals, IgnoredAndMissingCanonicalsCarryTheirEvidence) {
    CanonicalLink link = inHead("/x");
    link.ignoredAttributes = {"media", "type"};
    link.ignoredAttributeValues = std::map<std::string, std::string>{{"media", "print"}};
    const auto findings =
        PageAnalyzer().checkCanonicals(pageDeclaring("https://a.example/a", {link}));
    ASSERT_EQ(codesOf(findings),
              (std::vector<std::string>{"canonical_ignored_attributes", "canonical_missing"}));
    EXPECT_EQ(itemsText(findings[0].evidence->items),
              itemsText({EvidenceItem::make(
                  "ignored_attributes", "Attributes that make Google ignore the tag",
                  EvidenceRole::observed, EvidenceOrigin::rawHTML,
                  EvidenceValue::records({{{"name", EvidenceScalar::text("media")},
                                           {"value", EvidenceScalar::text("print")}},
                                          {{"name", EvidenceScalar::text("type")},
                                           {"value", EvidenceScalar::null()}}}))}));
    EXPECT_EQ(evidenceKeys(findings[1]), (std::vector<std::string>{"ignored_canonicals"}));
    EXPECT_FALSE(PageAnalyzer().checkCanonicals(htmlPage("https://a.example/"))[0].evidence);
}

TEST(PageAnalyzerCanonicals, CredentialsInAWrittenHrefAreNeverRepeated) {
    const auto findings = PageAnalyzer().checkCanonicals(
        pageDeclaring("https://a.example/a", {inHead("ftp://user:secret@a.example/x")}));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].code, IssueCode::canonicalInvalid);
    EXPECT_EQ(findings[0].subject.find("secret"), std::string::npos) << findings[0].subject;
    EXPECT_EQ(findings[0].detail.find("secret"), std::string::npos) << findings[0].detail;
    EXPECT_EQ(itemsText(findings[0].evidence->items).find("secret"), std::string::npos);
}

TEST(PageAnalyzerCanonicals, AFinalURLThatDoesNotParseStopsBeforeThePerHrefChecks) {
    PageSnapshot page = pageDeclaring("https://a.example/a", {inHead("/b"), inHead("/c")});
    page.finalURL = "not a url";
    EXPECT_EQ(codesOf(PageAnalyzer().checkCanonicals(page)),
              (std::vector<std::string>{"canonical_multiple"}));
}

TEST(PageAnalyzerCanonicals, URLSchemes) {
    struct Case {
        const char* href;
        bool scheme;
    };
    const std::vector<Case> cases{
        {"mailto:x", true}, {"HTTPS://x", true}, {"a+b-c.d:x", true}, {"//x", false},
        {"/x", false},      {"x", false},        {"1a:b", false},     {":x", false},
        {"a b:x", false},   {"/a:b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.href);
        EXPECT_EQ(PageAnalyzer::hasURLScheme(c.href), c.scheme);
    }
}

TEST(PageAnalyzerCanonicals, AnHTTPPageWhoseCanonicalIsItsHTTPSAddress) {
    const PageSnapshot page = pageDeclaring("http://a.example/a", {inHead("https://a.example/a")},
                                            {"https://a.example/a"});
    const auto findings = PageAnalyzer().checkCanonicalHTTPToHTTPS(page);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].code, IssueCode::canonicalHTTPToHTTPS);
    EXPECT_EQ(findings[0].subject, "https://a.example/a");
    EXPECT_EQ(findings[0].detail, "Served over http:// at http://a.example/a; the canonical is "
                                  "https://a.example/a, the same URL over https://.");
    EXPECT_EQ(
        itemsText(findings[0].evidence->items),
        itemsText({
            EvidenceItem::make("page_url", "Page URL (served)", EvidenceRole::observed,
                               EvidenceOrigin::httpResponse,
                               EvidenceValue::url("http://a.example/a")),
            EvidenceItem::make("page_scheme", "Page scheme", EvidenceRole::observed,
                               EvidenceOrigin::url, EvidenceValue::text("http")),
            EvidenceItem::make("canonical_hrefs", "Canonical (as written)", EvidenceRole::observed,
                               EvidenceOrigin::rawHTML,
                               EvidenceValue::textList({"https://a.example/a"})),
            EvidenceItem::make("canonical_origin", "Declared in", EvidenceRole::observed,
                               EvidenceOrigin::rawHTML,
                               EvidenceValue::textList({"html_link_element", "http_link_header"})),
            EvidenceItem::make("canonical_target", "Resolves to", EvidenceRole::measured,
                               EvidenceOrigin::url, EvidenceValue::url("https://a.example/a")),
            EvidenceItem::make("equivalence", "Compared with the page URL", EvidenceRole::measured,
                               EvidenceOrigin::url, EvidenceValue::text("same_url_except_scheme")),
        }));
    EXPECT_TRUE(allMatchEvidenceCatalog(findings));

    AnalyzerConfiguration configuration;
    configuration.directiveVariants = false;
    EXPECT_TRUE(PageAnalyzer(configuration).checkCanonicalHTTPToHTTPS(page).empty());
    EXPECT_FALSE(PageAnalyzer(configuration).checkCanonicals(page).empty());
    EXPECT_TRUE(PageAnalyzer()
                    .checkCanonicalHTTPToHTTPS(
                        pageDeclaring("http://a.example/a", {inHead("https://a.example/b")}))
                    .empty());
}

} // namespace
} // namespace vantorel
