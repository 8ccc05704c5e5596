// Reads beside writes: a read never waits for a save and sees only what was
// committed when it began, as a store running one operation at a time
// would answer; many threads read at once.

#include <Tests/VantorelStore/Store/StoreTesting.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace vantorel {
namespace {

using testing::finding;
using testing::htmlPage;

const std::string root = "https://example.com/";

// Holds whoever asks for the time while closed: a save asks once it has
// written its pages and findings, inside its transaction.
class HeldClock final : public Clock {
public:
    Date now() const override {
        std::unique_lock lock(m_mutex);
        ++m_arrivals;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_closed; });
        return Date{std::chrono::seconds{1'700'000'000}};
    }
    void close() {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    void open() {
        std::lock_guard lock(m_mutex);
        m_closed = false;
        m_changed.notify_all();
    }
    bool waitForArrivals(int count) const {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30),
                                  [&] { return m_arrivals >= count; });
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    mutable int m_arrivals = 0;
    bool m_closed = false;
};

TEST(ScanStoreConcurrency, AReadDuringASaveSeesTheScanAsItWasCommitted) {
    testing::TemporaryDirectory folder;
    auto clock = std::make_shared<HeldClock>();
    ScanStore store((folder.path() / "Scans.sqlite").string(), clock, testing::countingIDs());
    const Project project = store.project(root);
    const ScanRecord scan = store.createScan(project.id, root, CrawlScope::host, 10, false);
    ASSERT_TRUE(clock->waitForArrivals(2));

    clock->close();
    auto saving = std::async(std::launch::async, [&] {
        store.saveResults(scan.id, ScanStatus::completed, "completed",
                          {htmlPage(root), htmlPage(root + "a")}, testing::sampleFacts(),
                          {finding(IssueCode::titleMissing, root)}, std::nullopt);
    });
    ASSERT_TRUE(clock->waitForArrivals(3)); // the save, holding the write lock mid-transaction

    // On a thread of their own, so that a read that waits for the save fails
    // the test rather than holding it.
    auto reading = std::async(std::launch::async, [&] {
        EXPECT_EQ(store.scan(scan.id), scan);
        EXPECT_TRUE(store.isRunning(scan.id));
        EXPECT_TRUE(store.pages(scan.id).empty());
        EXPECT_TRUE(store.allFindings(scan.id).empty());
        EXPECT_EQ(store.findings(scan.id, {}, std::nullopt, 10).total, 0);
        EXPECT_TRUE(store.indexability(scan.id)->empty());
        EXPECT_EQ(store.facts(scan.id), CrawlFacts{});
        EXPECT_EQ(store.scans(std::nullopt, std::nullopt, 10), std::vector{scan});
        EXPECT_EQ(store.projects(), std::vector{project});
    });
    const bool answered = reading.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    clock->open();
    saving.get();
    ASSERT_TRUE(answered) << "a read waited for the save";
    reading.get();

    // The committed save, and nothing kept of the scan as it was while running.
    EXPECT_EQ(store.scan(scan.id).status, ScanStatus::completed);
    EXPECT_EQ(store.pages(scan.id).size(), 2u);
    EXPECT_EQ(store.findings(scan.id, {}, std::nullopt, 10).total, 1);
    EXPECT_EQ(store.indexability(scan.id)->size(), 2u);
    EXPECT_EQ(store.facts(scan.id), testing::sampleFacts());
}

TEST(ScanStoreConcurrency, ManyThreadsReadWhileScansAreSaved) {
    testing::StoreFixture fixture;
    auto& store = fixture.store();
    const ScanRecord scan = fixture.runningScan();
    std::vector<PageSnapshot> pages;
    std::vector<Finding> findings;
    for (int i = 0; i < 40; ++i) {
        pages.push_back(htmlPage(root + std::to_string(i)));
        findings.push_back(finding(IssueCode::h1Missing, root + std::to_string(i)));
    }
    store.saveResults(scan.id, ScanStatus::completed, "completed", pages, testing::sampleFacts(),
                      findings, std::nullopt);
    const auto expectedPages = store.pages(scan.id);
    const auto expectedFindings = store.allFindings(scan.id);

    std::atomic<bool> writing{true};
    std::thread writer([&] {
        for (int i = 0; i < 10; ++i) {
            const ScanRecord other =
                fixture.runningScan("https://other" + std::to_string(i) + ".example/");
            store.saveResults(other.id, ScanStatus::completed, "completed", pages, {}, findings,
                              std::nullopt);
        }
        writing = false;
    });
    std::vector<std::thread> readers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 8; ++t) {
        readers.emplace_back([&] {
            do {
                if (store.pages(scan.id) != expectedPages ||
                    store.allFindings(scan.id) != expectedFindings ||
                    store.findings(scan.id, {}, std::nullopt, 7).total != 40 ||
                    store.indexability(scan.id)->size() != 40 || !store.linkGraph(scan.id))
                    ++wrong;
            } while (writing);
        });
    }
    writer.join();
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(store.scans(std::nullopt, std::nullopt, 100).size(), 11u);
}

// A database in memory has only the one connection: reads take their turn on it.
TEST(ScanStoreConcurrency, AnInMemoryStoreReadsOnItsOneConnection) {
    ScanStore store(":memory:", std::make_shared<testing::ManualClock>(), testing::countingIDs());
    const Project project = store.project(root);
    const ScanRecord scan = store.createScan(project.id, root, CrawlScope::host, 10, false);
    store.saveResults(scan.id, ScanStatus::completed, "completed", {htmlPage(root)}, {},
                      {finding(IssueCode::titleMissing, root)}, std::nullopt);
    EXPECT_EQ(store.pages(scan.id).size(), 1u);
    EXPECT_EQ(store.allFindings(scan.id).size(), 1u);
    EXPECT_EQ(store.indexingStatuses(scan.id)->size(), 1u);
    EXPECT_EQ(store.schemaVersion(), ScanStore::supportedSchemaVersion);
}

} // namespace
} // namespace vantorel
