#pragma once

// A scan store on a fresh file with a clock and ids the test controls, and
// small records to fill it with.

#include <Tests/Support/ManualClock.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/VantorelStore/SQLite/SQLitePrinting.h>
#include <VantorelStore/Store/ScanStore.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <string>

namespace vantorel {

// Readable records in failure messages.
void PrintTo(const PageSnapshot& page, std::ostream* out);
void PrintTo(const ScanRecord& scan, std::ostream* out);

} // namespace vantorel

namespace vantorel::testing {

// Ids "id-1", "id-2", … in the order asked for; safe on any thread.
ScanStore::IdentifierFunction countingIDs();

class StoreFixture {
public:
    StoreFixture();

    const std::string& path() const { return m_path; }
    ManualClock& clock() { return *m_clock; }
    // Opened on first use.
    ScanStore& store();
    // Closes the store (if open) and opens the file again; ids go on counting,
    // as the application's never repeat.
    ScanStore& reopen();
    void close() { m_store.reset(); }
    // A second connection to the same file, for what the store never does
    // itself: writing rows as an older release would, reading behind its back.
    std::unique_ptr<SQLiteConnection> sideConnection() const;

    // A running scan of a project for the start address.
    ScanRecord runningScan(const std::string& startURL = "https://example.com/");

private:
    TemporaryDirectory m_folder;
    std::string m_path;
    std::shared_ptr<ManualClock> m_clock;
    ScanStore::IdentifierFunction m_makeID;
    std::unique_ptr<ScanStore> m_store;
};

// A fetched HTML page; 0 for one without a response.
PageSnapshot htmlPage(const std::string& url, std::int64_t statusCode = 200);

// A finding with the code's own severity.
Finding finding(IssueCode code, const std::string& url, const std::string& subject = {});

// Facts with a robots.txt file and a sitemap, so that they differ from the default.
CrawlFacts sampleFacts();

} // namespace vantorel::testing
