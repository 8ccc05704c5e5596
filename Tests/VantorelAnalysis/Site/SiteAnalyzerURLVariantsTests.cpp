/*
 * Exercises the check that groups pages whose final URLs differ only in the letter case of the
 * path or in one trailing slash, and that reports each URL of a group with the others it is
 * reachable under. Plain URLs become pages in `pagesAt`, `variants` runs the check on a default
 * analyzer and holds the findings against the evidence catalog, and `reported` cuts them down to
 * the fields the table compares. Those lists are compared as vectors, so the order of the findings
 * counts as much as their content.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/Site/ReportedFinding.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::htmlPage;
using testing::itemsOf;
using testing::itemsText;

using Origin = EvidenceOrigin;
using Role = EvidenceRole;
using Value = EvidenceValue;

using Reported = testing::ReportedFinding;

// The finding a URL of a group gets.
Reported variant(std::string url, std::string detail) {
    return {IssueCode::urlDuplicateVariant, std::move(url), "", std::move(detail)};
}

// A catalog mismatch is recorded with EXPECT, so the findings still reach the caller; GoogleTest's
// ASSERT macros can't be used in a function that returns a value.
std::vector<Finding> variants(const std::vector<PageSnapshot>& pages) {
    auto findings = SiteAnalyzer().checkURLVariants(pages);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

std::vector<Reported> reported(const std::vector<PageSnapshot>& pages) {
    return testing::reportedFindings(variants(pages));
}

std::vector<PageSnapshot> pagesAt(std::vector<std::string> urls) {
    std::vector<PageSnapshot> pages;
    for (auto& url : urls)
        pages.push_back(htmlPage(std::move(url)));
    return pages;
}

TEST(SiteAnalyzerURLVariants, GroupsByPathCaseAndTrailingSlash) {
    struct Case {
        std::string name;
        std::vector<PageSnapshot> pages;
        std::vector<Reported> expected;
    };
    // In byte order these sort as a, c, b: "D" comes before "d", and /docs before the longer
    // /docs/. The expected findings, and the URLs named inside each detail, follow that order
    // whatever the order of the pages.
    const std::string a = "https://a.example/Docs";
    const std::string b = "https://a.example/docs/";
    const std::string c = "https://a.example/docs";
    // /docs answers with a redirect to /docs/, the remedy the finding asks for.
    PageSnapshot toSlash = testing::redirectedPage(c, b);
    // /Docs redirects to /docs/, while /docs answers 200 itself: two
    // addresses of the page still answer.
    PageSnapshot upperToSlash = testing::redirectedPage(a, b);
    // An empty expectation means that fewer than two distinct URLs share a group. Redirects count
    // by where they end: /docs redirecting to /docs/ leaves one URL, but /Docs redirecting to
    // /docs/ beside a /docs that answers itself leaves two, and /Docs is named nowhere.
    const std::vector<Case> cases{
        {"a trailing slash",
         pagesAt({b, c}),
         {variant(c, "Also reachable as " + b + "."), variant(b, "Also reachable as " + c + ".")}},
        {"three spellings, each naming the two others in order",
         pagesAt({c, a, b}),
         {variant(a, "Also reachable as " + c + ", " + b + "."),
          variant(c, "Also reachable as " + a + ", " + b + "."),
          variant(b, "Also reachable as " + a + ", " + c + ".")}},
        {"the host's letter case is another group", pagesAt({c, "https://A.example/docs"}), {}},
        {"the scheme, query or fragment make other groups",
         pagesAt(
             {c, "http://a.example/docs", "https://a.example/docs?x", "https://a.example/docs#f"}),
         {}},
        {"the root path keeps its slash", pagesAt({"https://a.example/", "https://a.example"}), {}},
        {"only one trailing slash is dropped", pagesAt({c, "https://a.example/docs//"}), {}},
        {"the same URL twice is one URL", pagesAt({c, c}), {}},
        {"pages that are not 2xx HTML take no part",
         {htmlPage(c), htmlPage(b, 404), testing::pageOfType(a, "text/plain")},
         {}},
        {"a redirect to the slashed URL is one page", {toSlash, htmlPage(b)}, {}},
        {"a redirect reached only through itself is one page", {toSlash}, {}},
        {"a redirected fetch counts under its final URL",
         {htmlPage(c), upperToSlash},
         {variant(c, "Also reachable as " + b + "."), variant(b, "Also reachable as " + c + ".")}},
        {"a redirect elsewhere leaves the group",
         {htmlPage(c), testing::redirectedPage(b, "https://a.example/elsewhere")},
         {}},
        {"percent escapes are lower-cased too",
         pagesAt({"https://a.example/caf%C3%A9", "https://a.example/CAF%c3%a9"}),
         {variant("https://a.example/CAF%c3%a9", "Also reachable as https://a.example/caf%C3%A9."),
          variant("https://a.example/caf%C3%A9",
                  "Also reachable as https://a.example/CAF%c3%a9.")}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(reported(test.pages), test.expected);
    }
}

TEST(SiteAnalyzerURLVariants, Evidence) {
    // Sorted, the group is /X, /X/, /x, so the first finding is for /X. Its evidence lists the two
    // other URLs, while the count of 3 includes /X itself.
    const auto findings =
        variants(pagesAt({"https://a.example/x", "https://a.example/X/", "https://a.example/X"}));
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(findings[0].url, "https://a.example/X");
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText({
            EvidenceItem::make("variant_urls", "Same page under other URLs", Role::reference,
                               Origin::scanComparison,
                               Value::urlList({"https://a.example/X/", "https://a.example/x"})),
            EvidenceItem::make("variant_count", "URLs in the group", Role::measured,
                               Origin::scanComparison, Value::integer(3), EvidenceUnit::items),
        }));
}

// Thousands of spellings of one page: every finding names the first 50
// others and counts the rest, so the group costs linear work.
TEST(SiteAnalyzerURLVariants, AHostileGroupStaysBounded) {
    std::vector<std::string> urls;
    for (int i = 0; i < 4096; ++i) {
        std::string path = "/";
        // Each of the 12 bits picks the case of one letter, the lowest bit the first letter, which
        // gives 2^12 = 4096 distinct paths: 0 is all "a" and 4095 all "A".
        for (int bit = 0; bit < 12; ++bit)
            path += (i >> bit) & 1 ? 'A' : 'a';
        urls.push_back("https://a.example" + path);
    }
    const auto findings = variants(pagesAt(urls));
    // Stops the test on a wrong count, since front() on an empty vector is undefined.
    ASSERT_EQ(findings.size(), 4096u);
    const Finding& first = findings.front();
    EXPECT_EQ(first.url, "https://a.example/AAAAAAAAAAAA");
    EXPECT_TRUE(first.detail.starts_with("Also reachable as https://a.example/AAAAAAAAAAAa, "));
    // Of the 4096 URLs, 4095 are others; 50 are named, which leaves 4045.
    EXPECT_TRUE(first.detail.ends_with(" and 4045 more.")) << first.detail;
    const EvidenceItem* listed = first.evidence->item("variant_urls");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(std::get<EvidenceValue::URLList>(listed->value.storage).urls.size(), 50u);
    // The length keeps the full number of others although the stored list is cut to 50, and the
    // truncated flag marks the difference.
    EXPECT_EQ(listed->length, 4095);
    EXPECT_EQ(listed->truncated, true);
}

} // namespace
} // namespace vantorel
