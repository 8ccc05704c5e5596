/*
 * Sends hand-built HTTP requests straight into MCPServer::handle and checks which are let in and
 * how the rest are refused. The tests follow a request inwards: path, host, origin, token and
 * method first, then media types and body size, then the JSON-RPC envelope. Servers come mostly
 * from makeServer, which pairs an access policy with a token, and requests start from mcpPost and
 * are altered one detail at a time. The initialize probe is what a server answers with 200 once
 * everything passes. No socket is opened.
 */
#include <Tests/VantorelMCP/Support/MCPRequests.h>
#include <Tests/VantorelMCP/Support/ScriptedToolHandler.h>
#include <VantorelMCP/Server/MCPServer.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::bodyOf;
using testing::mcpPost;
using testing::rpcError;
using testing::rpcRequest;

// Shared by the tests in this file: makeServer hands it to servers by default and the requests
// quote it through rawValue. It is generated afresh for each run, so expectations are built from
// it rather than written out.
const auto token = MCPAccessToken::generate();

// Passing std::nullopt gives a server that has no token at all, which is not the same as a policy
// that asks for none.
std::unique_ptr<MCPServer> makeServer(MCPAccessPolicy access,
                                      std::optional<MCPAccessToken> serverToken = token) {
    MCPServerConfiguration configuration;
    configuration.access = access;
    return std::make_unique<MCPServer>(configuration, serverToken,
                                       std::make_shared<testing::ScriptedToolHandler>());
}

// The first flag makes loopback requests need a token, the second opens the server to the network,
// where one is needed whatever the first flag says.
const MCPAccessPolicy openLoopback{testing::testPort, false, false};
const MCPAccessPolicy tokenLoopback{testing::testPort, true, false};

// Goes through the constructor with the other three parts carried over, while withPath below
// simply assigns its field.
MCPHTTPRequest withMethod(MCPHTTPRequest request, const std::string& method) {
    return MCPHTTPRequest(method, request.path, request.headers, request.body);
}

MCPHTTPRequest withPath(MCPHTTPRequest request, const std::string& path) {
    request.path = path;
    return request;
}

// Admitted requests answer 200: initialize needs no protocol headers.
const auto probe = rpcRequest("initialize");

// Order is shown by requests that fail two checks at once. The trailing-slash case also has a bad
// host yet gets 404, so the path comes before the host. The foreign host carries no token yet gets
// 403 and not 401, so the host comes before the token. The GET without a token gets 401 and not
// 405, so an unauthenticated caller does not learn which methods exist.
TEST(MCPServerAdmission, ChecksInOrderPathHostOriginTokenMethod) {
    const auto server = makeServer(tokenLoopback);
    const auto authorized = [](MCPHTTPRequest request) {
        request.headers["authorization"] = "Bearer " + token.rawValue();
        return request;
    };
    // Headers are compared as a whole set, so a refusal that gains or loses a header fails its
    // case. The 401 and 405 answers explain themselves in a header and have an empty body, while
    // the 403 answers carry a JSON error.
    const struct {
        const char* name;
        MCPHTTPRequest request;
        std::int64_t status;
        MCPHTTPResponse::Headers headers;
        std::optional<std::string> message; // the JSON error; nothing: empty body
    } cases[] = {
        {"trailing slash, before anything else",
         withPath(mcpPost(probe, {{"host", "evil"}}), "/mcp/"),
         404,
         {},
         std::nullopt},
        {"path in capitals", withPath(mcpPost(probe), "/MCP"), 404, {}, std::nullopt},
        {"foreign host",
         mcpPost(probe, {{"host", "evil.example:18472"}}),
         403,
         {{"Content-Type", "application/json"}},
         "Host not allowed"},
        {"host without port",
         mcpPost(probe, {{"host", "localhost"}}),
         403,
         {{"Content-Type", "application/json"}},
         "Host not allowed"},
        {"any origin",
         mcpPost(probe, {{"origin", "http://127.0.0.1:18472"}}),
         403,
         {{"Content-Type", "application/json"}},
         "Origin not allowed"},
        {"no token",
         mcpPost(probe),
         401,
         {{"WWW-Authenticate", "Bearer realm=\"Vantorel\""}},
         std::nullopt},
        {"unauthenticated GET is 401, not 405",
         withMethod(mcpPost(probe), "GET"),
         401,
         {{"WWW-Authenticate", "Bearer realm=\"Vantorel\""}},
         std::nullopt},
        {"authenticated GET",
         withMethod(authorized(mcpPost(probe)), "GET"),
         405,
         {{"Allow", "POST, DELETE"}},
         std::nullopt},
        {"authenticated PUT",
         withMethod(authorized(mcpPost(probe)), "put"),
         405,
         {{"Allow", "POST, DELETE"}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto response = server->handle(c.request);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.headers, c.headers);
        // The expected object has no id, because these refusals do not depend on anything in the
        // message.
        if (c.message) {
            EXPECT_EQ(bodyOf(response),
                      JSONValue::object({{"jsonrpc", "2.0"},
                                         {"error", JSONValue::object({{"code", -32600},
                                                                      {"message", *c.message}})}}));
        } else {
            EXPECT_EQ(response.body, "");
        }
    }
}

// The scheme matches in any letter case, and extra spaces around the token are dropped. The token
// itself must match exactly: one changed character, one added character or a missing scheme gives
// 401.
TEST(MCPServerAdmission, BearerTokenForms) {
    const auto server = makeServer(tokenLoopback);
    auto almost = token.rawValue();
    // Changes the last character only: a token ending in A now ends in B, and any other ending
    // becomes A. The length stays the same, so a comparison of lengths or of a prefix would not be
    // enough to refuse it.
    almost.back() = almost.back() == 'A' ? 'B' : 'A';
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"Bearer " + token.rawValue(), true},
        {"bearer " + token.rawValue(), true},
        {"BEARER    " + token.rawValue() + "  ", true},
        {"Bearer", false},
        {"Bearer   ", false},
        {"Basic " + token.rawValue(), false},
        {"Bearer " + almost, false},
        {"Bearer " + token.rawValue() + "x", false},
        {token.rawValue(), false},
        {std::nullopt, false},
    };
    for (const auto& [authorization, admitted] : cases) {
        SCOPED_TRACE(authorization.value_or("(none)"));
        MCPHTTPRequest::Headers headers;
        if (authorization)
            headers["authorization"] = *authorization;
        EXPECT_EQ(server->handle(mcpPost(probe, headers)).status, admitted ? 200 : 401);
    }
    // Spaces inside the value are kept; the text is not cut at the first one.
    EXPECT_EQ(MCPServer::bearerToken("Bearer a b"), "a b");
}

TEST(MCPServerAdmission, TokenRulesFollowThePolicy) {
    // No token asked for: an Authorization header is ignored.
    EXPECT_EQ(
        makeServer(openLoopback)->handle(mcpPost(probe, {{"authorization", "Bearer x"}})).status,
        200);
    // The network always asks for one, and any plausible Host passes there.
    const auto network = makeServer({testing::testPort, false, true});
    // A 401 here shows that the host passed, since a refused host would have given 403 first.
    EXPECT_EQ(network->handle(mcpPost(probe, {{"host", "studio.local:18472"}})).status, 401);
    EXPECT_EQ(network
                  ->handle(mcpPost(probe, {{"host", "studio.local"},
                                           {"authorization", "Bearer " + token.rawValue()}}))
                  .status,
              200);
    // A server without a token refuses everything while one is required.
    const auto tokenless = makeServer(tokenLoopback, std::nullopt);
    EXPECT_EQ(tokenless->handle(mcpPost(probe, {{"authorization", "Bearer "}})).status, 401);
    // A new token replaces the old one.
    const auto server = makeServer(tokenLoopback);
    const auto next = MCPAccessToken::generate();
    // The change applies to the running server from the next request on, and the old token stops
    // working at once.
    server->updateToken(next);
    EXPECT_EQ(
        server->handle(mcpPost(probe, {{"authorization", "Bearer " + token.rawValue()}})).status,
        401);
    EXPECT_EQ(
        server->handle(mcpPost(probe, {{"authorization", "Bearer " + next.rawValue()}})).status,
        200);
}

// The media type is compared without regard to case or parameters, and an empty piece before the
// first semicolon is skipped: ";application/json" passes, while ";" has nothing left to match. A
// body nested 1000 arrays deep is refused as a parse error although its brackets balance, so depth
// is limited.
TEST(MCPServerAdmission, PostChecksBeforeTheBodyIsRead) {
    const auto server = makeServer(openLoopback);
    const struct {
        const char* name;
        MCPHTTPRequest request;
        std::int64_t status;
        std::optional<std::pair<std::int64_t, std::string>> error; // nothing: success
    } cases[] = {
        {"JSON in capitals with a charset",
         mcpPost(probe, {{"content-type", "Application/JSON ; charset=utf-8"}}), 200, std::nullopt},
        {"another media type", mcpPost(probe, {{"content-type", "text/plain"}}), 415,
         std::pair(-32600, "Content-Type must be application/json")},
        {"empty media type", mcpPost(probe, {{"content-type", ";application/json"}}), 200,
         std::nullopt},
        {"only parameters", mcpPost(probe, {{"content-type", ";"}}), 415,
         std::pair(-32600, "Content-Type must be application/json")},
        {"Accept listing JSON second",
         mcpPost(probe, {{"accept", "text/event-stream, application/json"}}), 200, std::nullopt},
        {"Accept anything", mcpPost(probe, {{"accept", "*/*"}}), 200, std::nullopt},
        {"Accept application/*", mcpPost(probe, {{"accept", "Application/*"}}), 200, std::nullopt},
        {"Accept only streams", mcpPost(probe, {{"accept", "text/event-stream"}}), 406,
         std::pair(-32600, "Accept must include application/json")},
        {"not JSON", mcpPost(std::string("{\"jsonrpc\":")), 400, std::pair(-32700, "Parse error")},
        {"empty body", mcpPost(std::string()), 400, std::pair(-32700, "Parse error")},
        {"nested too deep", mcpPost(std::string(1000, '[') + std::string(1000, ']')), 400,
         std::pair(-32700, "Parse error")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto response = server->handle(c.request);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(rpcError(response), c.error);
    }
    // The two headers differ when absent: a missing Content-Type is refused with 415, while a
    // missing Accept counts as accepting JSON.
    auto withoutType = mcpPost(probe);
    withoutType.headers.erase("content-type");
    EXPECT_EQ(server->handle(withoutType).status, 415);
    auto withoutAccept = mcpPost(probe);
    withoutAccept.headers.erase("accept");
    EXPECT_EQ(server->handle(withoutAccept).status, 200);
}

TEST(MCPServerAdmission, BodySizeLimitIsInclusive) {
    MCPServerConfiguration configuration;
    configuration.access = openLoopback;
    configuration.maxBodyBytes = 64;
    MCPServer server(configuration, std::nullopt, std::make_shared<testing::ScriptedToolHandler>());
    auto body = probe.jsonText();
    // Pads the message with trailing spaces, which JSON allows, to exactly 64 bytes. The probe's
    // text must not be longer than that: the subtraction is unsigned and would wrap round to a
    // huge count. One more space makes 65 bytes and tips the request into 413.
    body += std::string(64 - body.size(), ' ');
    EXPECT_EQ(server.handle(mcpPost(body)).status, 200);
    const auto tooLarge = server.handle(mcpPost(body + " "));
    EXPECT_EQ(tooLarge.status, 413);
    EXPECT_EQ(rpcError(tooLarge),
              std::pair(std::int64_t{-32600}, std::string("Request body too large")));
}

// Covers bodies that parse as JSON but are not a message the server takes. A null id is an error
// and does not turn the message into a notification, and null params are refused too, not treated
// as left out.
TEST(MCPServerAdmission, EnvelopeErrors) {
    const auto server = makeServer(openLoopback);
    const struct {
        const char* body;
        std::string message;
        // Set only where the id itself was good and the params were at fault. The cases with a
        // wrong jsonrpc or method expect no id in the answer, even though their bodies hold 1.
        std::optional<JSONValue> id;
    } cases[] = {
        {"[]", "Body must be a single JSON-RPC message; batching is not supported", std::nullopt},
        {"[{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}]",
         "Body must be a single JSON-RPC message; batching is not supported", std::nullopt},
        {"\"ping\"", "Body must be a single JSON-RPC message; batching is not supported",
         std::nullopt},
        {"{\"id\":1,\"method\":\"ping\"}", "jsonrpc must be \"2.0\"", std::nullopt},
        {"{\"jsonrpc\":2,\"id\":1,\"method\":\"ping\"}", "jsonrpc must be \"2.0\"", std::nullopt},
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}}",
         "Clients must send requests or notifications", std::nullopt},
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":7}",
         "Clients must send requests or notifications", std::nullopt},
        {"{\"jsonrpc\":\"2.0\",\"id\":1.5,\"method\":\"ping\"}", "id must be a string or integer",
         std::nullopt},
        {"{\"jsonrpc\":\"2.0\",\"id\":null,\"method\":\"ping\"}", "id must be a string or integer",
         std::nullopt},
        {"{\"jsonrpc\":\"2.0\",\"id\":true,\"method\":\"ping\"}", "id must be a string or integer",
         std::nullopt},
        {"{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"ping\",\"params\":[]}",
         "params must be an object", JSONValue(7)},
        {"{\"jsonrpc\":\"2.0\",\"id\":\"x\",\"method\":\"ping\",\"params\":null}",
         "params must be an object", JSONValue("x")},
        {"{\"jsonrpc\":\"2.0\",\"method\":\"ping\",\"params\":3}", "params must be an object",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const auto response = server->handle(mcpPost(std::string(c.body)));
        EXPECT_EQ(response.status, 400);
        JSONValue::Object expected{
            {"jsonrpc", "2.0"},
            {"error", JSONValue::object({{"code", -32600}, {"message", c.message}})},
        };
        // Comparing the whole object means that an unexpected id fails the case just as a missing
        // one does.
        if (c.id)
            expected.emplace("id", *c.id);
        EXPECT_EQ(bodyOf(response), JSONValue(expected));
    }
}

} // namespace
} // namespace vantorel
