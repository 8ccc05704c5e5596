// The one sentence for every error, and the names proposed for exports.

#include <VantorelCore/Site/SiteURL.h>
#include <VantorelEngine/Engine/ScanEngineError.h>
#include <VantorelModel/App/UserMessages.h>
#include <VantorelStore/SQLite/SQLiteError.h>
#include <VantorelStore/Store/ScanStoreError.h>

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(UserMessages, GiveOneSentencePerError) {
    using SiteURL::ParseError;
    struct Case {
        std::exception_ptr error;
        std::string expected;
    };
    const Case cases[] = {
        {std::make_exception_ptr(ParseError::empty()),
         "Enter a website address, such as example.com or localhost:3000."},
        {std::make_exception_ptr(ParseError::missingHost()), "That address has no domain name."},
        {std::make_exception_ptr(ParseError::containsCredentials()),
         "Remove the user name and password from the address."},
        {std::make_exception_ptr(ParseError::malformed()),
         "That doesn't look like a website address."},
        {std::make_exception_ptr(ParseError::unsupportedScheme("ftp")),
         "Vantorel scans http and https websites, not ftp: addresses."},
        {std::make_exception_ptr(ScanEngineError::tooManyRunningScans(2)),
         ScanEngineError::tooManyRunningScans(2).description()},
        {std::make_exception_ptr(ScanStoreError::scanNotFound("s")), "That scan no longer exists."},
        {std::make_exception_ptr(ScanStoreError::projectNotFound("p")),
         "That scan no longer exists."},
        {std::make_exception_ptr(ScanStoreError::databaseFromNewerVersion(9, 4)),
         "Your scans were saved by a newer version of Vantorel. Update the app to open them."},
        {std::make_exception_ptr(ScanStoreError::scanNotRunning("s")),
         "Vantorel could not read its scan database."},
        {std::make_exception_ptr(ScanStoreError::invalidCursor()),
         "Vantorel could not read its scan database."},
        // Nothing of other errors reaches the user.
        {std::make_exception_ptr(SQLiteError(5, "database is locked")),
         "Something went wrong. Try again."},
        {std::make_exception_ptr(std::filesystem::filesystem_error(
             "no", std::make_error_code(std::errc::permission_denied))),
         "Something went wrong. Try again."},
        {std::make_exception_ptr(42), "Something went wrong. Try again."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(userMessage(row.error), row.expected);
    }
}

TEST(ExportFileNames, JoinHostKindAndTheUTCDay) {
    ScanRecord scan;
    // 5 March 2025, 23:30 UTC: still the 5th, wherever the user lives.
    scan.startedAt = Date{std::chrono::sys_days{std::chrono::year{2025} / 3 / 5}} +
                     std::chrono::hours(23) + std::chrono::minutes(30);
    struct Case {
        std::string startURL;
        ExportFormat format;
        std::string expected;
    };
    const Case cases[] = {
        {"https://example.com/", ExportFormat::json, "example.com-audit-2025-03-05.json"},
        {"https://example.com/", ExportFormat::findingsCSV, "example.com-findings-2025-03-05.csv"},
        {"https://example.com/", ExportFormat::pagesCSV, "example.com-pages-2025-03-05.csv"},
        // The port is not part of the host.
        {"http://localhost:3000/", ExportFormat::json, "localhost-audit-2025-03-05.json"},
        {"not a url", ExportFormat::json, "scan-audit-2025-03-05.json"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.expected);
        scan.startURL = row.startURL;
        EXPECT_EQ(exportFileName(scan, row.format, {}), row.expected);
    }
    scan.startURL = "https://example.com/blog/";
    EXPECT_EQ(comparisonExportFileName(scan, {}), "example.com-comparison-2025-03-05.json");
    EXPECT_EQ(utcCalendarDate(Date{std::chrono::sys_days{std::chrono::year{987} / 1 / 2}}),
              "0987-01-02");
}

// Websites the sidebar tells apart by port or path are exported under those
// names, so a second export of another website on the host does not propose
// the first one's file; a website named by its bare host keeps that name.
TEST(ExportFileNames, UseTheNameTheSidebarTellsTheWebsiteApartBy) {
    const std::vector<Project> projects{
        {"a", "127.0.0.1", "http://127.0.0.1:19301/", {}},
        {"b", "127.0.0.1", "http://127.0.0.1:19303/", {}},
        {"c", "127.0.0.1", "http://127.0.0.1:19302/blog/", {}},
        {"d", "example.com", "https://example.com/", {}},
        {"e", "example.com", "https://example.com/caf%C3%A9/?q=a%20b", {}},
        {"f", "other.example", "https://other.example/docs/", {}},
    };
    struct Case {
        std::string projectID;
        std::string expected;
    };
    const Case cases[] = {
        {"a", "127.0.0.1-19301-audit-2026-12-28.json"},
        {"b", "127.0.0.1-19303-audit-2026-12-28.json"},
        {"c", "127.0.0.1-19302-blog-audit-2026-12-28.json"},
        // The root is listed under the bare host beside a folder of it.
        {"d", "example.com-audit-2026-12-28.json"},
        {"e", "example.com-café-q-a-b-audit-2026-12-28.json"},
        {"f", "other.example-audit-2026-12-28.json"},
        // A scan whose website is no longer listed keeps the host.
        {"gone", "example.com-audit-2026-12-28.json"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.expected);
        ScanRecord scan;
        scan.projectID = row.projectID;
        const auto found = std::find_if(projects.begin(), projects.end(),
                                        [&](const Project& p) { return p.id == row.projectID; });
        scan.startURL = found != projects.end() ? found->startURL : "https://example.com/x";
        scan.startedAt = Date{std::chrono::sys_days{std::chrono::year{2026} / 12 / 28}};
        EXPECT_EQ(exportFileName(scan, ExportFormat::json, projects), row.expected);
    }
    ScanRecord head;
    head.projectID = "c";
    head.startURL = "http://127.0.0.1:19302/blog/";
    head.startedAt = Date{std::chrono::sys_days{std::chrono::year{2026} / 12 / 28}};
    EXPECT_EQ(comparisonExportFileName(head, projects),
              "127.0.0.1-19302-blog-comparison-2026-12-28.json");
}

TEST(ExportFileNames, WebsiteNamesAreMadeSafeForAFileName) {
    struct Case {
        std::string name;
        std::string safe;
    };
    const Case cases[] = {
        {"127.0.0.1:3000", "127.0.0.1-3000"},
        {"example.com/a//b/", "example.com-a-b"},
        {"https://example.com/", "https-example.com"},
        {"[::1]:8000", "1-8000"},
        // Separators, wildcards, quotes, spaces and controls of every system.
        {"a\\b*c?d\"e<f>g|h i\tj", "a-b-c-d-e-f-g-h-i-j"},
        // Nothing hidden or reversing in a name: format characters go.
        {"ex\u202Eample\u200B.com", "ex-ample-.com"},
        {"caf\u00E9/\u65E5\u672C", "caf\u00E9-\u65E5\u672C"},
        // No hidden file, no "..", no trailing dot.
        {"../..", "scan"},
        {".hidden", "hidden"},
        {"", "scan"},
        {"///", "scan"},
        // Bytes that are no UTF-8 are never copied.
        {"a\xFF\xFE"
         "b",
         "a-b"},
        {std::string(150, 'x'), std::string(100, 'x')},
        {std::string(99, 'x') + "/\u00E9", std::string(99, 'x')},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fileNameSafe(row.name), row.safe);
    }
}

TEST(ExportFormat, IsTitledAsTheMenuShowsIt) {
    EXPECT_EQ(rawValue(ExportFormat::json), "JSON (findings and pages)");
    EXPECT_EQ(fromRawValue<ExportFormat>("CSV: pages"), ExportFormat::pagesCSV);
    EXPECT_EQ(fromRawValue<ExportFormat>("csv: pages"), std::nullopt);
}

} // namespace
} // namespace vantorel
