#include <Tests/VantorelStore/Store/StoreTesting.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelStore/Store/ScanLinkGraph.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::finding;
using testing::htmlPage;
using testing::StoreFixture;

const std::string root = "https://example.com/";

// Writes a page the way a save does, but leaves the scan running.
void insertPage(SQLiteConnection& db, const std::string& scanID, const PageSnapshot& page) {
    db.run("INSERT OR REPLACE INTO pages (scan_id, url, status_code, snapshot) VALUES (?, ?, ?, ?)",
           {SQLiteValue::text(scanID), SQLiteValue::text(page.url),
            SQLiteValue::integer(page.statusCode), SQLiteValue::text(writeJSON(page.toJSON()))});
}

bool indexable(const ScanStore::IndexabilityByURL& map, const std::string& url) {
    return map.at(url).isIndexable();
}

// The facts as answers about one URL read them.
CrawlFacts listingOnly(CrawlFacts facts, const std::string& url) {
    for (auto& sitemap : facts.sitemaps)
        std::erase_if(sitemap.urls, [&](const std::string& listed) { return listed != url; });
    return facts;
}

TEST(ScanStoreContents, ReadsCrawlFactsStrictlyOrLeniently) {
    StoreFixture fixture;
    const ScanRecord scan = fixture.runningScan();
    const struct {
        const char* name;
        SQLiteValue column;
        std::optional<CrawlFacts> strict; // nullopt: DecodeError
        std::optional<CrawlFacts> lenient;
    } cases[] = {
        {"saved by a release that kept none", SQLiteValue::null(), CrawlFacts{}, std::nullopt},
        {"not facts", SQLiteValue::text("{\"sitemaps\":3}"), std::nullopt, std::nullopt},
        {"not JSON", SQLiteValue::text("{"), std::nullopt, std::nullopt},
        {"facts as text", SQLiteValue::text(writeJSON(testing::sampleFacts().toJSON())),
         testing::sampleFacts(), testing::sampleFacts()},
        {"facts as a blob", SQLiteValue::blob(writeJSON(testing::sampleFacts().toJSON())),
         testing::sampleFacts(), testing::sampleFacts()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture.sideConnection()->run("UPDATE scans SET facts = ?", {c.column});
        auto& store = fixture.store();
        if (c.strict)
            EXPECT_EQ(store.facts(scan.id), *c.strict);
        else
            EXPECT_THROW(store.facts(scan.id), DecodeError);
        EXPECT_EQ(store.crawlFacts(scan.id), c.lenient);
        // As far as one URL's answers read them: the sitemaps list that URL alone.
        for (const std::string url : {"https://example.com/a", "https://example.com/b"}) {
            SCOPED_TRACE(url);
            if (!c.strict) {
                EXPECT_THROW(store.factsAbout(scan.id, url), DecodeError);
                continue;
            }
            EXPECT_EQ(store.factsAbout(scan.id, url), listingOnly(*c.strict, url));
        }
    }
    EXPECT_THROW(fixture.store().facts("nope"), ScanStoreError);
    EXPECT_THROW(fixture.store().factsAbout("nope", "https://example.com/"), ScanStoreError);
    EXPECT_THROW(fixture.store().crawlFacts("nope"), ScanStoreError);
}

// A finished scan's facts are decoded once and kept, with the difference
// between a column without bytes and facts that read.
TEST(ScanStoreContents, KeepsAFinishedScansFactsAsTheyRead) {
    StoreFixture fixture;
    auto& store = fixture.store();
    auto db = fixture.sideConnection();
    const ScanRecord saved = fixture.runningScan();
    store.saveResults(saved.id, ScanStatus::completed, "completed", {}, testing::sampleFacts(), {},
                      std::nullopt);
    const ScanRecord older = fixture.runningScan("https://other.example/");
    store.saveResults(older.id, ScanStatus::completed, "completed", {}, {}, {}, std::nullopt);
    db->run("UPDATE scans SET facts = NULL WHERE id = ?", {SQLiteValue::text(older.id)});
    // The saving store keeps the facts it saved; another one reads them.
    auto& reader = fixture.reopen();

    EXPECT_EQ(reader.facts(saved.id), testing::sampleFacts());
    EXPECT_EQ(reader.facts(older.id), CrawlFacts{});
    db->execute("UPDATE scans SET facts = '{'");
    EXPECT_EQ(reader.crawlFacts(saved.id), testing::sampleFacts());
    EXPECT_EQ(reader.factsAbout(saved.id, "https://example.com/a"), testing::sampleFacts());
    EXPECT_EQ(reader.factsAbout(older.id, "https://example.com/a"), CrawlFacts{});
    EXPECT_EQ(reader.facts(older.id), CrawlFacts{});
    EXPECT_EQ(reader.crawlFacts(older.id), std::nullopt);

    // A running scan's are read again each time, and nothing is kept of
    // facts that do not read.
    const ScanRecord running = fixture.runningScan("https://third.example/");
    db->run("UPDATE scans SET facts = '{' WHERE id = ?", {SQLiteValue::text(running.id)});
    EXPECT_THROW(reader.facts(running.id), DecodeError);
    EXPECT_EQ(reader.crawlFacts(running.id), std::nullopt);
    db->run("UPDATE scans SET facts = NULL WHERE id = ?", {SQLiteValue::text(running.id)});
    EXPECT_EQ(reader.facts(running.id), CrawlFacts{});

    reader.deleteScan(saved.id);
    EXPECT_THROW(reader.facts(saved.id), ScanStoreError);
    EXPECT_THROW(reader.crawlFacts(saved.id), ScanStoreError);
}

// Answers about one URL at a time read a finished scan's facts once, and
// without keeping the whole facts.
TEST(ScanStoreContents, KeepsAFinishedScansFactsForAnswersAboutOneURL) {
    StoreFixture fixture;
    const ScanRecord saved = fixture.runningScan();
    fixture.store().saveResults(saved.id, ScanStatus::completed, "completed", {},
                                testing::sampleFacts(), {}, std::nullopt);
    const std::string a = "https://example.com/a";
    auto& reader = fixture.reopen();
    EXPECT_EQ(reader.factsAbout(saved.id, a), listingOnly(testing::sampleFacts(), a));
    fixture.sideConnection()->execute("UPDATE scans SET facts = '{'");
    EXPECT_EQ(reader.factsAbout(saved.id, root), listingOnly(testing::sampleFacts(), root));
    EXPECT_THROW(reader.facts(saved.id), DecodeError);
    reader.deleteScan(saved.id);
    EXPECT_THROW(reader.factsAbout(saved.id, a), ScanStoreError);
}

TEST(ScanStoreContents, ReadsPagesAndTheirStatusCodes) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const ScanRecord scan = fixture.runningScan();
    EXPECT_TRUE(store.pages(scan.id).empty());
    EXPECT_TRUE(store.statusCodeCounts(scan.id).empty());

    const std::vector<PageSnapshot> pages{htmlPage(root + "b"), htmlPage(root + "a", 404),
                                          htmlPage(root), htmlPage(root + "c"),
                                          htmlPage(root + "d", 0)};
    store.saveResults(scan.id, ScanStatus::completed, "completed", pages, {}, {}, std::nullopt);
    EXPECT_EQ(store.statusCodeCounts(scan.id),
              (std::map<std::int64_t, std::int64_t>{{0, 1}, {200, 3}, {404, 1}}));
    EXPECT_EQ(store.page(scan.id, root + "a"), pages[1]);
    // The requested URL, exactly; and no scan check for a single page.
    EXPECT_EQ(store.page(scan.id, root + "A"), std::nullopt);
    EXPECT_EQ(store.page("nope", root), std::nullopt);
    EXPECT_THROW(store.pages("nope"), ScanStoreError);
    EXPECT_THROW(store.statusCodeCounts("nope"), ScanStoreError);

    // One unreadable snapshot fails the whole list, never a part of it.
    fixture.sideConnection()->execute(
        "UPDATE pages SET snapshot = '{\"url\":1}' WHERE url = 'https://example.com/c'");
    EXPECT_THROW(store.pages(scan.id), DecodeError);
    EXPECT_THROW(store.page(scan.id, root + "c"), DecodeError);
    fixture.sideConnection()->execute(
        "UPDATE pages SET snapshot = CAST('' AS BLOB) WHERE url = 'https://example.com/c'");
    EXPECT_THROW(store.pages(scan.id), DecodeError);
}

TEST(ScanStoreContents, KeepsTheViewsOfAFinishedScanUntilItIsDeleted) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const ScanRecord scan = fixture.runningScan();
    auto db = fixture.sideConnection();

    // While the scan runs, every call reads the pages afresh.
    insertPage(*db, scan.id, htmlPage(root));
    EXPECT_TRUE(indexable(*store.indexability(scan.id), root));
    insertPage(*db, scan.id, htmlPage(root, 404));
    EXPECT_FALSE(indexable(*store.indexability(scan.id), root));
    EXPECT_EQ(store.indexingStatuses(scan.id)->at(root).status,
              PageIndexingStatus::Status::notFound);

    db->execute("DELETE FROM pages");
    CrawlFacts facts = testing::sampleFacts();
    store.saveResults(scan.id, ScanStatus::completed, "completed", {htmlPage(root)}, facts, {},
                      std::nullopt);
    const auto indexability = store.indexability(scan.id);
    const auto statuses = store.indexingStatuses(scan.id);
    EXPECT_TRUE(indexable(*indexability, root));
    // Robots-blocked URLs have a status too.
    EXPECT_EQ(statuses->at("https://example.com/private/x").status,
              PageIndexingStatus::Status::blockedByRobotsTxt);

    // A finished scan cannot change, so what is kept is answered without reading.
    insertPage(*db, scan.id, htmlPage(root, 404));
    EXPECT_EQ(store.indexability(scan.id), indexability);
    EXPECT_EQ(store.indexingStatuses(scan.id), statuses);

    // Deleting the scan drops its views with it.
    const ScanRecord other = fixture.runningScan("https://other.example/");
    store.saveResults(other.id, ScanStatus::completed, "completed", {htmlPage(root)}, {}, {},
                      std::nullopt);
    const auto otherIndexability = store.indexability(other.id);
    store.deleteScan(scan.id);
    EXPECT_THROW(store.indexability(scan.id), ScanStoreError);
    EXPECT_THROW(store.indexingStatuses(scan.id), ScanStoreError);
    EXPECT_EQ(store.indexability(other.id), otherIndexability);

    // Deleting any project drops every scan's views.
    insertPage(*db, other.id, htmlPage(root, 404));
    store.deleteProject(store.project("https://example.com/").id);
    EXPECT_FALSE(indexable(*store.indexability(other.id), root));
}

// What a scan's link graph answers about its URLs, for comparing two graphs.
std::vector<std::string> graphAnswers(const std::optional<InternalLinkGraph>& graph,
                                      const std::vector<std::string>& urls) {
    if (!graph)
        return {"no graph"};
    std::vector<std::string> answers;
    const auto totals = graph->linkTotals();
    answers.push_back(std::to_string(totals.pages) + " " + std::to_string(totals.internalLinks) +
                      " " + std::to_string(totals.nofollowInternalLinks) + " " +
                      std::to_string(totals.externalLinks) + " max " +
                      std::to_string(graph->maxClickDepth().value_or(-1)));
    for (const auto& url : urls) {
        std::string answer = url + " depth " + std::to_string(graph->clickDepth(url).value_or(-1));
        for (const auto discovery : graph->discovery(url))
            answer += " " + std::string(rawValue(discovery));
        for (const auto& sitemap : graph->sitemapsListing(url))
            answer += " in " + sitemap;
        answer += " from " + graph->sourceURL(url).value_or("-");
        for (const auto& occurrence : graph->inbound(url).occurrences())
            answer += " | " + occurrence.sourcePage + " " + occurrence.href + " " +
                      occurrence.anchorText.value_or("-") + " " +
                      occurrence.viaRedirect.value_or("-") + " " +
                      std::to_string(occurrence.isNofollow());
        answers.push_back(std::move(answer));
    }
    return answers;
}

// A finished scan of pages that each view tells apart: a redirect, an error,
// a page without a response, noindex, nofollow and a robots-blocked URL.
struct ViewsSite {
    std::vector<PageSnapshot> pages;
    CrawlFacts facts = testing::sampleFacts();
    std::vector<Finding> findings;
    std::vector<std::string> urls;

    ViewsSite() {
        PageSnapshot home = htmlPage(root);
        home.links = {{.href = root + "a", .anchorText = "A"},
                      {.href = root + "old", .anchorText = "Old"},
                      {.href = root + "gone", .nofollow = true},
                      {.href = "https://other.example/"}};
        PageSnapshot noindex = htmlPage(root + "a");
        noindex.robotsMeta = {"noindex", "nofollow"};
        noindex.links = {{.href = root}, {.href = root + "old", .anchorText = "Again"}};
        PageSnapshot moved = htmlPage(root + "old");
        moved.finalURL = root + "new";
        moved.redirects = {{.url = root + "old", .statusCode = 301, .target = root + "new"}};
        // Not in URL order, as the crawl hands them over.
        pages = {htmlPage(root + "new"),    home, htmlPage(root + "gone", 404), noindex, moved,
                 htmlPage(root + "down", 0)};
        findings = {
            finding(IssueCode::titleMissing, root), finding(IssueCode::h1Missing, root + "a"),
            finding(IssueCode::soft404, root + "new"), finding(IssueCode::siteDNSFailure, root),
            finding(IssueCode::agentLlmsTxtFound, root + "llms.txt")};
        for (const auto& page : pages) {
            urls.push_back(page.url);
            urls.push_back(page.url + "next");
        }
        urls.push_back("https://example.com/private/x");
    }

    // A finished scan of the site in the fixture's store.
    // `handingGraph`: with the pages' link graph, as the analysis hands it.
    ScanRecord savedIn(StoreFixture& fixture, bool handingGraph = false) const {
        const ScanRecord scan = fixture.runningScan();
        fixture.store().saveResults(
            scan.id, ScanStatus::completed, "completed", pages, facts, findings, std::nullopt,
            handingGraph
                ? std::optional(std::move(*internalLinkGraph(scan, pages, facts)).withoutPages())
                : std::nullopt);
        return scan;
    }
};

struct ViewAnswers {
    ScanStore::IndexabilityByURL indexability;
    ScanStore::IndexingStatusByURL statuses;
    std::map<std::int64_t, std::int64_t> statusCodes;
    std::vector<std::string> graph;
    std::optional<StoredScanViews::LinkGraphFigures> figures;
    std::optional<ScanStore::LinkPlacesByURL> places;
    ScanStore::IndexabilityByURL someIndexability;
    std::vector<std::int64_t> totals;
    bool operator==(const ViewAnswers&) const = default;
};

// Two pages and a URL without one, as a page of findings names them.
const std::set<std::string> someURLs{root, root + "a", "https://other.example/"};

ViewAnswers viewAnswers(ScanStore& store, const std::string& scanID,
                        const std::vector<std::string>& urls) {
    ViewAnswers result{
        *store.indexability(scanID),          *store.indexingStatuses(scanID),
        store.statusCodeCounts(scanID),       graphAnswers(store.linkGraph(scanID), urls),
        store.linkGraphFigures(scanID),       *store.linkPlaces(scanID),
        store.indexability(scanID, someURLs), {}};
    for (const FindingFilter& filter :
         {FindingFilter{}, FindingFilter{.severity = Severity::critical},
          FindingFilter{.category = IssueCategory::agentReadiness}})
        result.totals.push_back(store.findings(scanID, filter, std::nullopt, 1).total);
    return result;
}

// The views a save keeps from the results in memory, the ones it stores in
// the scan's row and the ones a store works out from the rows are the same,
// whether the save builds the link graph or is handed it.
TEST(ScanStoreContents, ViewsKeptAndStoredAtTheSaveAreTheOnesTheRowsGive) {
    for (const bool handingGraph : {false, true}) {
        SCOPED_TRACE(handingGraph ? "the link graph handed to the save" : "built by the save");
        StoreFixture fixture;
        const ViewsSite site;
        const ScanRecord scan = site.savedIn(fixture, handingGraph);
        const ViewAnswers kept = viewAnswers(fixture.store(), scan.id, site.urls);
        const ViewAnswers stored = viewAnswers(fixture.reopen(), scan.id, site.urls);
        fixture.sideConnection()->execute("UPDATE scans SET views = NULL");
        const ViewAnswers fromRows = viewAnswers(fixture.reopen(), scan.id, site.urls);
        for (const ViewAnswers* answers : {&kept, &stored}) {
            EXPECT_EQ(answers->indexability, fromRows.indexability);
            EXPECT_EQ(answers->statuses, fromRows.statuses);
            EXPECT_EQ(answers->statusCodes, fromRows.statusCodes);
            EXPECT_EQ(answers->graph, fromRows.graph);
            EXPECT_EQ(answers->figures, fromRows.figures);
            EXPECT_EQ(answers->places, fromRows.places);
            EXPECT_EQ(answers->someIndexability, fromRows.someIndexability);
            EXPECT_EQ(answers->totals, fromRows.totals);
        }
        EXPECT_EQ(fromRows.totals, (std::vector<std::int64_t>{5, 2, 1}));
        EXPECT_EQ(fromRows.statusCodes,
                  (std::map<std::int64_t, std::int64_t>{{0, 1}, {200, 4}, {404, 1}}));
        ASSERT_TRUE(fromRows.figures);
        EXPECT_EQ(fromRows.figures->totals.pages, 3);
        ASSERT_TRUE(fromRows.places);
        EXPECT_EQ(fromRows.places->size(), site.pages.size());
        EXPECT_EQ(fromRows.someIndexability.size(), 2u);
    }
}

// A store that has read nothing of a finished scan answers each page's
// views from the views stored in its row, without decoding a snapshot.
TEST(ScanStoreContents, PageViewsOfAFreshStoreComeFromTheRowsViewsNotTheSnapshots) {
    StoreFixture fixture;
    const ViewsSite site;
    const ScanRecord scan = site.savedIn(fixture);
    const ViewAnswers saved = viewAnswers(fixture.store(), scan.id, site.urls);

    fixture.sideConnection()->execute("UPDATE pages SET snapshot = '{'");
    auto& store = fixture.reopen();
    EXPECT_EQ(*store.indexability(scan.id), saved.indexability);
    EXPECT_EQ(*store.indexingStatuses(scan.id), saved.statuses);
    EXPECT_EQ(*store.linkPlaces(scan.id), saved.places);
    EXPECT_EQ(fixture.reopen().indexability(scan.id, someURLs), saved.someIndexability);

    // One page's views that do not read leave every page's to the snapshots,
    // whether every page is asked for or a few by URL (which read only the
    // indexability of each).
    const std::string unreadable[] = {"[]", "{", R"({"indexability":{"reasons":["sideways"]}})",
                                      R"({"indexing":{}})"};
    for (const auto& views : unreadable) {
        SCOPED_TRACE(views);
        fixture.sideConnection()->run("UPDATE pages SET views = ? WHERE url = ?",
                                      {SQLiteValue::text(views), SQLiteValue::text(root)});
        EXPECT_THROW(fixture.reopen().indexability(scan.id), DecodeError);
        EXPECT_THROW(fixture.reopen().indexability(scan.id, someURLs), DecodeError);
    }
}

// A store that has read nothing of a finished scan answers its counts and
// link graph totals from the scan's row alone, without its pages or
// findings; a stored document it cannot trust leaves them to the rows.
TEST(ScanStoreContents, CountsAndGraphTotalsOfAFreshStoreComeFromTheStoredViews) {
    StoreFixture fixture;
    const ViewsSite site;
    const ScanRecord scan = site.savedIn(fixture);
    const ViewAnswers saved = viewAnswers(fixture.store(), scan.id, site.urls);

    auto& store = fixture.reopen();
    fixture.sideConnection()->execute("DELETE FROM pages; DELETE FROM findings");
    EXPECT_EQ(store.statusCodeCounts(scan.id), saved.statusCodes);
    EXPECT_EQ(store.linkGraphFigures(scan.id), saved.figures);
    EXPECT_EQ(store.findings(scan.id, {}, std::nullopt, 1).total, saved.totals.at(0));
    EXPECT_EQ(store.findings(scan.id, {.severity = Severity::critical}, std::nullopt, 1).total,
              saved.totals.at(1));

    for (const char* document : {R"({"version":2})", "{", R"({"version":1})", "[]"}) {
        SCOPED_TRACE(document);
        fixture.sideConnection()->run("UPDATE scans SET views = ?", {SQLiteValue::text(document)});
        auto& again = fixture.reopen();
        EXPECT_EQ(again.statusCodeCounts(scan.id), (std::map<std::int64_t, std::int64_t>{}));
        EXPECT_EQ(again.findings(scan.id, {}, std::nullopt, 1).total, 0);
        EXPECT_EQ(again.linkGraphFigures(scan.id)->totals.pages, 0);
    }
}

// One page's inbound links come from its row and its linking pages' rows,
// as the graph gives them, for any window onto them; rows that cannot be
// trusted leave them to the graph.
TEST(ScanStoreContents, InboundLinksOfAPageFromItsRowAreTheGraphs) {
    StoreFixture fixture;
    const ViewsSite site;
    const ScanRecord scan = site.savedIn(fixture);
    const auto graph = fixture.store().linkGraph(scan.id);
    const auto places = *fixture.store().linkPlaces(scan.id);
    ASSERT_TRUE(graph && places);

    auto& store = fixture.reopen();
    std::set<std::string> kinds;
    for (const auto& page : site.pages) {
        const auto all = graph->inbound(page.url).occurrences();
        const auto total = static_cast<std::int64_t>(all.size());
        for (const auto& [offset, limit] : std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {0, 100}, {0, 1}, {1, 1}, {1, 100}, {total, 5}, {total + 3, 5}}) {
            SCOPED_TRACE(page.url + " from " + std::to_string(offset) + " limit " +
                         std::to_string(limit));
            const auto inbound = store.inboundLinks(scan.id, page.url, offset, limit);
            ASSERT_TRUE(inbound);
            EXPECT_EQ(inbound->place, places->at(page.url));
            EXPECT_EQ(inbound->total, total);
            const auto first = std::min(offset, total);
            const auto end = std::min(first + limit, total);
            EXPECT_EQ(inbound->occurrences, std::vector(all.begin() + first, all.begin() + end));
        }
        for (const auto& occurrence : all) {
            if (occurrence.viaRedirect)
                kinds.insert("through a redirect");
            if (occurrence.nofollowReason)
                kinds.insert(std::string(rawValue(*occurrence.nofollowReason)));
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"through a redirect", "page", "rel"}));

    // Only the rows of the page and its linking pages are read: A is linked
    // from the home page alone.
    fixture.sideConnection()->run("UPDATE pages SET snapshot = '{' WHERE url <> ?",
                                  {SQLiteValue::text(root)});
    const auto fromHome = fixture.reopen().inboundLinks(scan.id, root + "a", 0, 100);
    ASSERT_TRUE(fromHome);
    EXPECT_EQ(fromHome->occurrences, graph->inbound(root + "a").occurrences());
    EXPECT_THROW(fixture.reopen().linkGraph(scan.id), DecodeError);
}

TEST(ScanStoreContents, InboundLinksOfRowsThatCannotBeTrustedAreLeftToTheGraph) {
    const std::string a = root + "a";
    const struct {
        const char* name;
        std::string change;
    } cases[] = {
        {"saved before the lists", "UPDATE pages SET inbound = NULL, ordinal = NULL"},
        {"a list that does not read", "UPDATE pages SET inbound = '[[0,0]]'"},
        {"a linking page the scan does not have", "UPDATE pages SET inbound = '[[99,0,0]]'"},
        {"a link position the page does not have", "UPDATE pages SET inbound = '[[1,99,0]]'"},
        {"page views that do not read", "UPDATE pages SET views = '{'"},
        {"no stored views of the scan", "UPDATE scans SET views = NULL"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        StoreFixture fixture;
        const ScanRecord scan = ViewsSite().savedIn(fixture);
        ASSERT_TRUE(fixture.reopen().inboundLinks(scan.id, a, 0, 100));
        fixture.sideConnection()->execute(row.change);
        EXPECT_EQ(fixture.reopen().inboundLinks(scan.id, a, 0, 100), std::nullopt);
    }
    StoreFixture fixture;
    const ScanRecord running = fixture.runningScan();
    EXPECT_EQ(fixture.store().inboundLinks(running.id, a, 0, 100), std::nullopt);
    EXPECT_THROW(fixture.store().inboundLinks("missing", a, 0, 100), ScanStoreError);
}

// One URL's indexing status is its entry of the whole map, kept, stored or
// worked out from the rows.
TEST(ScanStoreContents, OneURLsIndexingStatusIsItsEntryOfTheWholeMap) {
    StoreFixture fixture;
    const ViewsSite site;
    const ScanRecord scan = site.savedIn(fixture);
    const auto all = *fixture.store().indexingStatuses(scan.id);
    ASSERT_TRUE(all.contains("https://example.com/private/x"));
    const auto check = [&](ScanStore& store) {
        for (const auto& url : site.urls) {
            SCOPED_TRACE(url);
            const auto found = all.find(url);
            EXPECT_EQ(store.indexingStatus(scan.id, url),
                      found == all.end() ? std::nullopt : std::optional(found->second));
        }
    };
    check(fixture.store());
    check(fixture.reopen());
    fixture.sideConnection()->execute("UPDATE scans SET views = NULL");
    check(fixture.reopen());
}

// Results that are not what the rows hold leave nothing kept or stored: the
// views then come from the rows.
TEST(ScanStoreContents, KeepsNoViewsOfResultsTheRowsDoNotHold) {
    StoreFixture fixture;
    auto& store = fixture.store();

    // The rows keep the later of two pages of one URL.
    const ScanRecord repeated = fixture.runningScan();
    const std::vector<PageSnapshot> twice{htmlPage(root), htmlPage(root, 404)};
    store.saveResults(repeated.id, ScanStatus::completed, "completed", twice, {}, {}, std::nullopt);
    EXPECT_EQ(store.statusCodeCounts(repeated.id),
              (std::map<std::int64_t, std::int64_t>{{404, 1}}));
    EXPECT_FALSE(indexable(*store.indexability(repeated.id), root));
    EXPECT_EQ(fixture.sideConnection()->query("SELECT views FROM scans").at(0).values.at(0),
              SQLiteValue::null());
}

// Decoding a finished scan's pages is what its views cost, so the first
// read of them keeps every view they give.
TEST(ScanStoreContents, ReadingAFinishedScansPagesKeepsItsViews) {
    StoreFixture fixture;
    const ViewsSite site;
    const ScanRecord scan = site.savedIn(fixture);
    const std::vector<std::string> graph =
        graphAnswers(fixture.store().linkGraph(scan.id), site.urls);
    const auto statuses = *fixture.store().indexingStatuses(scan.id);

    auto& store = fixture.reopen();
    EXPECT_EQ(store.pages(scan.id).size(), site.pages.size());
    fixture.sideConnection()->execute("DELETE FROM pages; DELETE FROM findings");
    EXPECT_TRUE(indexable(*store.indexability(scan.id), root));
    EXPECT_EQ(*store.indexingStatuses(scan.id), statuses);
    EXPECT_EQ(graphAnswers(store.linkGraph(scan.id), site.urls), graph);
}

// One row at a time, the rows the whole reads give, in their order; and the
// findings in report order even where an older release stored a severity a
// finding no longer reads with, which can move it.
TEST(ScanStoreContents, RowsOneAtATimeAreTheRowsOfTheWholeReads) {
    StoreFixture fixture;
    const ViewsSite site;
    const ScanRecord scan = site.savedIn(fixture);
    auto& store = fixture.store();
    std::vector<PageSnapshot> pages;
    store.forEachPage(scan.id, [&](const PageSnapshot& page) { pages.push_back(page); });
    EXPECT_EQ(pages, store.pages(scan.id));
    const auto findingsOf = [&](const std::string& id) {
        std::vector<Finding> visited;
        store.forEachFinding(id, [&](const Finding& finding) { visited.push_back(finding); });
        return visited;
    };
    EXPECT_EQ(findingsOf(scan.id), store.allFindings(scan.id));

    // As saved when title_missing was an info finding: after the warning.
    const ScanRecord older = fixture.runningScan("https://older.example/");
    store.saveResults(older.id, ScanStatus::completed, "completed", {}, {}, {}, std::nullopt);
    auto db = fixture.sideConnection();
    for (const auto& [code, severity] :
         {std::pair{"h1_missing", "warning"}, std::pair{"title_missing", "info"}})
        db->run("INSERT INTO findings (scan_id, code, severity, url, subject, detail) "
                "VALUES (?, ?, ?, ?, '', 'Detail')",
                {SQLiteValue::text(older.id), SQLiteValue::text(code), SQLiteValue::text(severity),
                 SQLiteValue::text(root)});
    // An older release stored no views either.
    db->run("UPDATE scans SET views = NULL WHERE id = ?", {SQLiteValue::text(older.id)});
    auto& reopened = fixture.reopen();
    const auto stored = reopened.allFindings(older.id);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].code, IssueCode::h1Missing);
    std::vector<Finding> visited;
    reopened.forEachFinding(older.id, [&](const Finding& finding) { visited.push_back(finding); });
    EXPECT_EQ(visited, Finding::sorted(stored));
    EXPECT_EQ(visited.at(0).code, IssueCode::titleMissing);

    EXPECT_THROW(reopened.forEachPage("nope", [](const PageSnapshot&) {}), ScanStoreError);
    EXPECT_THROW(reopened.forEachFinding("nope", [](const Finding&) {}), ScanStoreError);
    // A page that does not read ends the walk there.
    db->execute("UPDATE pages SET snapshot = '{' WHERE url = 'https://example.com/gone'");
    std::vector<std::string> before;
    EXPECT_THROW(reopened.forEachPage(
                     scan.id, [&](const PageSnapshot& page) { before.push_back(page.url); }),
                 DecodeError);
    EXPECT_EQ(before, (std::vector<std::string>{root, root + "a", root + "down"}));
}

// A page of findings reads the pages it names, or takes them from the whole
// map once that is kept.
TEST(ScanStoreContents, TheIndexabilityOfSomePagesIsTheirsInTheWholeMap) {
    StoreFixture fixture;
    const ViewsSite site;
    const ScanRecord scan = site.savedIn(fixture);
    auto& store = fixture.reopen();
    const std::set<std::string> urls{root, root + "a", root + "old", root + "nothing",
                                     "https://other.example/"};
    const auto fromRows = store.indexability(scan.id, urls);
    const auto whole = *store.indexability(scan.id);
    ScanStore::IndexabilityByURL expected;
    for (const auto& url : urls) {
        if (whole.contains(url))
            expected.emplace(url, whole.at(url));
    }
    EXPECT_EQ(expected.size(), 3u);
    EXPECT_EQ(fromRows, expected);
    EXPECT_EQ(store.indexability(scan.id, urls), expected);
    EXPECT_TRUE(store.indexability("nope", urls).empty());
}

// A graph is tens of megabytes at ten thousand pages: only the most
// recently used few are kept, the others are worked out from the rows again.
TEST(ScanStoreContents, KeepsTheLinkGraphsOfTheMostRecentlyUsedScansOnly) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const ViewsSite site;
    std::vector<ScanRecord> scans;
    for (std::size_t i = 0; i <= ScanStore::keptGraphs; ++i) {
        scans.push_back(fixture.runningScan());
        store.saveResults(scans.back().id, ScanStatus::completed, "completed", site.pages,
                          site.facts, {}, std::nullopt);
    }
    const std::vector<std::string> answers = graphAnswers(store.linkGraph(scans[0].id), site.urls);
    for (std::size_t i = 1; i < scans.size(); ++i)
        EXPECT_EQ(graphAnswers(store.linkGraph(scans[i].id), site.urls), answers);
    // The first scan's graph went when the last one's was kept.
    fixture.sideConnection()->execute("DELETE FROM pages");
    EXPECT_EQ(graphAnswers(store.linkGraph(scans.back().id), site.urls), answers);
    EXPECT_EQ(store.linkGraph(scans.front().id)->linkTotals().pages, 0);
}

TEST(ScanStoreContents, TheLinkGraphOfAStoredScan) {
    StoreFixture fixture;
    const ViewsSite site;
    EXPECT_THROW(fixture.store().linkGraph("nope"), ScanStoreError);

    // Facts that do not read fail the graph, and nothing is kept of it (in a
    // store other than the one that saved the scan and kept its graph).
    const ScanRecord scan = fixture.runningScan();
    fixture.store().saveResults(scan.id, ScanStatus::completed, "completed", site.pages, site.facts,
                                {}, std::nullopt);
    auto& store = fixture.reopen();
    auto db = fixture.sideConnection();
    const auto facts =
        db->query("SELECT facts FROM scans WHERE id = ?", {SQLiteValue::text(scan.id)})
            .at(0)
            .values.at(0);
    db->run("UPDATE scans SET facts = '{' WHERE id = ?", {SQLiteValue::text(scan.id)});
    EXPECT_THROW(store.linkGraph(scan.id), DecodeError);
    db->run("UPDATE scans SET facts = ? WHERE id = ?", {facts, SQLiteValue::text(scan.id)});
    EXPECT_EQ(graphAnswers(store.linkGraph(scan.id), site.urls),
              graphAnswers(InternalLinkGraph(site.pages, *URL::parse(root), CrawlScope::host,
                                             site.facts.sitemaps, false),
                           site.urls));

    // A start address that does not parse has no graph.
    const Project unparsed = store.project("not a url");
    const ScanRecord other =
        store.createScan(unparsed.id, "not a url", CrawlScope::host, 10, false);
    store.saveResults(other.id, ScanStatus::completed, "completed", site.pages, {}, {},
                      std::nullopt);
    EXPECT_EQ(store.linkGraph(other.id), std::nullopt);
}

struct ComparisonCase {
    const char* name;
    std::vector<Finding> base;
    std::optional<ResourceCheckReport> headReport;
    std::string headStartURL = root;
    std::vector<Finding> resolved;
    std::vector<Finding> notChecked;
};

ResourceCheckReport reportChecking(const std::vector<std::string>& urls) {
    ResourceCheckReport report;
    for (const auto& url : urls) {
        report.results.push_back({.url = url,
                                  .kinds = {ResourceReference::Kind::image},
                                  .outcome = ResourceCheckOutcome::ok,
                                  .statusCode = 200});
    }
    return report;
}

TEST(ScanStoreContents, ComparesFindingsWithTheHeadScansResourceCoverage) {
    const Finding title = finding(IssueCode::titleMissing, root);
    const Finding checkedImage = finding(IssueCode::imageBroken, root + "a.png");
    const Finding uncheckedImage = finding(IssueCode::imageBroken, root + "b.png");
    // A page-level code asks the head scan's page which images it has.
    const Finding pageImages = finding(IssueCode::pageHasBrokenImage, root);
    const ComparisonCase cases[] = {
        {"no resource findings: every missing finding is resolved",
         {title},
         std::nullopt,
         root,
         {title},
         {}},
        {"a resource finding the head scan never checked",
         {title, checkedImage},
         std::nullopt,
         root,
         {title},
         {checkedImage}},
        {"resource checks that covered one image of two",
         {title, checkedImage, uncheckedImage, pageImages},
         reportChecking({root + "a.png"}),
         root,
         {title, checkedImage, pageImages},
         {uncheckedImage}},
        {"a head start URL that is no URL",
         {title, checkedImage},
         reportChecking({root + "a.png"}),
         "not a URL",
         {title},
         {checkedImage}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixture fixture;
        auto& store = fixture.store();
        const ScanRecord base = fixture.runningScan();
        const Finding persisting = finding(IssueCode::h1Missing, root);
        std::vector<Finding> baseFindings = c.base;
        baseFindings.push_back(persisting);
        store.saveResults(base.id, ScanStatus::completed, "completed", {htmlPage(root)}, {},
                          baseFindings, std::nullopt);

        const ScanRecord head = fixture.runningScan(c.headStartURL);
        CrawlFacts facts;
        facts.resourceChecks = c.headReport;
        PageSnapshot headPage = htmlPage(root);
        headPage.resourceReferences = std::vector<ResourceReference>{
            {.url = root + "a.png", .kind = ResourceReference::Kind::image}};
        const Finding introduced = finding(IssueCode::canonicalMissing, root);
        store.saveResults(head.id, ScanStatus::completed, "completed", {headPage}, facts,
                          {introduced, persisting}, std::nullopt);

        const ScanComparison comparison = store.comparison(base.id, head.id);
        EXPECT_EQ(comparison.resolved, Finding::sorted(c.resolved));
        EXPECT_EQ(comparison.notChecked, Finding::sorted(c.notChecked));
        EXPECT_EQ(comparison.introduced, std::vector<Finding>{introduced});
        EXPECT_EQ(comparison.persisting, std::vector<Finding>{persisting});
        EXPECT_THROW(store.comparison(base.id, "nope"), ScanStoreError);
        EXPECT_THROW(store.comparison("nope", head.id), ScanStoreError);
    }
}

TEST(ScanStoreContents, ComparesOnlyWhatBothScansLookedAt) {
    // The base scan reached / and /a, the head scan / and /b: the home
    // page's link moved from one to the other.
    const auto linking = [](const std::string& target) {
        PageSnapshot page = htmlPage(root);
        page.links.push_back(PageSnapshot::Link{.href = target});
        return page;
    };
    const Finding titleHome = finding(IssueCode::titleMissing, root);
    const Finding titleA = finding(IssueCode::titleMissing, root + "a");
    const Finding network = finding(IssueCode::siteNetworkErrors, root);
    const Finding orphanHome = finding(IssueCode::orphanPage, root);
    const Finding h1Home = finding(IssueCode::h1Missing, root);
    const Finding h1B = finding(IssueCode::h1Missing, root + "b");
    const Finding singleLinkHome = finding(IssueCode::internalInboundSingleLink, root);
    const Finding image = finding(IssueCode::imageBroken, root + "x.png");
    const Finding persisting = finding(IssueCode::canonicalMissing, root);
    const struct {
        const char* name;
        ScanStatus base;
        ScanStatus head;
        std::vector<Finding> resolved;
        std::vector<Finding> introduced;
        std::vector<Finding> notChecked;
    } cases[] = {
        {"both completed: every change counts",
         ScanStatus::completed,
         ScanStatus::completed,
         {titleHome, titleA, network, orphanHome},
         {h1Home, h1B, singleLinkHome, image},
         {}},
        {"a stopped head resolves only on pages it reached",
         ScanStatus::completed,
         ScanStatus::cancelled,
         {titleHome},
         {h1Home, h1B, image},
         {titleA, network, orphanHome, singleLinkHome}},
        {"a stopped base introduces only on pages it reached",
         ScanStatus::cancelled,
         ScanStatus::completed,
         {titleHome, titleA, network},
         {h1Home},
         {orphanHome, h1B, singleLinkHome, image}},
        {"an interrupted base too",
         ScanStatus::interrupted,
         ScanStatus::completed,
         {titleHome, titleA, network},
         {h1Home},
         {orphanHome, h1B, singleLinkHome, image}},
        {"both stopped",
         ScanStatus::cancelled,
         ScanStatus::cancelled,
         {titleHome},
         {h1Home},
         {titleA, network, orphanHome, h1B, singleLinkHome, image}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixture fixture;
        auto& store = fixture.store();
        const ScanRecord base = fixture.runningScan();
        store.saveResults(base.id, c.base, std::string(rawValue(c.base)),
                          {linking(root + "a"), htmlPage(root + "a")}, {},
                          {titleHome, titleA, network, orphanHome, persisting}, std::nullopt);
        const ScanRecord head = fixture.runningScan();
        store.saveResults(head.id, c.head, std::string(rawValue(c.head)),
                          {linking(root + "b"), htmlPage(root + "b")}, {},
                          {h1Home, h1B, singleLinkHome, image, persisting}, std::nullopt);

        const ScanComparison comparison = store.comparison(base.id, head.id);
        EXPECT_EQ(comparison.resolved, Finding::sorted(c.resolved));
        EXPECT_EQ(comparison.introduced, Finding::sorted(c.introduced));
        EXPECT_EQ(comparison.notChecked, Finding::sorted(c.notChecked));
        EXPECT_EQ(comparison.persisting, std::vector<Finding>{persisting});
    }
}

TEST(ScanStoreContents, AScanThatReachedNoPageResolvesAndIntroducesNothingOnPages) {
    // The site did not answer: robots.txt got no response, so no page was
    // fetched, or the only page fetched failed.
    const Finding title = finding(IssueCode::titleMissing, root);
    const Finding image = finding(IssueCode::imageBroken, root + "x.png");
    const Finding robots = finding(IssueCode::robotsTxtUnreachable, root + "robots.txt");
    const Finding network = finding(IssueCode::siteNetworkErrors, root);
    const Finding failed = finding(IssueCode::fetchFailed, root);
    const struct {
        const char* name;
        std::vector<PageSnapshot> downPages;
        std::vector<Finding> downFindings;
        bool fails = false; // nothing saved at all
    } downs[] = {
        {"no page", {}, {robots, network}},
        {"a page without a response", {htmlPage(root, 0)}, {failed, network}},
        {"a failed scan", {}, {}, true},
    };
    for (const auto& down : downs) {
        SCOPED_TRACE(down.name);
        StoreFixture fixture;
        auto& store = fixture.store();
        const ScanRecord up = fixture.runningScan();
        store.saveResults(up.id, ScanStatus::completed, "completed", {htmlPage(root)}, {},
                          {title, image}, std::nullopt);
        const ScanRecord gone = fixture.runningScan();
        if (down.fails)
            store.failScan(gone.id, "The crawl failed.");
        else
            store.saveResults(gone.id, ScanStatus::completed, "completed", down.downPages, {},
                              down.downFindings, std::nullopt);
        ASSERT_TRUE(store.scan(gone.id).reachedNoPage());

        // Nothing of the earlier scan is resolved; the failures are new.
        const ScanComparison wentDown = store.comparison(up.id, gone.id);
        EXPECT_EQ(wentDown.resolved, std::vector<Finding>{});
        EXPECT_EQ(wentDown.notChecked, Finding::sorted({title, image}));
        EXPECT_EQ(wentDown.introduced, Finding::sorted(down.downFindings));

        // Back up: the failures are resolved, and nothing on the pages is new.
        const ScanRecord back = fixture.runningScan();
        store.saveResults(back.id, ScanStatus::completed, "completed", {htmlPage(root)}, {},
                          {title, image}, std::nullopt);
        const ScanComparison cameBack = store.comparison(gone.id, back.id);
        EXPECT_EQ(cameBack.resolved, Finding::sorted(down.downFindings));
        EXPECT_EQ(cameBack.introduced, std::vector<Finding>{});
        EXPECT_EQ(cameBack.notChecked, Finding::sorted({title, image}));
    }
}

TEST(ScanStoreContents, ComparesTheStoredValuesOfTwoScans) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const ScanRecord base = fixture.runningScan();
    const std::vector<PageSnapshot> basePages{htmlPage(root + "b"), htmlPage(root)};
    store.saveResults(base.id, ScanStatus::completed, "completed", basePages,
                      testing::sampleFacts(), {}, std::nullopt);
    const ScanRecord head = fixture.runningScan();
    PageSnapshot retitled = htmlPage(root);
    retitled.title = "A new title";
    store.saveResults(head.id, ScanStatus::completed, "completed", {retitled}, {}, {},
                      std::nullopt);
    // The head scan's facts read as absent once they cannot be read.
    fixture.sideConnection()->run("UPDATE scans SET facts = 'damaged' WHERE id = ?",
                                  {SQLiteValue::text(head.id)});
    // Read by a store other than the one that saved them and kept them.
    auto& reader = fixture.reopen();

    const ScanValueChanges changes = reader.valueChanges(base.id, head.id, 0);
    EXPECT_EQ(changes, ScanValueChanges::make({basePages[1], basePages[0]}, {retitled},
                                              testing::sampleFacts(), std::nullopt, 0));
    EXPECT_EQ(changes.comparedPages, 1);
    EXPECT_EQ(changes.pagesOnlyInBase, 1);
    EXPECT_EQ(changes.changeCountsByField(),
              (std::map<PageValueField, std::int64_t>{{PageValueField::title, 1}}));
    EXPECT_THROW(reader.valueChanges(base.id, "nope", 1), ScanStoreError);
    EXPECT_THROW(reader.valueChanges("nope", head.id, 1), ScanStoreError);
}

} // namespace
} // namespace vantorel
