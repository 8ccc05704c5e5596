#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceText.h>
#include <VantorelAnalysis/Evidence/CanonicalEvidence.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::itemsText;
using testing::recordsText;
using testing::recordText;

using Declaration = CanonicalEvidence::Declaration;
using Origin = EvidenceOrigin;
using Role = EvidenceRole;
using Scalar = EvidenceScalar;
using Value = EvidenceValue;

PageSnapshot canonicalPage(std::vector<std::string> elementHrefs,
                           std::vector<std::string> headers = {}, bool render = false) {
    PageSnapshot page = testing::htmlPage("https://a.example/a");
    std::vector<CanonicalLink> links;
    for (auto& href : elementHrefs)
        links.push_back(CanonicalLink{.href = std::move(href)});
    page.canonicalLinks = std::move(links);
    if (!headers.empty())
        page.canonicalHeaders = std::move(headers);
    return render ? testing::rendered(std::move(page)) : page;
}

TEST(CanonicalEvidence, OriginOfDeclarations) {
    const PageSnapshot served = canonicalPage({});
    const PageSnapshot rendered = canonicalPage({}, {}, true);
    struct Case {
        const char* name;
        std::vector<Declaration> declarations;
        const PageSnapshot& page;
        Origin expected;
    };
    const Case cases[] = {
        {"none, served", {}, served, Origin::rawHTML},
        {"none, rendered", {}, rendered, Origin::renderedHTML},
        {"element and header",
         {Declaration::linkElement, Declaration::linkHeader},
         rendered,
         Origin::renderedHTML},
        {"headers only",
         {Declaration::linkHeader, Declaration::linkHeader},
         rendered,
         Origin::httpHeader},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanonicalEvidence::origin(c.declarations, c.page), c.expected);
    }
    EXPECT_EQ(rawValue(Declaration::linkElement), "html_link_element");
    EXPECT_EQ(rawValue(Declaration::linkHeader), "http_link_header");
    EXPECT_EQ(fromRawValue<Declaration>("http_link_header"), Declaration::linkHeader);
    EXPECT_FALSE(fromRawValue<Declaration>("link_header"));
}

TEST(CanonicalEvidence, OriginOfTheDeclarationsNamingATarget) {
    struct Case {
        const char* name;
        PageSnapshot page;
        std::string target;
        Origin expected;
    };
    const Case cases[] = {
        {"only a Link header, padded with spaces",
         canonicalPage({"/b"}, {"  https://a.example/c \n"}), "https://a.example/c",
         Origin::httpHeader},
        {"an element resolving to it", canonicalPage({"/c"}, {"https://a.example/c"}),
         "https://a.example/c", Origin::rawHTML},
        {"an unresolvable element href equal to it",
         canonicalPage({"mailto:x@a.example"}, {"mailto:x@a.example"}, true), "mailto:x@a.example",
         Origin::renderedHTML},
        {"an element outside <head> does not count",
         [] {
             PageSnapshot page = canonicalPage({}, {"https://a.example/c"});
             page.canonicalLinks->push_back(
                 CanonicalLink{.href = "https://a.example/c", .inBody = true});
             return page;
         }(),
         "https://a.example/c", Origin::httpHeader},
        {"nothing names it", canonicalPage({"/b"}, {"https://a.example/b"}, true),
         "https://a.example/c", Origin::renderedHTML},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanonicalEvidence::origin(c.target, c.page), c.expected);
    }
}

EvidenceRecord ignoredRecord(std::string href, std::string reason, std::string attributes) {
    return {{"href", Scalar::text(std::move(href))},
            {"reason", Scalar::text(std::move(reason))},
            {"ignored_attributes", Scalar::text(std::move(attributes))}};
}

TEST(CanonicalEvidence, MissingItemsListTheIgnoredLinks) {
    const PageSnapshot page = canonicalPage({});
    EXPECT_FALSE(CanonicalEvidence::missingItems(
        {CanonicalLink{.href = "https://a.example/"}, CanonicalLink{.href = "/b"}}, page));
    EXPECT_FALSE(CanonicalEvidence::missingItems({}, page));

    const std::vector<CanonicalLink> links{
        CanonicalLink{.href = "https://a.example/"},
        CanonicalLink{.href = " /b", .inBody = true, .ignoredAttributes = {"hreflang", "media"}},
        CanonicalLink{.href = "/c", .ignoredAttributes = {"type"}},
        CanonicalLink{.href = " \n "},
        CanonicalLink{.href = "https://user:secret@a.example/d", .inBody = true},
    };
    const auto items = CanonicalEvidence::missingItems(links, testing::rendered(page));
    ASSERT_TRUE(items);
    EXPECT_EQ(itemsText(*items),
              itemsText({EvidenceItem::make(
                  "ignored_canonicals", "Canonical tags search engines ignore", Role::observed,
                  Origin::renderedHTML,
                  Value::records({ignoredRecord(" /b", "outside_head", "hreflang, media"),
                                  ignoredRecord("/c", "ignored_attributes", "type"),
                                  ignoredRecord(" \n ", "empty_href", ""),
                                  ignoredRecord("https://a.example/d", "outside_head", "")}))}));
}

TEST(CanonicalEvidence, ItemLists) {
    const PageSnapshot page = canonicalPage({"/b"}, {"https://a.example/c"});

    EXPECT_EQ(
        itemsText(CanonicalEvidence::duplicateTagItems("/b", 2, page)),
        itemsText({EvidenceItem::make("canonical_href", "Canonical tag (as written)",
                                      Role::observed, Origin::rawHTML, Value::text("/b")),
                   EvidenceItem::make("tag_count", "Canonical tags", Role::measured,
                                      Origin::rawHTML, Value::integer(2), EvidenceUnit::items)}));

    EXPECT_EQ(
        itemsText(CanonicalEvidence::headerConflictItems({"https://a.example/c"},
                                                         {"https://a.example/b"}, page)),
        itemsText({EvidenceItem::make("header_canonicals", "Canonical Link header targets",
                                      Role::observed, Origin::httpHeader,
                                      Value::textList({"https://a.example/c"})),
                   EvidenceItem::make("html_canonicals", "Canonical tag targets", Role::observed,
                                      Origin::rawHTML, Value::textList({"https://a.example/b"}))}));

    EXPECT_EQ(
        itemsText(CanonicalEvidence::declarationItems(
            "https://user:pw@a.example/c", "https://a.example/c", {Declaration::linkHeader}, page)),
        itemsText({EvidenceItem::make("canonical_href", "Canonical (as written)", Role::observed,
                                      Origin::httpHeader, Value::text("https://a.example/c")),
                   EvidenceItem::make("canonical_target", "Resolves to", Role::measured,
                                      Origin::url, Value::url("https://a.example/c")),
                   EvidenceItem::make("canonical_origin", "Declared in", Role::observed,
                                      Origin::httpHeader, Value::textList({"http_link_header"}))}));
    EXPECT_EQ(
        itemsText(CanonicalEvidence::declarationItems(
            "http://[", std::nullopt, {Declaration::linkElement, Declaration::linkHeader}, page)),
        itemsText(
            {EvidenceItem::make("canonical_href", "Canonical (as written)", Role::observed,
                                Origin::rawHTML, Value::text("http://[")),
             EvidenceItem::make("canonical_origin", "Declared in", Role::observed, Origin::rawHTML,
                                Value::textList({"html_link_element", "http_link_header"}))}));

    EXPECT_EQ(
        itemsText(CanonicalEvidence::ignoredAttributeItems(
            {"hreflang", "media"}, std::map<std::string, std::string>{{"hreflang", "de"}}, page)),
        itemsText({EvidenceItem::make(
            "ignored_attributes", "Attributes that make Google ignore the tag", Role::observed,
            Origin::rawHTML,
            Value::records({{{"name", Scalar::text("hreflang")}, {"value", Scalar::text("de")}},
                            {{"name", Scalar::text("media")}, {"value", Scalar::null()}}}))}));
    EXPECT_EQ(itemsText(CanonicalEvidence::ignoredAttributeItems({"type"}, std::nullopt, page)),
              itemsText({EvidenceItem::make(
                  "ignored_attributes", "Attributes that make Google ignore the tag",
                  Role::observed, Origin::rawHTML,
                  Value::records({{{"name", Scalar::text("type")}, {"value", Scalar::null()}}}))}));

    EXPECT_EQ(itemsText(CanonicalEvidence::paginationItems("https://a.example/c", 3, page)),
              itemsText({EvidenceItem::make("canonical_target", "Canonical", Role::observed,
                                            Origin::httpHeader, Value::url("https://a.example/c")),
                         EvidenceItem::make("page_number", "Page number in this URL",
                                            Role::measured, Origin::url, Value::integer(3))}));
}

EvidenceRecord statementRecord(std::string source, std::optional<std::string> agent,
                               std::string text, bool inBody, std::string origin) {
    return {{"source", Scalar::text(std::move(source))},
            {"user_agent", agent ? Scalar::text(*agent) : Scalar::null()},
            {"text", Scalar::text(std::move(text))},
            {"in_body", Scalar::boolean(inBody)},
            {"origin", Scalar::text(std::move(origin))}};
}

TEST(CanonicalEvidence, NoindexStatementRecords) {
    struct Case {
        const char* name;
        PageSnapshot page;
        std::vector<EvidenceRecord> records;
        Origin origin;
    };
    PageSnapshot headerOnly = testing::pageOfType("https://a.example/a.pdf", "application/pdf");
    headerOnly.robotsHeaders = {"noindex"};

    PageSnapshot scriptRemoved = testing::rendered(testing::htmlPage("https://a.example/"));
    scriptRemoved.robotsMetaTags = std::vector<RobotsMetaTag>{};
    scriptRemoved.raw->robotsMetaTags = std::vector<RobotsMetaTag>{
        RobotsMetaTag{.name = "robots", .content = "noindex", .inBody = true}};

    PageSnapshot mixed = testing::rendered(testing::htmlPage("https://a.example/"));
    mixed.robotsMetaTags = std::vector<RobotsMetaTag>{testing::robotsMeta("noindex", "news"),
                                                      testing::robotsMeta("none", "bingbot")};
    mixed.robotsHeaders = {"googlebot: noindex"};

    PageSnapshot none = testing::rendered(testing::htmlPage("https://a.example/"));
    none.robotsMetaTags = std::vector<RobotsMetaTag>{testing::robotsMeta("noindex", "news")};

    const Case cases[] = {
        {"only an X-Robots-Tag header",
         headerOnly,
         {statementRecord("x_robots_tag", std::nullopt, "noindex", false, "http_header")},
         Origin::httpHeader},
        {"a script removed the served HTML's noindex",
         scriptRemoved,
         {statementRecord("meta", std::nullopt, "noindex", true, "raw_html")},
         Origin::rawHTML},
        {"a news crawler's tag is no noindex statement; tag and header mixed",
         mixed,
         {statementRecord("meta", "bingbot", "none", false, "rendered_html"),
          statementRecord("x_robots_tag", "googlebot", "googlebot: noindex", false, "http_header")},
         Origin::renderedHTML},
        {"no statement at all", none, {}, Origin::rawHTML},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = CanonicalEvidence::noindexStatementRecords(c.page);
        EXPECT_EQ(recordsText(result.records), recordsText(c.records));
        EXPECT_EQ(result.origin, c.origin);
    }
}

EvidenceRecord verdictRecord(std::string crawler, bool allowed, std::optional<std::string> rule,
                             std::optional<std::int64_t> line, std::optional<std::string> group,
                             std::string robotsURL, bool unreachable) {
    return {{"crawler", Scalar::text(std::move(crawler))},
            {"allowed", Scalar::boolean(allowed)},
            {"rule", rule ? Scalar::text(*rule) : Scalar::null()},
            {"line", line ? Scalar::integer(*line) : Scalar::null()},
            {"group", group ? Scalar::text(*group) : Scalar::null()},
            {"robots_url", Scalar::text(std::move(robotsURL))},
            {"unreachable", Scalar::boolean(unreachable)}};
}

TEST(CanonicalEvidence, RobotsVerdictRecord) {
    const RobotsVerdict disallowed{
        .crawler = SearchCrawler::bingbot,
        .allowed = false,
        .rule = RobotsTxt::Rule{.allow = false, .pattern = "/private/", .line = 4},
        .group = "*",
        .robotsURL = "https://a.example/robots.txt",
    };
    EXPECT_EQ(recordText(evidenceRecord(disallowed)),
              recordText(verdictRecord("bingbot", false, "Disallow: /private/", 4, "*",
                                       "https://a.example/robots.txt", false)));
    const RobotsVerdict unreachable{.crawler = SearchCrawler::googlebot,
                                    .allowed = false,
                                    .robotsURL = "https://a.example/robots.txt",
                                    .unreachable = true};
    EXPECT_EQ(recordText(evidenceRecord(unreachable)),
              recordText(verdictRecord("googlebot", false, std::nullopt, std::nullopt, std::nullopt,
                                       "https://a.example/robots.txt", true)));
    RobotsVerdict withoutLine = disallowed;
    withoutLine.rule->line.reset();
    EXPECT_EQ(evidenceRecord(withoutLine).at("line"), Scalar::null());
}

TEST(CanonicalEvidence, RobotsVerdictRecordsOfTheCrawlsOwnToken) {
    const std::string robotsURL = "https://a.example/robots.txt";
    const auto factsWith = [](RobotsTxtFact fact) {
        CrawlFacts facts;
        facts.robotsTxt = std::move(fact);
        return facts;
    };
    struct Case {
        const char* name;
        CrawlFacts facts;
        std::string url;
        std::optional<EvidenceRecord> expected;
    };
    RobotsTxtFact withoutRules = testing::robotsFact("https://a.example", "");
    withoutRules.rules.reset();
    const Case cases[] = {
        {"no robots.txt fact", CrawlFacts{}, "https://a.example/x", std::nullopt},
        {"another origin",
         testing::crawlFacts("https://a.example/", "User-agent: *\nDisallow: /\n"),
         "https://b.example/x", std::nullopt},
        {"not a URL", testing::crawlFacts("https://a.example/", ""), "not a url", std::nullopt},
        {"unavailable",
         factsWith(testing::robotsFact("https://a.example", RobotsTxtFact::Outcome::unavailable)),
         "https://a.example/x",
         verdictRecord("vantorel", true, std::nullopt, std::nullopt, std::nullopt, robotsURL,
                       false)},
        {"unreachable",
         factsWith(testing::robotsFact("https://a.example", RobotsTxtFact::Outcome::unreachable)),
         "https://a.example/x",
         verdictRecord("vantorel", false, std::nullopt, std::nullopt, std::nullopt, robotsURL,
                       true)},
        {"the crawl's own group decides",
         testing::crawlFacts("https://a.example/",
                             "User-agent: *\nAllow: /\n\nUser-agent: vantorel\nDisallow: /x\n"),
         "https://a.example/x",
         verdictRecord("vantorel", false, "Disallow: /x", 5, "vantorel", robotsURL, false)},
        {"no rule matches",
         testing::crawlFacts("https://a.example/", "User-agent: *\nDisallow: /private/\n"),
         "https://a.example/x",
         verdictRecord("vantorel", true, std::nullopt, std::nullopt, "*", robotsURL, false)},
        {"parsed without rules", factsWith(withoutRules), "https://a.example/x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto record = CanonicalEvidence::robotsVerdictRecords(c.url, c.facts);
        ASSERT_EQ(record.has_value(), c.expected.has_value());
        if (record) {
            EXPECT_EQ(recordText(*record), recordText(*c.expected));
        }
    }
}

} // namespace
} // namespace vantorel
