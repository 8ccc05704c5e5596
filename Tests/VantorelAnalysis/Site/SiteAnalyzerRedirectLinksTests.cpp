/*
 * Tests the check that reports internal links pointing at URLs that redirect, with one finding per
 * redirecting target. Two builders make the snapshots: one a page with given links, the other a
 * fetch that went through a given list of redirect hops. The tests pass both kinds together to a
 * small runner, which calls the analyzer with host scope and also holds each finding against the
 * evidence catalog. The table settles codes and texts; the later tests settle which snapshot of a
 * page counts, the evidence items, and how a redirect with problems of its own is described.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/Site/ReportedFinding.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/Findings/IssueDescriptor.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::htmlPage;
using testing::itemsOf;
using testing::itemsText;
using testing::link;

using Origin = EvidenceOrigin;
using Role = EvidenceRole;
using Scalar = EvidenceScalar;
using Value = EvidenceValue;

const std::string site = "https://a.example/";
// The usual link target, the URL that redirects; the constant after it is where the chains usually
// end.
const std::string old = site + "old";
const std::string fresh = site + "new";

using Reported = testing::ReportedFinding;

// Every test here goes through this function, so the catalog check covers their findings without
// being repeated. It uses EXPECT, so a catalog mismatch is recorded and the findings are still
// returned for the caller's own comparisons.
std::vector<Finding> run(const std::vector<PageSnapshot>& pages) {
    auto findings =
        SiteAnalyzer().checkInternalLinksToRedirects(pages, testing::url(site), CrawlScope::host);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

// Reduces findings to the code, URL, target and text that the table compares; evidence is left to
// the tests that call run directly.
std::vector<Reported> reported(const std::vector<PageSnapshot>& pages) {
    return testing::reportedFindings(run(pages));
}

// Adds one link per href and keeps repeats: passing the same address three times makes three links
// on one page, which the "3 internal links on 1 page" case relies on.
PageSnapshot linking(std::string url, std::vector<std::string> hrefs) {
    PageSnapshot page = htmlPage(std::move(url));
    for (auto& href : hrefs)
        page.links.push_back(link(std::move(href)));
    return page;
}

// A fetch of `url` through `statuses.size()` hops, the first one at `url`.
PageSnapshot chain(std::string url, std::vector<std::int64_t> statuses, std::string finalURL,
                   std::int64_t finalStatus = 200) {
    // The snapshot keeps the URL that was asked for, while its status is that of the last
    // response, so a fetch that ended on a redirect is made by passing a 3xx as finalStatus. An
    // empty list of statuses would leave the page without hops.
    PageSnapshot page = htmlPage(url, finalStatus);
    page.finalURL = finalURL;
    std::string from = url;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        // The last hop leads to finalURL and earlier ones to numbered stops. Four statuses from
        // /old to /new give /old, /hop1, /hop2, /hop3, /new: five URLs joined by four hops.
        const std::string to =
            i + 1 == statuses.size() ? finalURL : site + "hop" + std::to_string(i + 1);
        page.redirects.push_back(RedirectHop{.url = from, .statusCode = statuses[i], .target = to});
        // Each hop starts where the one before it ended, which keeps the recorded chain connected.
        from = to;
    }
    return page;
}

TEST(SiteAnalyzerRedirectLinks, OneFindingPerRedirectingTarget) {
    struct Case {
        std::string name;
        std::vector<PageSnapshot> pages;
        std::vector<Reported> expected;
    };
    // Two pages with one link each give plural wording on both counts. The status in parentheses
    // is the hop's, not the 200 of the page at the end.
    const std::string linksTwo =
        "2 internal links on 2 pages point to this URL, which redirects (301) to " + fresh +
        ". Linking pages: " + site + "a, " + site + "b.";
    // One hop is recorded and the fetch ends on a 302 it didn't follow. The stop reason turns the
    // text into "without reaching a page" but doesn't make the redirect a problem.
    PageSnapshot privateStop = chain(old, {301}, site + "internal", 302);
    privateStop.redirectStop = RedirectStop{.reason = RedirectStop::Reason::privateNetwork};
    // Goes from /old to /hop1 and back to /old, so the final URL equals the requested one and the
    // last status is still 301. Unlike the private network stop, this reason changes the issue
    // code to the problem one.
    PageSnapshot loop = chain(old, {301, 301}, old, 301);
    loop.redirectStop = RedirectStop{.reason = RedirectStop::Reason::loop};
    PageSnapshot selfLinks = linking(site + "a", {site + "a", old});
    // The page at /a redirected to /a/, so it has two addresses of its own. The table adds a
    // separate snapshot in which /a/ redirects on to /b; without the rule for own addresses, the
    // link to /a/ would be reported.
    selfLinks.finalURL = site + "a/";
    selfLinks.redirects = {
        RedirectHop{.url = site + "a", .statusCode = 301, .target = site + "a/"}};
    // Replaces the links given to the builder, so the page is left with links to its own URL and
    // its final URL and nothing else.
    selfLinks.links = {link(site + "a"), link(site + "a/")};
    // A target's status and hops decide the outcome. Two hops are an ordinary redirect, four are a
    // long chain and switch the code to the problem variant, whose text names the redirect's own
    // finding. The text quotes the first hop's status, so 302 followed by 301 reads "302, 2 hops",
    // and the hop count is left out for a single hop. A chain that ends at 404 is left out, while
    // one ending at 429 is still reported. Targets come out in ascending order: /old before /z,
    // although the page links to /z first.
    const std::vector<Case> cases{
        {"two pages link once each",
         {linking(site + "a", {old}), linking(site + "b", {old}), chain(old, {301}, fresh)},
         {{IssueCode::internalLinkToRedirect, old, "", linksTwo}}},
        {"three links on one page",
         {linking(site + "a", {old, old, old}), chain(old, {301}, fresh)},
         {{IssueCode::internalLinkToRedirect, old, "",
           "3 internal links on 1 page point to this URL, which redirects (301) to " + fresh +
               ". Linking pages: " + site + "a."}}},
        {"one link",
         {linking(site + "a", {old}), chain(old, {308}, fresh)},
         {{IssueCode::internalLinkToRedirect, old, "",
           "1 internal link on 1 page points to this URL, which redirects (308) to " + fresh +
               ". Linking pages: " + site + "a."}}},
        {"a long chain is a problem of its own",
         {linking(site + "a", {old}), chain(old, {301, 301, 301, 301}, fresh)},
         {{IssueCode::internalLinkToRedirectProblem, old, "",
           "1 internal link on 1 page points to this URL, which redirects (301, 4 hops) to " +
               fresh + ". Linking pages: " + site +
               "a. The redirect has its own finding: redirect_chain_long (Long redirect chain "
               "(4\u201310 hops))."}}},
        {"two hops are no problem",
         {linking(site + "a", {old}), chain(old, {302, 301}, fresh)},
         {{IssueCode::internalLinkToRedirect, old, "",
           "1 internal link on 1 page points to this URL, which redirects (302, 2 hops) to " +
               fresh + ". Linking pages: " + site + "a."}}},
        {"a stop at a private network is no problem",
         {linking(site + "a", {old}), privateStop},
         {{IssueCode::internalLinkToRedirect, old, "",
           "1 internal link on 1 page points to this URL, which redirects without reaching a page "
           "(target on a private network, not followed). Linking pages: " +
               site + "a."}}},
        {"a loop is a problem",
         {linking(site + "a", {old}), loop},
         {{IssueCode::internalLinkToRedirectProblem, old, "",
           "1 internal link on 1 page points to this URL, which redirects without reaching a page "
           "(redirect loop). Linking pages: " +
               site + "a. The redirect has its own finding: redirect_loop (Redirect loop)."}}},
        {"a 302 without hops or stop",
         {linking(site + "a", {old}), htmlPage(old, 302)},
         {{IssueCode::internalLinkToRedirect, old, "",
           "1 internal link on 1 page points to this URL, which redirects without reaching a page "
           "(stopped at HTTP 302). Linking pages: " +
               site + "a."}}},
        {"a chain ending at 404 is a broken link, not this",
         {linking(site + "a", {old}), chain(old, {301}, fresh, 404)},
         {}},
        {"a chain ending at 429 still redirects",
         {linking(site + "a", {old}), chain(old, {301}, fresh, 429)},
         {{IssueCode::internalLinkToRedirect, old, "",
           "1 internal link on 1 page points to this URL, which redirects (301) to " + fresh +
               ". Linking pages: " + site + "a."}}},
        {"a page that answered without redirecting",
         {linking(site + "a", {old}), htmlPage(old)},
         {}},
        {"a URL never crawled", {linking(site + "a", {old})}, {}},
        {"out of scope",
         {linking(site + "a", {"https://b.example/old"}),
          chain("https://b.example/old", {301}, fresh)},
         {}},
        {"an e-mail protection link",
         {linking(site + "a", {site + "cdn-cgi/l/email-protection"}),
          chain(site + "cdn-cgi/l/email-protection", {301}, fresh)},
         {}},
        {"links to the page's own URL and final URL",
         {selfLinks, chain(site + "a/", {301}, site + "b")},
         {}},
        {"a source page that is not 2xx HTML",
         {[] {
              // Called on the spot, as the content type has to be changed after the page is built.
              // The link to /old is present and /old does redirect, so the PDF type alone keeps it
              // from being counted.
              PageSnapshot page = linking(site + "a", {old});
              page.contentType = "application/pdf";
              return page;
          }(),
          chain(old, {301}, fresh)},
         {}},
        {"targets in ascending order",
         {linking(site + "a", {site + "z", old}), chain(site + "z", {301}, fresh),
          chain(old, {301}, fresh)},
         {{IssueCode::internalLinkToRedirect, old, "",
           "1 internal link on 1 page points to this URL, which redirects (301) to " + fresh +
               ". Linking pages: " + site + "a."},
          {IssueCode::internalLinkToRedirect, site + "z", "",
           "1 internal link on 1 page points to this URL, which redirects (301) to " + fresh +
               ". Linking pages: " + site + "a."}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(reported(test.pages), test.expected);
    }
}

TEST(SiteAnalyzerRedirectLinks, AFinalURLHasOneSourcePage) {
    // /alias redirects to /a, where the page was also fetched directly: only
    // the direct fetch's links count, so /other, which only the alias's
    // snapshot links to, is not reported.
    PageSnapshot alias = linking(site + "alias", {old, site + "other"});
    // Gives the alias the same final URL as the page fetched directly, which makes the two
    // snapshots compete as the source page for /a.
    alias.finalURL = site + "a";
    alias.redirects = {RedirectHop{.url = site + "alias", .statusCode = 301, .target = site + "a"}};
    // Both /old and /other redirect, so a missing finding for /other must come from dropping the
    // alias's links. The count for /old shows the same: 1 link on 1 page, not 2 on 2.
    const auto findings = run({alias, linking(site + "a", {old}), chain(old, {301}, fresh),
                               chain(site + "other", {301}, fresh)});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].url, old);
    EXPECT_EQ(findings[0].detail,
              "1 internal link on 1 page points to this URL, which redirects (301) to " + fresh +
                  ". Linking pages: " + site + "a.");
}

TEST(SiteAnalyzerRedirectLinks, SevenLinkingPagesAndTheEvidence) {
    // Four hops make the redirect a long chain, so the evidence also has to list the redirect's
    // own findings.
    std::vector<PageSnapshot> pages{chain(old, {301, 301, 301, 301}, fresh)};
    // Added from g to a; the text and the evidence must both come out sorted. The text names five
    // pages, a to e, and 7 minus 5 gives "and 2 more", while the evidence holds the seven.
    for (const char* name : {"g", "f", "e", "d", "c", "b", "a"})
        pages.push_back(linking(site + name, {old}));
    const auto findings = run(pages);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail,
              "7 internal links on 7 pages point to this URL, which redirects (301, 4 hops) to " +
                  fresh + ". Linking pages: " + site + "a, " + site + "b, " + site + "c, " + site +
                  "d, " + site +
                  "e and 2 more. The redirect has its own finding: "
                  "redirect_chain_long (Long redirect chain (4\u201310 hops)).");
    std::vector<std::string> linkingPages;
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g"})
        linkingPages.push_back(site + name);
    std::vector<EvidenceRecord> hops;
    // The stops the chain builder produces for four hops. There is one more URL than there are
    // hops, because hop i runs from urls[i] to urls[i + 1]; the loop therefore ends at 4.
    const std::vector<std::string> urls{old, site + "hop1", site + "hop2", site + "hop3", fresh};
    for (std::size_t i = 0; i < 4; ++i) {
        // The index in a record counts from one. The target's length is stored next to its text
        // and here equals the size of that text.
        hops.push_back(
            {{"index", Scalar::integer(static_cast<std::int64_t>(i) + 1)},
             {"url", Scalar::text(urls[i])},
             {"status_code", Scalar::integer(301)},
             {"target", Scalar::text(urls[i + 1])},
             {"target_length", Scalar::integer(static_cast<std::int64_t>(urls[i + 1].size()))}});
    }
    // Compares the items in order, so moving an item fails as surely as changing one. The last
    // item, the redirect's own findings, has the reference role because it points to findings
    // reported elsewhere.
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({
                  EvidenceItem::make("linking_pages", "Pages linking to this URL", Role::observed,
                                     Origin::linkGraph, Value::urlList(linkingPages)),
                  EvidenceItem::make("link_count", "Internal links to this URL", Role::measured,
                                     Origin::linkGraph, Value::integer(7), EvidenceUnit::items),
                  EvidenceItem::make("target_final_url", "Where the redirects lead", Role::observed,
                                     Origin::redirectChain, Value::url(fresh)),
                  EvidenceItem::make("redirect_chain",
                                     "Redirect chain (each hop's URL, status and target)",
                                     Role::observed, Origin::redirectChain, Value::records(hops)),
                  EvidenceItem::make("redirect_problem_codes", "The redirect's own findings",
                                     Role::reference, Origin::redirectChain,
                                     Value::textList({"redirect_chain_long"})),
              }));
}

TEST(SiteAnalyzerRedirectLinks, ARedirectThatStoppedSaysWhereAndListsItsProblemsInOrder) {
    // Thirteen hops and still redirecting: the stop check reports too many
    // hops; a downgrade to http on the way is the chain's own problem.
    std::vector<std::int64_t> statuses(13, 301);
    // Thirteen statuses make stops /hop1 to /hop12, and the last hop leads to the given final URL,
    // /hop13. The status 301 there means that the next redirect was seen but not followed.
    PageSnapshot target = chain(old, statuses, site + "hop13", 301);
    // The third hop's target and the fourth hop's URL are the same stop, so both must change for
    // the chain to stay connected. The third hop then goes from https to http, and the fourth
    // leads back to https.
    target.redirects[2].target = "http://a.example/hop3";
    target.redirects[3].url = "http://a.example/hop3";
    target.redirectStop = RedirectStop{.reason = RedirectStop::Reason::hopLimit, .limit = 13};
    const auto findings = run({linking(site + "a", {old}), target});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].code, IssueCode::internalLinkToRedirectProblem);
    const auto items = itemsOf(findings[0]);
    ASSERT_EQ(items.size(), 5u);
    // The label depends on how the redirect ended: it reads "stopped" here, and "lead" for the
    // chain that reached a page in the test above.
    EXPECT_EQ(itemsText({items[2]}),
              itemsText({EvidenceItem::make("target_final_url", "Where the redirects stopped",
                                            Role::observed, Origin::redirectChain,
                                            Value::url(site + "hop13"))}));
    // Two problems on one redirect still give a single finding; its last evidence item lists both
    // codes, the downgrade before the hop limit, in the order the text uses.
    EXPECT_EQ(items[4].value,
              Value::textList({"redirect_https_to_http", "redirect_too_many_hops"}));
    // Compares just the end of the text, where the stop reason and the two problems stand. Titles
    // are read from the issue descriptors, so rewording a title doesn't break this test. The full
    // text is printed on failure, because a bare ends_with result wouldn't show it.
    EXPECT_TRUE(findings[0].detail.ends_with(
        "(too many hops). Linking pages: https://a.example/a. The redirect has its own finding: "
        "redirect_https_to_http (" +
        descriptor(IssueCode::redirectHTTPSToHTTP).title + "), redirect_too_many_hops (" +
        descriptor(IssueCode::redirectTooManyHops).title + ")."))
        << findings[0].detail;
}

} // namespace
} // namespace vantorel
