/*
 * Drives one MCP session over raw connections to show that tool calls whose clients disconnect
 * give up their places on the server. A gated route holds the fetches open, so the test decides
 * when the page answers: four calls are started and dropped, the server's active count has to fall
 * to zero, and then four more are started and answered. The gate stays closed until the eighth
 * request has arrived, so none of the first four calls can end by being served.
 */
#include <Tests/VantorelEngine/Tools/ToolTesting.h>
#include <Tests/VantorelMCP/Support/ListenerFixture.h>
#include <Tests/VantorelMCP/Support/RawHTTPClient.h>

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace vantorel {
namespace {

using namespace std::chrono_literals;
using testing::RawHTTPClient;

// Agents that start verify_urls or a live inspect_page on a site that does
// not answer and then go away: their fetches are stopped through the engine
// and their places freed at once, not when the fetches would have timed
// out, so four other agents' calls run.
TEST(AbandonedToolCall, VerificationsOfClientsThatLeftStopAndFreeTheirPlaces) {
    testing::ToolFixture fixture;
    ScanDefaults defaults = testing::EngineFixture::quickDefaults();
    // With limits this large a held fetch does not time out during the test, so a call that ends
    // has been stopped.
    defaults.crawl.requestTimeout = 600;
    defaults.crawl.requestDeadline = 600;
    fixture.makeEngine(defaults);
    fixture.holdRoute("/slow", testing::Reply::html("<title>Slow</title>"));
    fixture.routeGate().close();
    testing::RunningListener served(
        testing::ListenerSetup::serving(std::make_shared<VantorelToolHandler>(fixture.handler())));

    RawHTTPClient opener(served.port());
    opener.send(testing::rawPost(served.port(), testing::rpcMessage("initialize")));
    const auto initialized = opener.readResponse();
    ASSERT_TRUE(initialized);
    const std::string session = initialized->headers.at("mcp-session-id");
    const std::string slow = "\"" + fixture.server().url("/slow") + "\"";
    const std::string verify = "{\"name\":\"verify_urls\",\"arguments\":{\"urls\":[" + slow + "]}}";
    const std::string inspect = "{\"name\":\"inspect_page\",\"arguments\":{\"url\":" + slow + "}}";
    const auto startCalls = [&](const std::vector<std::string>& calls) {
        std::vector<std::unique_ptr<RawHTTPClient>> clients;
        for (const auto& call : calls) {
            // One connection per call, so that destroying a client drops just its own call while
            // the shared session lives on.
            clients.push_back(std::make_unique<RawHTTPClient>(served.port()));
            clients.back()->send(testing::sessionPost(served.port(), session, "tools/call", call));
        }
        return clients;
    };

    auto leaving = startCalls({verify, inspect, verify, inspect});
    // Leaving before the fetches have arrived would prove nothing: the active count could read
    // zero because no call had started yet.
    ASSERT_TRUE(fixture.routeGate().waitForArrivals(4));
    leaving.clear();
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // The server notices a closed connection with some delay, so the count is polled; the deadline
    // turns a stuck call into a failed assertion instead of a hang.
    while (served.server().activeToolCalls() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(served.server().activeToolCalls(), 0);

    auto staying = startCalls({verify, verify, verify, verify});
    // Arrivals add up over the test: 4 abandoned plus 4 new make 8. Reaching 8 with the gate still
    // closed shows the new calls running side by side.
    ASSERT_TRUE(fixture.routeGate().waitForArrivals(8));
    fixture.routeGate().open();
    for (auto& client : staying) {
        const auto response = client->readResponse();
        ASSERT_TRUE(response);
        EXPECT_NE(response->body.find("\"isError\":false"), std::string::npos) << response->body;
        EXPECT_NE(response->body.find("\"title\":\"Slow\""), std::string::npos) << response->body;
    }
}

} // namespace
} // namespace vantorel
