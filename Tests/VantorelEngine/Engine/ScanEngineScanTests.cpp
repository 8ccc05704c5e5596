// Whole scans of a site on the local server, through libcurl into a SQLite
// file: progress, the stop reasons, cancelling, saving and its failures.

#include <Tests/Support/ChromiumTesting.h>
#include <Tests/VantorelEngine/Engine/EngineTesting.h>
#include <VantorelStore/SQLite/SQLiteError.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace vantorel {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using testing::EngineFixture;
using testing::keysOf;
using testing::page;
using testing::Reply;

// Keeps the order in which the store returns the pages, so comparisons with a list also check that
// order.
std::vector<std::string> pageURLs(const std::vector<PageSnapshot>& pages) {
    std::vector<std::string> urls;
    for (const auto& stored : pages)
        urls.push_back(stored.url);
    return urls;
}

// Two gates freeze one scan at two moments: first while robots.txt loads, before any page is
// fetched, then at the save, when the crawl is over but the scan still counts as running.
TEST(ScanEngineScan, CrawlsAnalysesAndSavesWhileProgressCanBePolled) {
    EngineFixture fixture;
    auto& server = fixture.server();
    server.route("/", page("Home", {"/a", "/missing"}));
    server.route("/a", page("A", {"/"}));
    fixture.holdRoute("/robots.txt", Reply::text("User-agent: *\nAllow: /\n", "text/plain"));
    fixture.routeGate().close();
    ScanEngine& engine = fixture.engine();

    const StartedScan started = fixture.start("/");
    const std::string id = started.record.id;
    EXPECT_EQ(started.record.status, ScanStatus::running);
    EXPECT_EQ(started.record.startURL, server.url("/"));
    EXPECT_EQ(fixture.store().scan(id), started.record);
    // The crawl is held at robots.txt, so the progress still has its initial values.
    EXPECT_EQ(engine.progress(id), ScanProgress{});
    EXPECT_EQ(engine.runningScanIDs(), std::vector<std::string>{id});

    // The save asks the store's clock for the finish time: hold it there.
    fixture.clock().gate.close();
    // The clock's gate had to close first: with the route released earlier, the scan could pass
    // the save's clock call before the test held it.
    fixture.routeGate().open();
    ASSERT_TRUE(fixture.clock().gate.waitForArrivals(3)); // project, scan, save
    // Both counts are 3 because the crawl covers /, /a and /missing. The last has no route, yet
    // its error answer counts as a page.
    EXPECT_EQ(engine.progress(id), (ScanProgress{ScanProgress::Phase::saving, 3, 3, std::nullopt}));
    fixture.clock().gate.open();

    engine.waitForScan(id);
    // A finished scan has no progress, which differs from the default progress of one that has
    // just begun, and there is nothing left to cancel.
    EXPECT_EQ(engine.progress(id), std::nullopt);
    EXPECT_TRUE(engine.runningScanIDs().empty());
    EXPECT_FALSE(engine.cancel(id));

    const ScanRecord record = fixture.store().scan(id);
    EXPECT_EQ(record.status, ScanStatus::completed);
    EXPECT_EQ(record.stopReason, "completed");
    EXPECT_EQ(record.error, std::nullopt);
    EXPECT_TRUE(record.finishedAt);
    ASSERT_TRUE(record.summary);
    EXPECT_EQ(record.summary->pagesAnalyzed, 3);
    EXPECT_EQ(
        pageURLs(fixture.store().pages(id)),
        (std::vector<std::string>{server.url("/"), server.url("/a"), server.url("/missing")}));
    EXPECT_THAT(keysOf(fixture.store().allFindings(id)),
                Contains("http_client_error|" + server.url("/missing") + "|"));

    // The facts say which analysis settings the scan used.
    const CrawlFacts facts = fixture.store().facts(id);
    ASSERT_TRUE(facts.robotsTxt);
    EXPECT_EQ(facts.contentLength, ContentLengthHeuristics{});
    EXPECT_EQ(facts.linkGraph, LinkGraphHeuristics{});
    EXPECT_EQ(facts.crawlStoppedEarly, false);
    EXPECT_EQ(facts.directiveVariants, true);
    EXPECT_EQ(facts.mixedContentSubresources, true);
    // The crawl queued hreflang targets, so the cluster checks ran.
    EXPECT_EQ(facts.hreflangCluster, true);
}

// An early stop still ends as a completed scan; the stop reason and the crawlStoppedEarly fact
// carry the difference.
TEST(ScanEngineScan, StoresWhyTheCrawlStopped) {
    const struct {
        const char* name;
        Reply robotsTxt;
        std::int64_t maxPages;
        std::vector<std::string> pages;
    } cases[] = {
        {"page limit", Reply::text("User-agent: *\nAllow: /\n", "text/plain"), 2, {"/", "/a"}},
        // A server error for robots.txt stops the crawl before any page.
        {"robots.txt unreachable", Reply::text("Down", "text/plain", 500), 10, {}},
    };
    // Matched to the cases by index, so a new case needs its reason at the same position here.
    const std::vector<std::string> expectedReasons{"page_limit_reached", "blocked_by_robots_txt"};
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const auto& row = cases[index];
        SCOPED_TRACE(row.name);
        EngineFixture fixture;
        auto& server = fixture.server();
        server.route("/robots.txt", row.robotsTxt);
        server.route("/", page("Home", {"/a", "/b", "/c"}));
        // These pages have no links of their own. With a limit of 2, the crawl takes / and then
        // /a, the first link on it, and leaves /b and /c.
        for (const char* path : {"/a", "/b", "/c"})
            server.route(path, page(path));

        const ScanRecord record =
            fixture.scanToEnd(ScanRequest{fixture.url("/"), std::nullopt, row.maxPages, false});
        EXPECT_EQ(record.status, ScanStatus::completed);
        EXPECT_EQ(record.stopReason, expectedReasons[index]);
        std::vector<std::string> expectedPages;
        for (const auto& path : row.pages)
            expectedPages.push_back(server.url(path));
        EXPECT_EQ(pageURLs(fixture.store().pages(record.id)), expectedPages);
        EXPECT_EQ(fixture.store().facts(record.id).crawlStoppedEarly, true);
        // Checks the server's side as well: pages past the limit were not even requested, rather
        // than fetched and then dropped.
        EXPECT_EQ(server.requestCount("/b") + server.requestCount("/c"), 0u);
    }
}

TEST(ScanEngineScan, AStoppedScanIsAnalysedAndSavedWithThePagesSoFar) {
    // Only the user's Stop makes a scan cancelled; quitting the application
    // leaves it interrupted, as the next launch marks one it found running.
    struct Case {
        const char* name;
        bool stops;
        bool quits;
        ScanStatus status;
    };
    // The third case shows that the order counts: a quit that follows the user's Stop does not
    // turn cancelled into interrupted.
    const Case cases[] = {
        {"stopped", true, false, ScanStatus::cancelled},
        {"quit", false, true, ScanStatus::interrupted},
        {"stopped, then quit before the save", true, true, ScanStatus::cancelled},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EngineFixture fixture;
        fixture.server().route("/", page("Home", {"/slow"}));
        fixture.holdRoute("/slow", page("Slow"));
        fixture.routeGate().close();
        ScanEngine& engine = fixture.engine();
        const std::string id = fixture.start("/").record.id;
        // Only /slow uses this gate, so one arrival proves that the home page was fetched and its
        // link followed. That makes the count of 1 below certain rather than a matter of timing.
        ASSERT_TRUE(fixture.routeGate().waitForArrivals(1));
        const ScanProgress crawling = *engine.progress(id);
        EXPECT_EQ(crawling.phase, ScanProgress::Phase::crawling);
        EXPECT_EQ(crawling.fetched, 1);

        if (row.stops) {
            EXPECT_TRUE(engine.cancel(id));
        }
        if (row.quits) {
            // The route is still held here, so the engine has to end without the reply for /slow.
            // Quitting destroys the engine and leaves the reference above dangling; from here on
            // only the store and the server may be used.
            fixture.quit();
        } else {
            engine.waitForScan(id);
            EXPECT_FALSE(engine.cancel(id));
        }
        const ScanRecord record = fixture.store().scan(id);
        EXPECT_EQ(record.status, row.status);
        // The stop reason describes the crawl and is the same in all three cases; only the status
        // tells the user's Stop from the application's end.
        EXPECT_EQ(record.stopReason, "cancelled");
        ASSERT_TRUE(record.summary);
        // The page still held at the gate is not counted, since no answer for it ever reached the
        // crawl.
        EXPECT_EQ(record.summary->pagesAnalyzed, 1);
        EXPECT_EQ(pageURLs(fixture.store().pages(id)),
                  std::vector<std::string>{fixture.server().url("/")});
        EXPECT_EQ(fixture.store().facts(id).crawlStoppedEarly, true);
    }
}

// The user's Stop, or the application's end, while robots.txt loads is no
// fault of the site: the file was not checked, and nothing calls it
// unreachable.
TEST(ScanEngineScan, AStopWhileRobotsTxtLoadsLeavesItNotChecked) {
    const struct {
        const char* name;
        bool quits;
        ScanStatus status;
    } cases[] = {
        {"stopped", false, ScanStatus::cancelled},
        {"quit", true, ScanStatus::interrupted},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EngineFixture fixture;
        fixture.server().route("/", page("Home"));
        fixture.holdRoute("/robots.txt", Reply::text("User-agent: *\nAllow: /\n", "text/plain"));
        fixture.routeGate().close();
        ScanEngine& engine = fixture.engine();
        const std::string id = fixture.start("/").record.id;
        // The request for robots.txt has reached the server but has no answer yet, so the stop
        // falls in the middle of that load.
        ASSERT_TRUE(fixture.routeGate().waitForArrivals(1));
        if (row.quits) {
            fixture.quit();
        } else {
            EXPECT_TRUE(engine.cancel(id));
            engine.waitForScan(id);
        }
        const ScanRecord record = fixture.store().scan(id);
        EXPECT_EQ(record.status, row.status);
        EXPECT_EQ(record.stopReason, "cancelled");
        ASSERT_TRUE(record.summary);
        EXPECT_EQ(record.summary->pagesAnalyzed, 0);
        // No value means not checked. A robots.txt answered with a server error is another matter:
        // that crawl stops as blocked_by_robots_txt and counts as completed.
        EXPECT_EQ(fixture.store().facts(id).robotsTxt, std::nullopt);
        EXPECT_EQ(keysOf(fixture.store().allFindings(id)), std::vector<std::string>{});
        // No page may be requested before robots.txt is settled, and the stop came before that.
        EXPECT_EQ(fixture.server().requestCount("/"), 0u);
    }
}

// The pages are analysed on several threads; a cancel that stopped the
// crawl must not stop their analysis too.
TEST(ScanEngineScan, EveryPageOfACancelledScanHasItsFindings) {
    EngineFixture fixture;
    auto& server = fixture.server();
    server.route("/", page("Home", {"/a", "/b", "/slow"}));
    server.route("/a", page("A"));
    server.route("/b", page("B"));
    fixture.holdRoute("/slow", page("Slow"));
    fixture.routeGate().close();
    ScanEngine& engine = fixture.engine();
    const std::string id = fixture.start("/").record.id;
    // The arrival of /slow says nothing about /a and /b, which may still be loading. The loop
    // below therefore polls until the home page and both of these are counted.
    ASSERT_TRUE(fixture.routeGate().waitForArrivals(1));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The deadline keeps a stalled crawl from hanging the test; the assertion after the loop then
    // reports the count it reached.
    while (engine.progress(id)->fetched < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(engine.progress(id)->fetched, 3);

    EXPECT_TRUE(engine.cancel(id));
    engine.waitForScan(id);
    EXPECT_EQ(fixture.store().scan(id).status, ScanStatus::cancelled);
    const std::vector<std::string> keys = keysOf(fixture.store().allFindings(id));
    // The page helper writes no meta description, so each analysed page must yield this finding. A
    // page whose analysis was skipped by the cancel would be missing from the keys.
    for (const char* path : {"/", "/a", "/b"}) {
        SCOPED_TRACE(path);
        EXPECT_THAT(keys, Contains("meta_description_missing|" + server.url(path) + "|"));
    }
}

TEST(ScanEngineScan, AFailedSaveEndsTheScanFailedWithNothingOfItsResults) {
    EngineFixture fixture;
    fixture.server().route("/", page("Home"));
    {
        SQLiteConnection side(fixture.databasePath());
        // A trigger is part of the database's schema, so it outlasts this connection and acts on
        // the store's own inserts. It touches only the pages table, so the scan row can still be
        // created and later updated.
        side.execute("CREATE TRIGGER refuse_pages BEFORE INSERT ON pages "
                     "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    }
    const ScanRecord record =
        fixture.scanToEnd(ScanRequest{fixture.url("/"), std::nullopt, std::nullopt, false});
    EXPECT_EQ(record.status, ScanStatus::failed);
    // SQLite reports RAISE(ABORT) as a constraint failure, which is code 19, with the trigger's
    // text as the message.
    EXPECT_EQ(record.error, "Saving the scan failed: SQLite error 19: the disk is full");
    EXPECT_EQ(record.stopReason, std::nullopt);
    // No summary, pages or findings remain: the results are stored together or not at all, and the
    // row keeps only the failure and its finish time.
    EXPECT_EQ(record.summary, std::nullopt);
    EXPECT_TRUE(record.finishedAt);
    EXPECT_TRUE(fixture.store().pages(record.id).empty());
    EXPECT_TRUE(fixture.store().allFindings(record.id).empty());
}

TEST(ScanEngineScan, ASaveForARowNoLongerRunningStoresNothing) {
    EngineFixture fixture;
    fixture.server().route("/", page("Home"));
    fixture.holdRoute("/robots.txt", Reply::text("", "text/plain"));
    fixture.routeGate().close();
    ScanEngine& engine = fixture.engine();
    const std::string id = fixture.start("/").record.id;
    // What a second launch of the application would do to a live scan.
    engine.markInterruptedScans();
    // The row is already marked interrupted when the crawl goes on, so by the time of the save the
    // scan no longer owns a running row.
    fixture.routeGate().open();
    engine.waitForScan(id);

    const ScanRecord record = fixture.store().scan(id);
    EXPECT_EQ(record.status, ScanStatus::interrupted);
    // Losing the row is not treated as a failed save: the status set from outside stands, without
    // an error text.
    EXPECT_EQ(record.error, std::nullopt);
    EXPECT_EQ(record.summary, std::nullopt);
    EXPECT_TRUE(fixture.store().pages(id).empty());
}

// Another program holds the database's write lock while the application
// ends: the end's save waits for it well past the usual five seconds, and
// the scan keeps the page it fetched.
TEST(ScanEngineScan, TheEndsSaveWaitsForAWriteLockPastTheBusyTimeoutAndKeepsThePages) {
    EngineFixture fixture;
    fixture.server().route("/", page("Home", {"/slow"}));
    fixture.holdRoute("/slow", page("Slow"));
    fixture.routeGate().close();
    ScanEngine& engine = fixture.engine();
    const std::string id = fixture.start("/").record.id;
    ASSERT_TRUE(fixture.routeGate().waitForArrivals(1));

    SQLiteConnection holder(fixture.databasePath());
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, so the lock
    // is surely held before the end begins.
    holder.execute("BEGIN IMMEDIATE");
    // The end blocks until its save is through, so it runs on another thread while this one keeps
    // the lock and later releases it.
    auto ending = std::async(std::launch::async, [&] { engine.endScans(); });
    // A timeout is the wanted result: after 6 seconds, one more than the usual wait, the end is
    // still trying. An early return would mean that it had given up on the pages.
    EXPECT_EQ(ending.wait_for(6s), std::future_status::timeout) << "the save gave up";
    holder.execute("ROLLBACK");
    // Waits for the end and rethrows here whatever it threw.
    ending.get();

    const ScanRecord record = fixture.store().scan(id);
    EXPECT_EQ(record.status, ScanStatus::interrupted);
    EXPECT_EQ(record.stopReason, "cancelled");
    ASSERT_TRUE(record.summary);
    EXPECT_EQ(record.summary->pagesAnalyzed, 1);
}

// Neither the save nor the failure can reach a database that another
// program keeps locked: the failure is kept beside it, and the next launch
// marks the scan failed with why, never leaving it running or silent.
TEST(ScanEngineScan, AScanALockKeptFromBeingSavedReadsFailedWithWhyAtTheNextLaunch) {
    EngineFixture fixture;
    fixture.server().route("/", page("Home"));
    fixture.holdRoute("/robots.txt", Reply::text("", "text/plain"));
    fixture.routeGate().close();
    ScanEngine& engine = fixture.engine();
    const std::string id = fixture.start("/").record.id;
    const auto kept = UnrecordedFailures::pathFor(fixture.databasePath());
    ASSERT_TRUE(kept);
    {
        SQLiteConnection holder(fixture.databasePath());
        holder.execute("BEGIN IMMEDIATE");
        fixture.routeGate().open();
        // The wait returns even though nothing could be written, so a locked database does not
        // leave the scan's waiters hanging.
        engine.waitForScan(id);
        // Reading still works beside the write lock. The row reads running because neither the
        // results nor the failure could reach it.
        EXPECT_EQ(fixture.store().scan(id).status, ScanStatus::running);
        EXPECT_TRUE(std::filesystem::exists(*kept));
        holder.execute("ROLLBACK");
    }
    // As the next launch does; another row left running reads interrupted.
    const Project project = fixture.store().project("http://other.example/");
    // Created through the store alone, so no engine runs it and no failure is kept for it. It is
    // the control for the scan whose reason was kept.
    const std::string other =
        fixture.store().createScan(project.id, project.startURL, CrawlScope::host, 10, false).id;
    fixture.quit();
    ScanStore relaunched(fixture.databasePath(), std::make_shared<SystemClock>(),
                         [] { return std::string("unused"); });
    // Both rows are counted, although only one ends up interrupted: the kept failure turns the
    // other into failed.
    EXPECT_EQ(relaunched.markRunningScansInterrupted(), 2);
    const ScanRecord record = relaunched.scan(id);
    EXPECT_EQ(record.status, ScanStatus::failed);
    EXPECT_EQ(record.error, std::string(ScanEngine::lockedSaveText));
    EXPECT_EQ(relaunched.scan(other).status, ScanStatus::interrupted);
    // The kept file is gone once its failure is in the database, so a later launch does not find
    // it again.
    EXPECT_FALSE(std::filesystem::exists(*kept));
}

TEST(ScanEngineScan, AScanRowLeftRunningIsMarkedInterruptedOnlyWhenNothingLiveOwnsIt) {
    EngineFixture fixture;
    fixture.server().route("/", page("Home"));
    fixture.holdRoute("/robots.txt", Reply::text("", "text/plain"));
    ScanEngine& engine = fixture.engine();
    SQLiteConnection side(fixture.databasePath());
    // Saving fails, and so does marking the scan failed.
    side.execute("CREATE TRIGGER refuse_pages BEFORE INSERT ON pages "
                 "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END;"
                 "CREATE TRIGGER refuse_failure BEFORE UPDATE ON scans "
                 "WHEN NEW.status = 'failed' BEGIN SELECT RAISE(ABORT, 'still full'); END");
    const StartedScan stuck = fixture.start("/");
    // The engine lets go of the scan although the row could not be updated. This makes the stuck
    // state: running in the store, unknown to the engine.
    engine.waitForScan(stuck.record.id);
    EXPECT_EQ(fixture.store().scan(stuck.record.id).status, ScanStatus::running);
    EXPECT_TRUE(engine.runningScanIDs().empty());
    side.execute("DROP TRIGGER refuse_pages; DROP TRIGGER refuse_failure");

    // A start of the same site in progress leaves every row of the site alone.
    fixture.routeGate().close();
    fixture.idGate().close();
    // The first start asked for a project id and a scan id. The project now exists, so the second
    // start asks for a scan id only, which is the third arrival.
    const std::size_t idsSoFar = 2;
    auto starting = std::async(std::launch::async, [&] { return fixture.start("/"); });
    ASSERT_TRUE(fixture.idGate().waitForArrivals(idsSoFar + 1)); // the new scan's id
    // The site is enough to refuse: the new scan has no id yet, so the engine cannot tell whether
    // the row belongs to the start in progress.
    EXPECT_FALSE(engine.markInterruptedIfStuck(stuck.record.id, stuck.record.startURL));
    fixture.idGate().open();
    const StartedScan live = starting.get();
    EXPECT_FALSE(live.alreadyRunning);

    // A live scan is never touched; the stuck one is, once.
    EXPECT_FALSE(engine.markInterruptedIfStuck(live.record.id, live.record.startURL));
    // The new scan is live now and has its own id, so the old row is known to be abandoned even
    // while the same site is being scanned. The second call finds it no longer running and returns
    // false.
    EXPECT_TRUE(engine.markInterruptedIfStuck(stuck.record.id, stuck.record.startURL));
    EXPECT_FALSE(engine.markInterruptedIfStuck(stuck.record.id, stuck.record.startURL));
    EXPECT_EQ(fixture.store().scan(stuck.record.id).status, ScanStatus::interrupted);
    EXPECT_EQ(fixture.store().scan(live.record.id).status, ScanStatus::running);
    fixture.routeGate().open();
    engine.waitForScan(live.record.id);
    EXPECT_EQ(fixture.store().scan(live.record.id).status, ScanStatus::completed);
}

TEST(ScanEngineScan, KeepsTheDefaultsItStartedWithAndClampsTheNewOnes) {
    EngineFixture fixture;
    fixture.server().route("/", page("Home"));
    fixture.holdRoute("/robots.txt", Reply::text("", "text/plain"));
    // Holding robots.txt keeps the first scan unfinished while the defaults change, so its facts
    // show whether it took its settings at the start or at the end.
    fixture.routeGate().close();
    ScanDefaults before = EngineFixture::quickDefaults();
    before.contentLength = ContentLengthHeuristics{20, 60, 100};
    before.maxPages = 40;
    fixture.makeEngine(before);
    ScanEngine& engine = fixture.engine();
    const std::string first = fixture.start("/").record.id;

    ScanDefaults after = before;
    after.maxPages = 7;
    // Each value lies outside its range on purpose. The second scan records 70 as 60, -3 as 0 and
    // 20'000 as 10'000; below, 50 becomes 10, -1 becomes 0 and 9'999 becomes 5'000.
    after.contentLength = ContentLengthHeuristics{70, -3, 20'000};
    after.linkGraph = LinkGraphHeuristics{50};
    after.urlHygiene = URLHygieneHeuristics{-1};
    after.responseSize = ResponseSizeHeuristics();
    after.responseSize->largeHTMLKilobytes = 9'999;
    engine.setDefaults(after);
    // The defaults read back exactly as given. The limits show only in the analyzer's
    // configuration and in the facts of scans started afterwards.
    EXPECT_EQ(engine.defaults(), after);
    fixture.routeGate().open();
    engine.waitForScan(first);

    const CrawlFacts firstFacts = fixture.store().facts(first);
    EXPECT_EQ(fixture.store().scan(first).maxPages, 40);
    EXPECT_EQ(firstFacts.contentLength, (ContentLengthHeuristics{20, 60, 100}));
    // The first scan started without link graph, URL or response size settings of its own, so its
    // facts hold the built-in values and not those set while it ran.
    EXPECT_EQ(firstFacts.linkGraph, LinkGraphHeuristics{});
    EXPECT_EQ(firstFacts.urlHygiene, URLHygieneHeuristics{});
    EXPECT_EQ(firstFacts.responseSize, ResponseSizeHeuristics{});

    const ScanRecord second =
        fixture.scanToEnd(ScanRequest{fixture.url("/"), std::nullopt, std::nullopt, false});
    const CrawlFacts secondFacts = fixture.store().facts(second.id);
    EXPECT_EQ(second.maxPages, 7);
    EXPECT_EQ(secondFacts.contentLength, (ContentLengthHeuristics{60, 0, 10'000}));
    EXPECT_EQ(secondFacts.linkGraph, LinkGraphHeuristics{10});
    EXPECT_EQ(secondFacts.urlHygiene, URLHygieneHeuristics{0});
    EXPECT_EQ(secondFacts.responseSize, ResponseSizeHeuristics(5'000));
    EXPECT_EQ(engine.configuredAnalyzer().configuration().contentLength,
              (ContentLengthHeuristics{60, 0, 10'000}));
}

TEST(ScanEngineScan, RunsTwoSitesAtOnceAndListsThemInTextOrder) {
    EngineFixture fixture;
    fixture.server().route("/", page("Home", {"/docs/"}));
    fixture.server().route("/docs/", page("Docs"));
    fixture.holdRoute("/robots.txt", Reply::text("", "text/plain"));
    fixture.routeGate().close();
    ScanEngine& engine = fixture.engine();
    const std::string first = fixture.start("/").record.id;
    // The same host with another start address counts as another site, so this is a second scan
    // and not a join to the first. Together they fill the fixture's limit of 2.
    const std::string second =
        engine.start(ScanRequest{fixture.url("/docs/"), CrawlScope::path, std::nullopt, false})
            .record.id;
    // The store's ids count down: the later scan sorts first.
    ASSERT_LT(second, first);
    EXPECT_EQ(engine.runningScanIDs(), (std::vector<std::string>{second, first}));

    fixture.routeGate().open();
    engine.waitForScan(first);
    engine.waitForScan(second);
    // The two scans share a server but not their results: the first follows the link to /docs/,
    // while the second, kept to its path, stores that page alone.
    EXPECT_EQ(
        pageURLs(fixture.store().pages(first)),
        (std::vector<std::string>{fixture.server().url("/"), fixture.server().url("/docs/")}));
    EXPECT_EQ(pageURLs(fixture.store().pages(second)),
              std::vector<std::string>{fixture.server().url("/docs/")});
    for (const auto& id : {first, second})
        EXPECT_EQ(fixture.store().scan(id).status, ScanStatus::completed);
}

// A page whose script changes its title, and an engine that renders pages.
void serveARenderedTitle(EngineFixture& fixture, std::shared_ptr<HTMLRenderer> renderer) {
    // The served title and the title set by the script differ, so a test can tell from the title
    // alone whether the page was rendered.
    fixture.server().route(
        "/", Reply::html("<!DOCTYPE html><html><head><title>Served</title></head><body>"
                         "<script>document.title = 'Rendered';</script></body></html>"));
    ScanDefaults defaults = EngineFixture::quickDefaults();
    defaults.renderJavaScript = true;
    fixture.makeEngine(defaults, std::move(renderer));
}

TEST(ScanEngineScan, RendersPagesInChromiumWhenTheDefaultsSaySo) {
    EngineFixture fixture;
    serveARenderedTitle(fixture, testing::offlineRenderer());
    ASSERT_TRUE(fixture.engine().supportsJavaScriptRendering());

    // The request leaves rendering open, so the value true on the record can only come from the
    // engine's defaults.
    const ScanRecord record =
        fixture.scanToEnd(ScanRequest{fixture.url("/"), std::nullopt, 1, std::nullopt});
    EXPECT_TRUE(record.renderJavaScript);
    EXPECT_EQ(record.status, ScanStatus::completed);
    const auto pages = fixture.store().pages(record.id);
    ASSERT_EQ(pages.size(), 1u);
    // Stops here with the render error if the browser failed; the checks after it need a rendered
    // page, with the served version kept in raw.
    ASSERT_TRUE(pages[0].wasRendered()) << pages[0].renderError.value_or("");
    EXPECT_EQ(pages[0].title, "Rendered");
    EXPECT_EQ(pages[0].raw->title, "Served");
}

TEST(ScanEngineScan, TheBrowserEndsAfterARenderedScanAndAnInspectionStartsItAgain) {
    EngineFixture fixture;
    serveARenderedTitle(fixture,
                        testing::offlineRenderer({.idleLimit = std::chrono::milliseconds(200)}));
    // Taken before the scan, so that child processes already there are not mistaken for the scan's
    // browser.
    const auto before = testing::childProcesses();

    const ScanRecord record =
        fixture.scanToEnd(ScanRequest{fixture.url("/"), std::nullopt, 1, std::nullopt});
    const auto pages = fixture.store().pages(record.id);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_TRUE(pages[0].wasRendered()) << pages[0].renderError.value_or("");
    // No browser is left while nothing renders.
    EXPECT_TRUE(testing::eventually([&] { return testing::childProcessesSince(before).empty(); }));

    // The browser has ended by now, so a rendered result proves that the same renderer can start a
    // new one.
    const URLCheck check = fixture.engine().inspect(fixture.url("/"), true);
    const PageSnapshot* inspected = check.outcome.page();
    ASSERT_NE(inspected, nullptr);
    ASSERT_TRUE(inspected->wasRendered()) << inspected->renderError.value_or("");
    EXPECT_EQ(inspected->title, "Rendered");
}

} // namespace
} // namespace vantorel
