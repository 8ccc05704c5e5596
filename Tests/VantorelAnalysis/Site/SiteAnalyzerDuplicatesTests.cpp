/*
 * Checks how SiteAnalyzer compares the pages of a scan with one another: which pages share a
 * title, description or visible text, and which links lead to a crawled page that failed. The
 * tests build snapshots by hand, change single fields, and pass them through a small wrapper per
 * check. Those wrappers also hold the findings against the evidence catalog, so a test fails on
 * malformed evidence even where it compares only the wording. Table tests reduce findings to
 * comparable records and compare whole vectors, so a finding too many or in another order fails
 * too. The remaining tests pick findings by index, relying on the order by URL within a group, and
 * compare the evidence items as text.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/Site/ReportedFinding.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::htmlPage;
using testing::itemsOf;
using testing::itemsText;
using testing::link;
using testing::withCanonical;

using Origin = EvidenceOrigin;
using Role = EvidenceRole;
using Value = EvidenceValue;

// The base of nearly all URLs here, and the start URL given to the link check. Several expected
// details spell the host out as a literal, so a change here has to be repeated there.
const std::string site = "https://a.example/";

using Reported = testing::ReportedFinding;
using testing::reportedFindings;

PageSnapshot titled(std::string url, std::string title) {
    PageSnapshot page = htmlPage(std::move(url));
    page.title = std::move(title);
    return page;
}

// The member pointer selects the compared field. The three strings after the code are separate
// wordings: the first goes into the sentence ("Same title as") and the label of the URL list, the
// second is the key of the evidence item, the third is that item's label. For titles the first two
// happen to be equal; the meta description test tells them apart.
std::vector<Finding> duplicateTitles(const std::vector<PageSnapshot>& pages) {
    auto findings = SiteAnalyzer().checkDuplicates(
        pages, &PageSnapshot::title, IssueCode::titleDuplicate, "title", "title", "Title");
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

// The source expected for pages that were not passed through testing::rendered.
constexpr auto raw = EvidenceSource::rawHTML;

// An absent list and an empty list both give no suffix, while a list holding one empty string
// gives "(no text)", because a link without text is still a fact to report. Four texts quote three
// and count the remaining one. The suffix starts with a blank since it is appended to a finished
// sentence.
TEST(SiteAnalyzerAnchorTextSuffix, QuotesTheFirstThreeTexts) {
    using Texts = std::optional<std::vector<std::string>>;
    const struct {
        Texts texts;
        std::string expected;
    } cases[] = {
        {std::nullopt, ""},
        {std::vector<std::string>{}, ""},
        {std::vector<std::string>{"Home"}, " Anchor text: \"Home\"."},
        {std::vector<std::string>{""}, " Anchor text: (no text)."},
        {std::vector<std::string>{"a", "", "c"}, " Anchor text: \"a\", (no text), \"c\"."},
        {std::vector<std::string>{"a", "", "c", "d"},
         " Anchor text: \"a\", (no text), \"c\" and 1 more."},
    };
    for (const auto& [texts, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(SiteAnalyzer::anchorTextSuffix(texts), expected);
    }
}

TEST(SiteAnalyzerIndexableHTMLPages, KeepsSuccessfulHTMLPagesWithoutNoindexInEitherVersion) {
    // A rendered snapshot has two versions: raw holds the served one, the page's own fields the
    // rendered one. Here only the served version says noindex, and in the next page only the
    // rendered one; either is enough to drop the page.
    PageSnapshot servedNoindex = testing::rendered(htmlPage(site + "served"));
    servedNoindex.raw->robotsMetaTags = {{testing::robotsMeta("noindex")}};
    PageSnapshot renderedNoindex = testing::rendered(htmlPage(site + "rendered"));
    renderedNoindex.robotsMetaTags = {{testing::robotsMeta("noindex")}};
    // A robots header addressed to googlebot excludes the page, whereas the meta tag for
    // someotherbot below does not. Both pages are needed to show that the agent name is taken into
    // account.
    PageSnapshot header = htmlPage(site + "header");
    header.robotsHeaders = {"googlebot: noindex"};
    PageSnapshot otherAgent = htmlPage(site + "other-agent");
    otherAgent.robotsMetaTags = {{testing::robotsMeta("noindex", "someotherbot")}};
    const std::vector<PageSnapshot> pages{
        htmlPage(site),
        htmlPage(site + "gone", 404),
        testing::pageOfType(site + "doc", "application/pdf"),
        testing::pageOfType(site + "xhtml", "application/xhtml+xml"),
        servedNoindex,
        renderedNoindex,
        header,
        otherAgent,
    };
    // The check returns pointers to pages, so the URLs are collected for comparison. They are
    // expected in input order, not sorted: /xhtml comes before /other-agent.
    std::vector<std::string> kept;
    for (const PageSnapshot* page : SiteAnalyzer::indexableHTMLPages(pages))
        kept.push_back(page->url);
    EXPECT_EQ(kept, (std::vector<std::string>{site, site + "xhtml", site + "other-agent"}));
}

TEST(SiteAnalyzerDuplicates, GroupsByTheNormalisedValue) {
    // An empty expected list means that the pages must give no finding at all. The name is only
    // the trace shown when a case fails.
    struct Case {
        std::string name;
        std::vector<PageSnapshot> pages;
        std::vector<Reported> expected;
    };
    // Has the same title as its partner in the table, so nothing but the noindex keeps the two
    // from being reported.
    PageSnapshot noindex = titled(site + "c", "Home page");
    noindex.robotsMetaTags = {{testing::robotsMeta("noindex")}};
    // Requested as /old and ending at /new, with the title its target has in the table. If pages
    // were told apart by requested URL instead of final URL, the two would be reported as
    // duplicates of each other.
    PageSnapshot moved = testing::redirectedPage(site + "old", site + "new");
    moved.title = "Moved";
    // In the first case a blank, an em space and another blank collapse to one blank and the line
    // feed at the end goes, so both titles become "Home page". In the last case the group "B"
    // comes before "C" although its URLs, /z1 and /z2, sort after /a1 and /a2: the value orders
    // the groups, and the URL orders only the pages inside one.
    const std::vector<Case> cases{
        {"runs of white space and a trailing blank are one value",
         {titled(site + "a", "Home \u2003 page\n"), titled(site + "b", "Home page")},
         {{IssueCode::titleDuplicate, site + "a", "", "Same title as " + site + "b.", raw},
          {IssueCode::titleDuplicate, site + "b", "", "Same title as " + site + "a.", raw}}},
        {"letter case is kept",
         {titled(site + "a", "Home page"), titled(site + "b", "home page")},
         {}},
        {"the same URL twice is one page",
         {titled(site + "a", "Home"), titled(site + "a", "Home")},
         {}},
        {"a noindex page takes no part", {titled(site + "a", "Home page"), noindex}, {}},
        {"blank values take no part", {titled(site + "a", " \t"), titled(site + "b", "")}, {}},
        {"a redirect and its target are one page", {moved, titled(site + "new", "Moved")}, {}},
        {"pages that are not 2xx HTML take no part",
         {titled(site + "a", "Error"),
          [] {
              PageSnapshot page = titled(site + "b", "Error");
              // The title still equals that of /a, so the status alone takes this page out. That
              // leaves /a in a group of one, which is not reported.
              page.statusCode = 500;
              return page;
          }()},
         {}},
        {"groups come in the order of their values",
         {titled(site + "z1", "B"), titled(site + "a1", "C"), titled(site + "z2", "B"),
          titled(site + "a2", "C")},
         {{IssueCode::titleDuplicate, site + "z1", "", "Same title as " + site + "z2.", raw},
          {IssueCode::titleDuplicate, site + "z2", "", "Same title as " + site + "z1.", raw},
          {IssueCode::titleDuplicate, site + "a1", "", "Same title as " + site + "a2.", raw},
          {IssueCode::titleDuplicate, site + "a2", "", "Same title as " + site + "a1.", raw}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The comparison covers code, URL, subject, detail and source, in order. The subject is
        // empty for duplicates, because the finding concerns the page itself and not one
        // particular partner.
        EXPECT_EQ(reportedFindings(duplicateTitles(test.pages)), test.expected);
    }
}

TEST(SiteAnalyzerDuplicates, AGroupOfFiveNamesThreeOthersAndCountsTheRest) {
    std::vector<PageSnapshot> pages;
    // The paths are out of order, so the sorted URLs expected below must come from the check and
    // not from the input.
    for (const char* path : {"e", "c", "a", "d", "b"})
        pages.push_back(titled(site + path, "Same"));
    // Index 1 is /c in the input, but its finding is at index 2 once the group is sorted. Being
    // the only rendered page, it shows that the source is taken from each page and not from the
    // group.
    pages[1] = testing::rendered(pages[1]);
    const auto findings = duplicateTitles(pages);
    // An assertion rather than an expectation, since the lines below index into the vector and
    // must not run with fewer findings.
    ASSERT_EQ(findings.size(), 5u);
    EXPECT_EQ(findings[0].url, site + "a");
    EXPECT_EQ(findings[0].detail, "Same title as https://a.example/b, https://a.example/c, "
                                  "https://a.example/d and 1 more.");
    EXPECT_EQ(findings[2].url, site + "c");
    EXPECT_EQ(findings[2].source, EvidenceSource::renderedHTML);
    EXPECT_EQ(findings[2].detail, "Same title as https://a.example/a, https://a.example/b, "
                                  "https://a.example/d and 1 more.");
    // The sentence stops after three names, but the evidence lists all four others, without /c
    // itself. The count is 5 because it covers the whole group, including the page that the
    // finding is about.
    EXPECT_EQ(
        itemsText(itemsOf(findings[2])),
        itemsText({
            EvidenceItem::make("title", "Title", Role::observed, Origin::renderedHTML,
                               Value::text("Same")),
            EvidenceItem::make("duplicate_urls", "Other pages with the same title", Role::reference,
                               Origin::scanComparison,
                               Value::urlList({site + "a", site + "b", site + "d", site + "e"})),
            EvidenceItem::make("duplicate_count", "Pages in the group", Role::measured,
                               Origin::scanComparison, Value::integer(5), EvidenceUnit::items),
        }));
}

TEST(SiteAnalyzerDuplicates, MetaDescriptionsUseTheirOwnWords) {
    PageSnapshot a = htmlPage(site + "a");
    a.metaDescription = "All about us.";
    PageSnapshot b = htmlPage(site + "b");
    b.metaDescription = "All about us.";
    // Three different spellings are passed here, so a swap of sentence wording, item key and label
    // would show up in the detail or in the items below.
    const auto findings = SiteAnalyzer().checkDuplicates(
        {a, b}, &PageSnapshot::metaDescription, IssueCode::descriptionDuplicate, "meta description",
        "meta_description", "Meta description");
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].detail, "Same meta description as https://a.example/b.");
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText({
            EvidenceItem::make("meta_description", "Meta description", Role::observed,
                               Origin::rawHTML, Value::text("All about us.")),
            EvidenceItem::make("duplicate_urls", "Other pages with the same meta description",
                               Role::reference, Origin::scanComparison,
                               Value::urlList({site + "b"})),
            EvidenceItem::make("duplicate_count", "Pages in the group", Role::measured,
                               Origin::scanComparison, Value::integer(2), EvidenceUnit::items),
        }));
}

// Ten thousand pages with one title: each finding lists the first 50 others
// and counts them all, so the work stays linear.
TEST(SiteAnalyzerDuplicates, ALargeGroupListsOnlyTheFirstOthers) {
    std::vector<PageSnapshot> pages;
    for (int i = 0; i < 10000; ++i) {
        // Starting at 100000 gives every number six digits, so the order of the URLs as strings is
        // also their numeric order. With plain 0 to 9999, "p10" would sort before "p2" and the
        // expected names would be different ones.
        std::string number = std::to_string(100000 + i);
        pages.push_back(titled(site + "p" + number, "Welcome"));
    }
    const auto findings = duplicateTitles(pages);
    ASSERT_EQ(findings.size(), 10000u);
    // This is /p109999, whose partners start at the very beginning of the group. It has 9999
    // others; three are named, which leaves "9996 more".
    const Finding& last = findings.back();
    EXPECT_EQ(last.detail, "Same title as https://a.example/p100000, https://a.example/p100001, "
                           "https://a.example/p100002 and 9996 more.");
    const EvidenceItem* urls = last.evidence->item("duplicate_urls");
    ASSERT_NE(urls, nullptr);
    // The stored list is cut to 50 URLs, while length keeps the uncut number of others, 9999, and
    // truncated marks the cut. The group count below is one higher because it includes the page
    // itself.
    EXPECT_EQ(std::get<EvidenceValue::URLList>(urls->value.storage).urls.size(), 50u);
    EXPECT_EQ(urls->length, 9999);
    EXPECT_EQ(urls->truncated, true);
    EXPECT_EQ(last.evidence->item("duplicate_count")->value, Value::integer(10000));
}

// Takes no field or wording, unlike the title check: pages are grouped by contentHash, and their
// canonicals then decide which of them report.
std::vector<Finding> duplicateContent(const std::vector<PageSnapshot>& pages) {
    auto findings = SiteAnalyzer().checkDuplicatesWithoutCanonical(pages);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

// The default hash puts pages into the same group unless a test passes another one.
PageSnapshot hashed(std::string url, std::string hash = "h1") {
    PageSnapshot page = htmlPage(std::move(url));
    page.contentHash = std::move(hash);
    return page;
}

// A page reports only if it has no canonical or names itself. Where the canonical points matters
// as well: when /a names /b, a member of the group, neither page reports, although /b has no
// canonical. When /b names /c, which is outside the group, only /b goes quiet and /a still reports
// it as a partner.
TEST(SiteAnalyzerDuplicatesWithoutCanonical, OnlyUnconsolidatedGroupsAreReported) {
    struct Case {
        std::string name;
        std::vector<PageSnapshot> pages;
        std::vector<Reported> expected;
    };
    const std::string a = site + "a";
    const std::string b = site + "b";
    // Ends at /b and carries the same hash, so it counts as /b itself. Together with /b it forms a
    // group of one page.
    PageSnapshot redirect = testing::redirectedPage(site + "old", b);
    redirect.contentHash = "h1";
    const std::vector<Case> cases{
        {"one canonicalizes to the other", {withCanonical(hashed(a), b), hashed(b)}, {}},
        {"both canonicalize to a third URL",
         {withCanonical(hashed(a), site + "c"), withCanonical(hashed(b), site + "c")},
         {}},
        {"both name themselves",
         {withCanonical(hashed(b), b), withCanonical(hashed(a), a)},
         {{IssueCode::duplicateWithoutCanonical, a, "",
           "Same visible text as " + b + "; this page canonicalizes to itself.", raw},
          {IssueCode::duplicateWithoutCanonical, b, "",
           "Same visible text as " + a + "; this page canonicalizes to itself.", raw}}},
        {"a page naming another stays quiet while the unconsolidated one reports",
         {hashed(a), withCanonical(hashed(b), site + "c")},
         {{IssueCode::duplicateWithoutCanonical, a, "",
           "Same visible text as " + b + "; this page has no canonical.", raw}}},
        {"a redirect to a page of the group counts once", {redirect, hashed(b)}, {}},
        {"pages without a hash take no part", {htmlPage(a), htmlPage(b)}, {}},
        {"different hashes are different groups", {hashed(a, "h1"), hashed(b, "h2")}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(reportedFindings(duplicateContent(test.pages)), test.expected);
    }
}

TEST(SiteAnalyzerDuplicatesWithoutCanonical, EvidenceOfAPageWithoutCanonical) {
    // /a was reached through a redirect: the group lists final URLs.
    PageSnapshot redirected = testing::redirectedPage(site + "a", site + "a/");
    // Set by hand so that the redirected page joins the group; a page without a hash takes no
    // part.
    redirected.contentHash = "h1";
    const auto findings =
        duplicateContent({testing::rendered(hashed(site + "c")), redirected, hashed(site + "b"),
                          hashed(site + "d"), hashed(site + "e")});
    ASSERT_EQ(findings.size(), 5u);
    // The finding keeps the requested URL /a, while the partner lists of the other pages show the
    // final URL /a/, as the evidence of /c below does.
    EXPECT_EQ(findings[0].url, site + "a");
    EXPECT_EQ(findings[0].detail, "Same visible text as https://a.example/b, https://a.example/c, "
                                  "https://a.example/d and 1 more; this page has no canonical.");
    EXPECT_EQ(findings[2].url, site + "c");
    EXPECT_EQ(findings[2].source, EvidenceSource::renderedHTML);
    // The canonical state and the hash are read from the page itself, so their origin is rendered
    // HTML for /c. The partners and the count come from comparing pages and have the scan
    // comparison as origin, whichever version was read.
    EXPECT_EQ(
        itemsText(itemsOf(findings[2])),
        itemsText({
            EvidenceItem::make("canonical_state", "This page's canonical", Role::observed,
                               Origin::renderedHTML, Value::text("none")),
            EvidenceItem::make("duplicate_urls", "Other pages with the same visible text",
                               Role::reference, Origin::scanComparison,
                               Value::urlList({site + "a/", site + "b", site + "d", site + "e"})),
            EvidenceItem::make("duplicate_count", "Pages in the group", Role::measured,
                               Origin::scanComparison, Value::integer(5), EvidenceUnit::items),
            EvidenceItem::make("content_hash", "Visible-text hash", Role::measured,
                               Origin::renderedHTML, Value::text("h1")),
        }));
}

// The start URL and the host scope determine which links count as internal. Targets are looked up
// among the given pages, so a test has to include a snapshot of the target for its link to be
// judged.
std::vector<Finding> brokenLinks(const std::vector<PageSnapshot>& pages) {
    auto findings =
        SiteAnalyzer().checkBrokenInternalLinks(pages, testing::url(site), CrawlScope::host);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

TEST(SiteAnalyzerBrokenInternalLinks, JudgesLinksToCrawledPagesByTheirStatus) {
    struct Case {
        std::string name;
        std::vector<PageSnapshot> targets;
        std::vector<Reported> expected;
    };
    const std::string target = site + "t";
    // Builds a fresh page with a single link to the target, so in each case the target's snapshots
    // alone decide the result.
    auto source = [&] {
        PageSnapshot page = htmlPage(site);
        page.links = {link(target)};
        return page;
    };
    // Not every 4xx status is broken: 429 says nothing about whether the page exists. For a failed
    // fetch the sentence has the fixed words "no response", even though the snapshot carries
    // "Timed out."; the error itself belongs in the evidence.
    const std::vector<Case> cases{
        {"404 is broken",
         {htmlPage(target, 404)},
         {{IssueCode::brokenInternalLink, site, target,
           "Links to " + target + " (HTTP 404 Not Found).", raw}}},
        {"410 is broken",
         {htmlPage(target, 410)},
         {{IssueCode::brokenInternalLink, site, target, "Links to " + target + " (HTTP 410 Gone).",
           raw}}},
        {"no response is broken",
         {testing::failedPage(target, "Timed out.")},
         {{IssueCode::brokenInternalLink, site, target, "Links to " + target + " (no response).",
           raw}}},
        {"429 is rate limited, not broken", {htmlPage(target, 429)}, {}},
        {"a redirect is not broken", {htmlPage(target, 301)}, {}},
        {"a page that answered is not broken", {htmlPage(target, 200)}, {}},
        {"a URL never crawled is not judged", {}, {}},
        {"the later snapshot of a URL counts", {htmlPage(target, 404), htmlPage(target)}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<PageSnapshot> pages{source()};
        // The targets keep their order behind the source page. The last case depends on it: the
        // 404 comes first and the successful answer second, and the second one counts.
        pages.insert(pages.end(), test.targets.begin(), test.targets.end());
        EXPECT_EQ(reportedFindings(brokenLinks(pages)), test.expected);
    }
}

TEST(SiteAnalyzerBrokenInternalLinks, WhichLinksAreJudged) {
    const std::string gone = site + "gone";
    const std::string offSite = "https://b.example/gone";
    const std::string protection = site + "cdn-cgi/l/email-protection";
    PageSnapshot home = htmlPage(site);
    // The doubled link gives one finding, as a finding stands for a page and target, not for a
    // link. The other two targets are left out for their URL: one is on another host, the other is
    // the email protection path.
    home.links = {link(gone), link(gone), link(offSite), link(protection)};
    PageSnapshot about = htmlPage(site + "about");
    about.links = {link(gone)};
    // Links to the same missing page as the two HTML pages do, but gives no finding because links
    // are judged on HTML pages only.
    PageSnapshot pdf = testing::pageOfType(site + "doc", "application/pdf");
    pdf.links = {link(gone)};
    // All three targets are present with status 404. The skipped links are therefore skipped by
    // rule, and not because their target was never crawled.
    const auto findings = brokenLinks(
        {home, about, pdf, htmlPage(gone, 404), htmlPage(offSite, 404), htmlPage(protection, 404)});
    EXPECT_EQ(reportedFindings(findings), (std::vector<Reported>{
                                              {IssueCode::brokenInternalLink, site, gone,
                                               "Links to " + gone + " (HTTP 404 Not Found).", raw},
                                              {IssueCode::brokenInternalLink, site + "about", gone,
                                               "Links to " + gone + " (HTTP 404 Not Found).", raw},
                                          }));
}

TEST(SiteAnalyzerBrokenInternalLinks, EvidenceNamesTheTargetAnchorTextsAndVersion) {
    const std::string gone = site + "gone";
    PageSnapshot home = testing::rendered(htmlPage(site));
    // Overwrites both fields, so leaving out the source clears it even if the link fixture had set
    // one.
    auto withText = [](PageSnapshot::Link value, std::optional<std::string> text,
                       std::optional<LinkSource> source = std::nullopt) {
        value.anchorText = std::move(text);
        value.source = source;
        return value;
    };
    // Four links to one target become one finding. "Old page" is listed once although two links
    // have it, the empty text is kept as an entry of its own, and the absent text adds no further
    // one. Only the first link has a source, and that is the "both" expected in the evidence.
    home.links = {withText(link(gone), "Old page", LinkSource::both),
                  withText(link(gone), std::nullopt), withText(link(gone), ""),
                  withText(link(gone), "Old page")};
    const auto findings = brokenLinks({home, htmlPage(gone, 404)});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail,
              "Links to " + gone + " (HTTP 404 Not Found). Anchor text: \"Old page\", (no text).");
    EXPECT_EQ(findings[0].source, EvidenceSource::renderedHTML);
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({
                  EvidenceItem::make("link_target", "Link target", Role::observed,
                                     Origin::renderedHTML, Value::url(gone)),
                  EvidenceItem::make("target_status_code", "Target's HTTP status", Role::observed,
                                     Origin::httpResponse, Value::integer(404)),
                  EvidenceItem::make(
                      "anchor_texts", "Anchor texts on this page (empty: the link has no text)",
                      Role::observed, Origin::renderedHTML, Value::textList({"Old page", ""})),
                  EvidenceItem::make("link_source",
                                     "Version with the link (raw: only in the served HTML, scripts "
                                     "removed it; rendered: only after rendering; both)",
                                     Role::observed, Origin::renderedHTML, Value::text("both")),
              }));

    // Without a response: the target's fetch error, or "no response".
    for (const auto& [error, expected] :
         std::vector<std::pair<std::optional<std::string>, std::string>>{
             {"Host not found (DNS).", "Host not found (DNS)."}, {std::nullopt, "no response"}}) {
        SCOPED_TRACE(expected);
        PageSnapshot source = htmlPage(site);
        PageSnapshot::Link onlyRendered = link(gone);
        onlyRendered.source = LinkSource::rendered;
        source.links = {onlyRendered};
        PageSnapshot target = testing::failedPage(gone, "");
        // Replaces the error given to the fixture, so that the second round has a failed page with
        // no error at all.
        target.fetchError = error;
        const auto failed = brokenLinks({source, target});
        ASSERT_EQ(failed.size(), 1u);
        // The linking page was not rendered here, unlike the one above. The link's own source,
        // found only after rendering, is what makes this rendered evidence.
        EXPECT_EQ(failed[0].source, EvidenceSource::renderedHTML);
        // A target without a response has no status to show, so the fetch error takes the place of
        // the status item, with transport as its origin. There is no anchor text item either,
        // since the link was given no text.
        EXPECT_EQ(
            itemsText(itemsOf(failed[0])),
            itemsText({
                EvidenceItem::make("link_target", "Link target", Role::observed,
                                   Origin::renderedHTML, Value::url(gone)),
                EvidenceItem::make("target_fetch_error", "Why the target didn't load",
                                   Role::observed, Origin::transport, Value::text(expected)),
                EvidenceItem::make("link_source",
                                   "Version with the link (raw: only in the served HTML, "
                                   "scripts removed it; rendered: only after rendering; "
                                   "both)",
                                   Role::observed, Origin::renderedHTML, Value::text("rendered")),
            }));
    }
}

} // namespace
} // namespace vantorel
