/*
 * Exercises the scan store against a real SQLite file: projects are found or created, scans go
 * from running to a final status, and pages, findings and facts have to read back equal to what
 * was saved. StoreFixture supplies the file, a clock that the test moves by hand and counted ids,
 * so whole records can be compared, times included. The usual path is runningScan(), then
 * saveResults(), then the readers, sometimes once more after reopen(). Where the readers would
 * hide the stored form, or a row must hold something the store would not write, a side connection
 * runs SQL on the same file.
 */
#include <Tests/Support/ThrownError.h>
#include <Tests/VantorelCore/Page/PageSnapshotFixtures.h>
#include <Tests/VantorelStore/Store/StoreTesting.h>
#include <VantorelStore/SQLite/SQLiteError.h>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vantorel {
namespace {

using testing::errorOf;
using testing::finding;
using testing::htmlPage;
using testing::StoreFixture;

// Reads the first column of the first row. at() throws when the query gives no row, so an empty
// result fails the test instead of reading past the end. The value is returned by copy and
// outlives the temporary result.
SQLiteValue single(SQLiteConnection& db, const std::string& sql) {
    return db.query(sql).at(0).values.at(0);
}

// One number and one address. The slashes in the address matter: they are what tells escaped JSON
// from unescaped JSON when the stored evidence text is compared.
FindingEvidence someEvidence() {
    return {{EvidenceItem::make("length", "Length", EvidenceRole::measured, EvidenceOrigin::rawHTML,
                                EvidenceValue::integer(71), EvidenceUnit::characters),
             EvidenceItem::make("url", "URL", EvidenceRole::observed, EvidenceOrigin::rawHTML,
                                EvidenceValue::url("https://example.com/a/b"))}};
}

TEST(ScanStoreProjects, FindsOrCreatesOneProjectPerExactStartAddress) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const Project first = store.project("https://Example.com/");
    fixture.clock().advance(std::chrono::seconds(5));
    // The clock has moved five seconds, so a project made anew would carry another id and creation
    // time. Equality shows that the stored one came back.
    EXPECT_EQ(store.project("https://Example.com/"), first);

    // No normalisation: each of these is a website of its own.
    store.project("https://Example.com");
    store.project("https://example.com/");
    store.project("example.com");
    store.project("https://[2001:db8::1]:8443/");
    store.project("http://a.example/");

    const auto projects = store.projects();
    std::vector<std::pair<std::string, std::string>> namesAndAddresses;
    for (const auto& project : projects)
        namesAndAddresses.emplace_back(project.name, project.startURL);
    // Byte order: digits, then upper case, then lower case.
    EXPECT_EQ(namesAndAddresses,
              (std::vector<std::pair<std::string, std::string>>{
                  {"2001:db8::1", "https://[2001:db8::1]:8443/"},
                  {"Example.com", "https://Example.com"},
                  {"Example.com", "https://Example.com/"},
                  {"a.example", "http://a.example/"},
                  {"example.com", "example.com"}, // no scheme, so no host: the text itself
                  {"example.com", "https://example.com/"},
              }));
    EXPECT_EQ(projects.at(2), first);
    // The time is the manual clock's starting value, not the value after the advance, and "id-1"
    // is the first id the fixture's counter hands out.
    EXPECT_EQ(first.createdAt, Date{std::chrono::seconds{1'700'000'000}});
    EXPECT_EQ(first.id, "id-1");
}

TEST(ScanStoreScans, CreatesRunningScansOnlyForKnownProjects) {
    StoreFixture fixture;
    auto& store = fixture.store();
    EXPECT_EQ(errorOf<ScanStoreError>([&] {
                  store.createScan("nope", "https://example.com/", CrawlScope::host, 10, false);
              }),
              ScanStoreError::projectNotFound("nope"));
    // The refused call must not leave a scan behind. With neither project nor host given, the list
    // is unfiltered, so a stray row would show up here.
    EXPECT_TRUE(store.scans(std::nullopt, std::nullopt, 10).empty());

    const Project project = store.project("https://example.com/");
    // The scan gets a start address of its own, deeper than its project's, so a store that copied
    // the project's address would fail the comparison below.
    const ScanRecord created =
        store.createScan(project.id, "https://example.com/docs/", CrawlScope::path, 250, true);
    // The id is taken from the result because the test does not fix it here. Fields not named keep
    // their defaults: a running scan has no finish time, stop reason, error or summary.
    EXPECT_EQ(created, (ScanRecord{.id = created.id,
                                   .projectID = project.id,
                                   .startURL = "https://example.com/docs/",
                                   .scope = CrawlScope::path,
                                   .maxPages = 250,
                                   .renderJavaScript = true,
                                   .status = ScanStatus::running,
                                   .startedAt = fixture.clock().now()}));
    EXPECT_EQ(store.scan(created.id), created);
    EXPECT_TRUE(store.isRunning(created.id));
    EXPECT_EQ(errorOf<ScanStoreError>([&] { store.scan("nope"); }),
              ScanStoreError::scanNotFound("nope"));
    // An unknown id is an error here and not simply "not running", unlike markScanInterrupted(),
    // which answers false for one.
    EXPECT_EQ(errorOf<ScanStoreError>([&] { store.isRunning("nope"); }),
              ScanStoreError::scanNotFound("nope"));
}

TEST(ScanStoreScans, SavedResultsReadBackEqual) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const ScanRecord scan = fixture.runningScan();

    // The address is replaced so that this page sorts second among the four: "/", "/b", "/c",
    // "/z".
    PageSnapshot complete = testing_fixtures::completeSnapshot();
    complete.url = "https://example.com/b";
    // Site text that is not UTF-8 is saved repaired.
    PageSnapshot broken = htmlPage("https://example.com/c");
    // The byte E9 opens a three-byte sequence in UTF-8, but a space follows, so the text is
    // malformed at that one byte. It reads back as a single U+FFFD with the rest of the title
    // untouched.
    broken.title = "Caf\xE9 menu";
    // Handed over out of address order, with the start page last and answering 404. The readers
    // have to sort, and the scan record has to find its start page by address and not by position.
    const std::vector<PageSnapshot> pages{htmlPage("https://example.com/z"), complete, broken,
                                          htmlPage("https://example.com/", 404)};

    Finding withEvidence = finding(IssueCode::titleTooLong, "https://example.com/b");
    withEvidence.evidence = someEvidence();
    withEvidence.source = EvidenceSource::renderedHTML;
    // Five findings over four codes, with titleMissing on two pages. They are also out of order,
    // so the read-back is compared with Finding::sorted().
    const std::vector<Finding> findings{
        finding(IssueCode::titleMissing, "https://example.com/z"),
        withEvidence,
        Finding::make(IssueCode::mixedContent, "https://example.com/b", "http://x.example/i.png",
                      "Mixed", std::nullopt, std::nullopt, Severity::warning),
        finding(IssueCode::titleMissing, "https://example.com/c"),
        finding(IssueCode::agentLlmsTxtFound, "https://example.com/llms.txt"),
    };
    const JavaScriptDependency dependency{.comparedPages = 4,
                                          .affectedPages = 1,
                                          .templates = {{"/docs/*", 2, 1}},
                                          .examples = {"https://example.com/b"}};
    // The finish time then differs from the start time and has half a second in it, so a store
    // that kept whole seconds only would fail.
    fixture.clock().advance(std::chrono::milliseconds(1500));
    store.saveResults(scan.id, ScanStatus::completed, "page_limit_reached", pages,
                      testing::sampleFacts(), findings, dependency);

    ScanRecord expected = scan;
    expected.status = ScanStatus::completed;
    expected.stopReason = "page_limit_reached";
    expected.finishedAt = fixture.clock().now();
    expected.summary = ScanSummary::make(4, findings);
    expected.javaScriptDependency = dependency;
    // The start page's status and final URL, read beside the record.
    expected.startPageStatus = 404;
    // htmlPage() sets the final address to the requested one, so the expected value is the start
    // address itself.
    expected.startPageFinalURL = "https://example.com/";
    EXPECT_EQ(store.scan(scan.id), expected);
    // Four and not five: the two missing titles, the long title and the mixed content carry a
    // counted severity, while the llms.txt finding appears only in countsByCode.
    EXPECT_EQ(expected.summary->critical + expected.summary->high + expected.summary->warning +
                  expected.summary->info,
              4)
        << "the agent-readiness finding is counted by code only";

    // And the same from a store opened afresh on the file.
    auto& reopened = fixture.reopen();
    // reopen() destroys the first store, so the reference named store must not be used from here
    // on. Equality now has to come from the file, since nothing held in memory by the old store is
    // left.
    EXPECT_EQ(reopened.scan(scan.id), expected);

    PageSnapshot repaired = broken;
    repaired.title = "Caf\uFFFD menu";
    EXPECT_EQ(reopened.pages(scan.id),
              (std::vector<PageSnapshot>{pages[3], complete, repaired, pages[0]}));
    // The order given was "/z", "/b", "/b", "/c", "/llms.txt". The store returns report order, the
    // same order Finding::sorted() produces.
    EXPECT_EQ(reopened.allFindings(scan.id), Finding::sorted(findings));
    EXPECT_EQ(reopened.facts(scan.id), testing::sampleFacts());

    auto db = fixture.sideConnection();
    // The keys are in alphabetical order, not in the order the findings were given, so equal
    // counts yield equal text. The scans table holds one row here, which is why no WHERE is
    // needed.
    EXPECT_EQ(single(*db, "SELECT counts_by_code FROM scans"),
              SQLiteValue::text(R"({"agent_llms_txt_found":1,"mixed_content":1,)"
                                R"("title_missing":2,"title_too_long":1})"));
    // The stored forms: "/" escaped in the store's own columns, not in evidence.
    EXPECT_EQ(single(*db, "SELECT instr(snapshot, 'https:\\/\\/example.com\\/z') > 0 FROM pages "
                          "WHERE url = 'https://example.com/z'"),
              SQLiteValue::integer(1));
    // Only one of the five findings has evidence and the others hold NULL, so the condition picks
    // exactly that row.
    EXPECT_EQ(single(*db, "SELECT evidence FROM findings WHERE evidence IS NOT NULL"),
              SQLiteValue::text(someEvidence().jsonText()));
    // Written from the records without a tree, every column holds the bytes
    // the records' trees give, as saves before wrote them.
    for (const auto& page : pages) {
        // The list includes the page with the malformed title, so the repair has to give the same
        // bytes whether the text is written directly or by way of the JSON tree.
        SCOPED_TRACE(page.url);
        EXPECT_EQ(
            db->query("SELECT snapshot FROM pages WHERE url = ?", {SQLiteValue::text(page.url)})
                .at(0)
                .values.at(0),
            SQLiteValue::text(writeJSON(page.toJSON(), {.escapeSlashes = true})));
    }
    // Written without escapeSlashes, unlike the snapshot and facts columns. Using one setting for
    // all three would break either this comparison or the others.
    EXPECT_EQ(single(*db, "SELECT evidence FROM findings WHERE evidence IS NOT NULL"),
              SQLiteValue::text(writeJSON(someEvidence().toJSON())));
    EXPECT_EQ(
        single(*db, "SELECT facts FROM scans"),
        SQLiteValue::text(writeJSON(testing::sampleFacts().toJSON(), {.escapeSlashes = true})));
}

// Many rows go in together, their texts made ahead on other threads: around
// the rows of one statement and of one task, the rows still read back in
// report order, each with its own evidence.
TEST(ScanStoreScans, SavesEveryRowOfALargeScanInReportOrder) {
    // 31, 32 and 33 lie on both sides of 32, and 257 is one past 256. A page brings two findings,
    // so 33 pages also mean 66 finding rows, and the two tables reach their limits at different
    // counts.
    for (const int count : {31, 32, 33, 257, 700}) {
        SCOPED_TRACE(count);
        StoreFixture fixture;
        auto& store = fixture.store();
        const ScanRecord scan = fixture.runningScan();
        std::vector<PageSnapshot> pages;
        std::vector<Finding> findings;
        // Backwards, so that report order is not the order given.
        for (int i = count - 1; i >= 0; --i) {
            // Adding 1000 keeps the number at four digits, 1000 to 1699 at most, so byte order and
            // numeric order agree. With plain numbers "10" would sort before "9" and the reversed
            // list below would not be report order.
            const std::string url = "https://example.com/" + std::to_string(1000 + i);
            pages.push_back(htmlPage(url, i % 3 == 0 ? 404 : 200));
            pages.back().title = "Page " + std::to_string(i);
            // Even pages get evidence holding their own number and odd pages get none: page 4
            // measures 4, page 5 has nothing. Evidence bound to a neighbouring row would therefore
            // show up as a difference.
            Finding titled = finding(IssueCode::titleTooLong, url);
            if (i % 2 == 0)
                titled.evidence = FindingEvidence{{EvidenceItem::make(
                    "length", "Length", EvidenceRole::measured, EvidenceOrigin::rawHTML,
                    EvidenceValue::integer(i), EvidenceUnit::characters)}};
            findings.push_back(std::move(titled));
            findings.push_back(finding(IssueCode::h1Missing, url));
        }
        store.saveResults(scan.id, ScanStatus::completed, "completed", pages, {}, findings,
                          std::nullopt);

        auto& reopened = fixture.reopen();
        std::vector<PageSnapshot> byURL = pages;
        // The pages were built from the highest number down, so reversing them gives ascending
        // addresses, the order pages() returns.
        std::reverse(byURL.begin(), byURL.end());
        EXPECT_EQ(reopened.pages(scan.id), byURL);
        EXPECT_EQ(reopened.allFindings(scan.id), Finding::sorted(findings));
    }
}

TEST(ScanStoreScans, AFailedSaveLeavesNothingBehind) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const ScanRecord scan = fixture.runningScan();
    std::vector<PageSnapshot> pages;
    // Enough pages that many rows precede the one that cannot be written, so the test covers
    // undoing work already begun and not just refusing at the start.
    for (int i = 0; i < 600; ++i)
        pages.push_back(htmlPage("https://example.com/" + std::to_string(i)));
    // The 500th page cannot be written: its JSON form would need a NaN.
    pages[499].rateLimitRetries =
        RateLimitRetries{.attempts = {{.waitedSeconds = std::numeric_limits<double>::quiet_NaN()}}};
    const std::vector<Finding> findings{finding(IssueCode::titleMissing, "https://example.com/1")};

    EXPECT_THROW(store.saveResults(scan.id, ScanStatus::completed, "completed", pages, {}, findings,
                                   std::nullopt),
                 EncodeError);
    // Equal to the record from before the save: still running, with no finish time or summary.
    // That is what lets the same scan be saved again further down.
    EXPECT_EQ(store.scan(scan.id), scan);
    EXPECT_TRUE(store.pages(scan.id).empty());
    EXPECT_TRUE(store.allFindings(scan.id).empty());

    // The same from the findings' end: a dependency that cannot be written
    // fails the scan's own row, after every page and finding went in.
    pages[499].rateLimitRetries.reset();
    // The page is mended by now, so the NaN threshold is the one value left that has no JSON form.
    const JavaScriptDependency notANumber{.threshold = std::nan("")};
    EXPECT_THROW(store.saveResults(scan.id, ScanStatus::completed, "completed", pages, {}, findings,
                                   notANumber),
                 EncodeError);
    // Pages and findings belong to the same transaction as the scan's row. If they were committed
    // on their own, they would be found here.
    EXPECT_TRUE(store.pages(scan.id).empty());
    EXPECT_TRUE(store.allFindings(scan.id).empty());

    // The store is usable afterwards, and the scan can still be saved.
    store.saveResults(scan.id, ScanStatus::cancelled, "cancelled", pages, {}, findings,
                      std::nullopt);
    // The 600 addresses all differ, so no page replaces another and the count has to be the full
    // one.
    EXPECT_EQ(store.pages(scan.id).size(), 600u);
    EXPECT_EQ(store.scan(scan.id).status, ScanStatus::cancelled);
}

TEST(ScanStoreScans, SavesAndFailsOnlyRunningScansAndOnlyOnce) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const ScanRecord saved = fixture.runningScan();
    const std::vector<PageSnapshot> pages{htmlPage("https://example.com/")};
    const std::vector<Finding> findings{finding(IssueCode::titleMissing, "https://example.com/")};
    store.saveResults(saved.id, ScanStatus::completed, "completed", pages, {}, findings,
                      std::nullopt);
    // Taken after the successful save, as the state that the refused calls below must leave alone.
    const ScanRecord afterSave = store.scan(saved.id);

    // Passes a page at another address than the saved one. If a second save got through, even in
    // part, the page comparison below would notice it.
    const auto saveAgain = [&](const std::string& id) {
        store.saveResults(id, ScanStatus::completed, "completed",
                          {htmlPage("https://example.com/other")}, {}, findings, std::nullopt);
    };
    // The two refusals are kept apart: a scan that exists but has finished is "not running", an id
    // without a row is "not found". The same holds for failScan().
    EXPECT_EQ(errorOf<ScanStoreError>([&] { saveAgain(saved.id); }),
              ScanStoreError::scanNotRunning(saved.id));
    EXPECT_EQ(errorOf<ScanStoreError>([&] { saveAgain("nope"); }),
              ScanStoreError::scanNotFound("nope"));
    EXPECT_EQ(errorOf<ScanStoreError>([&] { store.failScan(saved.id, "late"); }),
              ScanStoreError::scanNotRunning(saved.id));
    EXPECT_EQ(errorOf<ScanStoreError>([&] { store.failScan("nope", "x"); }),
              ScanStoreError::scanNotFound("nope"));
    EXPECT_EQ(store.scan(saved.id), afterSave);
    EXPECT_EQ(store.pages(saved.id), pages);
    EXPECT_EQ(store.allFindings(saved.id), findings);

    const ScanRecord failed = fixture.runningScan("https://other.example/");
    fixture.clock().advance(std::chrono::seconds(3));
    // Stores the message as the scan's error and the clock's time as its finish. The stop reason
    // and summary stay unset, as the expected record shows.
    store.failScan(failed.id, "Saving the scan failed: disk full");
    ScanRecord expected = failed;
    expected.status = ScanStatus::failed;
    expected.error = "Saving the scan failed: disk full";
    expected.finishedAt = fixture.clock().now();
    EXPECT_EQ(store.scan(failed.id), expected);
    // Failed is a final status too, so results that arrive late cannot turn the scan into a
    // completed one.
    EXPECT_EQ(errorOf<ScanStoreError>([&] { saveAgain(failed.id); }),
              ScanStoreError::scanNotRunning(failed.id));
}

TEST(ScanStoreScans, LaterPagesWithTheSameURLReplaceEarlierOnes) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const ScanRecord scan = fixture.runningScan();
    store.saveResults(scan.id, ScanStatus::completed, "completed",
                      {htmlPage("https://example.com/", 500), htmlPage("https://example.com/")}, {},
                      {}, std::nullopt);
    EXPECT_EQ(store.pages(scan.id), (std::vector<PageSnapshot>{htmlPage("https://example.com/")}));
    // The summary counts the pages handed over; no summary column is left NULL.
    const auto summary = store.scan(scan.id).summary;
    ASSERT_TRUE(summary);
    // Two pages were handed over and one row remains, so the summary's count and the size of
    // pages() may differ.
    EXPECT_EQ(summary->pagesAnalyzed, 2);
    EXPECT_TRUE(summary->countsByCode.empty());
    // A scan without findings stores an empty object, not NULL. The temporary connection lives
    // until the end of this statement, long enough for single() to copy the value out.
    EXPECT_EQ(single(*fixture.sideConnection(), "SELECT counts_by_code FROM scans"),
              SQLiteValue::text("{}"));
}

TEST(ScanStoreScans, MarksRunningScansInterruptedAndDeletesScans) {
    StoreFixture fixture;
    auto& store = fixture.store();
    // With no scan in the table the call changes nothing and reports 0. The return value is the
    // number of scans it marked.
    EXPECT_EQ(store.markRunningScansInterrupted(), 0);

    const ScanRecord first = fixture.runningScan();
    const ScanRecord second = fixture.runningScan();
    const ScanRecord done = fixture.runningScan();
    store.saveResults(done.id, ScanStatus::completed, "completed", {}, {}, {}, std::nullopt);
    fixture.clock().advance(std::chrono::seconds(9));
    // Two of the three scans are still running. The completed one is neither counted nor changed.
    EXPECT_EQ(store.markRunningScansInterrupted(), 2);
    for (const auto& id : {first.id, second.id}) {
        const ScanRecord record = store.scan(id);
        EXPECT_EQ(record.status, ScanStatus::interrupted);
        EXPECT_EQ(record.finishedAt, fixture.clock().now());
        // An interrupted scan has a finish time but no summary, because no results were ever saved
        // for it.
        EXPECT_EQ(record.summary, std::nullopt);
    }
    EXPECT_EQ(store.scan(done.id).status, ScanStatus::completed);
    EXPECT_EQ(store.markRunningScansInterrupted(), 0);

    store.deleteScan(first.id);
    // The second delete finds no row and throws, so deleting is not silently repeatable.
    EXPECT_EQ(errorOf<ScanStoreError>([&] { store.deleteScan(first.id); }),
              ScanStoreError::scanNotFound(first.id));
    EXPECT_EQ(errorOf<ScanStoreError>([&] { store.deleteProject("nope"); }),
              ScanStoreError::projectNotFound("nope"));
}

TEST(ScanStoreScans, MarksOneScanInterruptedOnlyWhileItRuns) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const ScanRecord stuck = fixture.runningScan();
    const ScanRecord other = fixture.runningScan();
    const ScanRecord done = fixture.runningScan();
    store.saveResults(done.id, ScanStatus::completed, "completed", {}, {}, {}, std::nullopt);
    fixture.clock().advance(std::chrono::seconds(3));

    // True means this call made the change. The other running scan must stay as it is, which
    // markRunningScansInterrupted() would not allow.
    EXPECT_TRUE(store.markScanInterrupted(stuck.id));
    const ScanRecord marked = store.scan(stuck.id);
    EXPECT_EQ(marked.status, ScanStatus::interrupted);
    EXPECT_EQ(marked.finishedAt, fixture.clock().now());
    EXPECT_EQ(store.scan(other.id).status, ScanStatus::running);

    // A finished scan, an interrupted one and an unknown id stay as they are.
    const ScanRecord doneBefore = store.scan(done.id);
    EXPECT_FALSE(store.markScanInterrupted(done.id));
    EXPECT_EQ(store.scan(done.id), doneBefore);
    EXPECT_FALSE(store.markScanInterrupted(stuck.id));
    EXPECT_FALSE(store.markScanInterrupted("nope"));
}

TEST(ScanStoreScans, ListsScansNewestFirstByProjectOrHost) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const Project bare = store.project("https://example.com/");
    const Project www = store.project("http://www.EXAMPLE.com/blog/");
    const Project other = store.project("https://example.org/");
    // An address without a scheme has no host. Its scan must be missing from a search for
    // "example.com", even though its text is exactly that.
    const Project notURL = store.project("example.com");
    const auto create = [&](const Project& project) {
        return store.createScan(project.id, project.startURL, CrawlScope::host, 10, false).id;
    };
    // The clock moves twice, giving three start times: oldest, then four scans sharing one time,
    // then newest.
    const std::string oldest = create(bare);
    fixture.clock().advance(std::chrono::seconds(1));
    // Equal start times: the one inserted later comes first.
    const std::string tiedFirst = create(www);
    const std::string tiedSecond = create(bare);
    const std::string otherScan = create(other);
    create(notURL);
    fixture.clock().advance(std::chrono::seconds(1));
    const std::string newest = create(www);

    const auto ids = [&](const std::optional<std::string>& projectID,
                         const std::optional<std::string>& host, std::int64_t limit) {
        std::vector<std::string> result;
        for (const auto& scan : store.scans(projectID, host, limit))
            result.push_back(scan.id);
        return result;
    };
    const struct {
        std::optional<std::string> projectID;
        std::optional<std::string> host;
        std::int64_t limit;
        std::vector<std::string> ids;
    } cases[] = {
        {bare.id, std::nullopt, 200, {tiedSecond, oldest}},
        {std::nullopt, "WWW.Example.COM", 20, {newest, tiedSecond, tiedFirst, oldest}},
        {std::nullopt, "example.com", 2, {newest, tiedSecond}},
        {www.id, "example.com", 20, {newest, tiedFirst}},
        {std::nullopt, "example.org", 20, {otherScan}},
        {std::nullopt, "www.www.example.com", 20, {}},
        {std::nullopt, "example.com", 0, {}},
        {std::nullopt, std::nullopt, -5, {}},
        {"nope", std::nullopt, 20, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.value_or("(no host)") + " " + c.projectID.value_or("(no project)"));
        EXPECT_EQ(ids(c.projectID, c.host, c.limit), c.ids);
    }
    // Six scans in all, including the one of the project without a host, which is listed once no
    // filter is set.
    EXPECT_EQ(store.scans(std::nullopt, std::nullopt, 100).size(), 6u);
}

// Rows as an older release, or a damaged file, may hold them.
TEST(ScanStoreRows, ReadsUnexpectedScanValuesAsTheirFallbacks) {
    StoreFixture fixture;
    const ScanRecord scan = fixture.runningScan();
    // Each update is the SET part of an UPDATE, and its check looks at the columns that the update
    // touches.
    const struct {
        const char* update;
        std::function<void(const ScanRecord&)> expect;
    } cases[] = {
        {"status = 'paused', scope = 'domain'",
         [](const ScanRecord& r) {
             // An unknown status reads as failed and not as running, so such a scan is not taken
             // for one still in progress. An unknown scope reads as host.
             EXPECT_EQ(r.status, ScanStatus::failed);
             EXPECT_EQ(r.scope, CrawlScope::host);
         }},
        {"status = 1, scope = 7, render_javascript = 2",
         [](const ScanRecord& r) {
             EXPECT_EQ(r.status, ScanStatus::failed);
             EXPECT_EQ(r.scope, CrawlScope::host);
             // Only 1 reads as true; 2 is not treated as "anything but zero".
             EXPECT_FALSE(r.renderJavaScript);
         }},
        {"render_javascript = 1, started_at = 86400, finished_at = 'soon'",
         [](const ScanRecord& r) {
             EXPECT_TRUE(r.renderJavaScript);
             EXPECT_EQ(r.startedAt, Date{std::chrono::days{1}});
             EXPECT_EQ(r.finishedAt, std::nullopt);
         }},
        {"started_at = 'yesterday', max_pages = 2.5, stop_reason = CAST('x' AS BLOB)",
         [](const ScanRecord& r) {
             // Values of the wrong type fall back one by one: a text time becomes the epoch, 2.5
             // is no whole number and becomes 0, and a blob is not accepted as a stop reason.
             EXPECT_EQ(r.startedAt, Date{});
             EXPECT_EQ(r.maxPages, 0);
             EXPECT_EQ(r.stopReason, std::nullopt);
         }},
        {"pages_analyzed = 0", [](const ScanRecord& r) { EXPECT_EQ(r.summary, ScanSummary{}); }},
        {"pages_analyzed = 3, critical = 1, high = NULL, counts_by_code = "
         "CAST('{\"title_missing\":1}' AS BLOB)",
         [](const ScanRecord& r) {
             // A readable pages_analyzed is what makes a summary exist; a NULL count inside it
             // reads as 0. The code counts are accepted as a blob, unlike the stop reason above.
             ASSERT_TRUE(r.summary);
             EXPECT_EQ(r.summary->critical, 1);
             EXPECT_EQ(r.summary->high, 0);
             EXPECT_EQ(r.summary->countsByCode,
                       (std::map<std::string, std::int64_t>{{"title_missing", 1}}));
         }},
        {"pages_analyzed = 'three', counts_by_code = 'not JSON'",
         [](const ScanRecord& r) { EXPECT_EQ(r.summary, std::nullopt); }},
        {"javascript_dependency = '{\"comparedPages\":1}'",
         [](const ScanRecord& r) { EXPECT_EQ(r.javaScriptDependency, std::nullopt); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.update);
        auto db = fixture.sideConnection();
        // Clears three columns only; status, times and severity counts carry over from case to
        // case. So order matters: the case that expects an empty summary has to run before the one
        // that sets critical to 1.
        db->execute("UPDATE scans SET pages_analyzed = NULL, counts_by_code = NULL, "
                    "javascript_dependency = NULL");
        db->execute(std::string("UPDATE scans SET ") + c.update);
        c.expect(fixture.store().scan(scan.id));
    }

    // Only an unreadable code count fails the scan's read, in every list too.
    fixture.sideConnection()->execute(
        "UPDATE scans SET pages_analyzed = 1, counts_by_code = '{\"title_missing\":1.5}'");
    // 1.5 is valid JSON but not a whole count. The list throws as well, so one such row makes the
    // whole listing fail instead of being skipped.
    EXPECT_THROW(fixture.store().scan(scan.id), DecodeError);
    EXPECT_THROW(fixture.store().scans(std::nullopt, std::nullopt, 10), DecodeError);
}

TEST(ScanStoreRows, ReadsFindingsWithTheCatalogsSeverityRules) {
    StoreFixture fixture;
    const ScanRecord scan = fixture.runningScan();
    // Opened after runningScan(), because that call opens the store, and the tables and the scan
    // row must exist before findings are inserted by hand.
    auto db = fixture.sideConnection();
    // A null pointer stands for a NULL column, and an expected value of nullopt means that the row
    // must not be reported. An unknown source or unreadable evidence only drops that field and the
    // finding itself stays.
    const struct {
        const char* code;
        const char* severity;
        const char* source;
        const char* evidence;
        std::optional<Finding> expected;
    } cases[] = {
        // One allowed severity: the stored one is not read.
        {"title_too_long", "critical", "raw_html", nullptr,
         Finding::make(IssueCode::titleTooLong, "u", "s", "d", EvidenceSource::rawHTML)},
        // Two allowed: an allowed stored one stays, another gives the default.
        {"mixed_content", "warning", nullptr, nullptr,
         Finding::make(IssueCode::mixedContent, "u", "s", "d", std::nullopt, std::nullopt,
                       Severity::warning)},
        {"mixed_content", "critical", "server_html", nullptr,
         Finding::make(IssueCode::mixedContent, "u", "s", "d")},
        {"html_exceeds_googlebot_fetch_limit", "high", nullptr, "not JSON",
         Finding::make(IssueCode::htmlExceedsGooglebotFetchLimit, "u", "s", "d", std::nullopt,
                       std::nullopt, Severity::high)},
        {"title_missing", "critical", nullptr, "",
         Finding::make(IssueCode::titleMissing, "u", "s", "d")},
        // A code the catalog does not know is no finding at all.
        {"retired_code", "critical", nullptr, nullptr, std::nullopt},
        {"Title_Missing", "critical", nullptr, nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.severity);
        // Leaves one row per case, so the page and its total speak for that row alone.
        db->execute("DELETE FROM findings");
        const auto optional = [](const char* text) {
            return text ? SQLiteValue::text(text) : SQLiteValue::null();
        };
        db->run("INSERT INTO findings (scan_id, code, severity, url, subject, detail, source, "
                "evidence) VALUES (?, ?, ?, 'u', 's', 'd', ?, ?)",
                {SQLiteValue::text(scan.id), SQLiteValue::text(c.code),
                 SQLiteValue::text(c.severity), optional(c.source), optional(c.evidence)});
        const FindingPage page = fixture.store().findings(scan.id, {}, std::nullopt, 10);
        EXPECT_EQ(page.findings,
                  c.expected ? std::vector<Finding>{*c.expected} : std::vector<Finding>{});
        // The total leaves out rows with unknown codes too, so it agrees with the findings
        // actually returned. Codes are matched by exact case, which is why "Title_Missing" counts
        // as unknown.
        EXPECT_EQ(page.total, c.expected ? 1 : 0);
    }
}

} // namespace
} // namespace vantorel
