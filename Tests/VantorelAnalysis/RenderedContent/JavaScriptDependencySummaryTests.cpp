/*
 * Checks how the findings of single pages are added up to a statement about the whole site.
 * makeJavaScriptDependency takes pages and findings and gives the counts, the path templates and
 * some example URLs, or nothing when no page was rendered. checkSiteReliesOnJavaScript turns such
 * a summary into at most one finding. The helpers build pages and findings from the same paths,
 * because the two are matched by URL. The last test fills in summaries by hand, so the wording and
 * the threshold are checked apart from the counting.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <VantorelAnalysis/RenderedContent/JavaScriptDependencySummary.h>

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace vantorel {

// Readable failures.
void PrintTo(const JavaScriptDependency& summary, std::ostream* out) {
    *out << summary.toJSON().dump();
}

namespace {

using Template = JavaScriptDependency::Template;

// Has no trailing slash, so the paths added to it must start with one.
const std::string site = "https://a.example";

PageSnapshot renderedPage(const std::string& path) {
    return testing::rendered(testing::htmlPage(site + path));
}

// Subject and detail are fillers; the expected summaries depend on the code and the URL.
Finding finding(IssueCode code, const std::string& path) {
    return Finding::make(code, site + path, "", "detail");
}

// Compared pages at the paths; the first `affected` of them carry a
// content-dependency finding.
struct Scan {
    // Pages and findings are joined by URL alone, so a finding may also be added later for a path
    // that is already in pages.
    std::vector<PageSnapshot> pages;
    std::vector<Finding> findings;
};

// The affected pages are the first ones in the order of paths. An `affected` beyond the number of
// paths marks them all.
Scan scan(const std::vector<std::string>& paths, std::size_t affected) {
    Scan result;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        result.pages.push_back(renderedPage(paths[i]));
        if (i < affected)
            result.findings.push_back(finding(IssueCode::jsContentDependsOnJavaScript, paths[i]));
    }
    return result;
}

// Counts from 0 without padding: numbered("/p", 10) gives /p0 to /p9. With more than ten, text
// order would no longer be number order, since /p10 sorts before /p2.
std::vector<std::string> numbered(const std::string& prefix, std::size_t count) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < count; ++i)
        paths.push_back(prefix + std::to_string(i));
    return paths;
}

TEST(JavaScriptDependencySummary, CountsRenderedHTMLPagesAndTheirDependencyFindings) {
    std::vector<PageSnapshot> pages{
        renderedPage("/compared"),
        testing::htmlPage(site + "/not-rendered"),
        testing::rendered(testing::pageOfType(site + "/file.pdf", "application/pdf")),
        testing::rendered(testing::htmlPage(site + "/missing", 404)),
        renderedPage("/noindex-both"),
        renderedPage("/noindex-served"),
        renderedPage("/noindex-rendered"),
        renderedPage("/title-only"),
    };
    // The indexes follow the list above: 4 is noindex in both versions, 5 in the served HTML, 6
    // after rendering. A page inserted further up would shift them.
    pages[4].robotsMeta = {"noindex"};
    pages[4].raw->robotsMeta = {"noindex"};
    pages[5].raw->robotsMeta = {"noindex"};
    pages[6].robotsMeta = {"noindex"};
    std::vector<Finding> findings{
        finding(IssueCode::jsNoindexRemovedByJavaScript, "/noindex-served"),
        finding(IssueCode::jsCanonicalChanged, "/compared"),
        finding(IssueCode::jsContentDependsOnJavaScript, "/compared"),
        // Pages that are not compared count for nothing.
        finding(IssueCode::jsContentDependsOnJavaScript, "/file.pdf"),
        finding(IssueCode::jsContentDependsOnJavaScript, "/missing"),
        finding(IssueCode::jsContentDependsOnJavaScript, "/noindex-both"),
        // Neither do other rendering findings.
        finding(IssueCode::jsTitleChanged, "/title-only"),
        finding(IssueCode::jsLinksRenderedOnly, "/title-only"),
        finding(IssueCode::jsNoindexAddedByJavaScript, "/noindex-rendered"),
    };
    // Four pages are compared: /compared, /noindex-served, /noindex-rendered and /title-only. A
    // noindex in one version doesn't exclude a page, one in both does. /compared has two findings
    // but counts once, so two pages are affected. All four paths have a single segment and fall
    // under "/".
    const auto summary = makeJavaScriptDependency(pages, findings);
    ASSERT_TRUE(summary);
    EXPECT_EQ(*summary, (JavaScriptDependency{
                            .comparedPages = 4,
                            .affectedPages = 2,
                            .threshold = 0.25,
                            .templates = {{"/", 4, 2}},
                            .examples = {site + "/compared", site + "/noindex-served"},
                        }));

    // Without rendering there is nothing to summarise.
    EXPECT_EQ(makeJavaScriptDependency({testing::htmlPage(site + "/")}, findings), std::nullopt);
    // No pages and no summary are valid inputs: the first gives no summary, the second no finding.
    EXPECT_EQ(makeJavaScriptDependency({}, {}), std::nullopt);
    EXPECT_TRUE(checkSiteReliesOnJavaScript(std::nullopt, testing::url(site + "/"), {}).empty());
}

TEST(JavaScriptDependencySummary, GroupsPagesByFirstPathSegment) {
    struct Case {
        std::string name;
        Scan scan;
        std::vector<Template> templates;
    };
    // One of 30 is about 3%, far below the quarter a template needs to be listed.
    Scan underRoot = scan(numbered("/page-", 30), 1);
    // Eleven pages: two under /blog, three under "/", one under /docs, three under /shop and two
    // under the encoded segment. No finding is added by scan, since `affected` is 0; the loop
    // below picks the pages by hand.
    Scan mixed = scan({"/blog/2024/post", "/blog/post", "/about", "/about/", "/", "/docs/a/b",
                       "/shop/x", "/shop/y", "/shop/z", "/caf%C3%A9/a", "/caf%C3%A9/b"},
                      0);
    for (const std::string path :
         {"/blog/post", "/about", "/docs/a/b", "/shop/x", "/shop/y", "/caf%C3%A9/b"})
        mixed.findings.push_back(finding(IssueCode::jsCanonicalChanged, path));
    // One of five is 20%, just under the quarter, while the five pages are enough for a template.
    Scan belowShare = scan({"/a/1", "/a/2", "/a/3", "/a/4", "/a/5"}, 1);
    const std::vector<Case> cases{
        {"one affected page of thirty under /", underRoot, {}},
        // /about, /about/ and the root fall under "/"; a single /docs page is
        // dropped though affected; patterns use the decoded segment; ties go
        // by pattern.
        {"templates, most affected first",
         mixed,
         {{"/shop/*", 3, 2}, {"/", 3, 1}, {"/blog/*", 2, 1}, {"/caf\u00e9/*", 2, 1}}},
        {"one of five is below a quarter", belowShare, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto summary = makeJavaScriptDependency(c.scan.pages, c.scan.findings);
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->templates, c.templates);
    }
}

TEST(JavaScriptDependencySummary, ExamplesAreTheFiveSmallestAffectedURLs) {
    const auto paths = numbered("/p", 10);
    // The paths go in backwards, from /p9 to /p0, so the expected order can't come from the input
    // order.
    Scan affected = scan({paths.rbegin(), paths.rend()}, 10);
    const auto summary = makeJavaScriptDependency(affected.pages, affected.findings);
    ASSERT_TRUE(summary);
    // The limit of five holds for the examples; the count still covers all ten pages.
    EXPECT_EQ(summary->affectedPages, 10);
    EXPECT_EQ(summary->examples, (std::vector<std::string>{site + "/p0", site + "/p1", site + "/p2",
                                                           site + "/p3", site + "/p4"}));
}

TEST(JavaScriptDependencySummary, SiteRelianceFromAQuarterOfThePages) {
    struct Case {
        std::string name;
        JavaScriptDependency summary;
        std::optional<std::string> detail; // nullopt: no finding
    };
    // The rows that use this tail have a share of exactly 25%, since the percentage is part of the
    // text.
    const std::string depends =
        " rendered pages (25%) have content, a canonical URL or a noindex that depends on "
        "JavaScript.";
    // Rows that don't set a threshold use the default of the struct. Reaching the threshold is
    // enough: 1 of 4 is reported, 1 of 5 isn't. The 0.1 row shows that the summary's own value
    // decides, as 1 of 8 would stay below a quarter. Percentages round halves up: 12.5 becomes 13
    // and 57.5 becomes 58. The fourth template of the last row is left out of the text.
    const std::vector<Case> cases{
        {"exactly a quarter", {.comparedPages = 4, .affectedPages = 1}, "1 of 4" + depends},
        {"a fifth", {.comparedPages = 5, .affectedPages = 1}, std::nullopt},
        {"nothing affected", {.comparedPages = 5, .affectedPages = 0}, std::nullopt},
        {"nothing compared", {.comparedPages = 0, .affectedPages = 0}, std::nullopt},
        {"the summary's own threshold",
         {.comparedPages = 8, .affectedPages = 1, .threshold = 0.1},
         "1 of 8 rendered pages (13%) have content, a canonical URL or a noindex that depends on "
         "JavaScript."},
        {"halves round up exactly",
         {.comparedPages = 40, .affectedPages = 23},
         "23 of 40 rendered pages (58%) have content, a canonical URL or a noindex that depends on "
         "JavaScript."},
        {"the most affected templates",
         {.comparedPages = 40,
          .affectedPages = 12,
          .templates = {{"/blog/*", 20, 9}, {"/docs/*", 6, 3}}},
         "12 of 40 rendered pages (30%) have content, a canonical URL or a noindex that depends on "
         "JavaScript. Most affected: /blog/* (9 of 20), /docs/* (3 of 6)."},
        {"three templates at most",
         {.comparedPages = 40,
          .affectedPages = 20,
          .templates = {{"/a/*", 8, 8}, {"/b/*", 8, 6}, {"/c/*", 8, 4}, {"/d/*", 8, 2}}},
         "20 of 40 rendered pages (50%) have content, a canonical URL or a noindex that depends on "
         "JavaScript. Most affected: /a/* (8 of 8), /b/* (6 of 8), /c/* (4 of 8)."},
    };
    // Written with capitals and without a path, so the expected URL below also shows that the
    // finding carries the normalized form.
    const URL start = testing::url("HTTPS://A.Example");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = checkSiteReliesOnJavaScript(c.summary, start, {});
        EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
        // Without this continue, the assertion on a size of one would end the whole test at the
        // first row that expects nothing.
        if (!c.detail) {
            EXPECT_TRUE(findings.empty());
            continue;
        }
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].code, IssueCode::jsSiteReliesOnJavaScript);
        EXPECT_EQ(findings[0].url, "https://a.example/");
        EXPECT_EQ(findings[0].subject, "");
        EXPECT_EQ(findings[0].detail, *c.detail);
        EXPECT_EQ(findings[0].source, EvidenceSource::rawVsRendered);
        // The finding has no evidence of its own; its numbers are in the detail.
        EXPECT_EQ(findings[0].evidence, std::nullopt);
    }
}

} // namespace
} // namespace vantorel
