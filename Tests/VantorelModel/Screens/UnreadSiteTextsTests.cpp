// Scans of a local site that read nothing of it, or only a start page that
// led nowhere, made by the real engine and store: every text the screens
// show of such a scan agrees with the lead the overview puts first, from the
// header and the tiles to the crawl rows, the agent readiness section, the
// Issues screen's empty state, the history's row and the first audit's end.

#include <Tests/Support/ScriptedRenderer.h>
#include <Tests/VantorelMCP/Support/ListenerFixture.h>
#include <Tests/VantorelModel/Support/ModelFixture.h>
#include <VantorelModel/Screens/AgentReadinessSectionViewModel.h>
#include <VantorelModel/Screens/HistoryView.h>
#include <VantorelModel/Screens/IssuesViewState.h>
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Screens/OnboardingModel.h>
#include <VantorelModel/Screens/OverviewViewModel.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::Reply;

// How the scan ends.
enum class Run {
    toItsEnd,
    // Here and in the next case robots.txt gets no answer, so the scan is held before its first
    // page and can be ended there at a known point.
    stoppedWhileRobotsTxtLoads,
    quitWhileRobotsTxtLoads,
    // Of a port nothing listens on.
    refused,
};

struct Site {
    std::string address; // the scan's start address
    // The port is known only when a row runs, so the expected messages are functions of the site
    // instead of fixed strings.
    std::string port;
};

struct Case {
    const char* name;
    // Empty for the rows that serve no pages: nothing listens, or the scan ends while robots.txt
    // loads. An empty std::function throws when called, so the loop tests it first.
    std::function<void(testing::LocalHTTPServer&)> serve;
    Run run;
    std::string leadTitle;
    std::function<std::string(const Site&)> leadMessage;
    std::string_view pagesTile;
    std::int64_t pagesTileValue;
    // The header's note, made from the record and its pages; empty where none is expected.
    // historyLine below comes from the record alone, so the two may differ: after a redirect loop
    // the history still says "JavaScript rendered".
    std::optional<std::string_view> renderingNote;
    std::string historyLine;
    std::string renderingRow;
    std::string_view discoveryNote;
    std::string agentFindings;
    // The Issues screen under the agent readiness scope.
    IssuesEmptyState agentIssues;
};

// Finds the row by its label. A missing row gives a text that matches no expected value, so the
// comparison fails with a readable message.
std::string renderingRow(const ScanRecord& scan, const ScanContent& content,
                         const LocaleServices& locale) {
    for (const auto& row : OverviewViewModel::crawlRows(scan, content.facts, content.pages, locale))
        if (row.label == "Rendering")
            return row.value;
    return "no Rendering row";
}

// Starts a rendered scan of the address and gives its id.
std::string startScan(testing::ModelFixture& fixture, const std::string& address) {
    // Filled in by the callback, which holds a reference to this local. It must have run before
    // the function returns, and fixture.run() gives it the chance.
    std::optional<std::string> started;
    fixture.model().startScan(
        address,
        AppModel::ScanOptions{.maxPages = 500, .renderJavaScript = true, .scope = CrawlScope::host},
        [&](std::optional<std::string> id) { started = id; });
    fixture.run();
    EXPECT_TRUE(started) << fixture.model().lastError().value_or("");
    // EXPECT_TRUE does not end the function, so a scan that did not start comes back as an empty
    // id, on which the test stops with ASSERT_FALSE.
    return started.value_or("");
}

// The scan, run as the case says, and its results loaded.
std::string scanOf(testing::ModelFixture& fixture, const Site& site, Run run) {
    if (run == Run::toItsEnd || run == Run::refused) {
        const std::string scanID = startScan(fixture, site.address);
        fixture.finishScans();
        return scanID;
    }
    Reply hanging;
    hanging.neverAnswer = true;
    // Set before the scan starts, as the hanging answer must be in place when the engine asks for
    // robots.txt.
    fixture.server().route("/robots.txt", hanging);
    const std::string scanID = startScan(fixture, site.address);
    // Cancelling or quitting any earlier could end the scan before it asked for anything. Once a
    // request has come in, the scan is waiting on robots.txt; 30 seconds is the most this waits
    // for it.
    EXPECT_TRUE(fixture.server().waitForRequests(1, std::chrono::seconds(30)));
    if (run == Run::stoppedWhileRobotsTxtLoads) {
        fixture.engine().cancel(scanID);
        fixture.finishScans();
        return scanID;
    }
    // Quitting with the scan still open is what leaves it interrupted. The relaunch and a finished
    // launch() have to follow before the results are loaded; the scan is found again under the
    // same id.
    EXPECT_TRUE(fixture.quit()) << "something kept the engine and its scan running";
    fixture.relaunch();
    fixture.complete([&](AppModel::Done done) { fixture.model().launch(std::move(done)); });
    return scanID;
}

// Each row sets up a site, scans it and compares the texts of the overview, the agent readiness
// section, the Issues screen, the history and the first audit with one expected set. Separate
// functions make them from the same scan, so a change to the wording or the rules of one shows up
// here as a disagreement with the others.
TEST(UnreadSiteTexts, EveryTextAgreesWithTheLead) {
    const LocaleServices locale("en_US", std::nullopt, "UTC");
    // The endings shared by several rows begin with a space or a comma, because they are joined
    // straight onto the words before them.
    const std::string withheld =
        " Nothing of the site was read, so this scan says nothing about its pages. A CDN, "
        "firewall or bot protection may be turning crawlers away: allow Vantorel's user agent, "
        "or scan again later.";
    const std::string onlyStart =
        " Only the start page was read, so this scan says nothing about the rest of the site.";
    const std::string noPageAfter =
        ", so it says nothing about the site's issues. Scan again to audit the site.";
    // Goes with the rows in which a page was crawled, even one answered with 403, 429 or 503; the
    // rows without a page use noPageCrawled.
    const std::string predates =
        "Not checked: this scan predates these checks or they were turned off.";
    const std::string noAgentFindings =
        "No agent readiness findings. These are counted separately from the SEO issue totals.";
    const std::string noPageCrawled = "Not checked: no page was crawled.";
    const std::string agentsNotCrawled =
        "Agent readiness findings: not checked, as no page was crawled.";
    // Gives a function that serves the reply at the start address. The reply is captured by value,
    // since the row calls that function long after this call's argument is gone.
    const auto answering = [](Reply reply) {
        return [reply](testing::LocalHTTPServer& server) { server.route("/", reply); };
    };
    using enum IssuesEmptyState;
    // The pages tile follows the lead. A site that withheld its pages shows 0 under "Pages read",
    // a start page that led nowhere shows 1 under "Pages analyzed", and a scan without a page
    // shows 0 under that same title.
    const Case cases[] = {
        {"503", answering(Reply::html("<title>Later</title>", 503)), Run::toItsEnd,
         "The site withheld its pages",
         [&](const Site& site) {
             return "Vantorel asked for " + site.address +
                    " and got HTTP 503 Service Unavailable." + withheld;
         },
         "Pages read", 0, std::nullopt, "Completed", "Not checked (no page was read)", predates,
         noAgentFindings, noAgentReadinessFindings},
        {"429",
         answering(Reply::html("<title>Slow down</title>", 429).header("Retry-After", "120")),
         Run::toItsEnd, "The site withheld its pages",
         [&](const Site& site) {
             // The wait is given as the header has it and in words: 120 seconds are 2 minutes.
             return "Vantorel asked for " + site.address +
                    " and got HTTP 429 Too Many Requests. Retry-After: 120 (about 2 minutes)." +
                    withheld;
         },
         "Pages read", 0, std::nullopt, "Completed", "Not checked (no page was read)", predates,
         noAgentFindings, noAgentReadinessFindings},
        {"403", answering(Reply::html("<title>Denied</title>", 403)), Run::toItsEnd,
         "The site withheld its pages",
         [&](const Site& site) {
             return "Vantorel asked for " + site.address + " and got HTTP 403 Forbidden." +
                    withheld;
         },
         "Pages read", 0, std::nullopt, "Completed", "Not checked (no page was read)", predates,
         noAgentFindings, noAgentReadinessFindings},
        {"sent to a sign-in page on another host",
         [](testing::LocalHTTPServer& server) {
             server.route("/", Reply::redirect(302, "http://localhost:" +
                                                        std::to_string(server.port()) + "/login"));
             server.route("/login",
                          Reply::html("<!DOCTYPE html><html lang=en><head><title>Sign in</title>"
                                      "</head><body><a href=\"/\">Home</a></body></html>"));
         },
         Run::toItsEnd, "The start page led nowhere",
         [&](const Site& site) {
             return "Vantorel asked for " + site.address +
                    " and was sent on to http://localhost:" + site.port +
                    "/login, outside the scan's scope." + onlyStart +
                    " If the site has moved there, scan its new address. If it is a sign-in page, "
                    "Vantorel can't read what lies behind it: it doesn't sign in.";
         },
         // The sign-in page was read and rendered.
         "Pages analyzed", 1, "\u00b7 JavaScript rendered", "Completed \u00b7 JavaScript rendered",
         "JavaScript rendered with Chromium and compared with the served HTML on 1 page", predates,
         noAgentFindings, noAgentReadinessFindings},
        {"a redirect loop",
         [](testing::LocalHTTPServer& server) {
             // The start page leads to /a and /a back to it, so the message names the start
             // address twice: as what was asked for and as where the loop closed.
             server.route("/", Reply::redirect(301, "/a"));
             server.route("/a", Reply::redirect(301, "/"));
         },
         Run::toItsEnd, "The start page led nowhere",
         [&](const Site& site) {
             return "Vantorel asked for " + site.address +
                    " and was sent into a redirect loop, back to " + site.address + "." +
                    onlyStart +
                    " Check the redirects the server gives for the start address, then scan "
                    "again.";
         },
         // The record alone, as the history reads it, cannot tell.
         "Pages analyzed", 1, std::nullopt, "Completed \u00b7 JavaScript rendered",
         "Not checked (the start page led nowhere)", predates, noAgentFindings,
         noAgentReadinessFindings},
        {"404", answering(Reply::html("<title>Not here</title>", 404)), Run::toItsEnd,
         "The start page led nowhere",
         [&](const Site& site) {
             return "Vantorel asked for " + site.address + " and got HTTP 404 Not Found." +
                    onlyStart +
                    " Check the start address for a typo, or scan the site from a page it serves.";
         },
         "Pages analyzed", 1, std::nullopt, "Completed \u00b7 JavaScript rendered",
         "Not checked (the start page led nowhere)", predates, noAgentFindings,
         noAgentReadinessFindings},
        {"refused",
         {},
         Run::refused,
         "The site didn't answer",
         [](const Site& site) {
             return "Vantorel got no HTTP response from " + site.address +
                    ". Connection refused. Check that the server is running and that this "
                    "computer can reach it: the address and port, DNS, firewall rules and the "
                    "TLS certificate. Then scan again.";
         },
         "Pages analyzed",
         0,
         std::nullopt,
         "Completed",
         "Not checked (no page was crawled)",
         noPageCrawled,
         agentsNotCrawled,
         agentReadinessNotChecked},
        {"stopped while robots.txt loaded",
         {},
         Run::stoppedWhileRobotsTxtLoads,
         "No page was read",
         [&](const Site&) {
             return "The scan was stopped before any page was analyzed" + noPageAfter;
         },
         "Pages analyzed",
         0,
         std::nullopt,
         "Stopped (partial results)",
         "Not checked (no page was crawled)",
         noPageCrawled,
         agentsNotCrawled,
         noPageRead},
        {"interrupted while robots.txt loaded",
         {},
         Run::quitWhileRobotsTxtLoads,
         "No page was read",
         [&](const Site&) {
             return "The scan was interrupted before any page was analyzed: Vantorel quit while "
                    "it ran" +
                    noPageAfter;
         },
         "Pages analyzed",
         0,
         std::nullopt,
         "Interrupted",
         "Not checked (no page was crawled)",
         noPageCrawled,
         agentsNotCrawled,
         noPageRead},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh fixture for each row: routes, stored scans and the requests that scanOf() waits
        // for must not carry over. The scripted renderer does the rendering that startScan() asks
        // for in each scan.
        testing::ModelFixture fixture(std::make_shared<testing::ScriptedRenderer>());
        if (row.serve)
            row.serve(fixture.server());
        const std::string port = row.run == Run::refused ? std::to_string(testing::unusedPort())
                                                         : std::to_string(fixture.server().port());
        const Site site{"http://127.0.0.1:" + port + "/", port};
        const std::string scanID = scanOf(fixture, site, row.run);
        ASSERT_FALSE(scanID.empty());
        fixture.complete([&](AppModel::Done done) { fixture.model().loadContent(scanID, done); });
        const auto content = fixture.model().content(scanID);
        ASSERT_TRUE(content);
        const ScanRecord scan = fixture.store().scan(scanID);
        // The summary is dereferenced below for the tiles and the agent readiness counts. A failed
        // ASSERT leaves the whole test, so the later rows do not run either.
        ASSERT_TRUE(scan.summary);

        // The lead, in place of the start-here card.
        auto lead = OverviewViewModel::unreadSite(scan, content->facts, content->pages);
        // Noted before the fallback fills lead: after that both kinds of scan have one, and the
        // check of the first audit needs to know which kind this was.
        const bool unread = lead.has_value();
        if (!lead)
            lead = OverviewViewModel::noPageAnalyzed(scan);
        ASSERT_TRUE(lead);
        EXPECT_EQ(lead->title, row.leadTitle);
        EXPECT_EQ(lead->message, row.leadMessage(site));

        // The header and the tiles.
        const auto tiles = OverviewViewModel::statTiles(*scan.summary);
        EXPECT_EQ(tiles[0].title, row.pagesTile);
        EXPECT_EQ(tiles[0].value, row.pagesTileValue);
        EXPECT_EQ(OverviewViewModel::renderingNote(scan, content->pages), row.renderingNote);
        EXPECT_EQ(renderingRow(scan, *content, locale), row.renderingRow);

        // The agent readiness section, and the Issues screen scoped to it.
        const auto section = AgentReadinessSectionViewModel::make(
            OverviewViewModel::agentReadinessReport(scan, content->facts),
            content->facts.agentDiscovery, scan.summary->agentReadinessCounts(), locale,
            OverviewViewModel::agentReadinessReach(scan, content->facts));
        EXPECT_EQ(section.discoveryNote, row.discoveryNote);
        EXPECT_EQ(section.findingsSummary, row.agentFindings);
        // The empty list has to give the right reason: the checks were not made for a refused
        // scan, no page was read for a stopped or interrupted one, and there are no findings for
        // the others.
        EXPECT_EQ(
            emptyState(*content, IssueScope::category(IssueCategory::agentReadiness), 0, scan),
            row.agentIssues);

        // The history's row.
        EXPECT_EQ(HistoryView::texts({scan, false}, locale).statusLine, row.historyLine);

        // A first audit of the site ends on the lead's words: with Try Again
        // where the site was not read, else with the result.
        const auto completion = OnboardingModel(fixture.sharedModel()).completion(scanID, locale);
        if (unread) {
            const auto* failure = std::get_if<OnboardingModel::Failure>(&completion);
            // get_if gives null when the completion is of another kind, and the ASSERT stops
            // before that null is read.
            ASSERT_NE(failure, nullptr);
            EXPECT_EQ(failure->message, lead->message);
        } else {
            const auto* result = std::get_if<OnboardingModel::Result>(&completion);
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->nothingRead, lead->message);
            // With nothing learned about the site, the result may not offer a finding to start
            // with beside the lead.
            EXPECT_EQ(result->startHere, std::nullopt);
        }
    }
}

} // namespace
} // namespace vantorel
