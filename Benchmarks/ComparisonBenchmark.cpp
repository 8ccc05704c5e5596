// Comparing two scans of 10,000 pages and 100,000 findings each: the
// findings comparison, the value changes of pages, sitemaps and robots.txt,
// and their display rows, with the time and the peak heap of each run
// (counted by this program's operator new). Beside them SQLite, in memory,
// does the same keyed work as queries: it is how the comparison would run
// over the stored rows, and serves as the yardstick. The run ends with the
// ratios.
//
//     build/Benchmarks/ComparisonBenchmark [benchmark options]

#include <VantorelCore/Comparison/ScanComparison.h>
#include <VantorelCore/Comparison/ScanReading.h>
#include <VantorelCore/Comparison/ScanValueChanges.h>
#include <VantorelCore/Comparison/ValueChangeDisplay.h>
#include <VantorelCore/HTTPFacts/ResourceIssueCodes.h>

#include <Benchmarks/HeapAccounting.h>
#include <Benchmarks/RatioReporter.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using namespace vantorel;
using heap_accounting::PeakHeap;
using heap_accounting::reportPeak;

// SQLite allocates with malloc, past the counted operator new.
void reportSQLitePeak(benchmark::State& state, std::int64_t cppBytes) {
    reportPeak(state, cppBytes + sqlite3_memory_highwater(1));
}

// --- Two synthetic scans ---------------------------------------------------

constexpr int pageCount = 10'000;
constexpr int findingsPerPage = 10;

std::string pageURL(int index) {
    return "https://example.com/section-" + std::to_string(index % 40) + "/page-" +
           std::to_string(index);
}

const IssueCode pageCodes[findingsPerPage] = {
    IssueCode::titleTooLong,     IssueCode::descriptionMissing,
    IssueCode::h1Missing,        IssueCode::imageAltMissing,
    IssueCode::canonicalMissing, IssueCode::headingLevelSkipped,
    IssueCode::imageBroken,      IssueCode::scriptRedirects,
    IssueCode::hreflangInvalid,  IssueCode::agentNosnippetLimitsAIAnswers,
};

// Per page ten findings; the head scan drops one in twenty (resolved, or not
// checked for a resource), adds as many new ones, and words one in seven
// differently.
std::vector<Finding> findings(bool head) {
    std::vector<Finding> result;
    result.reserve(pageCount * findingsPerPage + pageCount / 20);
    for (int page = 0; page < pageCount; ++page) {
        const std::string url = pageURL(page);
        for (int slot = 0; slot < findingsPerPage; ++slot) {
            if (head && (page * findingsPerPage + slot) % 20 == 0)
                continue;
            const IssueCode code = pageCodes[slot];
            std::string subject =
                resourceKind(code) ? url + "/asset-" + std::to_string(slot) + ".js" : "";
            std::string detail = "The page at " + url + " has this problem (" +
                                 std::to_string(slot) + ")." +
                                 (head && page % 7 == 0 ? " Seen again." : "");
            result.push_back(Finding::make(code, url, std::move(subject), std::move(detail)));
        }
        if (head && page % 20 == 0)
            result.push_back(Finding::make(IssueCode::httpServerError, url, "", "New."));
    }
    return result;
}

PageSnapshot page(int index, bool head) {
    PageSnapshot snapshot;
    snapshot.url = snapshot.finalURL = pageURL(index);
    snapshot.statusCode = 200;
    snapshot.contentType = "text/html";
    snapshot.title = "Page " + std::to_string(index) + " of the example site";
    if (head && index % 25 == 0)
        *snapshot.title += ", updated";
    snapshot.metaDescription = "What page " + std::to_string(index) + " is about.";
    snapshot.headings = {{1, "Heading " + std::to_string(index)}, {2, "Details"}};
    snapshot.canonicalHrefs = {snapshot.url};
    snapshot.canonicalLinks = std::vector<CanonicalLink>{{.href = snapshot.url}};
    snapshot.robotsMetaTags = std::vector<RobotsMetaTag>();
    if (head && index % 40 == 0) {
        snapshot.robotsMeta = {"noindex"};
        snapshot.robotsMetaTags->push_back({.name = "robots", .content = "noindex"});
    }
    snapshot.wordCount = WordCount{.words = 500 + index % 100 + (head && index % 33 == 0 ? 50 : 0)};
    // One page in ten rendered in both scans, one in fifty in the head only.
    if (index % 10 == 0 || (head && index % 50 == 5)) {
        PageSnapshot::RawHTML raw;
        raw.title = snapshot.title;
        raw.metaDescription = snapshot.metaDescription;
        raw.headings = snapshot.headings;
        raw.canonicalHrefs = snapshot.canonicalHrefs;
        raw.canonicalLinks = snapshot.canonicalLinks;
        raw.robotsMetaTags = std::vector<RobotsMetaTag>();
        raw.wordCount = WordCount{.words = 20};
        snapshot.raw = std::move(raw);
    }
    // The links are not compared, but make the snapshots as large as real ones.
    for (int link = 0; link < 50; ++link)
        snapshot.links.push_back({.href = pageURL((index + link * 37) % pageCount)});
    return snapshot;
}

// The head scan no longer has one page in a hundred and has as many new ones.
std::vector<PageSnapshot> pages(bool head) {
    std::vector<PageSnapshot> result;
    result.reserve(pageCount);
    for (int index = 0; index < pageCount; ++index) {
        if (head && index % 100 == 1)
            result.push_back(page(pageCount + index, head));
        else
            result.push_back(page(index, head));
    }
    return result;
}

// `sitemapCount` sitemaps listing `urlsPerSitemap` pages each.
CrawlFacts facts(bool head, int sitemapCount, int urlsPerSitemap) {
    CrawlFacts result;
    result.sitemapCompleteness = true;
    result.unreadSitemapCount = 0;
    for (int file = 0; file < sitemapCount; ++file) {
        SitemapFact sitemap;
        sitemap.url = "https://example.com/sitemap-" + std::to_string(file) + ".xml";
        sitemap.statusCode = 200;
        sitemap.format = SitemapFact::Format::xmlURLSet;
        sitemap.urls.reserve(urlsPerSitemap);
        for (int entry = 0; entry < urlsPerSitemap; ++entry) {
            const int index = file * urlsPerSitemap + entry;
            sitemap.urls.push_back(pageURL(head && index % 100 == 1 ? index + 5'000'000 : index));
        }
        sitemap.entryCount = urlsPerSitemap;
        result.sitemaps.push_back(std::move(sitemap));
    }
    std::string robots = "Sitemap: https://example.com/sitemap-0.xml\n";
    for (const char* agent : {"*", "Googlebot", "GPTBot", "ClaudeBot", "CCBot"}) {
        robots += std::string("User-agent: ") + agent + "\n";
        for (int rule = 0; rule < 20; ++rule)
            robots += "Disallow: /private-" + std::to_string(rule + (head && rule == 3)) + "/\n";
    }
    result.robotsTxt = RobotsTxtFact{.url = "https://example.com/robots.txt",
                                     .outcome = RobotsTxtFact::Outcome::parsed,
                                     .statusCode = 200,
                                     .rules = RobotsTxt::fromText(robots)};
    return result;
}

struct Scans {
    std::vector<Finding> baseFindings = findings(false);
    std::vector<Finding> headFindings = findings(true);
    std::vector<PageSnapshot> basePages = pages(false);
    std::vector<PageSnapshot> headPages = pages(true);
    std::optional<CrawlFacts> baseFacts = facts(false, 1, pageCount);
    std::optional<CrawlFacts> headFacts = facts(true, 1, pageCount);
};

const Scans& scans() {
    static const Scans built;
    return built;
}

ScanReading wholeReading(ScanReading::Role role, const std::vector<PageSnapshot>& pages,
                         const std::optional<CrawlFacts>& facts,
                         const std::vector<Finding>& findings) {
    const auto failures = ScanReading::renderFailuresIn(findings);
    ScanReading::Pages read;
    for (const PageSnapshot& page : pages) {
        read.try_emplace(page.url,
                         ScanReading::pageOf(page.statusCode, false, failures.contains(page.url)));
    }
    return ScanReading(role, {.ranToEnd = true, .fetchedEveryURL = true},
                       pages.empty() ? std::string() : pages.front().url, std::move(read), false,
                       facts ? SiteFileAnswers(*facts) : SiteFileAnswers(), {}, {});
}

bool checkedUnlessResource(const Finding& finding) {
    return !resourceKind(finding.code).has_value();
}

// --- SQLite, the yardstick ---------------------------------------------------

class Database {
public:
    Database() { sqlite3_open(":memory:", &m_db); }
    ~Database() { sqlite3_close(m_db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void run(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        return statement;
    }

    // The rows a query returns.
    std::int64_t count(const char* sql) {
        sqlite3_stmt* statement = prepare(sql);
        std::int64_t rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
};

void bindText(sqlite3_stmt* statement, int column, std::string_view text) {
    sqlite3_bind_text(statement, column, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

void insertFindings(Database& db, const char* table, const std::vector<Finding>& list) {
    const std::string sql = std::string("INSERT INTO ") + table + " VALUES (?, ?, ?, ?, ?, ?)";
    sqlite3_stmt* insert = db.prepare(sql.c_str());
    for (const auto& finding : list) {
        bindText(insert, 1, finding.identityKey());
        sqlite3_bind_int(insert, 2, static_cast<int>(finding.severity));
        bindText(insert, 3, finding.url);
        bindText(insert, 4, rawValue(finding.code));
        bindText(insert, 5, finding.subject);
        sqlite3_bind_int(insert, 6, checkedUnlessResource(finding) ? 1 : 0);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
}

void insertPages(Database& db, const char* table, const std::vector<PageSnapshot>& list) {
    const std::string sql = std::string("INSERT INTO ") + table + " VALUES (?, ?, ?, ?, ?)";
    sqlite3_stmt* insert = db.prepare(sql.c_str());
    for (const auto& snapshot : list) {
        bindText(insert, 1, snapshot.url);
        bindText(insert, 2, snapshot.title.value_or(""));
        bindText(insert, 3, snapshot.metaDescription.value_or(""));
        bindText(insert, 4, snapshot.headings.empty() ? "" : snapshot.headings[0].text);
        sqlite3_bind_int64(insert, 5, snapshot.wordCount ? snapshot.wordCount->words : 0);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
}

// Each iteration fills a fresh in-memory database with a "base" and a
// "head" table of these columns, in one transaction, and runs `work` on it;
// the peak counts SQLite's own memory too.
template <typename Work>
void runInSQLite(benchmark::State& state, const char* columns, Work&& work) {
    std::int64_t peak = 0;
    for (auto _ : state) {
        const PeakHeap heap;
        sqlite3_memory_highwater(1);
        Database db;
        db.run("BEGIN");
        for (const char* table : {"base", "head"})
            db.run((std::string("CREATE TABLE ") + table + " (" + columns + ")").c_str());
        benchmark::DoNotOptimize(work(db));
        db.run("COMMIT");
        peak = std::max(peak, heap.bytes());
        reportSQLitePeak(state, peak);
    }
}

// --- Benchmarks ----------------------------------------------------------------

void BM_FindingsComparison(benchmark::State& state) {
    const Scans& input = scans();
    std::int64_t peak = 0;
    for (auto _ : state) {
        const PeakHeap heap;
        // Two scans that read the whole site, the head without resource
        // checks: what the store compares for two complete scans, each
        // page's status listed as the store lists it.
        const ScanReading base = wholeReading(ScanReading::Role::earlier, input.basePages,
                                              input.baseFacts, input.baseFindings);
        const ScanReading head = wholeReading(ScanReading::Role::later, input.headPages,
                                              input.headFacts, input.headFindings);
        const auto comparison =
            ScanComparison::make(input.baseFindings, input.headFindings, base, head);
        benchmark::DoNotOptimize(comparison.persisting.data());
        peak = std::max(peak, heap.bytes());
    }
    state.SetItemsProcessed(
        state.iterations() *
        static_cast<std::int64_t>(input.baseFindings.size() + input.headFindings.size()));
    reportPeak(state, peak);
}

// The four lists as row numbers, each in report order.
void BM_FindingsComparisonSQLite(benchmark::State& state) {
    const Scans& input = scans();
    runInSQLite(
        state, "key TEXT, severity INTEGER, url TEXT, code TEXT, subject TEXT, checked INTEGER",
        [&input](Database& db) {
            insertFindings(db, "base", input.baseFindings);
            insertFindings(db, "head", input.headFindings);
            db.run("CREATE INDEX base_key ON base (key); "
                   "CREATE INDEX head_key ON head (key)");
            std::int64_t rows = 0;
            rows += db.count("SELECT rowid FROM base WHERE key NOT IN "
                             "(SELECT key FROM head) "
                             "ORDER BY checked, severity, url, code, subject");
            rows += db.count("SELECT rowid FROM head WHERE key NOT IN "
                             "(SELECT key FROM base) ORDER BY severity, url, code, subject");
            rows += db.count("SELECT rowid FROM head WHERE key IN (SELECT key FROM base) "
                             "ORDER BY severity, url, code, subject");
            return rows;
        });
    state.SetItemsProcessed(
        state.iterations() *
        static_cast<std::int64_t>(input.baseFindings.size() + input.headFindings.size()));
}

void BM_ValueChanges(benchmark::State& state) {
    const Scans& input = scans();
    std::int64_t peak = 0;
    std::size_t changeCount = 0;
    for (auto _ : state) {
        const PeakHeap heap;
        const auto changes = ScanValueChanges::make(input.basePages, input.headPages,
                                                    input.baseFacts, input.headFacts, 1);
        changeCount = changes.pageChanges.size();
        benchmark::DoNotOptimize(changes.pageChanges.data());
        peak = std::max(peak, heap.bytes());
    }
    state.SetItemsProcessed(state.iterations() * pageCount);
    state.counters["page_changes"] = static_cast<double>(changeCount);
    reportPeak(state, peak);
}

// Titles, descriptions, first H1s and word counts of the pages both scans
// have, by URL, in URL order: fewer rules than the comparison applies.
void BM_ValueChangesSQLite(benchmark::State& state) {
    const Scans& input = scans();
    runInSQLite(state, "url TEXT, title TEXT, description TEXT, h1 TEXT, words INTEGER",
                [&input](Database& db) {
                    insertPages(db, "base", input.basePages);
                    insertPages(db, "head", input.headPages);
                    db.run("CREATE INDEX head_url ON head (url)");
                    return db.count("SELECT b.url FROM base b JOIN head h ON h.url = b.url "
                                    "WHERE b.title IS NOT h.title OR b.description IS NOT "
                                    "h.description OR b.h1 IS NOT h.h1 OR b.words <> h.words "
                                    "ORDER BY b.url");
                });
    state.SetItemsProcessed(state.iterations() * pageCount);
}

// Sitemaps alone, at the sitemap protocol's largest files: state.range(0)
// files of 50,000 URLs on each side.
void BM_SitemapChanges(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const std::optional<CrawlFacts> base = facts(false, files, 50'000);
    const std::optional<CrawlFacts> head = facts(true, files, 50'000);
    std::int64_t peak = 0;
    for (auto _ : state) {
        const PeakHeap heap;
        const auto changes = SitemapChanges::make(base, head);
        benchmark::DoNotOptimize(changes.added.data());
        peak = std::max(peak, heap.bytes());
    }
    state.SetItemsProcessed(state.iterations() * files * 50'000 * 2);
    reportPeak(state, peak);
}

void BM_DisplayRows(benchmark::State& state) {
    const Scans& input = scans();
    const auto changes = ScanValueChanges::make(input.basePages, input.headPages, input.baseFacts,
                                                input.headFacts, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ValueChangeDisplay::rows(changes).data());
}

BENCHMARK(BM_FindingsComparison)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FindingsComparisonSQLite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ValueChanges)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ValueChangesSQLite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SitemapChanges)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayRows)->Unit(benchmark::kMicrosecond);

void printSummary(const RatioReporter& reporter) {
    std::printf("\nTwo scans of %d pages and %d findings each\n", pageCount,
                pageCount * findingsPerPage);
    reporter.line("Findings comparison", "BM_FindingsComparison", "SQLite",
                  "BM_FindingsComparisonSQLite");
    reporter.line("Value changes", "BM_ValueChanges", "SQLite", "BM_ValueChangesSQLite");
}

} // namespace

int main(int argc, char** argv) {
    return runWithSummary(argc, argv, printSummary);
}
