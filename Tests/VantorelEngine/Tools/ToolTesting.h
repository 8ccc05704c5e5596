#pragma once

// The tool handler over the engine fixture's engine and store, and scans
// stored straight through the store, without a crawl.

#include <Tests/VantorelEngine/Engine/EngineTesting.h>
#include <VantorelEngine/Tools/VantorelToolHandler.h>

#include <string>
#include <vector>

namespace vantorel::testing {

class ToolFixture : public EngineFixture {
public:
    // A handler over the engine as it is now (see makeEngine).
    VantorelToolHandler handler();
    // A handler over a store and engine opened afresh on the database, as
    // after a restart: nothing of any scan is kept yet.
    VantorelToolHandler restartedHandler() const;

    MCPToolResult call(const std::string& tool, JSONValue::Object arguments = {});
    // The answer of a call that must succeed; a failed call fails the test.
    JSONValue answer(const std::string& tool, JSONValue::Object arguments = {});
    // The message of a call that must fail.
    std::string errorText(const std::string& tool, JSONValue::Object arguments = {});

    // A running scan of the site, as the engine would have created it.
    ScanRecord runningScan(const std::string& startURL = "https://example.com/");
    // A scan of the site stored with these results.
    ScanRecord storedScan(const std::vector<PageSnapshot>& pages,
                          const std::vector<Finding>& findings, const CrawlFacts& facts = {},
                          const std::string& startURL = "https://example.com/",
                          ScanStatus status = ScanStatus::completed);
};

// The keys of an object, sorted; empty for anything else.
std::vector<std::string> keysOf(const JSONValue& object);

// A finding with its code's own severity.
Finding finding(IssueCode code, const std::string& url, const std::string& subject = {});

} // namespace vantorel::testing
