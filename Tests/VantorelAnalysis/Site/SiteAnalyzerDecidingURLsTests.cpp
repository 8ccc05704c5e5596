// The pages that decide the findings of the codes decided by other URLs, as
// the whole analysis reads them, against what their evidence names: a
// comparison trusts a finding of such a code only where both scans read
// every URL decidingURLs gives, so a URL the check reads but the evidence
// leaves out would let a partial scan resolve it.

#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/Findings/DecidingURLs.h>
#include <VantorelCore/Findings/IssueTraits.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::htmlPage;
using testing::link;
using testing::redirectedPage;
using testing::withCanonical;
using Alternate = PageSnapshot::HreflangAlternate;

const std::string site = "https://site.example/";

// A scan: its pages and the URLs robots.txt kept it from.
struct Scan {
    std::vector<PageSnapshot> pages;
    std::vector<std::string> blocked;
};

std::vector<Finding> analyzed(const Scan& scan) {
    CrawlFacts facts = testing::crawlFacts(site, "User-agent: *\nDisallow: /private\n");
    facts.blockedByRobots = scan.blocked;
    facts.hreflangCluster = true;
    AnalyzerConfiguration configuration;
    configuration.referenceDate = testing::referenceDate();
    auto findings = SiteAnalyzer(PageAnalyzer(configuration))
                        .analyze(scan.pages, testing::url(site), CrawlScope::host, facts)
                        .findings;
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

std::optional<Finding> findingOf(const std::vector<Finding>& findings, IssueCode code,
                                 const std::string& url, const std::string& subject) {
    const auto found = std::ranges::find_if(findings, [&](const Finding& finding) {
        return finding.code == code && finding.url == url && finding.subject == subject;
    });
    return found == findings.end() ? std::nullopt : std::optional(*found);
}

// Every URL the scan read, a page or a robots.txt verdict.
std::set<std::string> readURLs(const Scan& scan) {
    std::set<std::string> urls(scan.blocked.begin(), scan.blocked.end());
    for (const PageSnapshot& page : scan.pages)
        urls.insert(page.url);
    return urls;
}

Scan without(Scan scan, const std::string& url) {
    std::erase_if(scan.pages, [&](const PageSnapshot& page) { return page.url == url; });
    std::erase(scan.blocked, url);
    return scan;
}

Scan answeringOtherwise(Scan scan, const PageSnapshot& answer) {
    for (PageSnapshot& page : scan.pages) {
        if (page.url == answer.url)
            page = answer;
    }
    return scan;
}

PageSnapshot titled(std::string url, std::string title) {
    PageSnapshot page = htmlPage(std::move(url));
    page.title = std::move(title);
    return page;
}

PageSnapshot described(std::string url, std::string description) {
    PageSnapshot page = htmlPage(std::move(url));
    page.metaDescription = std::move(description);
    return page;
}

PageSnapshot withText(std::string url, std::string hash) {
    PageSnapshot page = htmlPage(std::move(url));
    page.contentHash = std::move(hash);
    return page;
}

PageSnapshot noindex(PageSnapshot page) {
    page.robotsMetaTags = {{testing::robotsMeta("noindex")}};
    return page;
}

PageSnapshot linking(std::string url, std::vector<PageSnapshot::Link> links) {
    PageSnapshot page = htmlPage(std::move(url));
    page.links = std::move(links);
    return page;
}

PageSnapshot withAlternates(PageSnapshot page, std::vector<Alternate> alternates) {
    page.hreflang = std::move(alternates);
    return page;
}

const std::string en = site + "en";
const std::string de = site + "de";

// The English page names itself and the German one, which answers as given.
Scan hreflangPair(PageSnapshot german) {
    return {{withAlternates(htmlPage(en), {{.lang = "en", .href = en}, {.lang = "de", .href = de}}),
             std::move(german), htmlPage(site)}};
}

struct Case {
    IssueCode code;
    std::string url;
    std::string subject;
    Scan scan;
    // The URLs besides the finding's own page whose answers decide it.
    std::vector<std::string> deciding;
    // An answer of the deciding page that changes the finding where the
    // scan without that page does not; absent: the scan without it.
    std::optional<PageSnapshot> otherAnswer;
};

std::vector<Case> cases() {
    const std::string about = site + "about";
    const std::string gone = site + "gone";
    return {
        {IssueCode::titleDuplicate,
         site + "a",
         "",
         {{titled(site + "a", "Same"), titled(site + "b", "Same"), titled(about, "About")}},
         {site + "b"}},
        {IssueCode::descriptionDuplicate,
         site + "a",
         "",
         {{described(site + "a", "Same"), described(site + "b", "Same"),
           described(about, "About")}},
         {site + "b"}},
        {IssueCode::duplicateWithoutCanonical,
         site + "a",
         "",
         {{withText(site + "a", "h"), withText(site + "b", "h"), withText(about, "other")}},
         {site + "b"}},
        {IssueCode::urlDuplicateVariant,
         site + "Docs",
         "",
         {{htmlPage(site + "Docs"), htmlPage(site + "docs"), htmlPage(about)}},
         {site + "docs"}},
        {IssueCode::brokenInternalLink,
         site,
         gone,
         {{linking(site, {link(gone), link(about)}), htmlPage(gone, 404), htmlPage(about)}},
         {gone}},
        // The target decides only where it redirects back to the linking page.
        {IssueCode::internalLinkNofollow,
         site,
         about,
         {{linking(site, {link(about, true)}), htmlPage(about)}},
         {about},
         redirectedPage(about, site)},
        {IssueCode::canonicalTargetError,
         site + "a",
         gone,
         {{withCanonical(htmlPage(site + "a"), gone), htmlPage(gone, 404), htmlPage(about)}},
         {gone}},
        {IssueCode::canonicalTargetRedirect,
         site + "a",
         site + "old",
         {{withCanonical(htmlPage(site + "a"), site + "old"),
           redirectedPage(site + "old", site + "new"), htmlPage(site + "new")}},
         {site + "old"}},
        {IssueCode::canonicalTargetNoindex,
         site + "a",
         site + "b",
         {{withCanonical(htmlPage(site + "a"), site + "b"), noindex(htmlPage(site + "b")),
           htmlPage(about)}},
         {site + "b"}},
        {IssueCode::canonicalTargetBlocked,
         site + "a",
         site + "private",
         {{withCanonical(htmlPage(site + "a"), site + "private"), htmlPage(about)},
          {site + "private"}},
         {site + "private"}},
        // The target's own canonical is only named, never read.
        {IssueCode::canonicalChain,
         site + "a",
         site + "b",
         {{withCanonical(htmlPage(site + "a"), site + "b"),
           withCanonical(htmlPage(site + "b"), site + "c"), htmlPage(site + "c")}},
         {site + "b"}},
        {IssueCode::hreflangAlternateNoindex, en, de, hreflangPair(noindex(htmlPage(de))), {de}},
        {IssueCode::hreflangTargetError, en, de, hreflangPair(htmlPage(de, 404)), {de}},
        {IssueCode::hreflangTargetRedirect,
         en,
         de,
         hreflangPair(redirectedPage(de, site + "de/")),
         {de}},
        {IssueCode::hreflangToNonCanonical,
         en,
         de,
         hreflangPair(withCanonical(htmlPage(de), site)),
         {de}},
        {IssueCode::hreflangMissingReturnLink, en, de, hreflangPair(htmlPage(de)), {de}},
    };
}

TEST(SiteAnalyzerDecidingURLs, EvidenceNamesExactlyThePagesThatDecideTheFinding) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(rawValue(c.code));
        const auto found = findingOf(analyzed(c.scan), c.code, c.url, c.subject);
        ASSERT_TRUE(found) << "no finding at " << c.url;
        const DecidingURLs named = decidingURLs(*found);
        EXPECT_EQ(named.urls, c.deciding);
        EXPECT_TRUE(named.complete);

        // Each other URL of the scan changes the finding by its answer
        // exactly when it is named.
        for (const std::string& url : readURLs(c.scan)) {
            if (url == c.url)
                continue;
            const bool decides = std::ranges::find(c.deciding, url) != c.deciding.end();
            const Scan changed = decides && c.otherAnswer
                                     ? answeringOtherwise(c.scan, *c.otherAnswer)
                                     : without(c.scan, url);
            const auto after = findingOf(analyzed(changed), c.code, c.url, c.subject);
            EXPECT_EQ(after == found, !decides) << url;
        }
    }
}

TEST(SiteAnalyzerDecidingURLs, EveryCodeDecidedByOtherURLsHasACase) {
    std::set<IssueCode> covered;
    for (const Case& c : cases())
        covered.insert(c.code);
    std::set<IssueCode> decidedByOtherURLs;
    for (const IssueCode code : allCases<IssueCode>()) {
        if (issueTraits(code).basis == IssueBasis::otherURLs)
            decidedByOtherURLs.insert(code);
    }
    EXPECT_EQ(covered, decidedByOtherURLs);
}

// A group larger than the evidence lists names only some of the pages that
// decide each finding; a comparison then cannot know it read them all.
TEST(SiteAnalyzerDecidingURLs, ACutPartnerListLeavesTheSetIncomplete) {
    Scan scan;
    for (int i = 0; i < 52; ++i)
        scan.pages.push_back(titled(site + "p" + std::to_string(100 + i), "Same"));
    const auto found = findingOf(analyzed(scan), IssueCode::titleDuplicate, site + "p100", "");
    ASSERT_TRUE(found);
    const DecidingURLs deciding = decidingURLs(*found);
    EXPECT_FALSE(deciding.complete);
    EXPECT_EQ(deciding.urls.front(), site + "p101");
}

} // namespace
} // namespace vantorel
