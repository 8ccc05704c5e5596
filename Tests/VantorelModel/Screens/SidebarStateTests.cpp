// A website row's subtitle, indicator and Rescan entry, the deletion
// dialog's title and the MCP indicator, from the scans the model shows.

#include <Tests/VantorelModel/Support/ModelFixture.h>
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Screens/SidebarState.h>

#include <gtest/gtest.h>
#include <map>

namespace vantorel {
namespace {

using Row = ProjectRowState;
using namespace std::chrono_literals;

// Without a critical count the scan gets no summary at all, which is not the same as a summary of
// zero: the rows "no summary" and "no criticals" rely on the difference.
ScanRecord scan(std::string id, ScanStatus status, Date startedAt,
                std::optional<std::int64_t> critical) {
    ScanRecord record{.id = std::move(id), .projectID = "p", .status = status};
    record.startedAt = startedAt;
    if (critical) {
        record.summary = ScanSummary();
        record.summary->critical = *critical;
    }
    return record;
}

TEST(ProjectRowState, SubtitleAndIndicatorFollowTheRunningThenTheShownScan) {
    // Noon UTC on 10 March 2026, so now - 24h is noon on the 9th, "yesterday". The fixed time and
    // zone keep the relative dates the same on whatever day and machine the test runs.
    const Date now = Date(std::chrono::sys_days{std::chrono::year{2026} / 3 / 10}) + 12h;
    const LocaleServices locale("en_US", now, "UTC");
    const std::string site = "https://example.com/";
    const Project project{"p", "example.com", site, {}};
    const ScanRecord yesterday = scan("a", ScanStatus::completed, now - 24h, 3);
    // Named as stored: a host, which the sidebar cuts in its middle.
    const WebsiteNameParts named{.host = "example.com"};
    struct Case {
        const char* name;
        std::optional<ScanRecord> running;
        std::optional<ScanRecord> shown;
        // The date near the end of an expected row is when its subtitle would next read
        // differently: now + 1min after "5 minutes ago", now + 24h after "yesterday" or "3 days
        // ago". It is empty where the subtitle holds no date, as with no scans or a running one.
        Row expected;
    };
    const std::vector<Case> cases{
        {"no scans",
         {},
         {},
         {"example.com", "No scans yet", Row::Indicator::none, "", "", true, site, {}, named}},
        {"running beside a finished scan with criticals",
         scan("b", ScanStatus::running, now, {}),
         yesterday,
         {"example.com",
          "Scanning\u2026",
          Row::Indicator::spinner,
          "",
          "",
          false,
          site,
          {},
          named}},
        {"criticals",
         {},
         yesterday,
         {"example.com", "yesterday", Row::Indicator::criticalBadge, "3", "3 critical issues", true,
          site, now + 24h, named}},
        {"one critical",
         {},
         scan("a", ScanStatus::completed, now - 3 * 24h, 1),
         {"example.com", "3 days ago", Row::Indicator::criticalBadge, "1", "1 critical issue", true,
          site, now + 24h, named}},
        {"grouped count",
         {},
         scan("a", ScanStatus::completed, now - 5min, 12345),
         {"example.com", "5 minutes ago", Row::Indicator::criticalBadge, "12,345",
          "12,345 critical issues", true, site, now + 1min, named}},
        {"no criticals",
         {},
         scan("a", ScanStatus::completed, now - 24h, 0),
         {"example.com", "yesterday", Row::Indicator::none, "", "", true, site, now + 24h, named}},
        {"no summary",
         {},
         scan("a", ScanStatus::failed, now - 24h, {}),
         {"example.com", "yesterday", Row::Indicator::none, "", "", true, site, now + 24h, named}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // No earlier scans are given here, so the badge comes from the shown scan alone. A running
        // scan wins over the shown one: yesterday's 3 critical issues give no badge beside the
        // spinner.
        EXPECT_EQ(Row::make(project, row.running, row.shown, {}, locale), row.expected);
    }
}

// A scan that did not read again what an earlier one read checked none of
// those issues: the badge counts no fewer critical issues than that scan had.
TEST(ProjectRowState, AScanThatReadLessDoesNotLowerTheBadge) {
    const Date now = Date(std::chrono::sys_days{std::chrono::year{2026} / 3 / 10}) + 12h;
    const LocaleServices locale("en_US", now, "UTC");
    const Project project{"p", "example.com", "https://example.com/", {}};
    // Fills in how much a scan read. It writes through record.summary without a check, so the
    // record must come from scan() with a critical count.
    const auto reading = [](ScanRecord record, std::int64_t pages,
                            std::map<std::string, std::int64_t> counts = {},
                            std::string stopReason = "completed") {
        record.summary->pagesAnalyzed = pages;
        record.summary->countsByCode = std::move(counts);
        record.stopReason = std::move(stopReason);
        return record;
    };
    // The site did not answer: no page, two critical findings about that.
    const ScanRecord down = scan("down", ScanStatus::completed, now - 1h, 2);
    // The start page answered 403: one page, withheld, no critical finding.
    const ScanRecord refused =
        reading(scan("refused", ScanStatus::completed, now - 1h, 0), 1, {{"http_forbidden", 1}});
    const ScanRecord stopped =
        reading(scan("stopped", ScanStatus::cancelled, now - 1h, 1), 4, {}, "cancelled");
    const ScanRecord interrupted =
        reading(scan("quit", ScanStatus::interrupted, now - 1h, 0), 2, {}, "cancelled");
    // 500 pages are far more than the 12 of the whole scan below, yet the stop reason marks this
    // one as partial: the number of pages does not decide it.
    const ScanRecord limited =
        reading(scan("limited", ScanStatus::completed, now - 1h, 3), 500, {}, "page_limit_reached");
    // The start page sent the crawl to another host: one page, read, no critical finding.
    ScanRecord nowhere = reading(scan("nowhere", ScanStatus::completed, now - 1h, 0), 1);
    // This status is what tells the record from a one-page site read whole: it too has one page,
    // no critical issue and the default stop reason.
    nowhere.startPageStatus = 302;
    const ScanRecord whole = reading(scan("up", ScanStatus::completed, now - 24h, 8), 12);
    const ScanRecord fixed = reading(scan("fixed", ScanStatus::completed, now - 24h, 0), 12);
    // Read part of the site only: its count stands for no more than that part.
    const ScanRecord partial =
        reading(scan("partial", ScanStatus::cancelled, now - 24h, 5), 6, {}, "cancelled");
    using Earlier = Row::EarlierScans;
    // Where the shown scan read too little, the badge is the largest of its own count and those of
    // the earlier scans: 2 against 8 gives "8", 2 against 0 gives "2", 0 against 5 gives "5". The
    // last row shows the shown scan's 2 in spite of an earlier 8, as that scan read the site
    // whole.
    const struct {
        const char* name;
        ScanRecord shown;
        // In these rows the first slot may hold a scan that read part of the site, while the
        // second holds a whole one or nothing.
        Earlier earlier;
        const char* badge; // empty: none
    } cases[] = {
        {"no answer: the earlier scan's issues were not checked", down, {whole, whole}, "8"},
        {"its own failures count when there were fewer before", down, {fixed, fixed}, "2"},
        {"no earlier scan", down, {}, "2"},
        {"the start page was withheld", refused, {whole, whole}, "8"},
        {"withheld after a scan that read part of the site", refused, {partial, whole}, "8"},
        {"withheld, and only a partial scan before", refused, {partial, std::nullopt}, "5"},
        {"withheld, the issues fixed before", refused, {fixed, fixed}, ""},
        {"stopped", stopped, {std::nullopt, whole}, "8"},
        {"interrupted", interrupted, {std::nullopt, whole}, "8"},
        {"at its page limit", limited, {std::nullopt, whole}, "8"},
        {"stopped, with more than the whole scan had", stopped, {std::nullopt, fixed}, "1"},
        {"the start page led nowhere", nowhere, {std::nullopt, whole}, "8"},
        {"a scan that read the whole site counts alone",
         reading(scan("next", ScanStatus::completed, now - 1h, 2), 12),
         {whole, whole},
         "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Row row = Row::make(project, std::nullopt, c.shown, c.earlier, locale);
        EXPECT_EQ(row.badgeText, c.badge);
        // The first character of an empty text is its terminating zero, so *c.badge is false
        // exactly for the rows that expect no badge.
        EXPECT_EQ(row.indicator, *c.badge ? Row::Indicator::criticalBadge : Row::Indicator::none);
    }
}

// Plays one website's history through the store and reads the badge as it grows. The cases above
// hand the earlier scans over; here the model has to pick them out itself. The order of the saves
// matters, as each expected count rests on the scans before it.
TEST(ProjectRowState, TheModelFindsTheEarlierScansTheShownOneDidNotReadAgain) {
    testing::ModelFixture fixture;
    ScanStore& store = fixture.store();
    const std::string site = "https://example.com/";
    const Project stored = store.project(site);
    const auto save = [&](ScanStatus status, const std::string& stopReason,
                          const std::vector<PageSnapshot>& pages,
                          const std::vector<Finding>& findings) {
        // Each scan starts a second after the one before, so which is the newest does not hang on
        // a tie.
        fixture.clock().advance(std::chrono::seconds(1));
        const ScanRecord scan = store.createScan(stored.id, site, CrawlScope::host, 10, false);
        store.saveResults(scan.id, status, stopReason, pages, CrawlFacts(), findings, std::nullopt);
    };
    std::vector<PageSnapshot> pages;
    std::vector<Finding> titles;
    // The empty path gives the start address itself, so pages.front() is the start page. One
    // missing title on each of the three pages makes the 3 critical issues of the first check.
    for (const char* path : {"", "a", "b"}) {
        const std::string url = site + path;
        pages.push_back({.url = url, .finalURL = url, .statusCode = 200});
        titles.push_back(Finding::make(IssueCode::titleMissing, url, "", ""));
    }
    AppModel& model = fixture.model();
    const LocaleServices locale("en_US", std::nullopt, "UTC");
    // Reloads before it builds the row, as the scans are saved straight to the store and not
    // through the model. The store holds one project, so front() is the right one.
    const auto badge = [&] {
        fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });
        return Row::make(model, model.projects().front(), locale).badgeAccessibleName;
    };
    save(ScanStatus::completed, "completed", pages, titles);
    EXPECT_EQ(badge(), "3 critical issues");
    // Down twice in a row: robots.txt got no answer, so no page was fetched.
    for (int round = 0; round < 2; ++round)
        save(ScanStatus::completed, "blocked_by_robots_txt", {},
             {Finding::make(IssueCode::robotsTxtUnreachable, site + "robots.txt", "", "")});
    // The lookup has to step over the first failed scan as well: the scan just before the last one
    // read nothing either, and stopping there would lose the 3.
    EXPECT_EQ(badge(), "3 critical issues");
    // Stopped after the start page, which has its title now.
    save(ScanStatus::cancelled, "cancelled", {pages.front()}, {});
    // The stopped scan has no finding, but /a and /b were not read again. The count stays at 3,
    // although the start page's title is no longer missing.
    EXPECT_EQ(badge(), "3 critical issues");
    // Then the start page answers 403: nothing of the site was read.
    const std::string refusedPage = site;
    save(ScanStatus::completed, "completed",
         {{.url = refusedPage, .finalURL = refusedPage, .statusCode = 403}},
         {Finding::make(IssueCode::httpForbidden, refusedPage, "", "")});
    // Two scans that read something lie before this one: the stopped one without findings and the
    // whole one with three. The larger count holds.
    EXPECT_EQ(badge(), "3 critical issues");
    // A whole scan that finds the titles fixed lowers it.
    save(ScanStatus::completed, "completed", pages, {});
    // All three pages were read again without a finding, so no earlier count is held against this
    // scan and the badge goes away.
    EXPECT_EQ(badge(), "");
    // A whole scan with a page that answers 500 still read the site whole:
    // a stopped rescan, or one whose start page now leads elsewhere, keeps
    // its count.
    std::vector<PageSnapshot> withError = pages;
    withError.push_back({.url = site + "error", .finalURL = site + "error", .statusCode = 500});
    save(ScanStatus::completed, "completed", withError,
         {Finding::make(IssueCode::titleMissing, site + "a", "", ""),
          Finding::make(IssueCode::httpServerError, site + "error", "", "")});
    // The two are the missing title on /a and the server error on /error.
    EXPECT_EQ(badge(), "2 critical issues");
    save(ScanStatus::cancelled, "cancelled", {pages.front()}, {});
    EXPECT_EQ(badge(), "2 critical issues");
    // The page answers 200, but its final address is on another host, outside CrawlScope::host: a
    // good status alone does not make this a reading of the site.
    save(ScanStatus::completed, "completed",
         {{.url = site, .finalURL = "https://login.example/", .statusCode = 200}}, {});
    EXPECT_EQ(badge(), "2 critical issues");
}

// The history screen's "Show Scan" of an older scan: the row shows that
// scan's date and count, and says that it is an older one.
TEST(ProjectRowState, APinnedOlderScanDrivesTheRowAndSaysSo) {
    testing::ModelFixture fixture;
    const ScanRecord older = fixture.storedScan("https://example.com/");
    fixture.storedScan("https://example.com/");
    AppModel& model = fixture.model();
    fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });
    // The pin lives in the model, not in the project: one project value serves all the rows below,
    // and only the pin changes between them.
    model.pinScan(older.projectID, older.id);
    const Project project = model.projects().front();

    // A minute after the older scan, which the newer one followed a second later.
    const LocaleServices locale("en_US", older.startedAt + 1min, "UTC");
    EXPECT_EQ(Row::make(model, project, locale).subtitle, "Older scan \u00b7 1 minute ago");
    model.unpinScan(older.projectID);
    // With the pin gone the newer scan drives the row: 60 seconds since the older one, less the 1
    // second between them, gives 59.
    EXPECT_EQ(Row::make(model, project, locale).subtitle, "59 seconds ago");
    // Pinned to the newest finished scan, it is no older one.
    model.pinScan(older.projectID, model.scansByProject().at(older.projectID).front().id);
    EXPECT_EQ(Row::make(model, project, locale).subtitle, "59 seconds ago");
}

TEST(ProjectRowState, WebsitesOnOneHostAreToldApartAndShowTheirStartAddress) {
    testing::ModelFixture fixture;
    // Stored in another order than the one expected below, so rows left in the order of storing
    // would fail the comparison.
    for (const char* startURL :
         {"http://127.0.0.1:8000/", "https://example.com/", "http://127.0.0.1:3000/"})
        fixture.store().project(startURL);
    AppModel& model = fixture.model();
    fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });
    const LocaleServices locale("en_US", std::nullopt, "UTC");
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Project& project : model.projects()) {
        const Row row = Row::make(model, project, locale);
        rows.emplace_back(row.name, row.toolTip);
    }
    // In the store's order: by stored name, then start address.
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{
                        {"127.0.0.1:3000", "http://127.0.0.1:3000/"},
                        {"127.0.0.1:8000", "http://127.0.0.1:8000/"},
                        {"example.com", "https://example.com/"},
                    }));
}

TEST(SidebarState, TheDeletionDialogNamesThePendingWebsiteAndItsStartAddress) {
    // Two of the three share the stored name 127.0.0.1. The title needs the whole list to see that
    // and add the port; the message gives the full start address and so takes the pending project
    // alone.
    const std::vector<Project> projects{
        {"p", "127.0.0.1", "http://127.0.0.1:3000/", {}},
        {"q", "127.0.0.1", "http://127.0.0.1:8000/", {}},
        {"r", "example.com", "https://example.com/", {}},
    };
    struct Case {
        std::optional<Project> pending;
        std::string title;
        std::string message;
    };
    const Case cases[] = {
        {projects[1], "Delete 127.0.0.1:8000?",
         "All scans of http://127.0.0.1:8000/ are removed from this computer. This can't be "
         "undone."},
        {projects[2], "Delete example.com?",
         "All scans of https://example.com/ are removed from this computer. This can't be "
         "undone."},
        {std::nullopt, "Delete website?",
         "All scans of this website are removed from this computer. This can't be undone."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(SidebarState::deleteConfirmationTitle(row.pending, projects), row.title);
        EXPECT_EQ(SidebarState::deleteConfirmationMessage(row.pending), row.message);
    }
}

// PortInUse carries a port number just as Listening does, yet is off: the phase decides, not the
// port.
TEST(MCPIndicatorState, OnOnlyWhileListening) {
    struct Case {
        MCPServerPhase phase;
        bool on;
    };
    const std::vector<Case> cases{
        {{MCPServerPhase::Listening{7777}}, true}, {{MCPServerPhase::PortInUse{7777}}, false},
        {{MCPServerPhase::Failed{"boom"}}, false}, {{MCPServerPhase::Stopped{}}, false},
        {{MCPServerPhase::Starting{}}, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.phase.value.index());
        EXPECT_EQ(MCPIndicatorState::make(row.phase, "status"),
                  (MCPIndicatorState{row.on, row.on ? "MCP on" : "MCP off", "status"}));
    }
}

TEST(MCPIndicatorState, TheToolTipIsTheControllersStatusWhileStarting) {
    testing::ModelFixture fixture;
    MCPController& mcp = *fixture.model().mcp();
    mcp.setEnabled(true);
    // The phase comes in through the listener, and fixture.run() lets it reach the controller
    // before the state is read.
    fixture.controller.listeners.last()->report({MCPServerPhase::Starting{}});
    fixture.run();
    // Stops in any other phase, where the tooltip below would be compared with the wrong status.
    ASSERT_EQ(mcp.state(), MCPServerPhase{MCPServerPhase::Starting{}});
    EXPECT_EQ(MCPIndicatorState::make(mcp.state(), mcp.statusText()),
              (MCPIndicatorState{false, "MCP off", "Starting\u2026"}));
}

} // namespace
} // namespace vantorel
