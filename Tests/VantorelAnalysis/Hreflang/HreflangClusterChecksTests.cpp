#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <VantorelAnalysis/Hreflang/HreflangClusterChecks.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::htmlPage;
using Alternate = PageSnapshot::HreflangAlternate;

const std::string site = "https://a.example/";
const std::string en = site + "en";
const std::string de = site + "de";

Alternate alternate(std::string lang, std::string href) {
    return {.lang = std::move(lang), .href = std::move(href)};
}

PageSnapshot page(std::string address, std::vector<Alternate> alternates = {}) {
    PageSnapshot result = htmlPage(std::move(address));
    result.hreflang = std::move(alternates);
    return result;
}

// The English page names itself and the German one.
PageSnapshot englishSource(std::vector<Alternate> more = {}) {
    std::vector<Alternate> alternates{alternate("en", en), alternate("de", de)};
    alternates.insert(alternates.end(), more.begin(), more.end());
    return page(en, alternates);
}

CrawlFacts clusterFacts(std::optional<bool> hreflangCluster = true,
                        std::optional<bool> crawlStoppedEarly = std::nullopt) {
    CrawlFacts facts = testing::crawlFacts(site);
    facts.hreflangCluster = hreflangCluster;
    facts.crawlStoppedEarly = crawlStoppedEarly;
    return facts;
}

std::vector<Finding> run(const std::vector<PageSnapshot>& pages,
                         const CrawlFacts& facts = clusterFacts(),
                         AnalyzerConfiguration config = {}) {
    auto findings =
        checkHreflangClusters(pages, testing::url(site), CrawlScope::host, facts, config);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

struct Reported {
    IssueCode code;
    std::string url;
    std::string subject;
    std::string detail;
    bool operator==(const Reported&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reported& reported) {
    return out << rawValue(reported.code) << " " << reported.url << " [" << reported.subject << "] "
               << reported.detail;
}

std::vector<Reported> reported(const std::vector<Finding>& findings) {
    std::vector<Reported> result;
    for (const auto& finding : findings)
        result.push_back({finding.code, finding.url, finding.subject, finding.detail});
    return result;
}

const std::string label = "The hreflang=\"de\" alternate https://a.example/de";

TEST(HreflangClusterChecks, WhatTheTargetAnsweredInBranchOrder) {
    struct Case {
        std::string name;
        std::function<PageSnapshot()> target;
        std::vector<Reported> expected;
    };
    auto withStatus = [](std::int64_t status) {
        PageSnapshot target = page(de, {alternate("en", en)});
        target.statusCode = status;
        return target;
    };
    auto redirecting = [](std::int64_t status, std::string finalURL) {
        PageSnapshot target = testing::redirectedPage(de, std::move(finalURL), 1, status);
        target.hreflang = {alternate("en", en)};
        return target;
    };
    const std::vector<Case> cases{
        {"no response with an error",
         [] { return testing::failedPage(de, "The request timed out."); },
         {{IssueCode::hreflangTargetError, en, de,
           label + " doesn't load: The request timed out."}}},
        {"an error that is no sentence gets its period",
         [] { return testing::failedPage(de, "connection reset"); },
         {{IssueCode::hreflangTargetError, en, de, label + " doesn't load: connection reset."}}},
        {"no response without an error",
         [] {
             PageSnapshot target = testing::failedPage(de, "");
             target.fetchError.reset();
             return target;
         },
         {{IssueCode::hreflangTargetError, en, de, label + " doesn't load: no response."}}},
        {"rate limited tells nothing", [&] { return withStatus(429); }, {}},
        {"an error status",
         [&] { return withStatus(404); },
         {{IssueCode::hreflangTargetError, en, de, label + " returns HTTP 404 Not Found."}}},
        {"a redirect chain ending on an error is an error",
         [&] { return redirecting(410, site + "gone"); },
         {{IssueCode::hreflangTargetError, en, de, label + " returns HTTP 410 Gone."}}},
        {"a redirect to a page",
         [&] { return redirecting(200, site + "de/"); },
         {{IssueCode::hreflangTargetRedirect, en, de,
           label + " redirects to https://a.example/de/."}}},
        {"a redirect that stopped on a redirect",
         [&] { return redirecting(301, site + "loop"); },
         {{IssueCode::hreflangTargetRedirect, en, de,
           label + " redirects without reaching a page (stopped at HTTP 301)."}}},
        {"a 3xx without hops", [&] { return withStatus(304); }, {}},
        {"a 1xx", [&] { return withStatus(103); }, {}},
        {"a page that is not HTML",
         [&] {
             PageSnapshot target = withStatus(200);
             target.contentType = "application/pdf";
             target.hreflang.clear();
             return target;
         },
         {}},
        {"a page that names this one back", [&] { return withStatus(200); }, {}},
        {"a page without alternates",
         [] { return page(de); },
         {{IssueCode::hreflangMissingReturnLink, en, de,
           label + " has no HTML hreflang annotations, so it doesn't link back to this page."}}},
        {"a page whose alternates name others",
         [] {
             return page(de, {alternate("de", de), alternate("fr", site + "fr")});
         },
         {{IssueCode::hreflangMissingReturnLink, en, de,
           label + " doesn't list this page among its 2 hreflang alternates."}}},
        {"one alternate, not this page",
         [] { return page(de, {alternate("de", de)}); },
         {{IssueCode::hreflangMissingReturnLink, en, de,
           label + " doesn't list this page among its 1 hreflang alternate."}}},
        {"a page canonical elsewhere that names this one back",
         [] { return testing::withCanonical(page(de, {alternate("en", en)}), site + "de-main"); },
         {{IssueCode::hreflangToNonCanonical, en, de,
           label + " names https://a.example/de-main as its canonical."}}},
        {"canonical elsewhere and no return link",
         [] { return testing::withCanonical(page(de), site + "de-main"); },
         {{IssueCode::hreflangToNonCanonical, en, de,
           label + " names https://a.example/de-main as its canonical."},
          {IssueCode::hreflangMissingReturnLink, en, de,
           label + " has no HTML hreflang annotations, so it doesn't link back to this page."}}},
        {"two canonicals are no single canonical",
         [] {
             PageSnapshot target = page(de, {alternate("en", en)});
             target.canonicalLinks = std::vector<CanonicalLink>{
                 CanonicalLink{.href = site + "one"}, CanonicalLink{.href = site + "two"}};
             return target;
         },
         {}},
        {"a cut hreflang list is not judged for return links",
         [] {
             PageSnapshot target = page(de);
             target.truncated = std::vector{Truncation::hreflang};
             return target;
         },
         {}},
        {"a cut body is not judged for return links",
         [] {
             PageSnapshot target = page(de);
             target.truncated = std::vector{Truncation::body};
             return target;
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = run({englishSource(), c.target()});
        std::vector<Reported> fromEnglish;
        for (const auto& r : reported(findings)) {
            if (r.url == en)
                fromEnglish.push_back(r);
        }
        EXPECT_EQ(fromEnglish, c.expected);
        for (const auto& finding : findings)
            EXPECT_EQ(finding.source, EvidenceSource::rawHTML);
    }
}

TEST(HreflangClusterChecks, RedirectingXDefaultAloneIsFine) {
    PageSnapshot target = testing::redirectedPage(site + "choose", site + "en", 1, 200);
    const auto alone = run({englishSource({alternate("X-Default", site + "choose")}),
                            page(de, {alternate("en", en)}), target});
    EXPECT_TRUE(alone.empty());

    const auto mixed = run({englishSource({alternate("x-default", site + "choose"),
                                           alternate("de-CH", site + "choose")}),
                            page(de, {alternate("en", en)}), target});
    EXPECT_EQ(reported(mixed),
              (std::vector<Reported>{
                  {IssueCode::hreflangTargetRedirect, en, site + "choose",
                   "The hreflang=\"x-default\", \"de-CH\" alternate https://a.example/choose "
                   "redirects to https://a.example/en."}}));
}

TEST(HreflangClusterChecks, GroupsJoinValuesAndIgnoreThePageItself) {
    PageSnapshot source = page(en, {alternate("en", en), alternate("en-GB", en),
                                    alternate("de", de), alternate("de-AT", de),
                                    alternate("de", de), alternate("fr", "mailto:x@a.example")});
    source.finalURL = en; // names itself under both its URLs
    const auto findings = run({source, page(de)});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail,
              "The hreflang=\"de\", \"de-AT\" alternate https://a.example/de has no HTML hreflang "
              "annotations, so it doesn't link back to this page.");
    EXPECT_EQ(findings[0].evidence->item("hreflang_values")->value,
              EvidenceValue::textList({"de", "de-AT"}));
}

TEST(HreflangClusterChecks, ReturnLinksMayNameTheFinalURLAndTargetsMayBeReachedByRedirect) {
    // The English page was requested at /en-old and redirected to /en.
    PageSnapshot source = testing::redirectedPage(site + "en-old", en);
    source.hreflang = {alternate("de", de)};
    // The German page was fetched only through /de-old.
    PageSnapshot german = testing::redirectedPage(site + "de-old", de);
    german.hreflang = {alternate("en", en)};
    EXPECT_TRUE(run({source, german}).empty());

    german.hreflang = {};
    german = testing::withCanonical(german, site + "de-main");
    EXPECT_EQ(
        reported(run({source, german})),
        (std::vector<Reported>{
            {IssueCode::hreflangToNonCanonical, site + "en-old", de,
             label + " names https://a.example/de-main as its canonical."},
            {IssueCode::hreflangMissingReturnLink, site + "en-old", de,
             label + " has no HTML hreflang annotations, so it doesn't link back to this page."},
        }));
}

TEST(HreflangClusterChecks, SourcesThatAreNoClusterMembersExpectNoReturnLinks) {
    struct Case {
        std::string name;
        std::function<void(PageSnapshot&)> change;
    };
    const std::vector<Case> cases{
        {"noindex as analysed",
         [](PageSnapshot& source) {
             source.robotsMetaTags = std::vector{testing::robotsMeta("noindex")};
         }},
        {"noindex in the served HTML",
         [](PageSnapshot& source) {
             source = testing::rendered(source);
             source.raw->robotsMetaTags = std::vector{testing::robotsMeta("noindex")};
         }},
        {"noindex in a header", [](PageSnapshot& source) { source.robotsHeaders = {"noindex"}; }},
        {"canonical to another URL",
         [](PageSnapshot& source) { source = testing::withCanonical(source, site + "other"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot source = englishSource({alternate("fr", site + "fr")});
        c.change(source);
        PageSnapshot french = page(site + "fr");
        french.statusCode = 500;
        const auto findings = run({source, page(de), french});
        EXPECT_EQ(reported(findings),
                  (std::vector<Reported>{
                      {IssueCode::hreflangTargetError, en, site + "fr",
                       "The hreflang=\"fr\" alternate https://a.example/fr returns HTTP 500 "
                       "Internal Server Error."}}));
    }
    // A canonical naming the page itself keeps it a member.
    EXPECT_EQ(run({testing::withCanonical(englishSource(), en), page(de)}).size(), 1u);
}

TEST(HreflangClusterChecks, OnePagePerFinalURLInScopeIsASource) {
    // Both end at /en; the one without redirects is the source.
    PageSnapshot direct = page(site + "z-en", {alternate("de", de)});
    direct.finalURL = en;
    PageSnapshot redirected = testing::redirectedPage(site + "a-en", en);
    redirected.hreflang = {alternate("fr", site + "fr")};
    PageSnapshot outside = page("https://b.example/en", {alternate("de", de)});
    PageSnapshot notFound = page(site + "missing", {alternate("de", de)});
    notFound.statusCode = 404;
    PageSnapshot text = page(site + "text", {alternate("de", de)});
    text.contentType = "text/plain";
    const auto findings =
        run({redirected, outside, notFound, text, direct, page(de), page(site + "fr")});
    std::vector<std::pair<std::string, std::string>> sourceAndTarget;
    for (const auto& finding : findings)
        sourceAndTarget.emplace_back(finding.url, finding.subject);
    // Only /z-en is judged: /a-en ends at the same URL after a redirect, and
    // the others are outside the scope, not 2xx or not HTML.
    EXPECT_EQ(sourceAndTarget,
              (std::vector<std::pair<std::string, std::string>>{{site + "z-en", de}}));
}

TEST(HreflangClusterChecks, UncrawledAlternatesAndWhy) {
    struct Case {
        std::string name;
        CrawlFacts facts;
        std::optional<std::string> detail;
    };
    CrawlFacts blocked = clusterFacts(true, false);
    blocked.blockedByRobots = {site + "blocked"};
    const std::vector<Case> cases{
        {"older scans did not look for them", clusterFacts(std::nullopt), std::nullopt},
        {"the scan did not run the cluster work", clusterFacts(false), std::nullopt},
        {"the crawl ran to its end", clusterFacts(true, false),
         "3 of 4 hreflang alternates of this page weren't crawled: https://b.example/en "
         "(out_of_scope), https://a.example/blocked (not_fetched), https://a.example/later "
         "(not_fetched)."},
        {"the crawl stopped early", clusterFacts(true, true),
         "3 of 4 hreflang alternates of this page weren't crawled: https://b.example/en "
         "(out_of_scope), https://a.example/blocked (crawl_stopped_early), "
         "https://a.example/later (crawl_stopped_early)."},
        {"robots.txt blocked one", blocked,
         "3 of 4 hreflang alternates of this page weren't crawled: https://b.example/en "
         "(out_of_scope), https://a.example/blocked (blocked_by_robots_txt), "
         "https://a.example/later (not_fetched)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot german = page(de, {alternate("en", en)});
        german.statusCode = 429; // neither fetched nor missing
        const auto findings =
            run({page(en, {alternate("de", de), alternate("x", "https://b.example/en"),
                           alternate("y", site + "blocked"), alternate("z", site + "later")}),
                 german},
                c.facts);
        if (!c.detail) {
            EXPECT_TRUE(findings.empty());
            continue;
        }
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].code, IssueCode::hreflangTargetNotCrawled);
        EXPECT_EQ(findings[0].subject, "");
        EXPECT_EQ(findings[0].detail, *c.detail);
    }
}

TEST(HreflangClusterChecks, FiveOfSixUncrawledNameThreeAndListAll) {
    std::vector<Alternate> alternates{alternate("de", de)};
    for (int i = 1; i <= 5; ++i)
        alternates.push_back(alternate("l" + std::to_string(i), site + "p" + std::to_string(i)));
    alternates.push_back(alternate("l1b", site + "p1"));
    const auto findings =
        run({testing::rendered(page(en, alternates)), page(de, {alternate("en", en)})},
            clusterFacts(true, true));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].source, EvidenceSource::renderedHTML);
    EXPECT_EQ(findings[0].detail,
              "5 of 6 hreflang alternates of this page weren't crawled: https://a.example/p1 "
              "(crawl_stopped_early), https://a.example/p2 (crawl_stopped_early), "
              "https://a.example/p3 (crawl_stopped_early) and 2 more.");
    std::vector<EvidenceRecord> records;
    for (int i = 1; i <= 5; ++i) {
        records.push_back(
            {{"url", EvidenceScalar::text(site + "p" + std::to_string(i))},
             {"hreflang", EvidenceScalar::text(i == 1 ? "l1, l1b" : "l" + std::to_string(i))},
             {"reason", EvidenceScalar::text("crawl_stopped_early")}});
    }
    EXPECT_EQ(
        findings[0].evidence->items,
        (std::vector<EvidenceItem>{
            EvidenceItem::make("uncrawled_alternates", "Alternates the scan didn't fetch, with why",
                               EvidenceRole::observed, EvidenceOrigin::linkGraph,
                               EvidenceValue::records(records)),
            EvidenceItem::make("uncrawled_count", "Alternates not crawled", EvidenceRole::measured,
                               EvidenceOrigin::linkGraph, EvidenceValue::integer(5),
                               EvidenceUnit::items),
            EvidenceItem::make("alternate_count", "Alternates other than this page",
                               EvidenceRole::measured, EvidenceOrigin::renderedHTML,
                               EvidenceValue::integer(6), EvidenceUnit::items),
            EvidenceItem::make(
                "crawl_stopped_early", "The crawl stopped before its queue was empty",
                EvidenceRole::observed, EvidenceOrigin::linkGraph, EvidenceValue::boolean(true)),
        }));
}

TEST(HreflangClusterChecks, PerTargetEvidence) {
    using R = EvidenceRole;
    using O = EvidenceOrigin;
    using V = EvidenceValue;
    const auto opening = std::vector<EvidenceItem>{
        EvidenceItem::make("hreflang_values", "hreflang values naming the alternate", R::observed,
                           O::renderedHTML, V::textList({"de"})),
        EvidenceItem::make("alternate_url", "Alternate URL (resolved)", R::observed,
                           O::renderedHTML, V::url(de)),
    };
    auto expect = [&](const Finding& finding, std::vector<EvidenceItem> rest) {
        auto items = opening;
        items.insert(items.end(), rest.begin(), rest.end());
        EXPECT_EQ(finding.evidence->items, items) << finding.detail;
        EXPECT_EQ(finding.source, EvidenceSource::renderedHTML);
    };
    const PageSnapshot source = testing::rendered(englishSource());

    const auto failed = run({source, testing::failedPage(de, "Host not found.")});
    ASSERT_EQ(failed.size(), 1u);
    expect(failed[0], {EvidenceItem::make("target_fetch_error", "Why the alternate didn't load",
                                          R::observed, O::transport, V::text("Host not found."))});

    PageSnapshot serverError = page(de);
    serverError.statusCode = 503;
    const auto erred = run({source, serverError});
    ASSERT_EQ(erred.size(), 1u);
    expect(erred[0], {EvidenceItem::make("target_status_code", "The alternate's HTTP status",
                                         R::observed, O::httpResponse, V::integer(503))});

    PageSnapshot moved = testing::redirectedPage(de, site + "de/", 2);
    moved.redirects[1].target.reset(); // taken from the final URL when resolved
    const auto redirects = run({source, moved});
    ASSERT_EQ(redirects.size(), 1u);
    expect(redirects[0],
           {EvidenceItem::make("target_redirect_chain", "The alternate's redirects", R::observed,
                               O::redirectChain,
                               V::records({{{"hop", EvidenceScalar::integer(1)},
                                            {"url", EvidenceScalar::text(de)},
                                            {"status_code", EvidenceScalar::integer(301)},
                                            {"location", EvidenceScalar::text(site + "de/")}},
                                           {{"hop", EvidenceScalar::integer(2)},
                                            {"url", EvidenceScalar::text(de)},
                                            {"status_code", EvidenceScalar::integer(301)},
                                            {"location", EvidenceScalar::null()}}})),
            EvidenceItem::make("target_final_url", "Where the redirects ended", R::observed,
                               O::redirectChain, V::url(site + "de/")),
            EvidenceItem::make("target_status_code", "Final HTTP status", R::observed,
                               O::httpResponse, V::integer(200))});

    PageSnapshot elsewhere = page(de, {alternate("fr", site + "fr"), alternate("it", "mailto:x")});
    elsewhere.canonicalHeaders = std::vector<std::string>{" " + site + "de-main "};
    // Without the cluster flag the German page's French alternate is not reported.
    const auto canonical = run({source, elsewhere}, clusterFacts(std::nullopt));
    ASSERT_EQ(canonical.size(), 2u);
    expect(canonical[0], {EvidenceItem::make("target_canonical", "The alternate's canonical",
                                             R::observed, O::httpHeader, V::url(site + "de-main")),
                          EvidenceItem::make("target_status_code", "The alternate's HTTP status",
                                             R::observed, O::httpResponse, V::integer(200))});
    expect(canonical[1],
           {EvidenceItem::make("target_hreflang_alternates",
                               "The alternate's own hreflang alternates (resolved)", R::observed,
                               O::rawHTML,
                               V::records({{{"hreflang", EvidenceScalar::text("fr")},
                                            {"href", EvidenceScalar::text(site + "fr")}},
                                           {{"hreflang", EvidenceScalar::text("it")},
                                            {"href", EvidenceScalar::text("mailto:x")}}})),
            EvidenceItem::make("target_hreflang_count", "The alternate's hreflang alternates",
                               R::measured, O::rawHTML, V::integer(2), EvidenceUnit::items),
            EvidenceItem::make("page_urls", "This page's URLs a return link may name", R::reference,
                               O::url, V::urlList({en}))});
    EXPECT_EQ(hreflangReturnLinkEvidence(de, {"de"}, elsewhere, source),
              canonical[1].evidence->items);
}

TEST(HreflangClusterChecks, TheSwitchTurnsEverythingOff) {
    AnalyzerConfiguration off;
    off.hreflangCluster = false;
    EXPECT_TRUE(run({englishSource(), testing::failedPage(de, "x")}, clusterFacts(), off).empty());
}

TEST(HreflangClusterChecks, UncrawledReasonRawValues) {
    for (const auto reason : allCases<SiteAnalyzer::UncrawledReason>()) {
        SCOPED_TRACE(std::string(rawValue(reason)));
        EXPECT_EQ(fromRawValue<SiteAnalyzer::UncrawledReason>(rawValue(reason)), reason);
    }
    EXPECT_EQ(rawValue(UncrawledReason::blockedByRobotsTxt), "blocked_by_robots_txt");
    EXPECT_EQ(fromRawValue<UncrawledReason>("Out_of_scope"), std::nullopt);
}

} // namespace
} // namespace vantorel
