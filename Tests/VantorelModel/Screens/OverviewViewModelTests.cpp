/*
 * Pins down the words, rows and leads that the overview screen derives from a scan record, its
 * crawl facts and its page snapshots. The functions under test are static and get everything as
 * arguments, so a test builds a record with scanWith, changes the fields that matter and compares
 * the result; no store or model takes part. Larger tests loop over a table and name the row with
 * SCOPED_TRACE, so a failure says which case broke. Several checks ask two functions about the
 * same scan, such as a summary and its crawl row, or a single lead and unreadSite, so that they
 * can't come to disagree.
 */
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Screens/OverviewViewModel.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace vantorel {
namespace {

using Body = OverviewViewModel::Body;
using Row = OverviewViewModel::IssueCountRow;

// Fixed to US English and UTC, so that expected texts such as "1,234 URLs" and "3:04 PM" don't
// depend on the settings of the machine that runs the tests.
const LocaleServices locale("en_US", std::nullopt, "UTC");

// Called without an argument, this gives a scan that has a summary with default values; only an
// explicit std::nullopt gives one without a summary, which is the case of the empty state. The
// start URL, the completed status and the limit of 500 pages return in expected texts, such as "up
// to 500 pages", so changing them here breaks tests further down.
ScanRecord scanWith(std::optional<ScanSummary> summary = ScanSummary{}) {
    ScanRecord scan;
    scan.id = "scan";
    scan.startURL = "https://example.com/";
    scan.status = ScanStatus::completed;
    scan.maxPages = 500;
    scan.summary = std::move(summary);
    return scan;
}

// Status, error and number of URLs are independent, so a sitemap that counts as unread can still
// list URLs. That is how the summary test sees whether those URLs are wrongly added to the total.
SitemapFact sitemap(std::int64_t status, std::size_t urls,
                    std::optional<std::string> error = std::nullopt) {
    SitemapFact fact;
    fact.url = "https://example.com/sitemap.xml";
    fact.statusCode = status;
    fact.error = std::move(error);
    for (std::size_t index = 0; index < urls; ++index)
        fact.urls.push_back("https://example.com/p" + std::to_string(index));
    return fact;
}

Finding finding(IssueCode code, std::string url, std::optional<Severity> severity = std::nullopt) {
    return Finding::make(code, std::move(url), "", "", std::nullopt, std::nullopt, severity);
}

// Severity is compared before the count: sitemap_invalid with 2 findings comes before
// meta_description_missing with 50. The count decides within a severity, so http_client_error with
// 4 precedes title_missing with 1. The two warnings tie at 50, and "meta_description_missing"
// sorts before "title_duplicate".
TEST(OverviewIssueCountRows, OrdersBySeverityThenLargerCountThenRawValue) {
    ScanSummary summary;
    summary.countsByCode = {
        {"meta_description_missing", 50},  // warning
        {"title_duplicate", 50},           // warning, same count: after by raw value
        {"title_missing", 1},              // critical
        {"http_client_error", 4},          // critical, more findings
        {"title_too_long", 9},             // info
        {"sitemap_invalid", 2},            // high
        {"agent_ai_search_disallowed", 7}, // agent readiness: not an SEO row
        {"no_such_code", 100},             // names no code
    };
    // Eight counts go in and six rows come out. The unknown code has the largest count, 100, so it
    // would be easy to see if it were let through; it is dropped without an error, as is the agent
    // readiness code.
    EXPECT_EQ(OverviewViewModel::issueCountRows(summary),
              (std::vector<Row>{{IssueCode::httpClientError, 4},
                                {IssueCode::titleMissing, 1},
                                {IssueCode::sitemapInvalid, 2},
                                {IssueCode::descriptionMissing, 50},
                                {IssueCode::titleDuplicate, 50},
                                {IssueCode::titleTooLong, 9}}));
}

// A summary can hold counts and still give no rows, so an empty result here doesn't mean that the
// scan has no findings at all.
TEST(OverviewIssueCountRows, OnlyAgentReadinessCodesGiveNoRows) {
    ScanSummary summary;
    summary.countsByCode = {{"agent_ai_search_disallowed", 3}};
    EXPECT_TRUE(OverviewViewModel::issueCountRows(summary).empty());
}

// A sitemap counts as read when its status is from 200 to 299 and it has no error: 299 passes,
// while 301 and a 200 with "Malformed XML" don't. URLs are added up over the read ones alone, so 3
// URLs under a 200 and 5 under a 404 give 3, not 8. The noun follows the URL total, hence "1 URL
// listed".
TEST(OverviewTexts, SitemapsSummary) {
    const struct {
        const char* name;
        std::vector<SitemapFact> sitemaps;
        const char* expected;
    } cases[] = {
        {"one of two answered 404",
         {sitemap(200, 3), sitemap(404, 5)},
         "1 of 2 read, 3 URLs listed"},
        {"200 with an error is unread",
         {sitemap(200, 4, "Malformed XML"), sitemap(299, 2)},
         "1 of 2 read, 2 URLs listed"},
        {"3xx is unread", {sitemap(301, 2)}, "0 of 1 read, 0 URLs listed"},
        {"one URL", {sitemap(200, 1)}, "1 of 1 read, 1 URL listed"},
        {"URL count grouped",
         {sitemap(200, 1200), sitemap(200, 34)},
         "2 of 2 read, 1,234 URLs listed"},
    };
    // The sitemap list is never empty in this table, so the reasons for an unchecked sitemap,
    // which the next test covers, don't come into play.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        CrawlFacts facts;
        facts.sitemaps = row.sitemaps;
        EXPECT_EQ(OverviewViewModel::sitemapsSummary(scanWith(), facts, locale), row.expected);
    }
}

// A crawl that reads sitemaps always requests one, so an empty list says the
// scan never asked for any; the row says why instead of "None found".
TEST(OverviewTexts, SitemapsNobodyRequestedAreNotChecked) {
    // An unreachable robots.txt ends the crawl, while the one with a 404 below lets it go on. With
    // the latter, the reason for the missing sitemaps has to come from the stop reason and the
    // page count.
    const RobotsTxtFact unreachable{.url = "https://example.com/robots.txt",
                                    .outcome = RobotsTxtFact::Outcome::unreachable,
                                    .statusCode = 0};
    const RobotsTxtFact missing{.url = "https://example.com/robots.txt",
                                .outcome = RobotsTxtFact::Outcome::unavailable,
                                .statusCode = 404};
    // The stop at robots.txt has a text of its own. A cancelled scan with 0 pages may have been
    // stopped before the sitemaps or had them turned off, so its text names both. With 3 pages the
    // sitemap phase was already over, which leaves the setting as the one explanation, the same as
    // for a completed scan.
    const struct {
        const char* name;
        std::optional<RobotsTxtFact> robotsTxt;
        std::string stopReason;
        std::int64_t pages;
        const char* expected;
    } cases[] = {
        {"robots.txt unreachable", unreachable, "blocked_by_robots_txt", 0,
         "Not checked (the crawl stopped at robots.txt)"},
        {"stopped before any page", missing, "cancelled", 0,
         "Not checked (the scan stopped first, or it was turned off)"},
        {"stopped later: the sitemap phase had passed", missing, "cancelled", 3,
         "Not checked (turned off)"},
        {"completed without reading sitemaps", missing, "completed", 12,
         "Not checked (turned off)"},
        {"robots.txt not respected either", std::nullopt, "completed", 12,
         "Not checked (turned off)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        auto scan = scanWith(ScanSummary{.pagesAnalyzed = row.pages});
        scan.stopReason = row.stopReason;
        CrawlFacts facts;
        facts.robotsTxt = row.robotsTxt;
        EXPECT_EQ(OverviewViewModel::sitemapsSummary(scan, facts, locale), row.expected);
    }
}

// The setting is looked at first: with rendering off the text is the same whether there are
// comparisons, failures or no pages. With it on, a scan without pages or without a read page is
// "Not checked", and a scan in which 5 of 5 pages failed to render says so. With 4 of 5 failed,
// the normal text stays.
TEST(OverviewTexts, RenderingSummary) {
    JavaScriptDependency dependency;
    dependency.comparedPages = 1234;
    JavaScriptDependency onePage;
    onePage.comparedPages = 1;
    const std::string noBrowser = "JavaScript rendering is unavailable: Chromium was not found.";
    // It ends with a full stop, so the renderer's own sentence can follow after one space. Without
    // such a sentence, the text stands alone with no trailing space.
    const std::string noPageRendered = "JavaScript rendering was on, but no page could be "
                                       "rendered; pages were judged on their served HTML.";
    // The members with defaults let most rows stop at the expected text. A row that sets
    // withheldPages has to spell out multiline first, as the values are given by position.
    const struct {
        bool render;
        std::optional<JavaScriptDependency> dependency;
        std::int64_t pages;
        std::int64_t failedRenders; // js_render_failed findings
        std::optional<std::string> renderError;
        std::string expected;
        bool multiline = false;
        std::int64_t withheldPages = 0; // http_service_unavailable findings
    } cases[] = {
        {false, std::nullopt, 5, 0, std::nullopt,
         "Served HTML only (JavaScript rendering was off)"},
        {false, dependency, 5, 0, std::nullopt, "Served HTML only (JavaScript rendering was off)"},
        {false, std::nullopt, 0, 0, std::nullopt,
         "Served HTML only (JavaScript rendering was off)"},
        {false, std::nullopt, 5, 5, noBrowser, "Served HTML only (JavaScript rendering was off)"},
        {true, std::nullopt, 5, 0, std::nullopt, "JavaScript rendered with Chromium"},
        {true, dependency, 5, 0, std::nullopt,
         "JavaScript rendered with Chromium and compared with the served HTML on 1,234 pages"},
        {true, onePage, 5, 0, std::nullopt,
         "JavaScript rendered with Chromium and compared with the served HTML on 1 page"},
        // Some pages rendered: those that failed have their findings.
        {true, onePage, 5, 4, noBrowser,
         "JavaScript rendered with Chromium and compared with the served HTML on 1 page"},
        // Nothing was there to render.
        {true, std::nullopt, 0, 0, std::nullopt, "Not checked (no page was crawled)"},
        {true, std::nullopt, 1, 0, std::nullopt, "Not checked (no page was read)", false, 1},
        {false, std::nullopt, 1, 0, std::nullopt, "Served HTML only (JavaScript rendering was off)",
         false, 1},
        // Another page was read, so it was rendered.
        {true, onePage, 2, 0, std::nullopt,
         "JavaScript rendered with Chromium and compared with the served HTML on 1 page", false, 1},
        // Asked for, and no page could be rendered.
        {true, std::nullopt, 5, 5, noBrowser, noPageRendered + " " + noBrowser, true},
        {true, std::nullopt, 5, 5, std::nullopt, noPageRendered, true},
    };
    // Each scan is put to three functions: the summary text, the "Rendering" crawl row and the
    // short note of the header. They must agree about whether pages were rendered, failed or were
    // never there to render.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.expected);
        auto scan = scanWith(ScanSummary{.pagesAnalyzed = row.pages});
        // A key is added for a positive number only, so rows with 0 test a map that lacks the code
        // rather than one that holds a zero.
        if (row.failedRenders > 0)
            scan.summary->countsByCode["js_render_failed"] = row.failedRenders;
        if (row.withheldPages > 0)
            scan.summary->countsByCode["http_service_unavailable"] = row.withheldPages;
        scan.renderJavaScript = row.render;
        scan.javaScriptDependency = row.dependency;
        EXPECT_EQ(OverviewViewModel::renderingSummary(scan, row.renderError, locale), row.expected);
        // No pages are passed here, so the renderer's error, which is read from pages, isn't
        // available to the row. For that reason the value isn't compared, only whether the row is
        // multiline, which the record alone settles.
        const auto rows = OverviewViewModel::crawlRows(scan, {}, {}, locale);
        const auto rendering = std::find_if(rows.begin(), rows.end(), [](const auto& crawlRow) {
            return crawlRow.label == "Rendering";
        });
        // It has to be an ASSERT: if the row were missing, the next line would dereference the end
        // iterator.
        ASSERT_NE(rendering, rows.end());
        EXPECT_EQ(rendering->multiline, row.multiline);
        // The header says the same as the row, in its few words, and
        // nothing where no page was read to render.
        const std::optional<std::string_view> note = OverviewViewModel::renderingNote(scan);
        // The comparison covers both ways of having nothing to render: 0 pages with 0 withheld,
        // and 1 page with 1 withheld. With 2 pages and 1 withheld, one page was read, so the note
        // appears.
        if (!row.render || row.pages <= row.withheldPages)
            EXPECT_EQ(note, std::nullopt);
        else
            EXPECT_EQ(note, row.multiline ? "\u00b7 JavaScript rendering failed"
                                          : "\u00b7 JavaScript rendered");
    }
}

// The renderer's words stand in the row only when every failed page says
// the same: different reasons are the findings' to tell.
TEST(OverviewTexts, SharedRenderErrorIsTheOneEveryFailedPageGives) {
    // The status is 200 in each case, so the pages differ in their render error alone. A page
    // without one is a page that has no rendering failure to report.
    const auto page = [](std::optional<std::string> error) {
        PageSnapshot snapshot{.url = "https://example.com/", .statusCode = 200};
        snapshot.renderError = std::move(error);
        return snapshot;
    };
    const std::string noBrowser = "JavaScript rendering is unavailable: Chromium was not found.";
    const std::string timeout = "Rendering timed out after 15 seconds.";
    // No pages and no failed pages give the same answer: there is no error to share.
    EXPECT_EQ(OverviewViewModel::sharedRenderError({}), std::nullopt);
    EXPECT_EQ(OverviewViewModel::sharedRenderError({page(std::nullopt)}), std::nullopt);
    // The page without an error between the two others is passed over. If it counted as a
    // differing reason, the result would be empty.
    EXPECT_EQ(OverviewViewModel::sharedRenderError(
                  {page(noBrowser), page(std::nullopt), page(noBrowser)}),
              noBrowser);
    // Two failed pages with different reasons give nothing, not the first or the more frequent
    // one.
    EXPECT_EQ(OverviewViewModel::sharedRenderError({page(noBrowser), page(timeout)}), std::nullopt);
}

// The scope picks the opening words and the page limit is formatted by the locale, so 10000
// becomes "10,000". A limit of 1 takes the singular "page".
TEST(OverviewTexts, ScopeSummary) {
    const struct {
        CrawlScope scope;
        std::int64_t maxPages;
        const char* expected;
    } cases[] = {
        {CrawlScope::host, 500, "This domain, up to 500 pages"},
        {CrawlScope::subdomains, 10000, "Domain and subdomains, up to 10,000 pages"},
        {CrawlScope::path, 1, "This folder only, up to 1 page"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.expected);
        auto scan = scanWith();
        scan.scope = row.scope;
        scan.maxPages = row.maxPages;
        EXPECT_EQ(OverviewViewModel::scopeSummary(scan, locale), row.expected);
    }
}

// The persisting and unchecked lists are filled with 5 and 2 findings, so a total that let them in
// would differ from the expected 1200 and 3. The empty comparison checks that zeros are written
// out rather than left out.
TEST(OverviewTexts, SincePreviousScanCountsResolvedAndNewOnly) {
    ScanComparison comparison;
    EXPECT_EQ(OverviewViewModel::sincePreviousScanText(comparison),
              "Since the previous scan: 0 resolved, 0 new");
    // The same finding is repeated 1200 times, so the text is expected to count list entries and
    // not distinct findings. A number above 999 is needed to see that no thousands separator is
    // put in.
    comparison.resolved.assign(1200, finding(IssueCode::titleMissing, "https://example.com/"));
    comparison.introduced.assign(3, finding(IssueCode::titleMissing, "https://example.com/a"));
    comparison.persisting.assign(5, finding(IssueCode::titleMissing, "https://example.com/b"));
    comparison.notChecked.assign(2, finding(IssueCode::titleMissing, "https://example.com/c"));
    // Plain integers, not grouped.
    EXPECT_EQ(OverviewViewModel::sincePreviousScanText(comparison),
              "Since the previous scan: 1200 resolved, 3 new");
}

// The line joins the status text and the start time with a middle dot. The time is written with a
// narrow no-break space, U+202F, before "PM"; an ordinary space there looks the same but makes the
// comparison fail.
TEST(OverviewHeader, StatusLineNamesTheStatusAndTheStartTime) {
    using namespace std::chrono;
    auto scan = scanWith();
    // This is March 5, 2025 at 15:04 in UTC. As the test locale is on UTC too, it appears as 3:04
    // PM without any shift.
    scan.startedAt = Date(sys_days(year(2025) / 3 / 5) + hours(15) + minutes(4));
    scan.stopReason = "page_limit_reached";
    EXPECT_EQ(OverviewViewModel::statusLine(scan, locale),
              "Completed (page limit reached) · Mar 5, 2025, 3:04\u202fPM");
    // The stop reason still says that the page limit was reached. The expected text shows that for
    // a cancelled scan the status wins over that leftover reason.
    scan.status = ScanStatus::cancelled;
    EXPECT_EQ(OverviewViewModel::statusLine(scan, locale),
              "Stopped (partial results) · Mar 5, 2025, 3:04\u202fPM");
}

// Title and message are chosen separately. The title depends on the status: "The scan failed" for
// a failed scan, "No results" for the other statuses tried here. The message is the stored error
// where there is one to show, whatever the status, and its markup is passed on as it is, not
// removed or escaped.
TEST(OverviewEmptyState, TitleAndMessageFollowStatusAndError) {
    const struct {
        ScanStatus status;
        std::optional<std::string> error;
        const char* title;
        const char* message;
    } cases[] = {
        {ScanStatus::failed, "The site could not be reached.", "The scan failed",
         "The site could not be reached."},
        {ScanStatus::failed, std::nullopt, "The scan failed",
         "This scan ended before any page was analyzed."},
        {ScanStatus::interrupted, std::nullopt, "No results",
         "This scan ended before any page was analyzed."},
        {ScanStatus::cancelled, "", "No results", "This scan ended before any page was analyzed."},
        {ScanStatus::completed, "<b>stored</b> text", "No results", "<b>stored</b> text"},
    };
    for (const auto& row : cases) {
        // One operand has to be a std::string, because two plain character pointers can't be
        // joined with a plus sign.
        SCOPED_TRACE(row.title + std::string(" / ") + row.message);
        auto scan = scanWith(std::nullopt);
        scan.status = row.status;
        scan.error = row.error;
        // The content is reported as loaded, and the body is still the empty state. The missing
        // summary decides first, so such a scan never waits in the loading state.
        EXPECT_EQ(OverviewViewModel::body(scan, true), Body::emptyState);
        // The second argument says whether a rescan is running. It affects whether the button can
        // be pressed and nothing else that is checked here.
        const auto empty = OverviewViewModel::emptyState(scan, false);
        EXPECT_EQ(empty.title, row.title);
        EXPECT_EQ(empty.message, row.message);
        EXPECT_EQ(empty.symbol, "exclamationmark.triangle");
        EXPECT_EQ(empty.actionTitle, "Scan Again");
        EXPECT_TRUE(empty.isActionEnabled);
        // While a rescan runs, a press would only find it running.
        EXPECT_FALSE(OverviewViewModel::emptyState(scan, true).isActionEnabled);
    }
}

// With a summary, the second argument decides between loading and results. Together with the empty
// state test this gives the order: summary first, then content.
TEST(OverviewBody, WaitsForTheContentOnceTheScanHasASummary) {
    EXPECT_EQ(OverviewViewModel::body(scanWith(), false), Body::loading);
    EXPECT_EQ(OverviewViewModel::body(scanWith(), true), Body::results);
}

// The text and the destination can differ. The text repeats the start address exactly as stored,
// even if it can't be parsed, while the destination then falls back to the maker's site. A plain
// http address with a port, such as a local server, is a valid destination and doesn't fall back.
TEST(OverviewHeader, LinkGoesToTheStartAddressOrTheMakersSite) {
    const struct {
        const char* startURL;
        const char* destination;
    } cases[] = {
        {"https://example.com/shop?x=1", "https://example.com/shop?x=1"},
        {"http://localhost:3000/", "http://localhost:3000/"},
        {"not a url", "https://vantorel.org"},
        {"", "https://vantorel.org"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.startURL);
        const Project project{.id = "p", .name = "n", .startURL = row.startURL, .createdAt = {}};
        const auto link = OverviewViewModel::headerLink(project);
        EXPECT_EQ(link.text, row.startURL);
        EXPECT_EQ(link.destination, row.destination);
    }
}

// The pick skips the title_too_long finding, although it comes first, because it is of info
// severity. Among the two broken links it takes the first in list order, onePage[1].
TEST(OverviewStartHere, CountsThePagesWithTheCode) {
    // The two broken links differ in their "/a" and "/b" texts but share one page address, so they
    // are two findings and one page.
    const std::vector<Finding> onePage{
        finding(IssueCode::titleTooLong, "https://example.com/info"),
        Finding::make(IssueCode::brokenInternalLink, "https://example.com/broken-links.html", "/a",
                      ""),
        Finding::make(IssueCode::brokenInternalLink, "https://example.com/broken-links.html", "/b",
                      ""),
    };
    auto pick = OverviewViewModel::startHere(onePage);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->finding, onePage[1]);
    // Not "On 2 pages": both findings are on the one page.
    EXPECT_EQ(pick->sameIssueCount, 1);

    // The added finding repeats "/a" but sits on another page. The list then has three broken
    // links on two addresses, and the count goes from 1 to 2, which shows that pages are counted
    // by address and not by link.
    std::vector<Finding> twoPages = onePage;
    twoPages.push_back(Finding::make(IssueCode::brokenInternalLink,
                                     "https://example.com/more-links.html", "/a", ""));
    pick = OverviewViewModel::startHere(twoPages);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->sameIssueCount, 2);
}

// Info and agent readiness findings are tried alone and together, so that neither kind can become
// the pick when the other is present. An empty list has to give no pick either, rather than a read
// of its first element.
TEST(OverviewStartHere, NoneForInfoOrAgentReadinessFindingsOnly) {
    const std::vector<std::vector<Finding>> cases{
        {},
        {finding(IssueCode::titleTooLong, "https://example.com/")},
        {finding(IssueCode::agentAISearchDisallowed, "https://example.com/robots.txt")},
        {finding(IssueCode::titleTooLong, "https://example.com/"),
         finding(IssueCode::agentAISearchDisallowed, "https://example.com/robots.txt")},
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        // These cases have no names, so the index is what identifies the failing one.
        SCOPED_TRACE(index);
        EXPECT_EQ(OverviewViewModel::startHere(cases[index]), std::nullopt);
    }
}

// Keeps the order of the rows, so comparing its result checks both which rows are there and where
// they stand.
std::vector<std::string> labels(const std::vector<OverviewViewModel::CrawlRow>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows)
        result.push_back(row.label);
    return result;
}

// The scan's start page could not be reached: no page was crawled, so the
// probes never ran, which neither the scan's version nor a setting explains.
// A stop ends the crawl before the probes.
TEST(OverviewCrawlRows, MissingPagesSaysWhyTheCheckDidNotRun) {
    // The two facts differ in one way: here the list of probes is absent, while below it is
    // present and empty. Absent means that the check never ran; empty means that it ran and has no
    // answers to show. The expected texts depend on that difference.
    const CrawlFacts facts;
    CrawlFacts probed;
    probed.missingPageProbes = std::vector<MissingPageProbe>{};
    // The facts are held by reference, so both objects have to be declared before the table and
    // live as long as it does. A temporary in a row would leave a dangling reference once the
    // table is built.
    struct Case {
        std::optional<ScanSummary> summary;
        std::string stopReason;
        const CrawlFacts& facts;
        std::string text;
    };
    // The order of the reasons shows in the rows: probes that ran come before the stop, and having
    // crawled 0 pages also comes before it, so a cancelled scan without pages isn't told that it
    // stopped first. A scan without a summary has no page count to go by and gets the general
    // text.
    const Case cases[] = {
        {ScanSummary{.pagesAnalyzed = 0}, "completed", facts, "Not checked (no page was crawled)"},
        {ScanSummary{.pagesAnalyzed = 12}, "completed", facts,
         "Not checked (this scan predates the check, or it was turned off)"},
        {std::nullopt, "completed", facts,
         "Not checked (this scan predates the check, or it was turned off)"},
        {ScanSummary{.pagesAnalyzed = 12}, "cancelled", facts,
         "Not checked (the scan stopped first, or it was turned off)"},
        {ScanSummary{.pagesAnalyzed = 0}, "cancelled", facts, "Not checked (no page was crawled)"},
        // Stopped once the probes had run: they say what they found.
        {ScanSummary{.pagesAnalyzed = 12}, "cancelled", probed,
         "Not checked (no page on the site answered)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.stopReason);
        auto scan = scanWith(c.summary);
        scan.stopReason = c.stopReason;
        const auto rows = OverviewViewModel::crawlRows(scan, c.facts, {}, locale);
        // The row is third because nothing was blocked by robots.txt; the optional row for blocked
        // URLs would push it down by one. The label is asserted before the value, so a shift is
        // reported as such.
        ASSERT_EQ(rows[2].label, "Missing pages");
        EXPECT_EQ(rows[2].value, c.text);
    }
}

// robots.txt gave no answer, so the crawl requested nothing after it: every
// row it never reached says so.
TEST(OverviewCrawlRows, RowsTheScanNeverReachedAreNotChecked) {
    auto scan = scanWith(ScanSummary{.pagesAnalyzed = 0});
    scan.stopReason = "blocked_by_robots_txt";
    // Rendering has to be on here. With it off, the row would say "Served HTML only" and would not
    // show whether it notices that no page was crawled.
    scan.renderJavaScript = true;
    CrawlFacts facts;
    facts.robotsTxt = RobotsTxtFact{.url = "https://example.com/robots.txt",
                                    .outcome = RobotsTxtFact::Outcome::unreachable,
                                    .statusCode = 0};
    // Labels and values are collected as pairs and compared in one go, so an extra, missing or
    // moved row fails along with a changed text.
    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& row : OverviewViewModel::crawlRows(scan, facts, {}, locale))
        shown.emplace_back(row.label, row.value);
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{
                         {"robots.txt", "Unreachable; the crawl stopped to respect it"},
                         {"Sitemaps", "Not checked (the crawl stopped at robots.txt)"},
                         {"Missing pages", "Not checked (no page was crawled)"},
                         {"Rendering", "Not checked (no page was crawled)"},
                         {"Scope", "This domain, up to 500 pages"},
                     }));
}

// Starts with the five rows that are there in any case, then adds an error and two blocked URLs
// and expects the two optional rows. The blocked row goes in third, after the sitemaps, and the
// error goes to the end.
TEST(OverviewCrawlRows, OptionalRowsAppearOnlyWithSomethingToShow) {
    auto scan = scanWith();
    CrawlFacts facts;
    auto rows = OverviewViewModel::crawlRows(scan, facts, {}, locale);
    EXPECT_EQ(labels(rows), (std::vector<std::string>{"robots.txt", "Sitemaps", "Missing pages",
                                                      "Rendering", "Scope"}));
    // The default facts have no robots.txt and the scan wasn't cancelled, which leaves the setting
    // as the reason. The default summary has no pages, hence the text of the missing pages row.
    EXPECT_EQ(rows[0].value, "Not checked (turned off)");
    EXPECT_EQ(rows[2].value, "Not checked (no page was crawled)");
    EXPECT_TRUE(rows[2].multiline);

    scan.error = "Stopped: the disk is full";
    facts.blockedByRobots = {"https://example.com/private/a", "https://example.com/private/b"};
    rows = OverviewViewModel::crawlRows(scan, facts, {}, locale);
    EXPECT_EQ(labels(rows),
              (std::vector<std::string>{"robots.txt", "Sitemaps", "Blocked by robots.txt",
                                        "Missing pages", "Rendering", "Scope", "Error"}));
    // Index 2 was "Missing pages" before the blocked URLs were added and is now the blocked row.
    // Code that looks up rows by position has to allow for this.
    EXPECT_EQ(rows[2].value, "2 URLs not fetched");
    EXPECT_EQ(rows[6].value, "Stopped: the disk is full");
    // One URL is left after this, which checks the singular; the row stays as long as the list
    // isn't empty.
    facts.blockedByRobots.pop_back();
    EXPECT_EQ(OverviewViewModel::crawlRows(scan, facts, {}, locale)[2].value, "1 URL not fetched");
}

TEST(OverviewCrawlRows, RobotsTxtRowUsesTheFactsStatusText) {
    CrawlFacts facts;
    facts.robotsTxt = RobotsTxtFact{.url = "https://example.com/robots.txt",
                                    .outcome = RobotsTxtFact::Outcome::unavailable,
                                    .statusCode = 404};
    auto scan = scanWith();
    // Compared with the fact's own text rather than a literal, so the wording can change in one
    // place. The second check makes sure that this text isn't the one used when there is no
    // robots.txt fact.
    EXPECT_EQ(OverviewViewModel::robotsTxtSummary(scan, facts), facts.robotsTxt->statusText());
    EXPECT_NE(OverviewViewModel::robotsTxtSummary(scan, facts), "Not checked (turned off)");
}

// robots.txt is read first: without its fact, a scan stopped before any
// page may have been stopped while it loaded; one with pages had it off.
TEST(OverviewCrawlRows, RobotsTxtNotCheckedSaysWhy) {
    // Only a cancelled scan with 0 pages is in doubt, and its text names both possible reasons. A
    // completed scan with 0 pages wasn't cut short, so there the check must have been turned off.
    const struct {
        std::string stopReason;
        std::int64_t pages;
        const char* expected;
    } cases[] = {
        {"cancelled", 0, "Not checked (the scan stopped first, or it was turned off)"},
        {"cancelled", 3, "Not checked (turned off)"},
        {"completed", 0, "Not checked (turned off)"},
        {"completed", 12, "Not checked (turned off)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.stopReason + " " + std::to_string(row.pages));
        auto scan = scanWith(ScanSummary{.pagesAnalyzed = row.pages});
        scan.stopReason = row.stopReason;
        // The summary function and the first crawl row are both checked, so the row can't take on
        // a wording of its own.
        EXPECT_EQ(OverviewViewModel::robotsTxtSummary(scan, CrawlFacts{}), row.expected);
        EXPECT_EQ(OverviewViewModel::crawlRows(scan, CrawlFacts{}, {}, locale)[0].value,
                  row.expected);
    }
}

TEST(OverviewNoAnswer, LeadsWithTheTransportsWordsOnlyWhenNothingAnswered) {
    // Starts with a space because it is appended to the transport's sentence, which ends with its
    // own full stop.
    const std::string checks =
        " Check that the server is running and that this computer can reach it: the address "
        "and port, DNS, firewall rules and the TLS certificate. Then scan again.";
    // The outcome alone doesn't say whether anything answered: unreachable is used with status 0
    // for no response and with 503 for a server that did respond. Only the first may give the
    // lead, so status and outcome are set separately.
    const auto robots = [](RobotsTxtFact::Outcome outcome, std::int64_t status,
                           std::optional<std::string> error) {
        RobotsTxtFact fact{.url = "https://example.com/robots.txt",
                           .outcome = outcome,
                           .statusCode = status,
                           .fetchError = std::move(error)};
        return fact;
    };
    // Leaves the status code at its default, unlike the page below with its 200, so it is a page
    // without an HTTP answer. The error is optional, because the lead has to cope with a failure
    // that has no words and then says "No HTTP response."
    const auto failedPage = [](std::string url, std::optional<std::string> error) {
        PageSnapshot page{.url = url, .finalURL = url};
        page.fetchError = std::move(error);
        return page;
    };
    const PageSnapshot answered{
        .url = "https://example.com/a", .finalURL = "https://example.com/a", .statusCode = 200};
    // Has the same outcome, status and kind of error as the first case in the table, plus one
    // redirect hop. A redirect is itself an HTTP answer, so saying that the site gave no response
    // would be untrue.
    auto redirected = robots(RobotsTxtFact::Outcome::unreachable, 0, "Timed out.");
    redirected.redirects = std::vector<RedirectHop>{{}};
    // The page count and the number of failed pages are set against each other: 1 of 1 failed
    // means that nothing answered, while 1 of 2 means that something did and there is no lead.
    struct Case {
        const char* name;
        std::int64_t pagesAnalyzed;
        std::int64_t failedPages; // fetch_failed findings
        std::optional<RobotsTxtFact> robotsTxt;
        std::vector<PageSnapshot> pages;
        std::optional<std::string> message; // none: no lead
    };
    const Case cases[] = {
        {"robots.txt got no response",
         0,
         0,
         robots(RobotsTxtFact::Outcome::unreachable, 0, "Connection refused."),
         {},
         "Vantorel got no HTTP response from https://example.com/. Connection refused." + checks},
        {"robots.txt off, the start page got no response",
         1,
         1,
         std::nullopt,
         {failedPage("https://example.com/", "Host not found (DNS).")},
         "Vantorel got no HTTP response from https://example.com/. Host not found (DNS)." + checks},
        {"a failure without its words",
         1,
         1,
         std::nullopt,
         {failedPage("https://example.com/", std::nullopt)},
         "Vantorel got no HTTP response from https://example.com/. No HTTP response." + checks},
        {"robots.txt answered 503",
         0,
         0,
         robots(RobotsTxtFact::Outcome::unreachable, 503, {}),
         {},
         std::nullopt},
        {"robots.txt redirected, then nothing came", 0, 0, redirected, {}, std::nullopt},
        {"robots.txt disallowed everything",
         0,
         0,
         robots(RobotsTxtFact::Outcome::parsed, 200, {}),
         {},
         std::nullopt},
        {"another page answered",
         2,
         1,
         std::nullopt,
         {failedPage("https://example.com/", "Timed out."), answered},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScanSummary summary;
        summary.pagesAnalyzed = c.pagesAnalyzed;
        if (c.failedPages > 0)
            summary.countsByCode["fetch_failed"] = c.failedPages;
        const auto scan = scanWith(summary);
        CrawlFacts facts;
        facts.robotsTxt = c.robotsTxt;
        const auto lead = OverviewViewModel::noAnswer(scan, facts, c.pages);
        // Ends the round here when no lead is expected; the lines below dereference both the lead
        // and the expected message.
        if (!c.message) {
            EXPECT_EQ(lead, std::nullopt);
            continue;
        }
        ASSERT_TRUE(lead);
        EXPECT_EQ(lead->title, "The site didn't answer");
        EXPECT_EQ(lead->message, *c.message);
    }
}

// A start page that answered and withheld itself (bot protection, a rate
// limit, an outage): nothing of the site was read, and the lead says what
// the server answered and what may lie behind it.
TEST(OverviewWithheldStartPage, LeadsWithTheStatusAndItsRetryAfter) {
    using namespace std::chrono;
    // The same for each status in the table: what varies is the sentence before it, with the
    // address, the status and the waiting time.
    const std::string advice =
        " Nothing of the site was read, so this scan says nothing about its pages. A CDN, "
        "firewall or bot protection may be turning crawlers away: allow Vantorel's user agent, "
        "or scan again later.";
    const std::string start = "https://example.com/";
    // Builds the start page as the server answered it. Retry-After is kept as the header's text,
    // since it can be a number of seconds or a date.
    const auto answered = [&](std::int64_t status, std::optional<std::string> retryAfter = {}) {
        PageSnapshot page{.url = start, .finalURL = start, .statusCode = status};
        page.retryAfter = std::move(retryAfter);
        return page;
    };
    // The 403 belongs to the final address, not to the one asked for, so the message has to name
    // both. The one hop records that the request was sent on.
    auto redirected = answered(403);
    redirected.finalURL = "https://www.example.com/";
    redirected.redirects = {RedirectHop{}};
    // One page that was read is enough to drop the lead, even if the start page refused, because
    // the scan then does say something about the site.
    const PageSnapshot other{.url = start + "a", .finalURL = start + "a", .statusCode = 200};
    // The counts use the raw code that fits the status of the start page, so the summary and the
    // pages tell the same story, as they would for a stored scan.
    struct Case {
        const char* name;
        std::vector<PageSnapshot> pages;
        std::map<std::string, std::int64_t> counts;
        std::optional<std::string> message; // none: no lead
    };
    // The waiting time is worked out from the header: 120 seconds is "about 2 minutes", and 13:00
    // seen from a scan that finished at 12:00 is "about 60 minutes". The header's own text is
    // repeated in front of it. Without the header, that sentence is left out.
    const Case cases[] = {
        {"401",
         {answered(401)},
         {{"http_unauthorized", 1}},
         "Vantorel asked for https://example.com/ and got HTTP 401 Unauthorized." + advice},
        {"403",
         {answered(403)},
         {{"http_forbidden", 1}},
         "Vantorel asked for https://example.com/ and got HTTP 403 Forbidden." + advice},
        {"429 with Retry-After",
         {answered(429, "120")},
         {{"http_rate_limited", 1}},
         "Vantorel asked for https://example.com/ and got HTTP 429 Too Many Requests. "
         "Retry-After: 120 (about 2 minutes)." +
             advice},
        {"429 without Retry-After",
         {answered(429)},
         {{"http_rate_limited", 1}},
         "Vantorel asked for https://example.com/ and got HTTP 429 Too Many Requests." + advice},
        // An HTTP date is read at the end of the scan, as the finding's detail was.
        {"503 with Retry-After",
         {answered(503, "Tue, 10 Mar 2026 13:00:00 GMT")},
         {{"http_service_unavailable", 1}},
         "Vantorel asked for https://example.com/ and got HTTP 503 Service Unavailable. "
         "Retry-After: Tue, 10 Mar 2026 13:00:00 GMT (about 60 minutes)." +
             advice},
        {"500",
         {answered(500)},
         {{"http_server_error", 1}},
         "Vantorel asked for https://example.com/ and got HTTP 500 Internal Server Error." +
             advice},
        {"redirected, then refused",
         {redirected},
         {{"http_forbidden", 1}},
         "Vantorel asked for https://example.com/, was sent on to https://www.example.com/, and "
         "got HTTP 403 Forbidden." +
             advice},
        // A 404 is an answer the scan read.
        {"404", {answered(404)}, {{"http_client_error", 1}}, std::nullopt},
        {"another page was read", {answered(403), other}, {{"http_forbidden", 1}}, std::nullopt},
        {"no response is the no-answer lead's", {answered(0)}, {{"fetch_failed", 1}}, std::nullopt},
        {"no page", {}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scan = scanWith(ScanSummary{.pagesAnalyzed = static_cast<std::int64_t>(c.pages.size()),
                                         .countsByCode = c.counts});
        // Start and finish are two minutes apart on purpose for the row with a date: counted from
        // the start at 11:58, the wait until 13:00 would be 62 minutes instead of the expected 60.
        scan.startedAt = Date(sys_days(year(2026) / 3 / 10) + hours(11) + minutes(58));
        scan.finishedAt = Date(sys_days(year(2026) / 3 / 10) + hours(12));
        const auto lead = OverviewViewModel::withheldStartPage(scan, c.pages);
        if (!c.message) {
            EXPECT_EQ(lead, std::nullopt);
            continue;
        }
        ASSERT_TRUE(lead);
        EXPECT_EQ(lead->title, "The site withheld its pages");
        EXPECT_EQ(lead->message, *c.message);
        // With default facts there is no robots.txt failure to come first, so unreadSite has to
        // hand on this very lead, title and message alike.
        EXPECT_EQ(OverviewViewModel::unreadSite(scan, CrawlFacts{}, c.pages), lead);
    }
}

// The robots.txt that got no answer is what the site gave first: its lead
// wins over the start page's status.
TEST(OverviewWithheldStartPage, NoAnswerComesFirst) {
    // No page was analyzed and none is passed, since a robots.txt without an answer ends the
    // crawl. The title is enough to tell which of the leads unreadSite chose.
    auto scan = scanWith(ScanSummary{.pagesAnalyzed = 0});
    CrawlFacts facts;
    facts.robotsTxt = RobotsTxtFact{.url = "https://example.com/robots.txt",
                                    .outcome = RobotsTxtFact::Outcome::unreachable,
                                    .statusCode = 0,
                                    .fetchError = "Timed out."};
    const auto lead = OverviewViewModel::unreadSite(scan, facts, {});
    ASSERT_TRUE(lead);
    EXPECT_EQ(lead->title, "The site didn't answer");
}

// A start page that answered with no page of the site: the scan ran to its
// end with that one answer, and the lead says where the request went and
// what to scan instead.
TEST(OverviewStartPageLedNowhere, SaysWhereTheRequestWentAndThatOnlyTheStartPageWasRead) {
    // The expected messages are put together from parts: a first sentence about the request, then
    // onlyStart, then one of the three pieces of advice below. Each part starts with a space, so
    // they join without further separators.
    const std::string start = "https://example.com/";
    const std::string onlyStart =
        " Only the start page was read, so this scan says nothing about the rest of the site.";
    // Goes with a request that ended in a proper page outside the scope. If the other host answers
    // 404, the status decides instead, and the advice is to check the address.
    const std::string moved =
        " If the site has moved there, scan its new address. If it is a sign-in page, Vantorel "
        "can't read what lies behind it: it doesn't sign in.";
    // Goes with each redirect that couldn't be followed to a page: a loop, too many hops, no
    // Location or a private address.
    const std::string redirects =
        " Check the redirects the server gives for the start address, then scan again.";
    const std::string address =
        " Check the start address for a typo, or scan the site from a page it serves.";
    // An empty final address means that the request stayed at the start. The hops are default
    // values, as it is their number that the messages use; the stop reason is given apart from
    // them, so a redirect can fail with 0 hops, as the one without a Location does.
    const auto answered = [&](std::int64_t status, std::string finalURL = "", std::size_t hops = 0,
                              std::optional<RedirectStop> stop = std::nullopt) {
        PageSnapshot page{.url = start,
                          .finalURL = finalURL.empty() ? start : finalURL,
                          .statusCode = status,
                          .redirects = std::vector<RedirectHop>(hops)};
        page.redirectStop = std::move(stop);
        return page;
    };
    // A second page with a 200 takes the lead away, because more than the start page was read. The
    // 503 page below doesn't count as read, so the lead and its "Only the start page was read"
    // stay.
    const PageSnapshot other{.url = start + "a", .finalURL = start + "a", .statusCode = 200};
    const PageSnapshot withheldOther{
        .url = start + "b", .finalURL = start + "b", .statusCode = 503};
    struct Case {
        const char* name;
        std::vector<PageSnapshot> pages;
        std::optional<std::string> message; // none: no lead
    };
    const Case cases[] = {
        {"sent to a sign-in host",
         {answered(200, "https://login.example.net/sso", 1)},
         "Vantorel asked for https://example.com/ and was sent on to "
         "https://login.example.net/sso, outside the scan's scope." +
             onlyStart + moved},
        {"sent to another host that answered 404",
         {answered(404, "https://example.net/", 1)},
         "Vantorel asked for https://example.com/, was sent on to https://example.net/, and got "
         "HTTP 404 Not Found." +
             onlyStart + address},
        {"a redirect loop",
         {answered(301, start, 2, RedirectStop{.reason = RedirectStop::Reason::loop})},
         "Vantorel asked for https://example.com/ and was sent into a redirect loop, back to "
         "https://example.com/." +
             onlyStart + redirects},
        {"too many hops",
         {answered(301, start + "11", 11,
                   RedirectStop{.reason = RedirectStop::Reason::hopLimit, .limit = 10})},
         "Vantorel asked for https://example.com/ and was still being redirected after 11 "
         "redirects, at https://example.com/11." +
             onlyStart + redirects},
        {"no Location",
         {answered(302, start, 0, RedirectStop{.reason = RedirectStop::Reason::missingLocation})},
         "Vantorel asked for https://example.com/ and got HTTP 302 Found without a usable "
         "Location." +
             onlyStart + redirects},
        {"a private address",
         {answered(302, "http://192.168.1.1/", 1,
                   RedirectStop{.reason = RedirectStop::Reason::privateNetwork})},
         "Vantorel asked for https://example.com/ and was sent on to http://192.168.1.1/, on a "
         "private network, which a scan doesn't follow." +
             onlyStart + redirects},
        {"404",
         {answered(404)},
         "Vantorel asked for https://example.com/ and got HTTP 404 Not Found." + onlyStart +
             address},
        {"410",
         {answered(410)},
         "Vantorel asked for https://example.com/ and got HTTP 410 Gone." + onlyStart + address},
        {"400",
         {answered(400)},
         "Vantorel asked for https://example.com/ and got HTTP 400 Bad Request." + onlyStart +
             address},
        // The pages the scan could not read change nothing.
        {"and a page that withheld itself",
         {answered(404), withheldOther},
         "Vantorel asked for https://example.com/ and got HTTP 404 Not Found." + onlyStart +
             address},
        {"a page of the site", {answered(200)}, std::nullopt},
        {"sent on to www", {answered(200, "https://www.example.com/", 1)}, std::nullopt},
        {"a page a sitemap listed was read", {answered(404), other}, std::nullopt},
        {"withheld is the withheld lead's", {answered(403)}, std::nullopt},
        {"no response is the no-answer lead's", {answered(0)}, std::nullopt},
        {"no page", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The summary has no counts by code, not even for the 403 and for the missing answer.
        // Those two rows still give no lead, so the decision has to come from the pages
        // themselves.
        const auto scan =
            scanWith(ScanSummary{.pagesAnalyzed = static_cast<std::int64_t>(c.pages.size())});
        const auto lead = OverviewViewModel::startPageLedNowhere(scan, c.pages);
        if (!c.message) {
            EXPECT_EQ(lead, std::nullopt);
            continue;
        }
        ASSERT_TRUE(lead);
        EXPECT_EQ(lead->title, "The start page led nowhere");
        EXPECT_EQ(lead->message, *c.message);
        // None of these pages withheld itself or lacked an answer at the start, so the earlier
        // leads have nothing to say and unreadSite must come to this one.
        EXPECT_EQ(OverviewViewModel::unreadSite(scan, CrawlFacts{}, c.pages), lead);
    }
}

// The scope is the scan's: a subdomain is a page of the site where the scan
// takes subdomains in.
TEST(OverviewStartPageLedNowhere, FollowsTheScansScope) {
    // The same pages are judged twice, and just the scope of the scan changes in between. The
    // final host is a subdomain: outside the site for the host scope, part of it for the
    // subdomains scope.
    const std::vector<PageSnapshot> pages{{.url = "https://example.com/",
                                           .finalURL = "https://app.example.com/",
                                           .statusCode = 200,
                                           .redirects = {RedirectHop{}}}};
    auto scan = scanWith(ScanSummary{.pagesAnalyzed = 1});
    scan.scope = CrawlScope::host;
    EXPECT_TRUE(OverviewViewModel::startPageLedNowhere(scan, pages));
    scan.scope = CrawlScope::subdomains;
    EXPECT_EQ(OverviewViewModel::startPageLedNowhere(scan, pages), std::nullopt);
}

// A redirect or an error page is nothing to render: the header names no
// rendering and the row says why, while a start page that was sent to a
// page elsewhere and rendered there keeps its words.
TEST(OverviewStartPageLedNowhere, RenderingIsNotCheckedWhereTheStartPageWasNotRendered) {
    PageSnapshot notFound{
        .url = "https://example.com/", .finalURL = "https://example.com/", .statusCode = 404};
    PageSnapshot signIn{.url = "https://example.com/",
                        .finalURL = "https://login.example.net/",
                        .statusCode = 200,
                        .redirects = {RedirectHop{}}};
    // Together with its 200 status, this sets the sign-in page apart as one that was rendered; the
    // 404 page has no raw part.
    signIn.raw = PageSnapshot::RawHTML{};
    JavaScriptDependency onePage;
    onePage.comparedPages = 1;
    // Returns an empty string if the row is missing, so the comparison fails with a readable
    // message instead of the test reading a row that isn't there.
    const auto renderingRow = [](const ScanRecord& scan, const std::vector<PageSnapshot>& pages) {
        for (const auto& row : OverviewViewModel::crawlRows(scan, {}, pages, locale))
            if (row.label == "Rendering")
                return row.value;
        return std::string();
    };
    auto scan = scanWith(ScanSummary{.pagesAnalyzed = 1});
    scan.renderJavaScript = true;
    // The record alone would say that JavaScript was rendered: the setting is on, one page was
    // analyzed and no failure is counted. It takes the loaded page, a 404, to take the note away.
    EXPECT_EQ(OverviewViewModel::renderingNote(scan, {notFound}), std::nullopt);
    EXPECT_EQ(renderingRow(scan, {notFound}), "Not checked (the start page led nowhere)");
    // Until the pages are loaded, the record alone speaks.
    EXPECT_EQ(OverviewViewModel::renderingNote(scan), "· JavaScript rendered");

    // Needed for the longer text: without a comparison the row would say just "JavaScript rendered
    // with Chromium".
    scan.javaScriptDependency = onePage;
    EXPECT_EQ(OverviewViewModel::renderingNote(scan, {signIn}), "· JavaScript rendered");
    EXPECT_EQ(renderingRow(scan, {signIn}),
              "JavaScript rendered with Chromium and compared with the served HTML on 1 page");

    // With rendering off, the setting is again the first thing looked at, so the 404 start page no
    // longer changes the row.
    scan.renderJavaScript = false;
    scan.javaScriptDependency.reset();
    EXPECT_EQ(renderingRow(scan, {notFound}), "Served HTML only (JavaScript rendering was off)");
}

// The tile counts what the scan read: a page that withheld itself or got
// no answer was analysed for its answer alone.
TEST(OverviewStatTiles, CountThePagesReadWhereNothingOfTheSiteWas) {
    // The title changes to "Pages read" with 0 when the counts for withheld and unanswered pages
    // add up to the whole page count: 2 forbidden and 1 rate limited make 3 of 3. With 1 of 2 the
    // tile keeps "Pages analyzed" and the full 2, with nothing subtracted. Other codes, such as
    // title_missing or the 404's http_client_error, don't count towards that sum.
    const struct {
        const char* name;
        std::int64_t pages;
        std::map<std::string, std::int64_t> counts;
        std::string title;
        std::int64_t value;
    } cases[] = {
        {"pages read", 5, {{"title_missing", 2}}, "Pages analyzed", 5},
        {"no page", 0, {}, "Pages analyzed", 0},
        {"a 404 start page was read", 1, {{"http_client_error", 1}}, "Pages analyzed", 1},
        {"one page read beside one withheld", 2, {{"http_forbidden", 1}}, "Pages analyzed", 2},
        {"the start page withheld itself", 1, {{"http_service_unavailable", 1}}, "Pages read", 0},
        {"the start page got no answer", 1, {{"fetch_failed", 1}}, "Pages read", 0},
        {"each page withheld itself",
         3,
         {{"http_forbidden", 2}, {"http_rate_limited", 1}},
         "Pages read",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tiles = OverviewViewModel::statTiles(
            ScanSummary{.pagesAnalyzed = c.pages, .countsByCode = c.counts});
        // Has to stop the test on a wrong size, because the lines below index into the list.
        ASSERT_EQ(tiles.size(), 5u);
        EXPECT_EQ(tiles[0].title, c.title);
        EXPECT_EQ(tiles[0].value, c.value);
        // The second tile is checked as well, to show that a change of the first tile's title
        // leaves the order alone.
        EXPECT_EQ(tiles[1].title, "Critical");
    }
}

// What the agent readiness section is told of how far a scan got.
TEST(OverviewAgentReadiness, ReachSaysHowFarTheScanGot) {
    using Reach = AgentReadinessSectionViewModel::Reach;
    // A robots.txt that was read. Its presence or absence is what tells a scan stopped early from
    // one stopped while robots.txt was still loading.
    CrawlFacts withRobots;
    withRobots.robotsTxt = RobotsTxtFact{.url = "https://example.com/robots.txt",
                                         .outcome = RobotsTxtFact::Outcome::parsed,
                                         .statusCode = 200};
    // Sets the status and the stop reason together, as the two are separate fields and a stopped
    // scan carries both.
    const auto stopped = [](ScanSummary summary) {
        auto scan = scanWith(std::move(summary));
        scan.status = ScanStatus::cancelled;
        scan.stopReason = "cancelled";
        return scan;
    };
    // The flags build on each other: no page crawled also means that no page answered, but one
    // page that failed to load gives just the latter. That row has no robots.txt fact either, yet
    // stoppedBeforeRobotsTxt stays off, because the scan wasn't stopped. Members not named in an
    // expected Reach keep their defaults.
    const struct {
        const char* name;
        ScanRecord scan;
        CrawlFacts facts;
        Reach expected;
    } cases[] = {
        {"a whole scan", scanWith(ScanSummary{.pagesAnalyzed = 3}), withRobots, Reach{}},
        {"no page", scanWith(ScanSummary{.pagesAnalyzed = 0}), withRobots,
         Reach{.noPageCrawled = true, .noPageAnswered = true}},
        {"no page answered",
         scanWith(ScanSummary{.pagesAnalyzed = 1, .countsByCode = {{"fetch_failed", 1}}}),
         {},
         Reach{.noPageAnswered = true}},
        {"stopped after some pages", stopped(ScanSummary{.pagesAnalyzed = 3}), withRobots,
         Reach{.stopped = true}},
        {"stopped while robots.txt loaded",
         stopped(ScanSummary{.pagesAnalyzed = 0}),
         {},
         Reach{.noPageCrawled = true,
               .noPageAnswered = true,
               .stopped = true,
               .stoppedBeforeRobotsTxt = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OverviewViewModel::agentReadinessReach(c.scan, c.facts), c.expected);
    }
}

// A scan that analysed no page found nothing because it looked at nothing:
// it says so, in place of "no critical issues" and "nothing to fix".
TEST(OverviewNoPageAnalyzed, SaysTheScanReadNothing) {
    // Starts with a comma because it finishes a sentence whose first half depends on the status:
    // interrupted, stopped or simply ended.
    const std::string after = ", so it says nothing about the site's issues. Scan again to audit "
                              "the site.";
    // The lead depends on a summary that says 0 pages. One analyzed page is enough to drop it,
    // even for an interrupted scan. Without a summary there is no lead either, as the body then
    // shows the empty state, which has its own message.
    const struct {
        const char* name;
        ScanStatus status;
        std::optional<ScanSummary> summary;
        std::optional<std::string> message;
    } cases[] = {
        {"interrupted", ScanStatus::interrupted, ScanSummary{.pagesAnalyzed = 0},
         "The scan was interrupted before any page was analyzed: Vantorel quit while it ran" +
             after},
        {"stopped", ScanStatus::cancelled, ScanSummary{.pagesAnalyzed = 0},
         "The scan was stopped before any page was analyzed" + after},
        {"completed", ScanStatus::completed, ScanSummary{.pagesAnalyzed = 0},
         "This scan ended before any page was analyzed" + after},
        {"a page was analyzed", ScanStatus::interrupted, ScanSummary{.pagesAnalyzed = 1},
         std::nullopt},
        {"no summary: the empty state's", ScanStatus::interrupted, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scan = scanWith(c.summary);
        scan.status = c.status;
        const auto lead = OverviewViewModel::noPageAnalyzed(scan);
        if (!c.message) {
            EXPECT_EQ(lead, std::nullopt);
            continue;
        }
        ASSERT_TRUE(lead);
        EXPECT_EQ(lead->title, "No page was read");
        EXPECT_EQ(lead->message, *c.message);
    }
    // An empty list of issues has two meanings, and the page count tells them apart: with 0 pages
    // nothing was checked, with 2 pages there was nothing to report.
    EXPECT_EQ(OverviewViewModel::noIssueRowsText(ScanSummary{.pagesAnalyzed = 0}),
              "Not checked: no page was crawled.");
    EXPECT_EQ(OverviewViewModel::noIssueRowsText(ScanSummary{.pagesAnalyzed = 2}),
              "Nothing to fix.");
}

TEST(OverviewAgentReadiness, ReportNeedsAParsableStartAddressOfTheFactsOrigin) {
    // The one record is reused and its start address changed step by step. The robots.txt with a
    // 404 is enough for a report, so what matters is that the fact is there and belongs to the
    // origin of the start address, not that the file was found.
    CrawlFacts facts;
    facts.robotsTxt = RobotsTxtFact{.url = "https://example.com/robots.txt",
                                    .outcome = RobotsTxtFact::Outcome::unavailable,
                                    .statusCode = 404};
    auto scan = scanWith();
    EXPECT_TRUE(OverviewViewModel::agentReadinessReport(scan, facts));
    scan.startURL = "example.com without a scheme";
    EXPECT_FALSE(OverviewViewModel::agentReadinessReport(scan, facts));
    scan.startURL = "https://other.example/";
    EXPECT_FALSE(OverviewViewModel::agentReadinessReport(scan, facts));
    // Puts back the address that gave a report at the beginning, so the last check can fail for
    // one reason only: the facts have no robots.txt.
    scan.startURL = "https://example.com/";
    EXPECT_FALSE(OverviewViewModel::agentReadinessReport(scan, CrawlFacts{}));
}

} // namespace
} // namespace vantorel
