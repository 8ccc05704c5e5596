/*
 * Calls MCP tools directly on a handler over the fixture's engine, and fills the store with scans
 * that no crawl produced. call() builds a new handler each time, and answer() and errorText() both
 * go through it, each failing the test when the result's error flag is not the one it expects.
 * storedScan() starts from runningScan(), so a scan exists before its results are saved under its
 * id.
 */
#include <Tests/VantorelEngine/Tools/ToolTesting.h>

#include <gtest/gtest.h>

namespace vantorel::testing {

// The empty deleter keeps the engine alive when the handler goes, so a handler must not be used
// after that engine is gone.
VantorelToolHandler ToolFixture::handler() {
    // The fixture owns the engine; the handler only borrows it.
    return VantorelToolHandler(std::shared_ptr<ScanEngine>(&engine(), [](ScanEngine*) {}));
}

VantorelToolHandler ToolFixture::restartedHandler() const {
    auto store = std::make_shared<ScanStore>(databasePath(), std::make_shared<SystemClock>(),
                                             [] { return std::string("unused"); });
    // Unlike handler(), this one shares ownership of its engine, so the returned handler keeps it
    // alive by itself.
    return VantorelToolHandler(std::make_shared<ScanEngine>(store, transport(), quickDefaults(),
                                                            SiteAnalyzer(), nullptr, 2));
}

MCPToolResult ToolFixture::call(const std::string& tool, JSONValue::Object arguments) {
    return handler().callTool(tool, arguments, {});
}

JSONValue ToolFixture::answer(const std::string& tool, JSONValue::Object arguments) {
    const MCPToolResult result = call(tool, std::move(arguments));
    // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value; the
    // caller still gets the error's content.
    EXPECT_FALSE(result.isError) << result.structured.jsonText();
    return result.structured;
}

std::string ToolFixture::errorText(const std::string& tool, JSONValue::Object arguments) {
    const MCPToolResult result = call(tool, std::move(arguments));
    EXPECT_TRUE(result.isError) << result.structured.jsonText();
    // A missing or non-text message becomes an empty string, so the caller's comparison fails
    // instead of dereferencing null.
    const auto* message = result.structured["error"];
    return message && message->stringValue() ? *message->stringValue() : std::string();
}

ScanRecord ToolFixture::runningScan(const std::string& startURL) {
    const Project project = store().project(startURL);
    return store().createScan(project.id, startURL, CrawlScope::host, 100, false);
}

ScanRecord ToolFixture::storedScan(const std::vector<PageSnapshot>& pages,
                                   const std::vector<Finding>& findings, const CrawlFacts& facts,
                                   const std::string& startURL, ScanStatus status) {
    const ScanRecord running = runningScan(startURL);
    store().saveResults(running.id, status, "completed", pages, facts, findings, std::nullopt);
    // Read back from the store, since the record in hand still describes the scan as it was before
    // the save.
    return store().scan(running.id);
}

std::vector<std::string> keysOf(const JSONValue& object) {
    std::vector<std::string> keys;
    if (const auto* members = object.objectValue()) {
        for (const auto& [key, value] : *members)
            keys.push_back(key);
    }
    // Nothing is sorted here: the order is the one the object iterates in.
    return keys;
}

Finding finding(IssueCode code, const std::string& url, const std::string& subject) {
    // For titleMissing the detail reads "Detail of title_missing."
    return Finding::make(code, url, subject, "Detail of " + std::string(rawValue(code)) + ".");
}

} // namespace vantorel::testing
