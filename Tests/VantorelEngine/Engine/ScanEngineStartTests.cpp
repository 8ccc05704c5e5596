// Starting scans: the request checks in their order, one scan per site, and
// the limit of scans that run or are being started.

#include <Tests/VantorelEngine/Engine/EngineTesting.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelStore/SQLite/SQLiteError.h>

#include <future>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using namespace std::chrono_literals;
using testing::EngineFixture;
using testing::errorOf;
using testing::Reply;

TEST(ScanEngineStart, RefusesRequestsInTheOrderOfItsChecksBeforeStoringAnything) {
    EngineFixture fixture;
    const URL site = fixture.url("/");
    const struct {
        const char* name;
        URL startURL;
        std::optional<std::int64_t> maxPages;
        std::optional<bool> renderJavaScript;
        std::int64_t defaultMaxPages;
        ScanEngineError expected;
    } cases[] = {
        // The address comes first, then the page limit, then the renderer.
        {"ftp address", *URL::parse("ftp://127.0.0.1/files/"), 0, true, 500,
         ScanEngineError::invalidURL("ftp://127.0.0.1/files/")},
        {"address without a host", *URL::parse("mailto:someone@example.com"), 1, false, 500,
         ScanEngineError::invalidURL("mailto:someone@example.com")},
        {"no pages", site, 0, true, 500, ScanEngineError::maxPagesOutOfRange(0)},
        {"too many pages", site, 10'001, false, 500, ScanEngineError::maxPagesOutOfRange(10'001)},
        {"defaults out of range", site, std::nullopt, false, 20'000,
         ScanEngineError::maxPagesOutOfRange(20'000)},
        {"rendering without a renderer", site, 10'000, true, 500,
         ScanEngineError::javaScriptRenderingUnavailable()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ScanDefaults defaults = EngineFixture::quickDefaults();
        defaults.maxPages = row.defaultMaxPages;
        fixture.engine().setDefaults(defaults);
        const ScanRequest request{row.startURL, std::nullopt, row.maxPages, row.renderJavaScript};
        EXPECT_EQ(errorOf<ScanEngineError>([&] { fixture.engine().start(request); }), row.expected);
    }
    EXPECT_TRUE(fixture.store().projects().empty());
    EXPECT_TRUE(fixture.store().scans(std::nullopt, std::nullopt, 10).empty());
    EXPECT_EQ(fixture.server().requests().size(), 0u);
}

TEST(ScanEngineStart, FillsWhatTheRequestLeavesOpenFromTheDefaults) {
    EngineFixture fixture;
    fixture.server().route("/", testing::page("Home"));
    fixture.server().route("/docs/", testing::page("Docs"));
    ScanDefaults defaults = EngineFixture::quickDefaults();
    defaults.renderJavaScript = true; // but there is no renderer
    defaults.scope = CrawlScope::subdomains;
    defaults.maxPages = 10'000;
    fixture.engine().setDefaults(defaults);

    const ScanRecord filled = fixture.scanToEnd(ScanRequest{
        *URL::parse(fixture.server().origin()), std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(filled.startURL, fixture.server().url("/"));
    EXPECT_EQ(filled.scope, CrawlScope::subdomains);
    EXPECT_EQ(filled.maxPages, 10'000);
    EXPECT_FALSE(filled.renderJavaScript);
    EXPECT_EQ(filled.status, ScanStatus::completed);

    const ScanRecord given =
        fixture.scanToEnd(ScanRequest{fixture.url("/docs/"), CrawlScope::path, 1, false});
    EXPECT_EQ(given.scope, CrawlScope::path);
    EXPECT_EQ(given.maxPages, 1);
    EXPECT_EQ(fixture.store().project(given.startURL).id, given.projectID);
}

TEST(ScanEngineStart, ReturnsTheRunningScanOfTheSameSiteEvenAtTheLimit) {
    EngineFixture fixture;
    fixture.holdRoute("/robots.txt", Reply::text("", "text/plain"));
    fixture.routeGate().close();
    // A limit below 2 allows one scan.
    fixture.makeEngine(EngineFixture::quickDefaults(), nullptr, 0);
    ScanEngine& engine = fixture.engine();
    EXPECT_EQ(engine.maxConcurrentScans(), 1);

    const StartedScan first = fixture.start("/");
    EXPECT_FALSE(first.alreadyRunning);
    EXPECT_EQ(first.record.status, ScanStatus::running);
    // Scheme case, a missing path and a fragment make no other site; scope
    // and page limit of the second request do not matter.
    const std::string port = std::to_string(fixture.server().port());
    for (const std::string& address :
         {"HTTP://127.0.0.1:" + port, "http://127.0.0.1:" + port + "/#top"}) {
        SCOPED_TRACE(address);
        const StartedScan again =
            engine.start(ScanRequest{*URL::parse(address), CrawlScope::path, 3, false});
        EXPECT_TRUE(again.alreadyRunning);
        EXPECT_EQ(again.record, first.record);
    }
    const auto refused = errorOf<ScanEngineError>([&] { fixture.start("/other/"); });
    EXPECT_EQ(refused, ScanEngineError::tooManyRunningScans(1));
    EXPECT_EQ(fixture.store().scans(std::nullopt, std::nullopt, 10).size(), 1u);
}

TEST(ScanEngineStart, OverlappingStartsOfOneSiteMakeOneScanAndCountAgainstTheLimit) {
    EngineFixture fixture;
    fixture.holdRoute("/robots.txt", Reply::text("", "text/plain"));
    fixture.routeGate().close();
    ScanEngine& engine = fixture.engine();
    const StartedScan other = fixture.start("/other/");
    ASSERT_TRUE(fixture.idGate().waitForArrivals(2)); // its project and scan

    // The next start stops inside the store, while it asks for a project id.
    fixture.idGate().close();
    auto first = std::async(std::launch::async, [&] { return fixture.start("/"); });
    ASSERT_TRUE(fixture.idGate().waitForArrivals(3));
    auto second = std::async(std::launch::async, [&] {
        return engine.start(ScanRequest{fixture.url("/#again"), CrawlScope::path, 7, false});
    });
    EXPECT_EQ(second.wait_for(100ms), std::future_status::timeout);

    // One running, one being started: the limit of 2 is reached.
    const auto refused = errorOf<ScanEngineError>([&] { fixture.start("/third/"); });
    EXPECT_EQ(refused, ScanEngineError::tooManyRunningScans(2));
    EXPECT_TRUE(refused.description().starts_with("2 scans are already running."));

    fixture.idGate().open();
    const StartedScan started = first.get();
    const StartedScan joined = second.get();
    EXPECT_FALSE(started.alreadyRunning);
    EXPECT_TRUE(joined.alreadyRunning);
    EXPECT_EQ(joined.record, started.record);
    EXPECT_EQ(started.record.maxPages, 500);
    EXPECT_EQ(fixture.store().scans(std::nullopt, std::nullopt, 10).size(), 2u);
    EXPECT_EQ(engine.runningScanIDs().size(), 2u);
    EXPECT_NE(started.record.id, other.record.id);
}

TEST(ScanEngineStart, AFailedStartIsPassedToEveryCallerAndLeavesNoTrace) {
    EngineFixture fixture;
    ScanEngine& engine = fixture.engine();
    // While the start waits for its project id, a trigger makes the insert fail.
    fixture.idGate().close();
    auto first = std::async(std::launch::async, [&] { return fixture.start("/"); });
    ASSERT_TRUE(fixture.idGate().waitForArrivals(1));
    auto second = std::async(std::launch::async, [&] { return fixture.start("/"); });
    EXPECT_EQ(second.wait_for(100ms), std::future_status::timeout);
    {
        SQLiteConnection side(fixture.databasePath());
        side.execute("CREATE TRIGGER refuse_projects BEFORE INSERT ON projects "
                     "BEGIN SELECT RAISE(ABORT, 'no room for projects'); END");
    }
    fixture.idGate().open();
    const SQLiteError expected(19, "no room for projects");
    EXPECT_EQ(errorOf<SQLiteError>([&] { first.get(); }), expected);
    EXPECT_EQ(errorOf<SQLiteError>([&] { second.get(); }), expected);
    EXPECT_TRUE(engine.runningScanIDs().empty());

    // Nothing is left starting: the site can be started again.
    SQLiteConnection(fixture.databasePath()).execute("DROP TRIGGER refuse_projects");
    const StartedScan again = fixture.start("/");
    EXPECT_FALSE(again.alreadyRunning);
}

// Once the application's end has begun nothing new starts, so nobody is
// told of work the end would drop: a start already making its scan row
// takes the row away again, and the end waits for it.
TEST(ScanEngineStart, OnceTheEndBeginsNothingStartsAndNoRowTellsOfAScanThatNeverRan) {
    EngineFixture fixture;
    fixture.server().route("/", testing::page("Home"));
    ScanEngine& engine = fixture.engine();
    const std::string startURL = *SiteURL::normalizedString(fixture.url("/"));
    fixture.store().project(startURL);
    // The scan row's id: the start holds inside the row's creation.
    fixture.idGate().close();
    auto starting = std::async(std::launch::async, [&] { return fixture.start("/"); });
    ASSERT_TRUE(fixture.idGate().waitForArrivals(2));

    engine.beginEnd();
    auto ending = std::async(std::launch::async, [&] { engine.endScans(); });
    EXPECT_EQ(ending.wait_for(200ms), std::future_status::timeout);
    fixture.idGate().open();
    const ScanEngineError quitting = ScanEngineError::applicationQuitting();
    EXPECT_EQ(errorOf<ScanEngineError>([&] { starting.get(); }), quitting);
    ASSERT_EQ(ending.wait_for(30s), std::future_status::ready);
    EXPECT_TRUE(fixture.store().scans(std::nullopt, std::nullopt, 10).empty());

    EXPECT_EQ(errorOf<ScanEngineError>([&] { fixture.start("/"); }), quitting);
    EXPECT_EQ(errorOf<ScanEngineError>([&] { engine.inspect(fixture.url("/"), false); }), quitting);
    EXPECT_EQ(
        errorOf<ScanEngineError>([&] { engine.verify({fixture.url("/")}, std::nullopt, false); }),
        quitting);
    EXPECT_EQ(fixture.server().requests().size(), 0u);
}

} // namespace
} // namespace vantorel
