/*
 * Checks two small value types of the engine without a server or store. Each error is built
 * through its factory function, and its text must come out the same from description() and from
 * what(). Errors compare by value, so other tests can match a whole error instead of its text.
 * Progress phases are read from raw strings by exact match, and an unknown string gives an empty
 * optional.
 */
#include <VantorelEngine/Engine/ScanEngineError.h>
#include <VantorelEngine/Engine/ScanProgress.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(ScanEngineError, EachCaseHasItsOneText) {
    const struct {
        ScanEngineError error;
        const char* description;
    } cases[] = {
        {ScanEngineError::invalidURL("ftp://example.com/x"),
         "Not a valid http(s) URL: ftp://example.com/x"},
        {ScanEngineError::maxPagesOutOfRange(10001),
         "max_pages must be between 1 and 10000; got 10001."},
        {ScanEngineError::maxPagesOutOfRange(-5), "max_pages must be between 1 and 10000; got -5."},
        {ScanEngineError::tooManyRunningScans(2),
         "2 scans are already running. Wait for one to finish or cancel it."},
        {ScanEngineError::scanStillRunning("3f2a"),
         "Scan 3f2a is still running; its results are not available yet."},
        {ScanEngineError::urlOutsideScanScope("https://other.example/"),
         "https://other.example/ is outside the scan's crawl scope."},
        {ScanEngineError::javaScriptRenderingUnavailable(),
         "JavaScript rendering is not available in this build."},
        {ScanEngineError::applicationQuitting(),
         "Vantorel is quitting, so it starts no new scans or fetches. Try again after Vantorel "
         "has restarted."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(row.error.description(), row.description);
        EXPECT_STREQ(row.error.what(), row.description);
    }
    // Equality covers the argument as well as the kind: two page limits differ, and so do two
    // kinds of error that carry the same string "a".
    EXPECT_NE(ScanEngineError::maxPagesOutOfRange(0), ScanEngineError::maxPagesOutOfRange(1));
    EXPECT_NE(ScanEngineError::invalidURL("a"), ScanEngineError::urlOutsideScanScope("a"));
}

TEST(ScanProgress, PhasesReadOnlyTheirExactRawValues) {
    EXPECT_EQ(fromRawValue<ScanProgress::Phase>("crawling"), ScanProgress::Phase::crawling);
    EXPECT_EQ(fromRawValue<ScanProgress::Phase>("analyzing"), ScanProgress::Phase::analyzing);
    EXPECT_EQ(fromRawValue<ScanProgress::Phase>("saving"), ScanProgress::Phase::saving);
    // Neither a capital letter nor the other spelling of a phase is accepted.
    EXPECT_EQ(fromRawValue<ScanProgress::Phase>("Crawling"), std::nullopt);
    EXPECT_EQ(fromRawValue<ScanProgress::Phase>("analysing"), std::nullopt);
}

} // namespace
} // namespace vantorel
