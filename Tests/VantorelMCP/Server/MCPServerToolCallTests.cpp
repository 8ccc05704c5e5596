/*
 * Drives an in-process server through tools/call requests, with a scripted handler standing in for
 * the tools, and checks the answers down to their bytes. The fixture opens one session with
 * initialize, and its helpers post each call on that session. Tests set the handler's result, or
 * hold it, before they call. Bad parameters come back as JSON-RPC errors, while a failed tool or a
 * busy server comes back as a normal result with isError true. The handler's recorded calls and
 * the server's active count show which requests got through.
 */
#include <Tests/VantorelMCP/Support/MCPRequests.h>
#include <Tests/VantorelMCP/Support/ScriptedToolHandler.h>
#include <VantorelMCP/Server/MCPServer.h>

#include <future>
#include <gtest/gtest.h>
#include <vector>

namespace vantorel {
namespace {

using testing::bodyOf;
using testing::mcpPost;
using testing::rpcError;
using testing::rpcRequest;

// GoogleTest builds a new fixture for each test, so the session, the recorded calls and the
// scripted result never carry over from one test to the next.
class MCPServerToolCalls : public ::testing::Test {
protected:
    // The member initializer has already built m_tools when this body runs. The server shares that
    // handler, so what a test later sets through m_tools changes what the server's calls return.
    MCPServerToolCalls() {
        MCPServerConfiguration configuration;
        configuration.access = {testing::testPort, false, false};
        m_server = std::make_unique<MCPServer>(configuration, std::nullopt, m_tools);
        // at() throws when the answer has no session header, so a broken initialize stops the test
        // here and not at some later call with an empty session id.
        m_session =
            m_server->handle(mcpPost(rpcRequest("initialize"))).headers.at("Mcp-Session-Id");
    }

    // Returns the whole HTTP response, for tests that check the raw body or expect a JSON-RPC
    // error.
    MCPHTTPResponse call(JSONValue params) {
        return m_server->handle(
            mcpPost(rpcRequest("tools/call", std::move(params)), {{"mcp-session-id", m_session}}));
    }

    // For calls that should succeed at the JSON-RPC level. Looking up a missing member gives a
    // null pointer, so an error answer yields a JSON null here. The value is copied out because
    // body ends with this function.
    JSONValue result(JSONValue params) {
        const auto response = call(std::move(params));
        EXPECT_EQ(response.status, 200);
        const auto body = bodyOf(response);
        const auto* value = body["result"];
        return value ? *value : JSONValue();
    }

    std::shared_ptr<testing::ScriptedToolHandler> m_tools =
        std::make_shared<testing::ScriptedToolHandler>();
    std::unique_ptr<MCPServer> m_server;
    std::string m_session;
};

// Every refusal is a JSON-RPC error with code -32602 (invalid params) inside an HTTP 200 answer.
// Tool names match exactly: a different case or a trailing space makes the tool unknown.
TEST_F(MCPServerToolCalls, ParameterErrorsNeverReachTheHandler) {
    // An explicit null counts as absent, both for arguments as a whole and for a required member,
    // while an array or a string is refused for its type. The message lists just the members that
    // are missing: with base_scan_id null and head_scan_id "b", it names base_scan_id alone.
    const std::pair<JSONValue, std::string> cases[] = {
        {JSONValue::Object{}, "Unknown tool"},
        {JSONValue::object({{"name", 1}}), "Unknown tool"},
        {JSONValue::object({{"name", "Scan_Website"}}), "Unknown tool"},
        {JSONValue::object({{"name", "verify_urls "}}), "Unknown tool"},
        {JSONValue::object({{"name", "list_scans"}, {"arguments", JSONValue::array({})}}),
         "arguments must be an object"},
        {JSONValue::object({{"name", "list_scans"}, {"arguments", "x"}}),
         "arguments must be an object"},
        {JSONValue::object({{"name", "get_scan_summary"}, {"arguments", nullptr}}),
         "Missing required argument(s): scan_id"},
        {JSONValue::object({{"name", "get_scan_summary"}}),
         "Missing required argument(s): scan_id"},
        {JSONValue::object({{"name", "compare_scans"}, {"arguments", JSONValue::Object{}}}),
         "Missing required argument(s): base_scan_id, head_scan_id"},
        {JSONValue::object({{"name", "compare_scans"},
                            {"arguments", JSONValue::object({{"base_scan_id", nullptr},
                                                             {"head_scan_id", "b"}})}}),
         "Missing required argument(s): base_scan_id"},
    };
    for (const auto& [params, message] : cases) {
        SCOPED_TRACE(params.jsonText());
        const auto response = call(params);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(rpcError(response), std::pair(std::int64_t{-32602}, message));
    }
    // After all the refusals the handler has seen nothing and no call is still counted as active,
    // so a refused request doesn't use up one of the concurrent places.
    EXPECT_TRUE(m_tools->calls().empty());
    EXPECT_EQ(m_server->activeToolCalls(), 0);
}

TEST_F(MCPServerToolCalls, HandsArgumentsOnUnchangedAndWrapsTheResult) {
    // The null member is there on purpose: the server must pass on members it has no use for, and
    // must not drop nulls on the way.
    const auto arguments = JSONValue::object({{"website", "example.com"}, {"extra", nullptr}});
    // The handler echoes the tool and its arguments. The text form has its keys in sorted order at
    // each level, so "arguments" comes before "tool" and "extra" before "website", whatever order
    // they were built in.
    EXPECT_EQ(
        result(JSONValue::object({{"name", "list_scans"}, {"arguments", arguments}})),
        JSONValue::object({
            {"content", JSONValue::array({JSONValue::object({
                            {"type", "text"},
                            {"text", "{\"arguments\":{\"extra\":null,\"website\":\"example.com\"},"
                                     "\"tool\":\"list_scans\"}"},
                        })})},
            {"isError", false},
            {"structuredContent",
             JSONValue::object({{"tool", "list_scans"}, {"arguments", arguments}})},
        }));
    // ASSERT stops the test here if nothing was recorded, since front() on an empty list is
    // undefined.
    ASSERT_EQ(m_tools->calls().size(), 1u);
    EXPECT_EQ(JSONValue(m_tools->calls().front().arguments), arguments);
    // No arguments at all counts as an empty object.
    result(JSONValue::object({{"name", "list_scans"}}));
    EXPECT_TRUE(m_tools->calls().back().arguments.empty());
}

TEST_F(MCPServerToolCalls, ResultShapes) {
    // The second member is the tool's own error flag, which must reach the client as isError while
    // the output is still delivered.
    m_tools->setResult(
        {JSONValue::object({{"url", "https://a.example/x"}, {"b", 1}, {"a", true}}), true});
    const auto errorResult = result(JSONValue::object({{"name", "list_scans"}}));
    // Built as url, b, a but written as a, b, url. The slashes in the address are not escaped.
    EXPECT_EQ(*(*(*errorResult["content"]).arrayValue())[0]["text"],
              JSONValue("{\"a\":true,\"b\":1,\"url\":\"https://a.example/x\"}"));
    EXPECT_EQ(*errorResult["isError"], JSONValue(true));
    // Anything but an object goes only as text.
    m_tools->setResult({JSONValue::array({1, "\xFF"}), false});
    const auto arrayResult = result(JSONValue::object({{"name", "list_scans"}}));
    // A missing member is a null pointer, which differs from a member holding JSON null. The byte
    // FF is not valid UTF-8 and is written as U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(arrayResult["structuredContent"], nullptr);
    EXPECT_EQ(*(*(*arrayResult["content"]).arrayValue())[0]["text"],
              JSONValue("[1,\"\xEF\xBF\xBD\"]"));
}

// The output is written once and set into the answer as text and as itself:
// the answer's bytes are those of the whole result written as one tree, on a
// session and without one.
TEST_F(MCPServerToolCalls, AnswersAreWrittenAsTheirWholeTree) {
    // Chosen for what can go wrong when text is escaped twice: quotes, backslashes, control
    // characters, invalid UTF-8 and empty values. The last two outputs are not objects, so their
    // answers must have no structuredContent.
    const MCPToolResult results[] = {
        {JSONValue::object(
             {{"url", "https://a.example/x?q=\"1\"\\"},
              {"text", "caf\xC3\xA9 \x01\t</script> \xFF"},
              {"list", JSONValue::array({1, -2.5, nullptr, true})},
              {"nested", JSONValue::object({{"z", ""}, {"a", JSONValue::Object{}}})}}),
         false},
        {JSONValue::object({{"error", "Something went wrong. Try again."}}), true},
        {JSONValue::array({"only", "text"}), false},
        {JSONValue("a string"), true},
    };
    // Builds the expected body the plain way, as one tree written in one go. extra holds the
    // members that only some answers have, and is taken by value so that the common ones can be
    // added to it.
    const auto treeOf = [](const MCPToolResult& result, JSONValue::Object extra) {
        extra.emplace("content", JSONValue::array({JSONValue::object({
                                     {"type", "text"},
                                     {"text", result.structured.jsonText()},
                                 })}));
        extra.emplace("isError", result.isError);
        if (result.structured.objectValue())
            extra.emplace("structuredContent", result.structured);
        return JSONValue::object({{"jsonrpc", "2.0"}, {"id", 1}, {"result", JSONValue(extra)}})
            .jsonData();
    };
    const auto params = JSONValue::object({{"name", "list_scans"}});
    auto statelessHeaders = testing::statelessHeaders("tools/call");
    // A stateless request names the tool in a header as well as in its params, so the two must
    // agree.
    statelessHeaders["mcp-name"] = "list_scans";
    for (const auto& result : results) {
        SCOPED_TRACE(result.structured.jsonText());
        m_tools->setResult(result);
        // On a session the result has no additional members. The stateless answer below must also
        // carry resultType and _meta.
        EXPECT_EQ(call(params).body, treeOf(result, {}));
        const auto stateless = m_server->handle(mcpPost(
            rpcRequest("tools/call", testing::withStatelessMeta(params)), statelessHeaders));
        EXPECT_EQ(
            stateless.body,
            treeOf(result, {{"resultType", "complete"},
                            {"_meta", JSONValue::object({{"io.modelcontextprotocol/serverInfo",
                                                          m_server->serverInfo()}})}}));
    }
}

// Four calls may run at once. The next one is refused straight away and is not queued.
TEST_F(MCPServerToolCalls, TheFifthConcurrentCallIsBusyAtOnce) {
    // Set before the threads start, so that no call can finish before the limit is reached.
    m_tools->hold();
    std::vector<std::future<JSONValue>> running;
    for (int i = 0; i < 4; ++i)
        running.push_back(std::async(std::launch::async, [&] {
            return result(JSONValue::object({{"name", "list_scans"}}));
        }));
    // Without this wait the fifth call could arrive before the other four and be admitted.
    ASSERT_TRUE(m_tools->waitForHeldCalls(4));
    EXPECT_EQ(m_server->activeToolCalls(), 4);
    // Other requests are served meanwhile.
    EXPECT_EQ(m_server->handle(mcpPost(rpcRequest("ping"), {{"mcp-session-id", m_session}})).status,
              200);
    const auto busyText =
        "{\"error\":\"Vantorel is busy with other requests. Retry in a few seconds.\"}";
    // Busy is reported as a tool result with isError true, not as a JSON-RPC error. The call runs
    // on the test's own thread while the handler is held, so a server that queued it would hang
    // here.
    EXPECT_EQ(
        result(JSONValue::object(
            {{"name", "get_scan_summary"}, {"arguments", JSONValue::object({{"scan_id", "x"}})}})),
        JSONValue::object({
            {"content",
             JSONValue::array({JSONValue::object({{"type", "text"}, {"text", busyText}})})},
            {"isError", true},
            {"structuredContent",
             JSONValue::object(
                 {{"error", "Vantorel is busy with other requests. Retry in a few seconds."}})},
        }));
    // Still four: the refused call never got to the handler.
    EXPECT_EQ(m_tools->calls().size(), 4u);
    // Must come before the get() calls below, which wait for the held calls to finish.
    m_tools->release();
    for (auto& call : running)
        EXPECT_EQ(*call.get()["isError"], JSONValue(false));
    // Checked right after the last answer is in, so a call must give up its place before its
    // answer is returned.
    EXPECT_EQ(m_server->activeToolCalls(), 0);
    // Admitted again once the calls are done.
    EXPECT_EQ(*result(JSONValue::object({{"name", "list_scans"}}))["isError"], JSONValue(false));
}

} // namespace
} // namespace vantorel
