#include <Tests/Support/LocalHTTPServer.h>
#include <Tests/Support/ScriptedTransport.h>
#include <VantorelCore/Support/Cancelled.h>
#include <VantorelCrawler/Transport/CurlTransport.h>

#include <future>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::LocalHTTPServer;
using testing::Reply;
using testing::ScriptedResponse;
using testing::ScriptedTransport;

// The double must answer as the real transport does, or crawler tests that
// use it would pass against behaviour the product never shows.
TEST(ScriptedTransport, AnswersAsTheRealTransportDoes) {
    LocalHTTPServer server;
    CurlTransport real(120);
    struct Case {
        const char* name;
        ScriptedResponse scripted;
        std::int64_t maxBodyBytes;
        std::optional<ResourceBodyPolicy> policy;
        bool readsAnyBody;
    };
    const std::vector<Case> cases{
        {"page", ScriptedResponse::html("<p>hello</p>"), 1000, std::nullopt, false},
        {"capped page", ScriptedResponse::html(std::string(500, 'x')), 100, std::nullopt, false},
        {"image", ScriptedResponse::text(std::string(300, 'i'), "image/png"), 1000, std::nullopt,
         false},
        {"any body", ScriptedResponse::text("bin", "application/octet-stream"), 1000, std::nullopt,
         true},
        {"redirect", ScriptedResponse::redirect(301, "/elsewhere"), 1000, std::nullopt, false},
        {"counted", ScriptedResponse::text(std::string(700, 'c'), "image/gif"), 500,
         ResourceBodyPolicy::countIdentity, false},
        {"counted 404", ScriptedResponse::html("missing", 404), 500,
         ResourceBodyPolicy::countIdentity, false},
        {"head only", ScriptedResponse::html("body"), 500, ResourceBodyPolicy::headersOnly, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/") + std::to_string(&c - cases.data());
        Reply reply;
        reply.status = static_cast<int>(c.scripted.statusCode);
        reply.headers = c.scripted.headers;
        reply.body = c.scripted.body;
        server.route(path, reply);

        HTTPRequest request{.url = *URL::parse(server.url(path)),
                            .userAgent = "tests",
                            .maxBodyBytes = c.maxBodyBytes,
                            .readsAnyBody = c.readsAnyBody,
                            .resourceBody = c.policy};
        ScriptedTransport scripted;
        scripted.answer(server.url(path), c.scripted);
        const HTTPResponse fromWire = real.get(request, {});
        const HTTPResponse fromScript = scripted.get(request, {});
        EXPECT_EQ(fromScript.statusCode, fromWire.statusCode);
        EXPECT_EQ(fromScript.body, fromWire.body);
        EXPECT_EQ(fromScript.bodyTruncated, fromWire.bodyTruncated);
        EXPECT_EQ(fromScript.countedBodyBytes, fromWire.countedBodyBytes);
        EXPECT_EQ(fromScript.mediaType(), fromWire.mediaType());
        EXPECT_EQ(fromScript.header("location"), fromWire.header("location"));
        EXPECT_EQ(scripted.requestCount(server.url(path)), 1u);
    }
}

TEST(ScriptedTransport, AnswersInTurnFailsAndCancels) {
    ScriptedTransport transport;
    const std::string url = "https://example.org/busy";
    transport.answerInTurn(url,
                           {ScriptedResponse::html("slow down", 429).header("Retry-After", "1"),
                            ScriptedResponse::html("ok")});
    transport.answer("https://example.org/down", TransportError::failure(TransportFailure::dns));
    transport.answer("https://example.org/hang", testing::HangUntilCancelled{});
    const HTTPRequest busy{.url = *URL::parse(url), .maxBodyBytes = 100};
    EXPECT_EQ(transport.get(busy, {}).statusCode, 429);
    EXPECT_EQ(transport.get(busy, {}).statusCode, 200);
    EXPECT_EQ(transport.get(busy, {}).statusCode, 200);

    HTTPRequest down = busy;
    down.url = *URL::parse("https://example.org/down");
    EXPECT_THROW(transport.get(down, {}), TransportError);
    HTTPRequest other = busy;
    other.url = *URL::parse("https://example.org/unscripted");
    EXPECT_EQ(transport.get(other, {}).statusCode, 404);

    HTTPRequest hang = busy;
    hang.url = *URL::parse("https://example.org/hang");
    std::stop_source stop;
    auto pending =
        std::async(std::launch::async, [&] { return transport.get(hang, stop.get_token()); });
    ASSERT_TRUE(transport.waitForRequests(6, std::chrono::seconds(5)));
    stop.request_stop();
    EXPECT_THROW(pending.get(), Cancelled);
    EXPECT_EQ(transport.requestCount(url), 3u);
}

} // namespace
} // namespace vantorel
