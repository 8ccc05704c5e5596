// Exports of a stored scan, read from the store a row at a time and written
// to a sink as they are made: the very files of the exports of the same scan
// held in memory.

#include <Tests/Support/ManualClock.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/VantorelStore/Export/ExportFixtures.h>
#include <VantorelStore/Export/ScanExporter.h>
#include <VantorelStore/Store/ScanStore.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::shopScan;

// The shop scan saved under its own ids, so that its stored record is the
// fixture's.
struct StoredShop {
    testing::ExportFixture fixture = shopScan();
    testing::TemporaryDirectory folder;
    ScanStore store;

    StoredShop()
        : store((folder.path() / "Scans.sqlite").string(), std::make_shared<testing::ManualClock>(),
                nextID()) {
        const Project project = store.project(fixture.scan.startURL);
        const ScanRecord created =
            store.createScan(project.id, fixture.scan.startURL, fixture.scan.scope,
                             fixture.scan.maxPages, fixture.scan.renderJavaScript);
        store.saveResults(created.id, ScanStatus::completed, "completed", fixture.pages,
                          fixture.facts, fixture.findings, std::nullopt);
    }

    static ScanStore::IdentifierFunction nextID() {
        auto ids = std::make_shared<std::vector<std::string>>(
            std::vector<std::string>{"scan-1", "project-1"});
        return [ids] {
            std::string id = ids->back();
            ids->pop_back();
            return id;
        };
    }
};

using StoredExport = void (*)(ScanStore&, const ScanRecord&, const ByteSink&);

// Every piece the sink got, and the whole text.
struct Pieces {
    std::vector<std::size_t> sizes;
    std::string text;
    ByteSink sink() {
        return [this](std::string_view piece) {
            sizes.push_back(piece.size());
            text += piece;
        };
    }
};

TEST(StoredScanExport, EachFileIsTheOneOfTheScanInMemory) {
    StoredShop shop;
    const auto& f = shop.fixture;
    const struct {
        const char* golden;
        std::string inMemory;
        StoredExport stored;
    } cases[] = {
        {"scan.json", ScanExporter::json(f.scan, f.findings, f.pages, &f.facts),
         ScanExporter::json},
        {"findings.csv", ScanExporter::findingsCSV(f.findings, f.pages), ScanExporter::findingsCSV},
        {"pages.csv", ScanExporter::pagesCSV(f.pages, &f.facts, &f.scan, &f.findings),
         ScanExporter::pagesCSV},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        Pieces pieces;
        c.stored(shop.store, f.scan, pieces.sink());
        EXPECT_EQ(pieces.text, c.inMemory);
        testing::expectGolden(c.golden, pieces.text);
    }
}

// A scan of a few megabytes reaches the sink in pieces, none much larger
// than the writer's share: the document is never held whole.
TEST(StoredScanExport, TheDocumentGoesToTheSinkInPieces) {
    testing::TemporaryDirectory folder;
    auto ids = std::make_shared<int>(0);
    ScanStore store((folder.path() / "Scans.sqlite").string(),
                    std::make_shared<testing::ManualClock>(),
                    [ids] { return "id-" + std::to_string(++*ids); });
    const std::string root = "https://example.com/";
    const ScanRecord scan =
        store.createScan(store.project(root).id, root, CrawlScope::host, 5000, false);
    std::vector<PageSnapshot> pages;
    std::vector<Finding> findings;
    for (int i = 0; i < 2000; ++i) {
        PageSnapshot page{.url = root + std::to_string(i), .statusCode = 200};
        page.finalURL = page.url;
        page.contentType = "text/html";
        page.title = std::string(500, 'T');
        pages.push_back(page);
        findings.push_back(
            Finding::make(IssueCode::titleTooLong, page.url, "", std::string(600, 'd')));
    }
    store.saveResults(scan.id, ScanStatus::completed, "completed", pages, {}, findings,
                      std::nullopt);
    for (const StoredExport writer :
         {StoredExport(ScanExporter::json), StoredExport(ScanExporter::findingsCSV),
          StoredExport(ScanExporter::pagesCSV)}) {
        Pieces pieces;
        writer(store, store.scan(scan.id), pieces.sink());
        EXPECT_GT(pieces.text.size(), 1'000'000u);
        EXPECT_GT(pieces.sizes.size(), 3u);
        EXPECT_LT(*std::max_element(pieces.sizes.begin(), pieces.sizes.end()), 300'000u);
    }
}

} // namespace
} // namespace vantorel
