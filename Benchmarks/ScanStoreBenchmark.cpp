#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/Support/Clock.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelStore/Store/ScanStore.h>

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

// The scan store at the sizes the system allows: a save of 10,000 pages with
// ten findings each in one transaction (its time and the database and
// write-ahead log it leaves), beside the same rows written through SQLite
// directly with one reused statement per table; and the finding query over
// 100,000 findings with filters, on its first page and deep in a cursor,
// beside the same query without a filter.
//
// With VANTOREL_SCALE_DATABASE naming a database the scale benchmark kept
// (run-scale-benchmark --databases), the newest scan in it is saved again
// into a fresh file as well: the save of a real site's pages and findings,
// without the crawl and the analysis around it.
namespace {

using namespace vantorel;

constexpr int pageCount = 10'000;
constexpr int findingsPerPage = 10;

const IssueCode findingCodes[findingsPerPage] = {
    IssueCode::titleTooLong,         IssueCode::descriptionMissing, IssueCode::h1Missing,
    IssueCode::imageAltMissing,      IssueCode::canonicalMissing,   IssueCode::h1Multiple,
    IssueCode::headingLevelSkipped,  IssueCode::titleDuplicate,     IssueCode::descriptionTooLong,
    IssueCode::socialMetadataMissing};

std::string pageURL(int index) {
    return "https://example.com/section-" + Text::integerText(index % 40) + "/page-" +
           Text::integerText(index);
}

// About 8 KB of stored JSON: a page of an ordinary site.
PageSnapshot page(int index) {
    PageSnapshot snapshot{.url = pageURL(index),
                          .finalURL = pageURL(index),
                          .statusCode = index % 50 == 0 ? 404 : 200,
                          .contentType = "text/html",
                          .title = "Page " + Text::integerText(index) + " of the example site",
                          .metaDescription = "A description of page " + Text::integerText(index)};
    for (int i = 0; i < 6; ++i)
        snapshot.headings.push_back(
            {.level = 1 + i % 3, .text = "Heading " + Text::integerText(i)});
    for (int i = 0; i < 60; ++i)
        snapshot.links.push_back({.href = pageURL((index * 7 + i) % pageCount),
                                  .anchorText = "Read more about page " + Text::integerText(i)});
    return snapshot;
}

struct Scan {
    std::vector<PageSnapshot> pages;
    std::vector<Finding> findings;
};

const Scan& largeScan() {
    static const Scan scan = [] {
        Scan result;
        for (int i = 0; i < pageCount; ++i) {
            result.pages.push_back(page(i));
            for (const IssueCode code : findingCodes)
                result.findings.push_back(
                    Finding::make(code, pageURL(i), "", "Detail text of a finding on this page"));
        }
        return result;
    }();
    return scan;
}

std::filesystem::path freshFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vantorel-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

ScanStore::IdentifierFunction counter() {
    auto next = std::make_shared<std::atomic<int>>(0);
    return [next] { return "id-" + Text::integerText(++*next); };
}

double megabytes(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0.0 : static_cast<double>(size) / (1024.0 * 1024.0);
}

void scanStoreSaveResults(benchmark::State& state) {
    const Scan& scan = largeScan();
    double database = 0;
    double log = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto folder = freshFolder();
        const auto path = folder / "Scans.sqlite";
        {
            ScanStore store(path.string(), std::make_shared<SystemClock>(), counter());
            const Project project = store.project("https://example.com/");
            const ScanRecord record =
                store.createScan(project.id, project.startURL, CrawlScope::host, pageCount, false);
            // The save takes its records, as a scan hands them over.
            std::vector<PageSnapshot> pages = scan.pages;
            std::vector<Finding> findings = scan.findings;
            state.ResumeTiming();
            store.saveResults(record.id, ScanStatus::completed, "completed", std::move(pages), {},
                              std::move(findings), std::nullopt);
            state.PauseTiming();
            database = megabytes(path);
            log = megabytes(path.string() + "-wal");
        }
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
    state.counters["database_MB"] = database;
    state.counters["wal_MB"] = log;
}
BENCHMARK(scanStoreSaveResults)->Unit(benchmark::kMillisecond)->Iterations(3);

void check(int result, sqlite3* db) {
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW) {
        std::fputs(sqlite3_errmsg(db), stderr);
        std::abort();
    }
}

sqlite3_stmt* prepared(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
    return statement;
}

// The text outlives the step, so SQLite need not copy it.
void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// The peer: the same rows and JSON (written by the same code) through SQLite
// alone, statements prepared once and reused, in one transaction on a
// database of the same schema and settings (the log is copied back after
// the timed commit, as the store leaves it to its checkpointer).
void rawSQLiteSameRows(benchmark::State& state) {
    const Scan& scan = largeScan();
    for (auto _ : state) {
        state.PauseTiming();
        const auto folder = freshFolder();
        const auto path = folder / "Scans.sqlite";
        {
            // The store makes the schema.
            ScanStore store(path.string(), std::make_shared<SystemClock>(), counter());
            store.createScan(store.project("https://example.com/").id, "https://example.com/",
                             CrawlScope::host, pageCount, false);
        }
        sqlite3* db = nullptr;
        check(sqlite3_open(path.c_str(), &db), db);
        // The writing connection's settings for a save, as the store sets them.
        check(sqlite3_exec(db,
                           "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; "
                           "PRAGMA cache_size = -65536; PRAGMA wal_autocheckpoint = 0",
                           nullptr, nullptr, nullptr),
              db);
        state.ResumeTiming();
        check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
        sqlite3_stmt* insertPage = prepared(db, "INSERT OR REPLACE INTO pages (scan_id, url, "
                                                "status_code, snapshot) VALUES ('id-2', ?, ?, ?)");
        for (const auto& p : scan.pages) {
            const std::string snapshot = json::text(p, {.escapeSlashes = true});
            bindText(insertPage, 1, p.url);
            sqlite3_bind_int64(insertPage, 2, p.statusCode);
            bindText(insertPage, 3, snapshot);
            check(sqlite3_step(insertPage), db);
            sqlite3_reset(insertPage);
        }
        sqlite3_finalize(insertPage);
        sqlite3_stmt* insertFinding =
            prepared(db, "INSERT INTO findings (scan_id, code, severity, url, subject, detail) "
                         "VALUES ('id-2', ?, ?, ?, ?, ?)");
        for (const std::size_t index : Finding::reportOrder(scan.findings)) {
            const Finding& f = scan.findings[index];
            bindText(insertFinding, 1, rawValue(f.code));
            bindText(insertFinding, 2, rawValue(f.severity));
            bindText(insertFinding, 3, f.url);
            bindText(insertFinding, 4, f.subject);
            bindText(insertFinding, 5, f.detail);
            check(sqlite3_step(insertFinding), db);
            sqlite3_reset(insertFinding);
        }
        sqlite3_finalize(insertFinding);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        state.PauseTiming();
        sqlite3_close_v2(db);
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
}
BENCHMARK(rawSQLiteSameRows)->Unit(benchmark::kMillisecond)->Iterations(3);

struct KeptScan {
    ScanRecord record;
    std::vector<PageSnapshot> pages;
    CrawlFacts facts;
    std::vector<Finding> findings;
};

const KeptScan* keptScan() {
    static const std::unique_ptr<KeptScan> value = []() -> std::unique_ptr<KeptScan> {
        const char* database = std::getenv("VANTOREL_SCALE_DATABASE");
        if (!database || !*database)
            return nullptr;
        ScanStore store(database, std::make_shared<SystemClock>(), counter());
        auto scan = std::make_unique<KeptScan>();
        scan->record = store.scans(std::nullopt, std::nullopt, 1).at(0);
        scan->pages = store.pages(scan->record.id);
        scan->facts = store.facts(scan->record.id);
        scan->findings = store.allFindings(scan->record.id);
        return scan;
    }();
    return value.get();
}

void scanStoreSaveKeptScan(benchmark::State& state) {
    const KeptScan* scan = keptScan();
    if (!scan) {
        state.SkipWithError("VANTOREL_SCALE_DATABASE names no scale database");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const auto folder = freshFolder();
        {
            ScanStore store((folder / "Scans.sqlite").string(), std::make_shared<SystemClock>(),
                            counter());
            const Project project = store.project(scan->record.startURL);
            const ScanRecord record =
                store.createScan(project.id, project.startURL, scan->record.scope,
                                 scan->record.maxPages, scan->record.renderJavaScript);
            std::vector<PageSnapshot> pages = scan->pages;
            std::vector<Finding> findings = scan->findings;
            state.ResumeTiming();
            store.saveResults(record.id, ScanStatus::completed, "completed", std::move(pages),
                              scan->facts, std::move(findings), scan->record.javaScriptDependency);
            state.PauseTiming();
        }
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
    state.counters["pages"] = static_cast<double>(scan->pages.size());
    state.counters["findings"] = static_cast<double>(scan->findings.size());
}
BENCHMARK(scanStoreSaveKeptScan)->Unit(benchmark::kMillisecond)->Iterations(5);

// One saved scan of 100,000 findings, shared by the query benchmarks and
// removed when the program ends.
struct SavedScan {
    SavedScan()
        : folder(freshFolder())
        , store(std::make_unique<ScanStore>((folder / "Scans.sqlite").string(),
                                            std::make_shared<SystemClock>(), counter())) {
        const Project project = store->project("https://example.com/");
        scanID =
            store->createScan(project.id, project.startURL, CrawlScope::host, pageCount, false).id;
        store->saveResults(scanID, ScanStatus::completed, "completed", largeScan().pages, {},
                           largeScan().findings, std::nullopt);
        std::optional<std::string> cursor;
        for (int i = 0; i < 9; ++i)
            cursor = store->findings(scanID, {}, cursor, 10'000).nextCursor;
        deepCursor = *cursor;
    }
    ~SavedScan() {
        store.reset();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::unique_ptr<ScanStore> store;
    std::string scanID;
    std::string deepCursor; // about nine tenths of the way through
};

SavedScan& savedScan() {
    static SavedScan saved;
    return saved;
}

const FindingFilter& filterNamed(int which) {
    static const FindingFilter none;
    static const FindingFilter columns = [] {
        FindingFilter filter;
        filter.severity = Severity::warning;
        filter.category = IssueCategory::content;
        filter.urlContains = "section-1";
        return filter;
    }();
    static const FindingFilter indexable = [] {
        FindingFilter filter;
        filter.pageIndexability = PageIndexabilityFilter::indexable;
        return filter;
    }();
    const FindingFilter* filters[] = {&none, &columns, &indexable};
    return *filters[which];
}

// range(0): 0 no filter (the peer), 1 severity, category and URL substring,
// 2 indexable pages (10,000 URLs through json_each). range(1): 0 first page,
// 1 a deep cursor. Pages of 50, as the MCP tool asks.
void scanStoreFindingQuery(benchmark::State& state) {
    SavedScan& saved = savedScan();
    const FindingFilter& filter = filterNamed(static_cast<int>(state.range(0)));
    const std::optional<std::string> cursor =
        state.range(1) == 0 ? std::nullopt : std::optional(saved.deepCursor);
    // The indexability map is kept after the first call, as in the application.
    saved.store->findings(saved.scanID, filter, cursor, 50);
    std::int64_t total = 0;
    for (auto _ : state) {
        const FindingPage page = saved.store->findings(saved.scanID, filter, cursor, 50);
        total = page.total;
        benchmark::DoNotOptimize(page);
    }
    state.counters["matching"] = static_cast<double>(total);
}
BENCHMARK(scanStoreFindingQuery)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"filter", "deep"})
    ->Unit(benchmark::kMillisecond);

} // namespace
