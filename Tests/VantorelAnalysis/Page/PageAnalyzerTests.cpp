/*
 * Feeds hand-built page snapshots to PageAnalyzer::analyze and checks which status, redirect,
 * robots and meta refresh findings come back, in what order and with what source. busyPage
 * supplies a page that can trip many rows at once, so a test varies the status, content type or
 * configuration and sees which findings fall away. sortedCodes reduces the result to watched code
 * names in sorted order, sortedNames brings the expected codes into the same form, and findingOf
 * picks single findings for a closer look.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/Page/RobotsFixtures.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::allMatchEvidenceCatalog;
using testing::codeNames;
using testing::robotsPage;
using testing::tag;

// Gives each call a new analyzer with the fixtures' reference date and the other settings at their
// defaults. Tests that turn a switch off build their own configuration instead.
PageAnalyzer analyzer() {
    AnalyzerConfiguration configuration;
    configuration.referenceDate = testing::referenceDate();
    return PageAnalyzer(configuration);
}

// The codes of the status, redirect and robots rows, which these tests
// watch; the other rows' checks have tests of their own.
bool isWatched(IssueCode code) {
    // Built once, on the first call. sortedCodes drops a code that is not listed here, while
    // sortedNames filters nothing, so a test that expects an unlisted code can't pass until the
    // code is added to this set.
    static const std::set<IssueCode> watched{
        IssueCode::fetchFailed,
        IssueCode::httpClientError,
        IssueCode::httpServerError,
        IssueCode::httpForbidden,
        IssueCode::httpUnauthorized,
        IssueCode::httpRateLimited,
        IssueCode::httpServiceUnavailable,
        IssueCode::redirectUnresolved,
        IssueCode::redirectLoop,
        IssueCode::redirectTooManyHops,
        IssueCode::redirectChainLong,
        IssueCode::redirectChain,
        IssueCode::redirectLocationInvalid,
        IssueCode::redirectTargetTooLong,
        IssueCode::redirectHTTPSToHTTP,
        IssueCode::redirectTemporaryNormalization,
        IssueCode::redirectBrowserLimit,
        IssueCode::redirectPresent,
        IssueCode::redirectTemporary,
        IssueCode::redirectHTTPToHTTPS,
        IssueCode::metaRefreshRedirect,
        IssueCode::metaRefreshDelayed,
        IssueCode::pageNoindex,
        IssueCode::robotsDirectivesConflict,
        IssueCode::robotsMetaInBody,
        IssueCode::pageNofollow,
        IssueCode::robotsUnavailableAfterPast,
        IssueCode::robotsNoimageindex,
        IssueCode::robotsDirectiveIgnoredByGoogle,
        IssueCode::pageNoindexNofollow,
        IssueCode::pageNoindexFollow,
        IssueCode::robotsDirectiveInHTMLAndHeader,
        IssueCode::agentNosnippetLimitsAIAnswers,
    };
    return watched.contains(code);
}

// Duplicates stay: two findings with the same code give two equal names, so the expected list has
// to name that code twice. Sorting by name loses the analyzer's own order, which needs a separate
// check.
std::vector<std::string> sortedCodes(const std::vector<Finding>& findings) {
    std::vector<std::string> codes;
    for (const auto& finding : findings) {
        if (isWatched(finding.code))
            codes.emplace_back(rawValue(finding.code));
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

// The expected side of a sortedCodes comparison. Because the names are sorted here, a test may
// list its codes in whatever order reads best.
std::vector<std::string> sortedNames(std::vector<IssueCode> codes) {
    auto names = codeNames(codes);
    std::sort(names.begin(), names.end());
    return names;
}

// Returns the first match, or null if the code is absent. The pointer leads into the caller's
// vector, so that vector must stay alive and unchanged while the pointer is in use.
const Finding* findingOf(const std::vector<Finding>& findings, IssueCode code) {
    const auto found =
        std::find_if(findings.begin(), findings.end(),
                     [code](const Finding& finding) { return finding.code == code; });
    return found == findings.end() ? nullptr : &*found;
}

// agentNosnippetLimitsAIAnswers carries agentNosnippetEvidence's items,
// which that builder's own tests check against the catalog.
std::vector<Finding> withoutAgentNosnippet(std::vector<Finding> findings) {
    // Works on the by-value parameter, so the caller's findings keep the erased entries.
    std::erase_if(findings, [](const Finding& finding) {
        return finding.code == IssueCode::agentNosnippetLimitsAIAnswers;
    });
    return findings;
}

// A page that gives a finding at every robots and refresh row it reaches:
// noindex with nofollow for Bingbot, the noindex also in a header, a robots
// meta tag in the body whose nosnippet reaches the AI agents (none of them
// told noindex), and a meta refresh elsewhere.
PageSnapshot busyPage(std::int64_t status, std::optional<std::string> contentType) {
    PageSnapshot page =
        robotsPage({tag("noindex, nofollow", "bingbot"), tag("nosnippet", "robots", true)},
                   {"bingbot: noindex"}, std::move(contentType));
    // Set after robotsPage has built the page, so the caller's status replaces the one from the
    // fixture.
    page.statusCode = status;
    // The target is absolute although the content text is relative. With a delay of 0 the tests
    // expect metaRefreshRedirect, not metaRefreshDelayed.
    page.metaRefresh = MetaRefresh{
        .delay = 0, .target = "https://a.example/next", .content = "0; url=/next", .inHead = true};
    return page;
}

TEST(PageAnalyzer, WhatRunsByKindOfPage) {
    struct Case {
        const char* name;
        PageSnapshot page;
        std::vector<IssueCode> codes;
    };
    // The single hop leads to /b, which is also the final URL, while the page's status is still
    // 302. The snapshot thus ends on a redirect answer, which is the state expected as
    // redirectUnresolved.
    PageSnapshot unresolved = busyPage(302, "text/html");
    unresolved.redirects = {RedirectHop{
        .url = "https://a.example/", .statusCode = 302, .target = "https://a.example/b"}};
    unresolved.finalURL = "https://a.example/b";
    // Nearly the same page goes through each kind of answer. Statuses 0, 302, 404, 503 and 102
    // give no robots or refresh finding at all. A 2xx page without an exact HTML type gives four
    // watched findings; an HTML or XHTML type adds three more: robotsMetaInBody,
    // robotsDirectiveInHTMLAndHeader and metaRefreshRedirect. The XHTML case uses 299 to cover the
    // upper end of the 2xx range.
    const Case cases[] = {
        {"no response", busyPage(0, std::nullopt), {IssueCode::fetchFailed}},
        {"a redirect not followed",
         unresolved,
         {IssueCode::redirectUnresolved, IssueCode::redirectPresent, IssueCode::redirectTemporary}},
        {"404 HTML", busyPage(404, "text/html"), {IssueCode::httpClientError}},
        {"503 HTML", busyPage(503, "text/html"), {IssueCode::httpServerError}},
        {"1xx", busyPage(102, "text/html"), {}},
        {"200 PDF",
         busyPage(200, "application/pdf"),
         {IssueCode::pageNoindex, IssueCode::pageNoindexNofollow,
          IssueCode::agentNosnippetLimitsAIAnswers, IssueCode::agentNosnippetLimitsAIAnswers}},
        {"200 without a content type",
         busyPage(200, std::nullopt),
         {IssueCode::pageNoindex, IssueCode::pageNoindexNofollow,
          IssueCode::agentNosnippetLimitsAIAnswers, IssueCode::agentNosnippetLimitsAIAnswers}},
        {"200 text/html with parameters is no HTML type",
         busyPage(200, "text/html; charset=utf-8"),
         {IssueCode::pageNoindex, IssueCode::pageNoindexNofollow,
          IssueCode::agentNosnippetLimitsAIAnswers, IssueCode::agentNosnippetLimitsAIAnswers}},
        {"200 HTML",
         busyPage(200, "text/html"),
         {IssueCode::agentNosnippetLimitsAIAnswers, IssueCode::agentNosnippetLimitsAIAnswers,
          IssueCode::pageNoindex, IssueCode::robotsMetaInBody, IssueCode::pageNoindexNofollow,
          IssueCode::robotsDirectiveInHTMLAndHeader, IssueCode::metaRefreshRedirect}},
        {"200 XHTML",
         busyPage(299, "application/xhtml+xml"),
         {IssueCode::agentNosnippetLimitsAIAnswers, IssueCode::agentNosnippetLimitsAIAnswers,
          IssueCode::pageNoindex, IssueCode::robotsMetaInBody, IssueCode::pageNoindexNofollow,
          IssueCode::robotsDirectiveInHTMLAndHeader, IssueCode::metaRefreshRedirect}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = analyzer().analyze(c.page);
        EXPECT_EQ(sortedCodes(findings), sortedNames(c.codes));
        // Compares the full, unfiltered list, so it also covers the codes that sortedCodes drops:
        // analyze must hand its findings back already in Finding::sorted order.
        EXPECT_EQ(findings, Finding::sorted(findings));
        EXPECT_TRUE(allMatchEvidenceCatalog(withoutAgentNosnippet(findings)));
    }
}

TEST(PageAnalyzer, EveryPageGetsItsRedirectFindings) {
    // A 404 reached through two redirects: status, chain and classification.
    PageSnapshot page =
        testing::redirectedPage("https://a.example/old", "https://a.example/gone", 2, 404);
    // Two hops count as redirectChain and not as redirectChainLong, and the 404 at the end doesn't
    // suppress the redirect findings.
    const auto findings = analyzer().analyze(page);
    EXPECT_EQ(sortedCodes(findings),
              sortedNames({IssueCode::httpClientError, IssueCode::redirectChain,
                           IssueCode::redirectPresent}));
    EXPECT_TRUE(allMatchEvidenceCatalog(findings));

    // Without classification only redirectPresent goes; the status and chain findings don't depend
    // on the switch.
    AnalyzerConfiguration off;
    off.redirectClassification = false;
    EXPECT_EQ(sortedCodes(PageAnalyzer(off).analyze(page)),
              sortedNames({IssueCode::httpClientError, IssueCode::redirectChain}));
}

TEST(PageAnalyzer, ContentFindingsTakeTheSourceOfTheAnalysedVersion) {
    struct Case {
        const char* name;
        PageSnapshot page;
        EvidenceSource content;               // the robots findings of the content rows
        EvidenceSource refresh;               // the meta refresh keeps its own source
        std::optional<EvidenceSource> header; // no source outside the content rows
    };
    PageSnapshot served = busyPage(200, "text/html");
    // rendered() fills raw, the served version. Copying the robots tags and the refresh into it
    // makes both versions alike, and then the refresh is attributed to the served HTML while the
    // robots findings still take the rendered source.
    PageSnapshot renderedBoth = testing::rendered(busyPage(200, "text/html"));
    renderedBoth.raw->robotsMetaTags = renderedBoth.robotsMetaTags;
    renderedBoth.raw->metaRefresh = renderedBoth.metaRefresh;
    // Here raw stays as the fixture leaves it, without the busy page's refresh, so the refresh is
    // expected to count as rendered.
    PageSnapshot renderedOnly = testing::rendered(busyPage(200, "text/html"));
    const Case cases[] = {
        {"served HTML", served, EvidenceSource::rawHTML, EvidenceSource::rawHTML, std::nullopt},
        {"rendered, both versions alike", renderedBoth, EvidenceSource::renderedHTML,
         EvidenceSource::rawHTML, std::nullopt},
        {"rendered only", renderedOnly, EvidenceSource::renderedHTML, EvidenceSource::renderedHTML,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = analyzer().analyze(c.page);
        // These four come from the content rows and must share one source. The refresh is left out
        // of the loop because its source can differ, as in the case where both versions are alike.
        for (const IssueCode code :
             {IssueCode::pageNoindex, IssueCode::robotsMetaInBody, IssueCode::pageNoindexNofollow,
              IssueCode::robotsDirectiveInHTMLAndHeader}) {
            SCOPED_TRACE(rawValue(code));
            const Finding* finding = findingOf(findings, code);
            // Ends the test if the code is absent, since findingOf then returns null and the next
            // line dereferences it.
            ASSERT_TRUE(finding);
            EXPECT_EQ(finding->source, c.content);
        }
        const Finding* refresh = findingOf(findings, IssueCode::metaRefreshRedirect);
        ASSERT_TRUE(refresh);
        EXPECT_EQ(refresh->source, c.refresh);
    }

    // A source a content check set itself stays: scripts removed the noindex.
    PageSnapshot removed = testing::renderedRobotsPage({tag("noindex")}, {});
    // The page has a rendered version, yet both noindex findings must point to the raw HTML, the
    // only version that still holds the tag.
    const auto findings = analyzer().analyze(removed);
    EXPECT_EQ(sortedCodes(findings),
              sortedNames({IssueCode::pageNoindex, IssueCode::pageNoindexFollow}));
    for (const IssueCode code : {IssueCode::pageNoindex, IssueCode::pageNoindexFollow})
        EXPECT_EQ(findingOf(findings, code)->source, EvidenceSource::rawHTML) << rawValue(code);

    // A header-only nosnippet on an HTML page is no content row: no source.
    const auto snippet = analyzer().analyze(robotsPage({}, {"googlebot: nosnippet"}));
    // One expected code needs no sorting, so codeNames is enough. The assertion also guarantees
    // that findingOf below has something to point to.
    ASSERT_EQ(sortedCodes(snippet), codeNames({IssueCode::agentNosnippetLimitsAIAnswers}));
    EXPECT_FALSE(findingOf(snippet, IssueCode::agentNosnippetLimitsAIAnswers)->source);
}

TEST(PageAnalyzer, TemplatesAndSwitches) {
    const PageSnapshot page = busyPage(200, "text/html");
    // Compares whole findings, not just codes: leaving out the templates must equal passing an
    // empty list.
    EXPECT_EQ(analyzer().analyze(page), analyzer().analyze(page, {}));
    // A template for a site that answers 200 at a probe address. Given along with a page that is
    // itself a 404, it must not change any finding.
    const MissingPageTemplate missing{.origin = "https://a.example",
                                      .probeURL = "https://a.example/vantorel-missing",
                                      .statusCode = 200,
                                      .contentHash = "abc",
                                      .source = EvidenceSource::rawHTML};
    EXPECT_EQ(analyzer().analyze(busyPage(404, "text/html"), {missing}),
              analyzer().analyze(busyPage(404, "text/html")));

    // The directive-variant switch turns off rows 5b, 17 and 18 only.
    AnalyzerConfiguration off;
    // This configuration bypasses analyzer(), so the reference date has to be set again to keep
    // the switch the only difference.
    off.referenceDate = testing::referenceDate();
    off.directiveVariants = false;
    // Of the seven watched findings for this page, pageNoindexNofollow and
    // robotsDirectiveInHTMLAndHeader go and five stay.
    EXPECT_EQ(sortedCodes(PageAnalyzer(off).analyze(page)),
              sortedNames({IssueCode::agentNosnippetLimitsAIAnswers,
                           IssueCode::agentNosnippetLimitsAIAnswers, IssueCode::pageNoindex,
                           IssueCode::robotsMetaInBody, IssueCode::metaRefreshRedirect}));
    // The PDF loses only pageNoindexNofollow, from four findings to three, because it had no
    // HTML-and-header finding to begin with.
    EXPECT_EQ(sortedCodes(PageAnalyzer(off).analyze(busyPage(200, "application/pdf"))),
              sortedNames({IssueCode::pageNoindex, IssueCode::agentNosnippetLimitsAIAnswers,
                           IssueCode::agentNosnippetLimitsAIAnswers}));
}

} // namespace
} // namespace vantorel
