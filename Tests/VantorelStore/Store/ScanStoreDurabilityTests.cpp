/*
 * These tests check that a scan's results are stored as one unit: after a crash or during a save,
 * a reader finds all of a scan or nothing of it. The first forks a child that commits one scan,
 * begins a much larger save and is killed once the write-ahead log has grown; the parent then
 * reopens the same file and inspects it. The second runs one saving thread against two reading
 * threads, one on the same store and one on a second connection. Both build their bulk data with
 * the helpers at the top, and both depend on the save lasting long enough to be caught in
 * progress.
 */
#include <Tests/VantorelStore/Store/StoreTesting.h>
#include <VantorelCore/Text/Numbers.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vantorel {
namespace {

using testing::finding;
using testing::htmlPage;
using testing::StoreFixture;

// A page with a body of links, so that a few thousand of them make a save
// that runs for a while and spills into the write-ahead log.
PageSnapshot heavyPage(const std::string& url) {
    PageSnapshot page = htmlPage(url);
    // Each link carries over 70 bytes of text, so 60 of them add more than 4 KB to a page, and
    // 10000 pages come to over 40 MB.
    for (int i = 0; i < 60; ++i)
        page.links.push_back(
            {.href = url + "/link-" + Text::integerText(i),
             .anchorText = "A link with some words in it, number " + Text::integerText(i)});
    return page;
}

// In URL order, as the store returns them.
std::vector<PageSnapshot> heavyPages(const std::string& prefix, int count) {
    std::vector<PageSnapshot> pages;
    for (int i = 0; i < count; ++i)
        pages.push_back(heavyPage(prefix + Text::integerText(i)));
    // The order is that of the text, not the number: a URL ending in 10 comes before one ending in
    // 2. Without the sort, the comparisons of whole vectors with the store's pages would fail.
    std::sort(pages.begin(), pages.end(),
              [](const PageSnapshot& a, const PageSnapshot& b) { return a.url < b.url; });
    return pages;
}

std::vector<Finding> findingsOn(const std::vector<PageSnapshot>& pages) {
    std::vector<Finding> findings;
    // One finding for each page, so the number of findings equals the number of pages; the reader
    // test relies on this when it checks both against pageCount.
    for (const auto& page : pages)
        findings.push_back(finding(IssueCode::h1Missing, page.url));
    return findings;
}

std::uintmax_t sizeOf(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // A log that does not exist counts as empty, so the polling loop can ask before SQLite has
    // created the file.
    return error ? 0 : size;
}

// The child commits one scan and starts a save far larger than the log's
// spill point; it is killed while that transaction is open, as a power cut
// or a crash would end it.
TEST(ScanStoreDurability, AKilledSaveLeavesEveryCommittedScanWhole) {
    StoreFixture fixture;
    const ScanRecord before = fixture.runningScan();
    const auto beforePages = heavyPages("https://example.com/before/", 50);
    fixture.store().saveResults(before.id, ScanStatus::completed, "completed", beforePages, {},
                                findingsOn(beforePages), std::nullopt);
    // The store is closed before the fork because an SQLite connection must not be carried into a
    // child process.
    fixture.close();

    // The child writes one byte just before the large save and another after it returns, so the
    // parent can tell whether the kill came in time.
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        // The child leaves through _exit on both paths. Returning or throwing out of this block
        // would run the rest of the test, and the test runner, a second time in the child.
        try {
            // The counter starts at 0 and is raised before use, giving child-1 and then child-2,
            // the ids the parent looks up afterwards. Another id drawn in between would break
            // those lookups.
            auto next = std::make_shared<std::atomic<int>>(0);
            ScanStore store(fixture.path(), std::make_shared<SystemClock>(),
                            [next] { return "child-" + Text::integerText(++*next); });
            const Project project = store.project("https://example.com/");
            const ScanRecord committed =
                store.createScan(project.id, project.startURL, CrawlScope::host, 100, false);
            const auto pages = heavyPages("https://example.com/child/", 20);
            store.saveResults(committed.id, ScanStatus::completed, "completed", pages, {},
                              findingsOn(pages), std::nullopt);
            const ScanRecord killed =
                store.createScan(project.id, project.startURL, CrawlScope::host, 10000, false);
            // Built before the start byte is sent, so the parent does not spend its waiting time
            // on the building of pages.
            const auto large = heavyPages("https://example.com/large/", 10000);
            const auto largeFindings = findingsOn(large);
            (void)!::write(channel[1], "s", 1);
            store.saveResults(killed.id, ScanStatus::completed, "completed", large, {},
                              largeFindings, std::nullopt);
            (void)!::write(channel[1], "d", 1);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    char started = 0;
    // The parent has closed its own write end, so a child that dies early makes this read return 0
    // instead of blocking.
    ASSERT_EQ(::read(channel[0], &started, 1), 1) << "the child failed before its large save";
    const std::string log = fixture.path() + "-wal";
    // The log may already hold the child's first scan, so the loop measures growth from here and
    // not the absolute size.
    const std::uintmax_t logAtStart = sizeOf(log);
    // Well inside the transaction: some megabytes of it already in the log.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (sizeOf(log) < logAtStart + 8 * 1024 * 1024 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ::kill(child, SIGKILL);
    // Waiting comes before the second read: once the child is gone its end of the pipe is closed,
    // so the read returns either the buffered byte or end of file and cannot hang.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    char done = 0;
    const bool finished = ::read(channel[0], &done, 1) == 1;
    ::close(channel[0]);
    // Both halves are needed. A child that exited by itself was not signalled, and one killed just
    // after the save returned has already sent its second byte.
    ASSERT_TRUE(WIFSIGNALED(status) && !finished) << "the save ended before it could be cut short";

    auto& store = fixture.reopen();
    auto db = fixture.sideConnection();
    EXPECT_EQ(db->query("PRAGMA integrity_check").at(0).values.at(0), SQLiteValue::text("ok"));
    EXPECT_EQ(db->query("PRAGMA foreign_key_check").size(), 0u);
    EXPECT_EQ(store.pages(before.id), beforePages);
    EXPECT_EQ(store.allFindings(before.id), Finding::sorted(findingsOn(beforePages)));
    const auto committed = store.scan("child-1");
    EXPECT_EQ(committed.status, ScanStatus::completed);
    EXPECT_EQ(store.pages(committed.id), heavyPages("https://example.com/child/", 20));
    const auto killed = store.scan("child-2");
    // The scan row was created before the save began, so it survives; that it is still running,
    // without a summary, shows that the status change was undone together with the pages and
    // findings.
    EXPECT_EQ(killed.status, ScanStatus::running);
    EXPECT_EQ(killed.summary, std::nullopt);
    EXPECT_TRUE(store.pages(killed.id).empty());
    EXPECT_EQ(store.findings(killed.id, {}, std::nullopt, 1).total, 0);
    // And it can be saved now, as a rescan would.
    store.saveResults(killed.id, ScanStatus::cancelled, "cancelled", {}, {}, {}, std::nullopt);
}

// Another connection reads the last committed state while a save runs, and
// calls on the one store wait for it: neither ever sees half a scan.
TEST(ScanStoreDurability, ReadersSeeAScanWholeOrNotAtAllWhileItIsSaved) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const ScanRecord earlier = fixture.runningScan();
    store.saveResults(earlier.id, ScanStatus::completed, "completed",
                      {htmlPage("https://example.com/")}, {},
                      {finding(IssueCode::titleMissing, "https://example.com/")}, std::nullopt);
    const ScanRecord scan = fixture.runningScan();
    constexpr int pageCount = 3000;
    const auto pages = heavyPages("https://example.com/p", pageCount);
    const auto findings = findingsOn(pages);

    ScanStore otherConnection(fixture.path(), std::make_shared<SystemClock>(),
                              testing::countingIDs());
    std::atomic<bool> saved = false;
    std::atomic<int> partial = 0;
    std::atomic<int> reads = 0;
    const auto check = [&](ScanStore& reader) {
        while (!saved) {
            // The status first: once it reads completed, every page is there.
            const ScanStatus status = reader.scan(scan.id).status;
            const auto count = static_cast<int>(reader.statusCodeCounts(scan.id)[200]);
            const auto total = reader.findings(scan.id, {}, std::nullopt, 1).total;
            // The three reads are separate calls, and the save may commit between them, so a count
            // of 0 next to a total of 3000 is allowed. A value in between, such as 1200, is not,
            // nor is a completed status with less than 3000 of either.
            if ((count != 0 && count != pageCount) || (total != 0 && total != pageCount) ||
                (status == ScanStatus::completed && (count != pageCount || total != pageCount)))
                ++partial;
            // The earlier scan's single finding has to stay readable throughout, whatever state
            // the running save is in.
            if (reader.allFindings(earlier.id).size() != 1)
                ++partial;
            ++reads;
        }
    };
    std::thread sideReader(check, std::ref(otherConnection));
    std::thread sameStoreReader(check, std::ref(store));
    std::thread saver([&] {
        store.saveResults(scan.id, ScanStatus::completed, "completed", pages, {}, findings,
                          std::nullopt);
        saved = true;
    });
    // The saver is joined first because the readers loop until it sets the flag.
    saver.join();
    sideReader.join();
    sameStoreReader.join();
    EXPECT_EQ(partial, 0);
    // Without a single finished round the zero above would prove nothing.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(otherConnection.pages(scan.id).size(), static_cast<std::size_t>(pageCount));
}

} // namespace
} // namespace vantorel
