/*
 * Supplies the store tests with a store on a temporary file, predictable times and ids, sample
 * records, and readable output when a comparison fails. The fixture opens its store lazily and
 * hands the same path, clock and id counter to every store it opens, so a reopened one carries on
 * where the last stopped. The record builders fill in enough fields that a lost one shows up as a
 * difference.
 */
#include <Tests/VantorelStore/Store/StoreTesting.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Robots/RobotsTxt.h>
#include <VantorelCore/Text/Numbers.h>

namespace vantorel {

void PrintTo(const PageSnapshot& page, std::ostream* out) {
    *out << writeJSON(page.toJSON());
}

void PrintTo(const ScanRecord& scan, std::ostream* out) {
    Json json{{"id", scan.id},
              {"projectID", scan.projectID},
              {"startURL", scan.startURL},
              {"scope", rawValue(scan.scope)},
              {"maxPages", scan.maxPages},
              {"renderJavaScript", scan.renderJavaScript},
              {"status", rawValue(scan.status)},
              {"startedAt", secondsSince1970(scan.startedAt)}};
    // Absent optional fields are left out, so a failure message shows only what the record holds.
    json::putIfPresent(json, "stopReason", scan.stopReason);
    json::putIfPresent(json, "error", scan.error);
    if (scan.finishedAt)
        json["finishedAt"] = secondsSince1970(*scan.finishedAt);
    if (scan.summary)
        json["summary"] = scan.summary->toJSON();
    if (scan.javaScriptDependency)
        json["javaScriptDependency"] = scan.javaScriptDependency->toJSON();
    *out << writeJSON(json);
}

} // namespace vantorel

namespace vantorel::testing {

ScanStore::IdentifierFunction countingIDs() {
    // The counter is shared, so copies of the returned function continue one sequence and do not
    // each start at "id-1".
    auto next = std::make_shared<std::atomic<std::int64_t>>(0);
    return [next] { return "id-" + Text::integerText(++*next); };
}

// Members are built in declaration order, so m_folder exists before m_path is derived from it.
// m_store is declared last and destroyed first, which closes the file before the folder goes.
StoreFixture::StoreFixture()
    : m_path((m_folder.path() / "Scans.sqlite").string())
    , m_clock(std::make_shared<ManualClock>())
    , m_makeID(countingIDs()) {}

ScanStore& StoreFixture::store() {
    if (!m_store)
        m_store = std::make_unique<ScanStore>(m_path, m_clock, m_makeID);
    return *m_store;
}

ScanStore& StoreFixture::reopen() {
    // The old store must be gone before store() runs, which opens a new one only when the pointer
    // is empty. References to the old store dangle afterwards.
    m_store.reset();
    return store();
}

std::unique_ptr<SQLiteConnection> StoreFixture::sideConnection() const {
    return std::make_unique<SQLiteConnection>(m_path);
}

ScanRecord StoreFixture::runningScan(const std::string& startURL) {
    const Project project = store().project(startURL);
    // Puts the scan's start one second after its project's creation, and gives successive scans
    // different start times.
    m_clock->advance(std::chrono::seconds(1));
    return store().createScan(project.id, startURL, CrawlScope::host, 100, false);
}

PageSnapshot htmlPage(const std::string& url, std::int64_t statusCode) {
    PageSnapshot page{.url = url, .finalURL = url, .statusCode = statusCode};
    // Status 0 means no response: the page then has an error text but no content type, title,
    // headings or links.
    if (statusCode != 0) {
        page.contentType = "text/html";
        page.title = "Title of " + url;
        page.headings.push_back({.level = 1, .text = "Heading"});
        page.links.push_back({.href = url + "next", .anchorText = "Next"});
    } else {
        page.fetchError = "Host not found (DNS).";
    }
    return page;
}

Finding finding(IssueCode code, const std::string& url, const std::string& subject) {
    return Finding::make(code, url, subject, "Detail of " + url);
}

CrawlFacts sampleFacts() {
    CrawlFacts facts;
    facts.robotsTxt =
        RobotsTxtFact{.url = "https://example.com/robots.txt",
                      .outcome = RobotsTxtFact::Outcome::parsed,
                      .statusCode = 200,
                      .rules = RobotsTxt::fromText("User-agent: *\nDisallow: /private/\n")};
    facts.sitemaps.push_back({.url = "https://example.com/sitemap.xml",
                              .source = SitemapFact::Source::robotsTxt,
                              .statusCode = 200,
                              .urls = {"https://example.com/", "https://example.com/a"}});
    facts.blockedByRobots = {"https://example.com/private/x"};
    // Set explicitly to false, so the field holds a known value when the facts are compared after
    // a read.
    facts.crawlStoppedEarly = false;
    return facts;
}

} // namespace vantorel::testing
