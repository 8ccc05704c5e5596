/*
 * Exercises what MCPServer says once a request is admitted, in its two modes. In the session mode,
 * initialize settles a version and returns an identifier that later requests send in a header. In
 * the stateless mode, each request carries its version and method in headers and its version and
 * capabilities in _meta, and the server checks that they agree. The fixture holds one server per
 * test with predictable session identifiers, and its helpers build requests for either mode.
 * Policy is open loopback throughout, so no token is involved.
 */
#include <Tests/VantorelMCP/Support/MCPRequests.h>
#include <Tests/VantorelMCP/Support/ScriptedToolHandler.h>
#include <VantorelCore/Text/Base64.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelMCP/Server/MCPServer.h>
#include <VantorelMCP/Tools/MCPToolCatalog.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::bodyOf;
using testing::mcpPost;
using testing::rpcError;
using testing::rpcRequest;
using testing::statelessHeaders;
using testing::withStatelessMeta;

using Error = std::optional<std::pair<std::int64_t, std::string>>;

// Wraps the pair in the optional that rpcError returns, so that table entries read as a code and a
// message, and std::nullopt stands for success.
Error error(std::int64_t code, std::string message) {
    return std::pair(code, std::move(message));
}

// The server is built in the constructor body, after the member initialisers have run, so m_tools
// and m_next are ready by then. googletest makes a new fixture for each test, so sessions and the
// counter never carry over.
class MCPServerProtocol : public ::testing::Test {
protected:
    MCPServerProtocol() {
        MCPServerConfiguration configuration;
        configuration.access = {testing::testPort, false, false};
        // An unlikely version number, so that finding it in serverInfo proves that it came from
        // the configuration.
        configuration.serverVersion = "9.9.9";
        // Replaces the server's own source of session identifiers with a counter: the first
        // session is s1, the next s2. The lambda keeps a pointer to the fixture, so the server
        // must not be used beyond the fixture's lifetime.
        m_server = std::make_unique<MCPServer>(configuration, std::nullopt, m_tools, [this] {
            return "s" + Text::integerText(++m_next);
        });
    }

    // Opens a session; gives its identifier.
    std::string
    initialize(JSONValue params = JSONValue::object({{"protocolVersion", "2025-11-25"}})) {
        const auto response =
            m_server->handle(mcpPost(rpcRequest("initialize", std::move(params))));
        EXPECT_EQ(response.status, 200);
        // Throws when the header is absent, which ends the test there instead of letting it go on
        // with an identifier that was never issued.
        return response.headers.at("Mcp-Session-Id");
    }

    // With no version given, the version header is left out altogether, which a session accepts;
    // one that is sent has to equal the negotiated version.
    MCPHTTPResponse onSession(const std::string& session, const JSONValue& message,
                              std::optional<std::string> version = std::nullopt) {
        MCPHTTPRequest::Headers headers{{"mcp-session-id", session}};
        if (version)
            headers["mcp-protocol-version"] = *version;
        return m_server->handle(mcpPost(message, headers));
    }

    // Borrows path and headers from mcpPost and swaps the method and body. Passing std::nullopt
    // leaves the session header out, which the server answers differently from an unknown session.
    MCPHTTPResponse deleteSession(std::optional<std::string> session) {
        auto request = mcpPost(std::string());
        request = MCPHTTPRequest("DELETE", request.path, request.headers, "");
        if (session)
            request.headers["mcp-session-id"] = *session;
        return m_server->handle(request);
    }

    // Sends exactly the given params and headers, for tests that need them to disagree. The id is
    // fixed at 5, which the header checks look for in error answers.
    MCPHTTPResponse stateless(const std::string& method, JSONValue params,
                              MCPHTTPRequest::Headers headers) {
        return m_server->handle(
            mcpPost(rpcRequest(method, std::move(params), JSONValue(5)), headers));
    }

    // The well-formed variant: _meta and headers are both derived from the same call, so they
    // agree. It adds no Mcp-Name, so a tools/call has to use the overload above.
    MCPHTTPResponse stateless(const std::string& method, JSONValue params = JSONValue::Object{}) {
        return stateless(method, withStatelessMeta(std::move(params)), statelessHeaders(method));
    }

    std::shared_ptr<testing::ScriptedToolHandler> m_tools =
        std::make_shared<testing::ScriptedToolHandler>();
    std::unique_ptr<MCPServer> m_server;
    int m_next = 0;
};

// A version that sessions support is echoed back. Anything else, be it an older date, the
// stateless 2026-07-28, a number or nothing at all, gets 2025-11-25 and still succeeds, leaving it
// to the client whether to go on.
TEST_F(MCPServerProtocol, InitializeNegotiatesALegacyVersion) {
    const std::pair<JSONValue, std::string> cases[] = {
        {JSONValue::object({{"protocolVersion", "2025-06-18"}}), "2025-06-18"},
        {JSONValue::object({{"protocolVersion", "2025-03-26"}}), "2025-03-26"},
        {JSONValue::object({{"protocolVersion", "2024-11-05"}}), "2025-11-25"},
        {JSONValue::object({{"protocolVersion", "2026-07-28"}}), "2025-11-25"},
        {JSONValue::object({{"protocolVersion", 20250618}}), "2025-11-25"},
        {JSONValue::Object{}, "2025-11-25"},
    };
    for (const auto& [params, version] : cases) {
        SCOPED_TRACE(params.jsonText());
        const auto response = m_server->handle(
            mcpPost(rpcRequest("initialize", params, JSONValue("init")),
                    // The headers are not read: not the session, not the version.
                    {{"mcp-session-id", "whatever"}, {"mcp-protocol-version", "2025-03-26"}}));
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(
            bodyOf(response),
            JSONValue::object({
                {"jsonrpc", "2.0"},
                {"id", "init"},
                {"result",
                 JSONValue::object({
                     {"protocolVersion", version},
                     {"capabilities",
                      JSONValue::object({{"tools", JSONValue::object({{"listChanged", false}})}})},
                     {"serverInfo",
                      JSONValue::object({{"name", "Vantorel"}, {"version", "9.9.9"}})},
                     {"instructions", *MCPServerConfiguration{}.instructions},
                 })},
            }));
        EXPECT_EQ(response.headers.count("Mcp-Session-Id"), 1u);
    }
    // Without an id there is nobody to answer, so a session identifier could not be handed back,
    // and the message is refused.
    const auto notification =
        m_server->handle(mcpPost(rpcRequest("initialize", JSONValue::Object{}, std::nullopt)));
    EXPECT_EQ(notification.status, 400);
    EXPECT_EQ(rpcError(notification), error(-32600, "initialize must be a request"));
    // One session for each of the six cases above; the refused notification opened none.
    EXPECT_EQ(m_server->legacySessionCount(), 6u);
}

// Once the session is found, a JSON-RPC failure such as an unknown method or tool is reported
// inside a 200. The 400 and 404 statuses are kept for a wrong version and an unknown session. The
// session is looked up before a notification is accepted, so even a notification gets 404 on an
// unknown one.
TEST_F(MCPServerProtocol, SessionRequestsAndTheirErrors) {
    const auto session = initialize(JSONValue::object({{"protocolVersion", "2025-11-25"}}));
    const struct {
        const char* name;
        std::string session;
        JSONValue message;
        std::optional<std::string> version;
        std::int64_t status;
        Error error;
    } cases[] = {
        {"ping", session, rpcRequest("ping"), std::nullopt, 200, std::nullopt},
        {"ping with the negotiated version", session, rpcRequest("ping"), "2025-11-25", 200,
         std::nullopt},
        {"another version", session, rpcRequest("ping"), "2025-03-26", 400,
         error(-32600, "MCP-Protocol-Version does not match the negotiated version")},
        {"unknown session", "nope", rpcRequest("ping"), std::nullopt, 404,
         error(-32600, "Session not found")},
        {"notification on an unknown session", "nope",
         rpcRequest("notifications/initialized", JSONValue::Object{}, std::nullopt), std::nullopt,
         404, error(-32600, "Session not found")},
        {"unknown method", session, rpcRequest("resources/list"), std::nullopt, 200,
         error(-32601, "Method not found: resources/list")},
        {"stateless-only method", session, rpcRequest("server/discover"), std::nullopt, 200,
         error(-32601, "Method not found: server/discover")},
        {"bad tool call", session, rpcRequest("tools/call", JSONValue::object({{"name", "nope"}})),
         std::nullopt, 200, error(-32602, "Unknown tool")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto response = onSession(c.session, c.message, c.version);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(rpcError(response), c.error);
        // Errors must echo the request's id; the notification case has none to compare.
        if (c.error && c.message["id"]) {
            EXPECT_EQ(*bodyOf(response)["id"], *c.message["id"]);
        }
    }
    // Notifications on a session are accepted, whatever their method.
    const auto accepted =
        onSession(session, rpcRequest("anything", JSONValue::Object{}, std::nullopt));
    EXPECT_EQ(accepted.status, 202);
    EXPECT_EQ(accepted.body, "");
    EXPECT_TRUE(accepted.headers.empty());
    // The session's tools/list holds only the tools.
    const auto list = bodyOf(onSession(session, rpcRequest("tools/list")));
    EXPECT_EQ(*list["result"], JSONValue::object({{"tools", MCPToolCatalog::toolsJSON()}}));
    EXPECT_EQ(*bodyOf(onSession(session, rpcRequest("ping")))["result"], JSONValue::Object{});
}

TEST_F(MCPServerProtocol, SessionsBeyondTheLimitEvictTheLeastRecentlyUsed) {
    std::vector<std::string> sessions;
    // Fills the server to its limit of 16 without evicting anything.
    for (int i = 0; i < 16; ++i)
        sessions.push_back(initialize());
    // Using the first keeps it; the second is now the oldest.
    EXPECT_EQ(onSession(sessions[0], rpcRequest("ping")).status, 200);
    // A failed check does not count as a use.
    EXPECT_EQ(onSession(sessions[1], rpcRequest("ping"), "2025-03-26").status, 400);
    // The seventeenth session pushes out sessions[1]: sessions[0] was refreshed by its ping, and
    // the refused request on sessions[1] did not refresh that one. The count stays at 16.
    sessions.push_back(initialize());
    EXPECT_EQ(m_server->legacySessionCount(), 16u);
    EXPECT_EQ(onSession(sessions[1], rpcRequest("ping")).status, 404);
    EXPECT_EQ(onSession(sessions[0], rpcRequest("ping")).status, 200);
    EXPECT_EQ(onSession(sessions[16], rpcRequest("ping")).status, 200);
    // Without other traffic the first of seventeen goes.
    sessions.clear();
    // Clearing the vector only forgets the names, and the server still holds 16 earlier sessions.
    // The first 16 new ones displace all of those, and the seventeenth then displaces the first
    // new one.
    for (int i = 0; i < 17; ++i)
        sessions.push_back(initialize());
    EXPECT_EQ(onSession(sessions[0], rpcRequest("ping")).status, 404);
    EXPECT_EQ(onSession(sessions[1], rpcRequest("ping")).status, 200);
}

// Deleting an unknown session gives 404 with an empty body, while a DELETE without a session
// header gives 405 and an Allow header naming POST alone, since there is no session to end.
TEST_F(MCPServerProtocol, DeleteEndsASessionAndNewTokensEndAll) {
    const auto session = initialize();
    EXPECT_EQ(deleteSession(session).status, 204);
    const auto again = deleteSession(session);
    EXPECT_EQ(again.status, 404);
    EXPECT_EQ(again.body, "");
    const auto without = deleteSession(std::nullopt);
    EXPECT_EQ(without.status, 405);
    EXPECT_EQ(without.headers, (MCPHTTPResponse::Headers{{"Allow", "POST"}}));
    initialize();
    initialize();
    // Any token update ends the open sessions, even one that leaves the server without a token as
    // before.
    m_server->updateToken(std::nullopt);
    EXPECT_EQ(m_server->legacySessionCount(), 0u);
}

TEST_F(MCPServerProtocol, RoutingBetweenTheModes) {
    const auto session = initialize();
    // A session header with the stateless version goes stateless; the
    // session header is ignored there.
    const auto stateless =
        m_server->handle(mcpPost(rpcRequest("ping", withStatelessMeta(JSONValue::Object{})),
                                 {{"mcp-session-id", session},
                                  {"mcp-protocol-version", "2026-07-28"},
                                  {"mcp-method", "ping"}}));
    // Stateless results carry resultType, whereas a ping on a session returns an empty object, so
    // this field tells which mode answered.
    EXPECT_EQ(bodyOf(stateless)["result"]->objectValue()->count("resultType"), 1u);
    // No session header: stateless, so the version header is required.
    const auto missing = m_server->handle(mcpPost(rpcRequest("ping")));
    EXPECT_EQ(rpcError(missing), error(-32020, "Missing MCP-Protocol-Version header"));
}

// Most rows break one thing in an otherwise valid request. A header that is missing or contradicts
// the body gives -32020, while a fault in the body's own _meta gives -32602. Unlike on a session,
// an unknown method is a 404 here and a tool error a 400.
TEST_F(MCPServerProtocol, StatelessHeaderChecksInOrder) {
    const auto meta = [](const char* version) {
        return withStatelessMeta(JSONValue::Object{}, version);
    };
    // Starts from valid tools/call headers and adds Mcp-Name, the one header that must agree with
    // params.name. It may be plain or wrapped as =?base64?...?=, and a wrapped value must decode
    // to valid UTF-8 before it is compared.
    const auto nameHeader = [](std::string value) {
        auto headers = statelessHeaders("tools/call");
        headers["mcp-name"] = std::move(value);
        return headers;
    };
    const auto callParams = withStatelessMeta(JSONValue::object(
        {{"name", "scan_website"}, {"arguments", JSONValue::object({{"url", "a.example"}})}}));
    const struct {
        const char* name;
        std::string method;
        JSONValue params;
        MCPHTTPRequest::Headers headers;
        std::int64_t status;
        Error error;
    } cases[] = {
        {"no version header",
         "ping",
         meta("2026-07-28"),
         {{"mcp-method", "ping"}},
         400,
         error(-32020, "Missing MCP-Protocol-Version header")},
        {"no method header",
         "ping",
         meta("2026-07-28"),
         {{"mcp-protocol-version", "2026-07-28"}},
         400,
         error(-32020, "Mcp-Method header is missing or does not match the body")},
        {"method header differs", "tools/list", meta("2026-07-28"), statelessHeaders("ping"), 400,
         error(-32020, "Mcp-Method header is missing or does not match the body")},
        {"no _meta", "ping", JSONValue::Object{}, statelessHeaders("ping"), 400,
         error(-32602, "Missing required _meta protocolVersion or clientCapabilities")},
        {"capabilities not an object", "ping",
         JSONValue::object(
             {{"_meta",
               JSONValue::object({{"io.modelcontextprotocol/protocolVersion", "2026-07-28"},
                                  {"io.modelcontextprotocol/clientCapabilities", true}})}}),
         statelessHeaders("ping"), 400,
         error(-32602, "Missing required _meta protocolVersion or clientCapabilities")},
        {"header differs from _meta", "ping", meta("2026-07-29"), statelessHeaders("ping"), 400,
         error(-32020, "MCP-Protocol-Version header does not match _meta protocolVersion")},
        {"tool call without Mcp-Name", "tools/call", callParams, statelessHeaders("tools/call"),
         400, error(-32020, "Mcp-Name header is missing or does not match params.name")},
        {"Mcp-Name of another tool", "tools/call", callParams, nameHeader("list_scans"), 400,
         error(-32020, "Mcp-Name header is missing or does not match params.name")},
        {"Mcp-Name that is not Base64", "tools/call", callParams, nameHeader("=?base64?!!!!?="),
         400, error(-32020, "Mcp-Name header is missing or does not match params.name")},
        {"Mcp-Name not UTF-8", "tools/call", callParams,
         nameHeader("=?base64?" + Text::base64Encoded("\xFF") + "?="), 400,
         error(-32020, "Mcp-Name header is missing or does not match params.name")},
        {"Mcp-Name plain", "tools/call", callParams, nameHeader("scan_website"), 200, std::nullopt},
        {"Mcp-Name encoded", "tools/call", callParams,
         nameHeader("=?base64?" + Text::base64Encoded("scan_website") + "?="), 200, std::nullopt},
        {"unknown method", "resources/list", meta("2026-07-28"), statelessHeaders("resources/list"),
         404, error(-32601, "Method not found: resources/list")},
        {"tool error", "tools/call", withStatelessMeta(JSONValue::object({{"name", "nope"}})),
         nameHeader("nope"), 400, error(-32602, "Unknown tool")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto response = stateless(c.method, c.params, c.headers);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(rpcError(response), c.error);
        if (c.error) {
            // The id comes back even when a header is at fault, so the body has to be parsed
            // before the headers are checked.
            EXPECT_EQ(*bodyOf(response)["id"], JSONValue(5));
        }
    }
}

// Header and _meta agree on 2025-11-25, so the mismatch check passes and the version itself is
// refused. It still appears among the supported ones because the list also names the versions that
// are reached through initialize.
TEST_F(MCPServerProtocol, StatelessUnsupportedVersionListsTheSupportedOnes) {
    const auto response = stateless("ping", withStatelessMeta(JSONValue::Object{}, "2025-11-25"),
                                    statelessHeaders("ping", "2025-11-25"));
    EXPECT_EQ(response.status, 400);
    EXPECT_EQ(*bodyOf(response)["error"],
              JSONValue::object({
                  {"code", -32022},
                  {"message", "Unsupported protocol version"},
                  {"data", JSONValue::object({
                               {"supported", JSONValue::array({"2026-07-28", "2025-11-25",
                                                               "2025-06-18", "2025-03-26"})},
                               {"requested", "2025-11-25"},
                           })},
              }));
}

// The catalog goes into every tools/list answer as text written once; the
// answer's bytes are those of writing the whole answer, in both modes and
// for an id of each kind.
TEST_F(MCPServerProtocol, ToolsListAnswersAreTheWholeAnswerWrittenByteForByte) {
    const std::string session = initialize();
    const auto meta =
        JSONValue::object({{"io.modelcontextprotocol/serverInfo",
                            JSONValue::object({{"name", "Vantorel"}, {"version", "9.9.9"}})}});
    // The string id holds a slash, a quote and a non-ASCII letter, so an id spliced in without the
    // writer's escaping would show. The others cover a positive and a negative integer.
    for (const JSONValue& id : {JSONValue(1), JSONValue("a/\"b\u00e9"), JSONValue(-7)}) {
        SCOPED_TRACE(id.jsonText());
        const auto onSessionList =
            onSession(session, rpcRequest("tools/list", JSONValue::Object{}, id));
        // Compares text, not parsed values, so member order, spacing and escaping count as well.
        EXPECT_EQ(onSessionList.body,
                  JSONValue::object(
                      {{"jsonrpc", "2.0"},
                       {"id", id},
                       {"result", JSONValue::object({{"tools", MCPToolCatalog::toolsJSON()}})}})
                      .jsonText());
        const auto statelessList = m_server->handle(
            mcpPost(rpcRequest("tools/list", withStatelessMeta(JSONValue::Object{}), id),
                    statelessHeaders("tools/list")));
        EXPECT_EQ(statelessList.body,
                  JSONValue::object({{"jsonrpc", "2.0"},
                                     {"id", id},
                                     {"result", JSONValue::object({
                                                    {"resultType", "complete"},
                                                    {"tools", MCPToolCatalog::toolsJSON()},
                                                    {"_meta", meta},
                                                    {"ttlMs", 3600000},
                                                    {"cacheScope", "private"},
                                                })}})
                      .jsonText());
        // The full set of headers: a stateless answer must not hand out a session identifier.
        EXPECT_EQ(statelessList.headers,
                  (MCPHTTPResponse::Headers{{"Content-Type", "application/json"}}));
    }
}

// Every result here carries resultType and the server's _meta. Only server/discover and tools/list
// add ttlMs and cacheScope, with 3600000 milliseconds making one hour; ping and tool calls are not
// marked as cacheable. The capabilities hold an empty tools object, without the listChanged flag
// that initialize reports.
TEST_F(MCPServerProtocol, StatelessAnswers) {
    const auto meta =
        JSONValue::object({{"io.modelcontextprotocol/serverInfo",
                            JSONValue::object({{"name", "Vantorel"}, {"version", "9.9.9"}})}});
    EXPECT_EQ(*bodyOf(stateless("server/discover"))["result"],
              JSONValue::object({
                  {"resultType", "complete"},
                  {"supportedVersions",
                   JSONValue::array({"2026-07-28", "2025-11-25", "2025-06-18", "2025-03-26"})},
                  {"capabilities", JSONValue::object({{"tools", JSONValue::Object{}}})},
                  {"_meta", meta},
                  {"ttlMs", 3600000},
                  {"cacheScope", "private"},
                  {"instructions", *MCPServerConfiguration{}.instructions},
              }));
    EXPECT_EQ(*bodyOf(stateless("tools/list"))["result"],
              JSONValue::object({
                  {"resultType", "complete"},
                  {"tools", MCPToolCatalog::toolsJSON()},
                  {"_meta", meta},
                  {"ttlMs", 3600000},
                  {"cacheScope", "private"},
              }));
    EXPECT_EQ(*bodyOf(stateless("ping"))["result"],
              JSONValue::object({{"resultType", "complete"}, {"_meta", meta}}));
    auto headers = statelessHeaders("tools/call");
    // Needed because the stateless mode refuses a tool call whose name is not repeated in this
    // header.
    headers["mcp-name"] = "list_scans";
    const auto call = bodyOf(stateless(
        "tools/call", withStatelessMeta(JSONValue::object({{"name", "list_scans"}})), headers));
    EXPECT_EQ(*(*call["result"])["resultType"], JSONValue("complete"));
    EXPECT_EQ(*(*call["result"])["_meta"], meta);
    EXPECT_EQ(*(*call["result"])["isError"], JSONValue(false));
    // A notification is accepted before any header is looked at.
    const auto notification =
        m_server->handle(mcpPost(rpcRequest("x", JSONValue::Object{}, std::nullopt)));
    // The same bare headers on a request would give the missing-version error; with no id, the
    // message is simply accepted with 202.
    EXPECT_EQ(notification.status, 202);
    EXPECT_EQ(notification.body, "");
}

} // namespace
} // namespace vantorel
