// Exports and comparisons from the model: the save dialog's proposal, a
// cancelled dialog, the messages for failures, and the comparison content.

#include <Tests/VantorelModel/Support/FileTesting.h>
#include <Tests/VantorelModel/Support/ModelFixture.h>
#include <Tests/VantorelModel/Support/ScopedEnvironment.h>
#include <VantorelModel/App/UserMessages.h>
#include <VantorelStore/Export/ScanExporter.h>

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vantorel {
namespace {

using testing::ModelFixture;

// Each test builds a ModelFixture, whose saver takes the place of the save dialog: the test sets
// saver->answer, runs an export inside fixture.complete, then looks at the request the saver
// recorded, the file on disk and the model's lastError. Where the saved content matters, the
// expected bytes come from ScanExporter or from exportData on the same store, so the tests pin
// which data the model gathers rather than the format itself. Comparisons arrive in a callback,
// which is read only after fixture.run has let the queued work happen.
TEST(AppModelExport, ProposesANamePerFormatAndWritesNothingWhenCancelled) {
    ModelFixture fixture;
    const ScanRecord scan = fixture.storedScan("https://example.com/");
    AppModel& model = fixture.model();
    // Set beforehand so that the last check can tell an error left alone from one that was
    // cleared: a cancelled export must neither write a message nor wipe an earlier one.
    model.setLastError("kept");
    fixture.saver->answer = std::nullopt;
    // The order of allCases decides the indexes below: requests 0 to 2 are JSON, the findings
    // table and the pages table, and the comparison that follows is request 3.
    for (const ExportFormat format : allCases<ExportFormat>())
        fixture.complete([&](AppModel::Done done) { model.exportScan(scan, format, done); });
    fixture.complete([&](AppModel::Done done) { model.exportComparison(scan, scan, done); });

    // An ASSERT, since a missing request would make the indexing below run past the end.
    ASSERT_EQ(fixture.saver->requests.size(), 4u);
    // The expected day is taken from the scan's own start, so no date has to be written out here.
    const std::string day = utcCalendarDate(scan.startedAt);
    EXPECT_EQ(fixture.saver->requests[0].suggestedName, "example.com-audit-" + day + ".json");
    EXPECT_EQ(fixture.saver->requests[0].type, FileSaver::ContentType::json);
    EXPECT_EQ(fixture.saver->requests[1].suggestedName, "example.com-findings-" + day + ".csv");
    EXPECT_EQ(fixture.saver->requests[1].type, FileSaver::ContentType::commaSeparatedText);
    // For the pages table only the content type is pinned, not the proposed name.
    EXPECT_EQ(fixture.saver->requests[2].type, FileSaver::ContentType::commaSeparatedText);
    EXPECT_EQ(fixture.saver->requests[3].suggestedName, "example.com-comparison-" + day + ".json");
    EXPECT_EQ(fixture.saver->requests[3].type, FileSaver::ContentType::json);
    // A cancelled dialog is no failure.
    EXPECT_EQ(model.lastError(), "kept");
}

// Three websites on one host: each export proposes a file of its own, named
// as the sidebar lists the website.
TEST(AppModelExport, WebsitesOnOneHostProposeFilesOfTheirOwn) {
    ModelFixture fixture;
    const std::vector<std::string> startURLs{"http://127.0.0.1:19301/", "http://127.0.0.1:19303/",
                                             "http://127.0.0.1:19302/blog/"};
    std::vector<ScanRecord> scans;
    for (const auto& startURL : startURLs)
        scans.push_back(fixture.storedScan(startURL));
    AppModel& model = fixture.model();
    // The scans were put straight into the store, so the model loads its list of websites before
    // the first name is proposed.
    fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });
    fixture.saver->answer = std::nullopt;
    for (const auto& scan : scans)
        fixture.complete(
            [&](AppModel::Done done) { model.exportScan(scan, ExportFormat::json, done); });
    fixture.complete(
        [&](AppModel::Done done) { model.exportComparison(scans[2], scans[2], done); });

    ASSERT_EQ(fixture.saver->requests.size(), 4u);
    // The first scan's day is used in all four names, so the three scans have to start on the same
    // day.
    const std::string day = utcCalendarDate(scans[0].startedAt);
    EXPECT_EQ(fixture.saver->requests[0].suggestedName, "127.0.0.1-19301-audit-" + day + ".json");
    EXPECT_EQ(fixture.saver->requests[1].suggestedName, "127.0.0.1-19303-audit-" + day + ".json");
    EXPECT_EQ(fixture.saver->requests[2].suggestedName,
              "127.0.0.1-19302-blog-audit-" + day + ".json");
    EXPECT_EQ(fixture.saver->requests[3].suggestedName,
              "127.0.0.1-19302-blog-comparison-" + day + ".json");
}

// The exports run in a fixed order on one model, because each step depends on the folder the
// earlier ones left in the settings: nothing stored, cancelled, failed, saved to reports, and at
// last reports deleted.
TEST(AppModelExport, OpensTheDialogInTheDocumentsFolderThenWhereTheLastExportWent) {
    testing::TemporaryDirectory home;
    testing::ScopedEnvironment environment;
    // Both variables point into the temporary folder before the fixture is built, so the real
    // user's documents folder and configuration play no part.
    environment.set("HOME", home.path().string());
    environment.set("XDG_CONFIG_HOME", (home.path() / "config").string());
    std::filesystem::create_directories(home.path() / "config");
    std::filesystem::create_directories(home.path() / "Papers");
    // The file holds $HOME literally, so whoever reads it has to expand it to reach home/Papers.
    // The stream is a temporary, which closes and flushes the file at the end of the statement,
    // before anything reads it.
    std::ofstream(home.path() / "config" / "user-dirs.dirs")
        << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    const auto reports = home.path() / "reports";
    std::filesystem::create_directories(reports);

    ModelFixture fixture;
    const ScanRecord scan = fixture.storedScan("https://example.com/");
    AppModel& model = fixture.model();
    // Runs one export with the given dialog answer and returns the folder the dialog was opened
    // in, not the one the file went to. The result therefore shows what earlier exports left
    // behind, never the effect of this one.
    const auto exportTo = [&](std::optional<std::filesystem::path> answer) {
        fixture.saver->answer = std::move(answer);
        fixture.complete(
            [&](AppModel::Done done) { model.exportScan(scan, ExportFormat::json, done); });
        return fixture.saver->requests.back().folder;
    };

    // A first export, and a cancelled one, start in the documents folder.
    EXPECT_EQ(exportTo(std::nullopt), home.path() / "Papers");
    EXPECT_EQ(fixture.settings->stringValue("export.lastFolder"), std::nullopt);
    // A failed save is not the folder used last.
    EXPECT_EQ(exportTo(home.path() / "missing" / "audit.json"), home.path() / "Papers");
    // The folder "missing" was never created, so the dialog gives an answer but the write behind
    // it fails.
    EXPECT_EQ(model.lastError(), "The export could not be saved.");
    EXPECT_EQ(fixture.settings->stringValue("export.lastFolder"), std::nullopt);

    // Still Papers, since the dialog opens before the save succeeds; only the next export sees the
    // folder stored here.
    EXPECT_EQ(exportTo(reports / "audit.json"), home.path() / "Papers");
    EXPECT_EQ(fixture.settings->stringValue("export.lastFolder"), reports.string());
    // Every later export, also of another kind, starts there.
    EXPECT_EQ(exportTo(std::nullopt), reports);
    fixture.saver->answer = std::nullopt;
    // Called directly because exportTo only runs scan exports; the remembered folder has to be
    // shared by both kinds.
    fixture.complete([&](AppModel::Done done) { model.exportComparison(scan, scan, done); });
    EXPECT_EQ(fixture.saver->requests.back().folder, reports);

    // A folder gone since: the documents folder again.
    std::filesystem::remove_all(reports);
    EXPECT_EQ(exportTo(std::nullopt), home.path() / "Papers");
}

// Runs a whole scan of the fixture's site and returns its id, or an empty string if the start
// reported none. The callback writes to a local variable, so both waits have to come before the
// return. The caller must have called serveSite first.
std::string scanSite(ModelFixture& fixture) {
    std::optional<std::string> id;
    fixture.model().startScan(fixture.siteURL(), std::nullopt,
                              [&](std::optional<std::string> started) { id = std::move(started); });
    fixture.run();
    fixture.finishScans();
    return id.value_or("");
}

TEST(AppModelExport, SavesTheExportersDocumentOverAnOldFile) {
    ModelFixture fixture;
    fixture.serveSite();
    AppModel& model = fixture.model();
    // A scan that really ran, not a storedScan record, so that there are pages and facts to
    // export; the ASSERT on pages below guards against comparing empty tables.
    const ScanRecord scan = fixture.store().scan(scanSite(fixture));
    ScanStore& store = fixture.store();
    const auto findings = store.allFindings(scan.id);
    const auto pages = store.pages(scan.id);
    const CrawlFacts facts = store.facts(scan.id);
    ASSERT_FALSE(pages.empty());
    // Built before any export from what the store holds for this scan, so each saved file is
    // compared with the exporter's output for the same data.
    const std::pair<ExportFormat, Bytes> expected[] = {
        {ExportFormat::json, ScanExporter::json(scan, findings, pages, &facts)},
        {ExportFormat::findingsCSV, ScanExporter::findingsCSV(findings, pages)},
        {ExportFormat::pagesCSV, ScanExporter::pagesCSV(pages, &facts, &scan, &findings)},
    };
    testing::TemporaryDirectory folder;
    for (const auto& [format, bytes] : expected) {
        SCOPED_TRACE(rawValue(format));
        const auto path = folder.path() / "export";
        // Written anew for each format at the same path. A save that appended, or overwrote only
        // the beginning, would leave some of this text behind and fail the comparison of the
        // bytes.
        std::ofstream(path) << "an older, longer file that the export replaces whole";
        // Shared with the group alone, as the user left it.
        ASSERT_EQ(chmod(path.c_str(), 0640), 0);
        fixture.saver->answer = path;
        fixture.complete([&](AppModel::Done done) { model.exportScan(scan, format, done); });
        EXPECT_EQ(model.lastError(), std::nullopt);
        EXPECT_EQ(testing::contentsOf(path), bytes);
        // The replaced file's mode carries over: group read access is neither lost nor widened to
        // others.
        EXPECT_EQ(testing::modeOf(path), 0640u);
        // exportData gives the same bytes without a dialog or a file.
        EXPECT_EQ(model.exportData(scan, format), bytes);
    }

    const auto path = folder.path() / "comparison.json";
    fixture.saver->answer = path;
    // A scan compared with itself is valid input, so one scan is enough to test the saving.
    fixture.complete([&](AppModel::Done done) { model.exportComparison(scan, scan, done); });
    EXPECT_EQ(model.lastError(), std::nullopt);
    EXPECT_EQ(testing::contentsOf(path),
              ScanExporter::comparisonJSON(
                  scan, scan, store.comparison(scan.id, scan.id), *store.indexability(scan.id),
                  *store.indexability(scan.id), store.valueChanges(scan.id, scan.id, 1)));
}

// Exporting to a name that is a symbolic link replaces the link, never the
// file it points to, and the new file is as private as that file.
TEST(AppModelExport, SavesOverASymbolicLinkAsPrivateAsTheFileItPointsTo) {
    ModelFixture fixture;
    const ScanRecord scan = fixture.storedScan("https://example.com/");
    AppModel& model = fixture.model();
    testing::TemporaryDirectory folder;
    const auto kept = folder.path() / "kept.csv";
    const auto link = folder.path() / "link.csv";
    std::ofstream(kept) << "the user's own file";
    // Narrower than the 0644 a new file commonly gets, so a replacement made with default
    // permissions would show in the mode check below.
    ASSERT_EQ(chmod(kept.c_str(), 0600), 0);
    std::filesystem::create_symlink(kept, link);

    fixture.saver->answer = link;
    fixture.complete(
        [&](AppModel::Done done) { model.exportScan(scan, ExportFormat::findingsCSV, done); });
    EXPECT_EQ(model.lastError(), std::nullopt);
    // is_symlink looks at the name itself without following it, so false means that link.csv is
    // now a file of its own. The two checks on kept then show that nothing was written through the
    // link.
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(testing::contentsOf(link), model.exportData(scan, ExportFormat::findingsCSV));
    EXPECT_EQ(testing::modeOf(link), 0600u);
    EXPECT_EQ(testing::contentsOf(kept), "the user's own file");
    EXPECT_EQ(testing::modeOf(kept), 0600u);
}

TEST(AppModelExport, AScanThatIsGoneCannotBeSaved) {
    ModelFixture fixture;
    const ScanRecord scan = fixture.storedScan("https://example.com/");
    // The caller still holds the record after the scan has left the store, as happens when a scan
    // is deleted while something still shows it.
    fixture.store().deleteScan(scan.id);
    AppModel& model = fixture.model();
    testing::TemporaryDirectory folder;
    fixture.saver->answer = folder.path() / "audit.json";
    for (const ExportFormat format : allCases<ExportFormat>()) {
        SCOPED_TRACE(rawValue(format));
        // Cleared in each round, or the message from the previous format would satisfy the check.
        model.setLastError(std::nullopt);
        fixture.complete([&](AppModel::Done done) { model.exportScan(scan, format, done); });
        EXPECT_EQ(model.lastError(), "The export could not be saved.");
        // The failure must not leave an empty or partial file at the chosen path.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "audit.json"));
    }
    model.setLastError(std::nullopt);
    fixture.complete([&](AppModel::Done done) { model.exportComparison(scan, scan, done); });
    EXPECT_EQ(model.lastError(), "The export could not be saved.");
}

TEST(AppModelComparison, ComparesTwoStoredScansOfAWebsite) {
    ModelFixture fixture;
    fixture.serveSite();
    AppModel& model = fixture.model();
    std::vector<std::string> ids;
    // The route changes after the first scan has finished, so scan 0 sees the old title and scan 1
    // the new one. Ids are collected in order, which makes ids[0] the base and ids[1] the head.
    for (int i = 0; i < 2; ++i) {
        model.startScan(fixture.siteURL(), std::nullopt,
                        [&](std::optional<std::string> id) { ids.push_back(id.value_or("")); });
        fixture.run();
        fixture.finishScans();
        // The second scan sees a changed home page title.
        fixture.server().route(
            "/", testing::Reply::html("<html lang=en><head><title>A new title for "
                                      "the home page</title></head><body><h1>Home</h1>"
                                      "<a href=\"/about\">About</a></body></html>"));
    }
    ASSERT_EQ(ids.size(), 2u);
    const ScanRecord base = fixture.store().scan(ids[0]);
    const ScanRecord head = fixture.store().scan(ids[1]);

    std::shared_ptr<const ComparisonContent> content;
    // Kept apart from content because a null result is a valid answer: done tells that the
    // callback ran, content what it brought.
    bool done = false;
    model.comparison(base, head, [&](std::shared_ptr<const ComparisonContent> result) {
        content = std::move(result);
        done = true;
    });
    fixture.run();
    ASSERT_TRUE(done);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->comparison, fixture.store().comparison(base.id, head.id));
    EXPECT_EQ(content->baseIndexability, *fixture.store().indexability(base.id));
    EXPECT_EQ(content->headIndexability.size(), 2u);
    EXPECT_EQ(content->valueChangeRows,
              ValueChangeDisplay::rows(fixture.store().valueChanges(base.id, head.id, 1)));
    // Without this, the comparison of the rows above would also pass with two empty lists.
    EXPECT_FALSE(content->valueChangeRows.empty());
    EXPECT_EQ(model.lastError(), std::nullopt);

    // A scan deleted meanwhile: the message, and no content.
    fixture.store().deleteScan(head.id);
    // Only done is reset. content still holds the first result, so finding it null below proves
    // that the callback handed over a null.
    done = false;
    model.comparison(base, head, [&](std::shared_ptr<const ComparisonContent> result) {
        content = std::move(result);
        done = true;
    });
    fixture.run();
    ASSERT_TRUE(done);
    EXPECT_EQ(content, nullptr);
    EXPECT_EQ(model.lastError(), "That scan no longer exists.");
}

// A page that only one scan reached says nothing about its problems. With the base stopped, the
// base holds {home page, no findings} and the head {home page and /about, a finding on each}: the
// home finding is introduced, and the one on /about goes to notChecked. With the head stopped, the
// home finding is resolved and the one on /about is again notChecked.
TEST(AppModelComparison, AScanStoppedOnEitherSideCountsOnlyWhatItReachedInTheSheetAndTheExport) {
    const std::string site = "https://example.com/";
    const auto page = [](const std::string& url) {
        PageSnapshot snapshot;
        snapshot.url = url;
        snapshot.finalURL = url;
        snapshot.statusCode = 200;
        return snapshot;
    };
    const Finding home = Finding::make(IssueCode::titleMissing, site, "", "");
    const Finding about = Finding::make(IssueCode::titleMissing, site + "about", "", "");
    const struct {
        const char* name;
        bool baseStopped; // else the head stopped
    } rows[] = {
        // Stopped after the home page, which it fixed; /about was never fetched again.
        {"a stopped later scan", false},
        // Stopped after the home page; the later scan found /about with its problem.
        {"a stopped earlier scan", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ModelFixture fixture;
        ScanStore& store = fixture.store();
        const auto scanOf = [&](ScanStatus status, const std::vector<PageSnapshot>& pages,
                                const std::vector<Finding>& findings) {
            // Moves the clock before each scan, so that the base and the head get different times
            // in the order they are made.
            fixture.clock().advance(std::chrono::seconds(1));
            const Project project = store.project(site);
            const ScanRecord scan = store.createScan(project.id, site, CrawlScope::host, 10, false);
            store.saveResults(scan.id, status, std::string(rawValue(status)), pages, CrawlFacts(),
                              findings, std::nullopt);
            // Read again from the store, since the record from createScan predates the status that
            // saveResults stored.
            return store.scan(scan.id);
        };
        // Reached the home page alone and found nothing there, while whole reached both pages and
        // found a missing title on each.
        const auto stopped = [&] { return scanOf(ScanStatus::cancelled, {page(site)}, {}); };
        const auto whole = [&] {
            return scanOf(ScanStatus::completed, {page(site), page(site + "about")}, {home, about});
        };
        // The base has to be made before the head, because each call moves the clock on.
        const ScanRecord base = row.baseStopped ? stopped() : whole();
        const ScanRecord head = row.baseStopped ? whole() : stopped();

        AppModel& model = fixture.model();
        std::shared_ptr<const ComparisonContent> content;
        model.comparison(base, head, [&](std::shared_ptr<const ComparisonContent> result) {
            content = std::move(result);
        });
        fixture.run();
        ASSERT_NE(content, nullptr);
        // The home page's finding is new, or gone; /about's is neither.
        EXPECT_EQ(row.baseStopped ? content->comparison.introduced : content->comparison.resolved,
                  std::vector<Finding>{home});
        EXPECT_EQ(content->comparison.notChecked, std::vector<Finding>{about});

        // The export of the sheet holds the same lists.
        EXPECT_EQ(model.comparisonExportData(base, head),
                  ScanExporter::comparisonJSON(
                      base, head, content->comparison, *store.indexability(base.id),
                      *store.indexability(head.id), store.valueChanges(base.id, head.id, 1)));
    }
}

} // namespace
} // namespace vantorel
