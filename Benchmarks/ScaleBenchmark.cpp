// The scale benchmark's program: a whole scan of a large site through the
// scan engine at 16 fetch tasks, and then, each in a process of its own
// over the database the scan left, what an agent and the window read from
// it: the scan summary, a page of findings, a stored page, the content
// the window loads on opening the website, and the JSON export.
// Benchmarks/run-scale-benchmark generates the sites, serves them with nginx,
// runs each benchmark here with --benchmark_filter and sets wget beside it.
//
//     VANTOREL_SCALE_URL=http://… VANTOREL_SCALE_DATABASE=… ScaleBenchmark
//         --benchmark_filter=^BM_Scan/          (then BM_Summary, BM_Issues …)
//     VANTOREL_SCALE_DATABASE=… ScaleBenchmark --write-results=FOLDER
//
// --write-results writes what every reader of the database answers (the
// exports, the MCP tools' answers, the window's content, the comparisons of
// consecutive scans and the rows a fresh save of each scan stores), so that
// Benchmarks/compare-scale-results can show that a change to the store left
// every answer byte-for-byte the same.

#include "HeapAccounting.h"
#include "ScanPhases.h"

#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Support/AllocatorSettings.h>
#include <VantorelCore/Support/Clock.h>
#include <VantorelCore/Support/Date.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCrawler/Transport/CurlTransport.h>
#include <VantorelEngine/Engine/ScanEngine.h>
#include <VantorelEngine/Tools/VantorelToolHandler.h>
#include <VantorelModel/App/AppModel.h>
#include <VantorelModel/Settings/MemorySettingsStore.h>
#include <VantorelModel/Updates/UpdateChannel.h>
#include <VantorelStore/SQLite/SQLiteConnection.h>

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace vantorel;
using SteadyClock = std::chrono::steady_clock;
using heap_accounting::PeakHeap;

double millisecondsSince(SteadyClock::time_point from) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - from).count();
}

template <typename Call>
double millisecondsOf(Call&& call) {
    const auto began = SteadyClock::now();
    call();
    return millisecondsSince(began);
}

double peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double fileMiB(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0.0 : static_cast<double>(size) / (1024.0 * 1024.0);
}

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::optional<std::string>(value) : std::nullopt;
}

// The main thread's tasks, run when the caller asks; background work runs inline.
class QueuedMain final : public MainExecutor, public BackgroundExecutor {
public:
    void post(Task task) override { m_tasks.push_back(std::move(task)); }
    void postAfter(std::chrono::milliseconds, Task task) override { post(std::move(task)); }
    void run(Job job) override { job(); }
    void drain() {
        while (!m_tasks.empty()) {
            Task task = std::move(m_tasks.front());
            m_tasks.pop_front();
            task();
        }
    }

private:
    std::deque<Task> m_tasks;
};

// Answers the save dialog with the path set, or cancels without one.
class PathFileSaver final : public FileSaver {
public:
    void chooseSaveLocation(const std::filesystem::path&, const std::string&, ContentType,
                            Completion completion) override {
        completion(path);
    }
    std::optional<std::filesystem::path> path;
};

// The store, engine, tool handler and model of one process, over the
// database at $VANTOREL_SCALE_DATABASE.
struct Application {
    std::shared_ptr<ScanStore> store;
    std::shared_ptr<ScanEngine> engine;
    std::unique_ptr<VantorelToolHandler> tools;
    std::shared_ptr<QueuedMain> main = std::make_shared<QueuedMain>();
    std::shared_ptr<PathFileSaver> saver = std::make_shared<PathFileSaver>();
    std::shared_ptr<AppModel> model;

    explicit Application(const std::string& database, std::int64_t concurrency = 16) {
        auto ids = std::make_shared<std::atomic<std::int64_t>>(0);
        // Ids that stay unique across the processes that add scans to one file.
        const auto prefix = Text::integerText(std::chrono::duration_cast<std::chrono::microseconds>(
                                                  SteadyClock::now().time_since_epoch())
                                                  .count());
        store =
            std::make_shared<ScanStore>(database, std::make_shared<SystemClock>(), [ids, prefix] {
                return "scan-" + prefix + "-" + Text::integerText(++*ids);
            });
        ScanDefaults defaults;
        defaults.maxPages = ScanRequest::maximumMaxPages;
        defaults.renderJavaScript = false;
        defaults.crawl.concurrency = concurrency;
        engine = std::make_shared<ScanEngine>(store, std::make_shared<CurlTransport>(120.0),
                                              defaults, SiteAnalyzer(), nullptr, 2);
        tools = std::make_unique<VantorelToolHandler>(engine);
        auto settings = std::make_shared<MemorySettingsStore>();
        model = AppModel::create(engine, std::make_shared<CrawlerSettings>(settings),
                                 std::make_shared<PendingDirectUpdateChannel>(),
                                 {main, main, settings, saver});
    }

    // The newest scan of the file.
    ScanRecord latestScan() const { return store->scans(std::nullopt, std::nullopt, 1).at(0); }

    // A tool's answer as the server writes it; an error answer stops the run.
    std::string call(const std::string& tool, const JSONValue::Object& arguments) const {
        const MCPToolResult result = tools->callTool(tool, arguments, {});
        std::string text = result.structured.jsonText();
        if (result.isError)
            throw std::runtime_error(tool + ": " + text);
        return text;
    }

    std::shared_ptr<const ScanContent> loadContent(const std::string& scanID) {
        model->loadContent(scanID);
        main->drain();
        auto content = model->content(scanID);
        if (!content)
            throw std::runtime_error(model->lastError().value_or("the content did not load"));
        return content;
    }
};

std::optional<std::string> databasePath(benchmark::State& state) {
    auto path = environment("VANTOREL_SCALE_DATABASE");
    if (!path)
        state.SkipWithError("set VANTOREL_SCALE_DATABASE (Benchmarks/run-scale-benchmark does)");
    return path;
}

// Runs `body` once, reporting an exception as the benchmark's error.
template <typename Body>
void once(benchmark::State& state, Body&& body) {
    for (auto _ : state) {
        try {
            body();
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
    }
}

// The default page of 100 findings, then the page after it, in milliseconds.
std::pair<double, double> timeIssuesPages(const Application& application,
                                          const std::string& scanID) {
    std::string first;
    const double firstMilliseconds = millisecondsOf([&] {
        first = application.call("get_seo_issues", {{"scan_id", scanID}});
    });
    const auto answer = JSONValue::decode(first).value_or(JSONValue(nullptr));
    const JSONValue* next = answer["next_cursor"];
    if (!next || !next->stringValue())
        throw std::runtime_error("get_seo_issues gave no next page");
    const double nextMilliseconds = millisecondsOf([&] {
        application.call("get_seo_issues", {{"scan_id", scanID}, {"cursor", *next->stringValue()}});
    });
    return {firstMilliseconds, nextMilliseconds};
}

double timeInspection(const Application& application, const std::string& scanID,
                      const std::string& url) {
    return millisecondsOf([&] {
        application.call("inspect_page", {{"scan_id", scanID}, {"url", url}});
    });
}

// The scan: crawl (progress polled as the application polls it), analysis
// and save, with the memory the process needed for them, the file it left
// and the first summary an agent asks for right after.
void BM_Scan(benchmark::State& state) {
    const auto database = databasePath(state);
    const auto start = environment("VANTOREL_SCALE_URL");
    const auto startURL = start ? URL::parse(*start) : std::nullopt;
    if (!database || !startURL) {
        if (database)
            state.SkipWithError("set VANTOREL_SCALE_URL");
        return;
    }
    once(state, [&] {
        Application application(*database);
        PeakHeap heap;
        const auto began = SteadyClock::now();
        const std::string id =
            application.engine->start(ScanRequest{*startURL, {}, {}, {}}).record.id;
        const ScanPhases phases = ScanPhases::waitFor(*application.engine, id, began);
        state.counters["peak_rss_mib"] = peakResidentMiB();
        // Beside the resident peak: what the allocator kept beyond the heap
        // the scan held is the difference.
        heap_accounting::reportPeak(state, heap.bytes());
        state.counters["crawl_seconds"] = phases.crawlSeconds;
        state.counters["analysis_seconds"] = phases.analysisSeconds;
        state.counters["save_seconds"] = phases.saveSeconds;
        state.counters["scan_seconds"] = phases.totalSeconds();

        const ScanRecord record = application.store->scan(id);
        if (record.status != ScanStatus::completed)
            throw std::runtime_error(record.error.value_or("the scan did not complete"));
        state.counters["pages"] =
            static_cast<double>(record.summary ? record.summary->pagesAnalyzed : 0);
        state.counters["database_mib"] = fileMiB(*database) + fileMiB(*database + "-wal");

        // What an agent and the window ask for right after the scan, in its
        // process: the store has kept the views of the results it saved.
        state.counters["summary_after_scan_ms"] = millisecondsOf([&] {
            application.call("get_scan_summary", {{"scan_id", id}});
        });
        const auto [first, next] = timeIssuesPages(application, id);
        state.counters["issues_after_scan_ms"] = first;
        state.counters["next_issues_after_scan_ms"] = next;
        if (const auto page = environment("VANTOREL_SCALE_PAGE"))
            state.counters["inspect_after_scan_ms"] = timeInspection(application, id, *page);
        state.counters["content_after_scan_ms"] =
            millisecondsOf([&] { application.loadContent(id); });
        state.counters["findings"] =
            static_cast<double>(application.store->findings(id, {}, std::nullopt, 1).total);
    });
}
BENCHMARK(BM_Scan)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Each reader below runs in a fresh process over the newest scan of the
// database: its first call finds nothing kept from an earlier one, as after
// the application starts.
template <typename Body>
void readNewestScan(benchmark::State& state, Body&& body) {
    const auto database = databasePath(state);
    if (!database)
        return;
    once(state, [&] {
        Application application(*database);
        body(application, application.latestScan());
    });
}

void BM_Summary(benchmark::State& state) {
    readNewestScan(state, [&](Application& application, const ScanRecord& scan) {
        const auto summary = [&] { application.call("get_scan_summary", {{"scan_id", scan.id}}); };
        state.counters["first_ms"] = millisecondsOf(summary);
        state.counters["warm_ms"] = millisecondsOf(summary);
    });
}
BENCHMARK(BM_Summary)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The default page of 100, then the page after it.
void BM_Issues(benchmark::State& state) {
    readNewestScan(state, [&](Application& application, const ScanRecord& scan) {
        const auto [first, next] = timeIssuesPages(application, scan.id);
        state.counters["first_ms"] = first;
        state.counters["next_ms"] = next;
    });
}
BENCHMARK(BM_Issues)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// A stored page ($VANTOREL_SCALE_PAGE), then another ($VANTOREL_SCALE_OTHER_PAGE).
void BM_Inspect(benchmark::State& state) {
    const auto page = environment("VANTOREL_SCALE_PAGE");
    const auto other = environment("VANTOREL_SCALE_OTHER_PAGE");
    if (!page || !other) {
        state.SkipWithError("set VANTOREL_SCALE_PAGE and VANTOREL_SCALE_OTHER_PAGE");
        return;
    }
    readNewestScan(state, [&](Application& application, const ScanRecord& scan) {
        state.counters["first_ms"] = timeInspection(application, scan.id, *page);
        state.counters["warm_ms"] = timeInspection(application, scan.id, *other);
    });
}
BENCHMARK(BM_Inspect)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// What opening the website in the window loads, as the model loads it.
void BM_ContentLoad(benchmark::State& state) {
    readNewestScan(state, [&](Application& application, const ScanRecord& scan) {
        PeakHeap heap;
        state.counters["load_ms"] = millisecondsOf([&] { application.loadContent(scan.id); });
        heap_accounting::reportPeak(state, heap.bytes());
        state.counters["peak_rss_mib"] = peakResidentMiB();
    });
}
BENCHMARK(BM_ContentLoad)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The overview's since line: the newest scan against the one before it, as
// the store compares them, in a process that has read neither, then again
// with what the first comparison kept.
void BM_SinceLine(benchmark::State& state) {
    readNewestScan(state, [&](Application& application, const ScanRecord& scan) {
        const auto scans = application.store->scans(scan.projectID, std::nullopt, 2);
        if (scans.size() < 2) {
            state.SkipWithError("the database holds one scan of the site: scan it with --scans 2");
            return;
        }
        const auto compare = [&] {
            benchmark::DoNotOptimize(application.store->comparison(scans[1].id, scans[0].id));
        };
        PeakHeap heap;
        state.counters["first_ms"] = millisecondsOf(compare);
        heap_accounting::reportPeak(state, heap.bytes());
        state.counters["warm_ms"] = millisecondsOf(compare);
    });
}
BENCHMARK(BM_SinceLine)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The JSON export as the window's Export saves it, into a file beside the
// database: first in a process that has read nothing of the scan, then
// again with the scan's views kept by the first.
void BM_JSONExport(benchmark::State& state) {
    readNewestScan(state, [&](Application& application, const ScanRecord& scan) {
        const auto database = databasePath(state);
        const std::filesystem::path file = *database + ".export.json";
        application.saver->path = file;
        const auto save = [&] {
            application.model->exportScan(scan, ExportFormat::json);
            application.main->drain();
            if (application.model->lastError())
                throw std::runtime_error(*application.model->lastError());
        };
        PeakHeap heap;
        state.counters["export_ms"] = millisecondsOf(save);
        heap_accounting::reportPeak(state, heap.bytes());
        state.counters["peak_rss_mib"] = peakResidentMiB();
        state.counters["output_mib"] = fileMiB(file.string());
        PeakHeap again;
        state.counters["kept_views_export_ms"] = millisecondsOf(save);
        state.counters["kept_views_peak_heap_mib"] =
            static_cast<double>(again.bytes()) / (1024.0 * 1024.0);
        std::filesystem::remove(file);
    });
}
BENCHMARK(BM_JSONExport)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// --- Results ----------------------------------------------------------------

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string lines(const std::vector<std::string>& answers) {
    std::string text;
    for (const auto& answer : answers)
        text += answer + "\n";
    return text;
}

// Every page of one filter, 500 at a time.
std::vector<std::string> everyIssuesPage(const Application& application, JSONValue::Object filter) {
    std::vector<std::string> answers;
    for (;;) {
        answers.push_back(application.call("get_seo_issues", filter));
        const auto answer = JSONValue::decode(answers.back()).value_or(JSONValue(nullptr));
        const JSONValue* next = answer["next_cursor"];
        if (!next || !next->stringValue())
            return answers;
        filter.insert_or_assign("cursor", *next->stringValue());
    }
}

Json contentJSON(const ScanContent& content) {
    Json findings = Json::array();
    // Each with the evidence the window shows when it is selected.
    for (std::size_t position = 0; position < content.findings.size(); ++position)
        findings.push_back(content.finding(position).toJSON());
    Json pages = Json::array();
    for (const auto& page : content.pages)
        pages.push_back(page.toJSON());
    Json indexability = Json::object();
    for (const auto& [url, value] : content.indexability)
        indexability[url] = value.toJSON();
    Json metrics = Json::object();
    for (const auto& [url, value] : content.linkMetrics)
        metrics[url] = {{"inlinks", value.inlinks},
                        {"click_depth", value.clickDepth ? Json(*value.clickDepth) : Json()}};
    Json statuses = Json::object();
    for (const auto& [url, value] : content.indexingStatus)
        statuses[url] = value.toJSON();
    return {{"findings", std::move(findings)},
            {"pages", std::move(pages)},
            {"facts", content.facts.toJSON()},
            {"indexability", std::move(indexability)},
            {"java_script_dependency",
             content.javaScriptDependency ? content.javaScriptDependency->toJSON() : Json()},
            {"link_metrics", std::move(metrics)},
            {"indexing_status", std::move(statuses)}};
}

// Every row of every table, in row order, one value a line: the bytes the
// store wrote.
std::string tableRows(SQLiteConnection& db) {
    std::string text;
    for (const char* table : {"projects", "scans", "pages", "findings"}) {
        text += std::string("-- ") + table + "\n";
        for (const auto& row :
             db.query(std::string("SELECT * FROM ") + table + " ORDER BY rowid")) {
            for (const auto& value : row.values) {
                if (const auto* integer = value.asInteger())
                    text += "i " + Text::integerText(*integer);
                else if (const auto* real = value.asReal())
                    text += "r " + writeJSON(Json(*real));
                else if (const auto* string = value.asText())
                    text += "t " + writeJSON(Json(*string));
                else if (value.asBlob())
                    text += "b " + Text::integerText(std::int64_t(value.asBlob()->size()));
                else
                    text += "n";
                text += "\n";
            }
            text += "\n";
        }
    }
    return text;
}

// Each scan saved again into a fresh file, with a fixed clock and ids.
std::string resavedRows(ScanStore& store, const std::vector<ScanRecord>& scans) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vantorel-resave-" + Text::integerText(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Scans.sqlite").string();
    std::string text;
    {
        class FixedClock final : public Clock {
        public:
            Date now() const override { return dateFromSecondsSince1970(1'700'000'000.5); }
        };
        auto ids = std::make_shared<std::atomic<std::int64_t>>(0);
        ScanStore fresh(path, std::make_shared<FixedClock>(),
                        [ids] { return "id-" + Text::integerText(++*ids); });
        for (auto scan = scans.rbegin(); scan != scans.rend(); ++scan) {
            if (!scan->summary)
                continue;
            const Project project = fresh.project(scan->startURL);
            const ScanRecord created = fresh.createScan(project.id, scan->startURL, scan->scope,
                                                        scan->maxPages, scan->renderJavaScript);
            fresh.saveResults(created.id, scan->status, scan->stopReason, store.pages(scan->id),
                              store.facts(scan->id), store.allFindings(scan->id),
                              scan->javaScriptDependency);
        }
    }
    {
        SQLiteConnection db(path);
        text = tableRows(db);
    }
    std::filesystem::remove_all(folder);
    return text;
}

void writeResults(const std::filesystem::path& folder) {
    const auto database = environment("VANTOREL_SCALE_DATABASE");
    if (!database)
        throw std::runtime_error("set VANTOREL_SCALE_DATABASE");
    std::filesystem::create_directories(folder);
    Application application(*database);
    const std::vector<ScanRecord> scans = application.store->scans(std::nullopt, std::nullopt, 100);
    writeFile(folder / "list_scans.json", application.call("list_scans", {{"limit", 100}}));
    for (std::size_t n = 0; n < scans.size(); ++n) {
        const ScanRecord& scan = scans[n];
        if (scan.status == ScanStatus::running)
            continue;
        const auto name = [&](const std::string& what) {
            return folder / ("scan" + Text::integerText(std::int64_t(n)) + "-" + what);
        };
        const std::string& id = scan.id;
        // The readers first, each on a store that has kept nothing for the scan yet.
        writeFile(name("summary.json"), application.call("get_scan_summary", {{"scan_id", id}}));
        std::vector<std::string> inspections;
        // Listed by a store of its own: reading every page keeps the facts
        // and the graph, which the inspections read without.
        const auto pages = Application(*database).store->pages(id);
        for (std::size_t i = 0; i < pages.size() && i < 40; ++i)
            inspections.push_back(
                application.call("inspect_page", {{"scan_id", id}, {"url", pages[i].url}}));
        const CrawlFacts facts = application.store->facts(id);
        for (std::size_t i = 0; i < facts.blockedByRobots.size() && i < 10; ++i)
            inspections.push_back(application.call(
                "inspect_page", {{"scan_id", id}, {"url", facts.blockedByRobots[i]}}));
        writeFile(name("inspect.json"), lines(inspections));

        std::vector<std::string> issues;
        std::vector<JSONValue::Object> filters{{},
                                               {{"severity", "warning"}},
                                               {{"category", "agent_readiness"}},
                                               {{"url_contains", "page-1"}},
                                               {{"page_indexable", true}},
                                               {{"page_indexable", false}},
                                               {{"issue_code", "broken_internal_link"}}};
        for (const auto status : allCases<PageIndexingStatus::Status>())
            filters.push_back({{"page_indexing_status", std::string(rawValue(status))}});
        for (auto filter : filters) {
            filter.insert_or_assign("scan_id", id);
            filter.insert_or_assign("limit", 500);
            for (auto& answer : everyIssuesPage(application, filter))
                issues.push_back(std::move(answer));
        }
        writeFile(name("issues.json"), lines(issues));

        writeFile(name("content.json"),
                  writeJSON(contentJSON(*application.loadContent(id)), {.pretty = true}));
        writeFile(name("export.json"), application.model->exportData(scan, ExportFormat::json));
        writeFile(name("findings.csv"),
                  application.model->exportData(scan, ExportFormat::findingsCSV));
        writeFile(name("pages.csv"), application.model->exportData(scan, ExportFormat::pagesCSV));
        if (n + 1 < scans.size() && scans[n + 1].projectID == scan.projectID &&
            scans[n + 1].status != ScanStatus::running) {
            const ScanRecord& base = scans[n + 1];
            writeFile(name("compare_scans.json"),
                      application.call("compare_scans",
                                       {{"base_scan_id", base.id}, {"head_scan_id", id}}));
            writeFile(name("comparison-export.json"),
                      application.model->comparisonExportData(base, scan));
        }
    }
    writeFile(folder / "resaved-rows.txt", resavedRows(*application.store, scans));
}

} // namespace

int main(int argc, char** argv) {
    // The application's allocator, so the scan's resident peak is its own.
    vantorel::keepLargeBlocksMapped();
    constexpr std::string_view writeOption = "--write-results=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with(writeOption)) {
            try {
                writeResults(std::string(argument.substr(writeOption.size())));
                return 0;
            } catch (const std::exception& error) {
                std::fprintf(stderr, "ScaleBenchmark: %s\n", error.what());
                return 1;
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
