/*
 * Pins the exact bytes a response becomes on the wire, and the shortcut that builds a response
 * from a JSON value. The serializer tests fill in status, headers and body by hand and compare the
 * whole output, so header order and framing are fixed along with the content. The JSON test also
 * reads the body back into a value.
 */
#include <VantorelMCP/HTTP/HTTP1Response.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(HTTP1Response, WritesSortedHeadersAndComputedFraming) {
    MCPHTTPResponse response;
    response.status = 200;
    // Framing headers from the caller are dropped, lower-case connection included: 999 gives way
    // to the counted 2, and "upgrade" to keep-alive. CR and LF are removed from values, so the
    // X-Injected text stays on one header line.
    response.headers = {{"Mcp-Session-Id", "abc"},        {"Content-Type", "application/json"},
                        {"Content-Length", "999"},        {"connection", "upgrade"},
                        {"Transfer-Encoding", "chunked"}, {"X-Injected", "a\r\nSet-Cookie: b"}};
    response.body = "{}";
    EXPECT_EQ(HTTP1Response::serialize(response, true), "HTTP/1.1 200 OK\r\n"
                                                        "Content-Type: application/json\r\n"
                                                        "Mcp-Session-Id: abc\r\n"
                                                        "X-Injected: aSet-Cookie: b\r\n"
                                                        "Cache-Control: no-store\r\n"
                                                        "Content-Length: 2\r\n"
                                                        "Connection: keep-alive\r\n\r\n{}");
}

TEST(HTTP1Response, OwnCacheControlAndUnknownStatus) {
    MCPHTTPResponse response;
    response.status = 299;
    // A caller's Cache-Control, matched without regard to case, suppresses the default no-store.
    response.headers = {{"CACHE-control", "max-age=5"}};
    EXPECT_EQ(HTTP1Response::serialize(response, false),
              "HTTP/1.1 299 Status\r\nCACHE-control: max-age=5\r\nContent-Length: 0\r\n"
              "Connection: close\r\n\r\n");
    EXPECT_EQ(HTTP1Response::reasonPhrase(413), "Content Too Large");
    EXPECT_EQ(HTTP1Response::reasonPhrase(431), "Request Header Fields Too Large");
    EXPECT_EQ(HTTP1Response::reasonPhrase(100), "Status");
    // 25 is the 21 characters of "HTTP/1.1 100 Continue" plus two CRLF pairs.
    EXPECT_EQ(HTTP1Response::continueBytes().size(), 25u);
}

TEST(MCPHTTPResponse, JSONFormMergesHeaders) {
    const auto response =
        MCPHTTPResponse::json(201, JSONValue::object({{"b", 1}, {"a", "/"}}),
                              {{"Content-Type", "application/json; charset=utf-8"}, {"X", "y"}});
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.headers,
              (MCPHTTPResponse::Headers{{"Content-Type", "application/json; charset=utf-8"},
                                        {"X", "y"}}));
    EXPECT_EQ(response.body, "{\"a\":\"/\",\"b\":1}");
    EXPECT_EQ(response.jsonBody(), JSONValue::object({{"a", "/"}, {"b", 1}}));
    EXPECT_EQ(MCPHTTPResponse{}.jsonBody(), std::nullopt);
}

} // namespace
} // namespace vantorel
