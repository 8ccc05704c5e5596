#include <Tests/Support/LocalHTTPServer.h>
#include <Tests/Support/ZlibCompression.h>
#include <VantorelCore/Support/Cancelled.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCrawler/Transport/CurlTransport.h>

#include <arpa/inet.h>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vantorel {
namespace {

using namespace std::chrono_literals;
using testing::LocalHTTPServer;
using testing::Reply;

constexpr const char* userAgent = "Mozilla/5.0 (compatible; Vantorel/1.0; +https://vantorel.org)";

HTTPRequest requestFor(const std::string& address) {
    return HTTPRequest{.url = *URL::parse(address),
                       .userAgent = userAgent,
                       .timeout = 5,
                       .maxBodyBytes = 1 << 20,
                       .deadline = 10};
}

// A minute of trickling body, with a deadline beyond it: only a cancellation
// ends it soon.
HTTPRequest endlessRequest(const std::string& address) {
    HTTPRequest request = requestFor(address);
    request.deadline = 120;
    return request;
}

// The error a request ends with; fails the test when it succeeds instead.
TransportError failureOf(HTTPTransport& transport, const HTTPRequest& request) {
    try {
        transport.get(request, {});
    } catch (const TransportError& error) {
        return error;
    }
    ADD_FAILURE() << "the request did not fail";
    return TransportError("", std::nullopt);
}

std::string repeated(std::size_t size) {
    std::string text;
    while (text.size() < size)
        text += "<p>" + std::to_string(text.size()) + "</p>\n";
    text.resize(size);
    return text;
}

class CurlTransportTest : public ::testing::Test {
protected:
    LocalHTTPServer server;
    CurlTransport transport{120};
};

TEST_F(CurlTransportTest, ReturnsStatusHeadersAndBody) {
    server.route("/page", Reply::html("<title>Hi</title>", 200)
                              .header("Link", "<https://example.org/a>; rel=canonical")
                              .header("link", "<https://example.org/b>; rel=next")
                              .header("X-Custom", "yes"));
    const HTTPResponse response = transport.get(requestFor(server.url("/page")), {});
    EXPECT_EQ(response.url.absoluteString(), server.url("/page"));
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, "<title>Hi</title>");
    EXPECT_FALSE(response.bodyTruncated);
    EXPECT_EQ(response.header("content-type"), "text/html; charset=utf-8");
    EXPECT_EQ(response.header("Link"),
              "<https://example.org/a>; rel=canonical, <https://example.org/b>; rel=next");
    EXPECT_EQ(response.header("x-custom"), "yes");
    for (const auto& [name, value] : response.headers)
        EXPECT_EQ(name, Text::asciiLowercased(name));
    ASSERT_TRUE(response.headerBytes);
    EXPECT_EQ(response.headerBytes->measurement, HeaderByteCount::Measurement::estimated);
    EXPECT_GT(response.headerBytes->bytes, 16);
    EXPECT_EQ(response.countedBodyBytes, std::nullopt);
    EXPECT_FALSE(response.bodyTransferFailed);
    EXPECT_EQ(response.requestAcceptEncoding, std::nullopt);

    // Other statuses are responses too.
    server.route("/gone", Reply::html("gone", 410));
    EXPECT_EQ(transport.get(requestFor(server.url("/gone")), {}).statusCode, 410);
    server.route("/broken", Reply::html("oops", 503));
    EXPECT_EQ(transport.get(requestFor(server.url("/broken")), {}).body, "oops");
}

TEST_F(CurlTransportTest, SendsExactlyItsThreeHeaders) {
    server.route("/", Reply::html("ok").header("Set-Cookie", "session=abc; Path=/"));
    transport.get(requestFor(server.url("/")), {});

    HTTPRequest custom = requestFor(server.url("/?second"));
    custom.accept = "text/markdown, text/html;q=0.9, */*;q=0.8";
    custom.acceptEncoding = "gzip, deflate";
    const HTTPResponse response = transport.get(custom, {});
    EXPECT_EQ(response.requestAcceptEncoding, "gzip, deflate");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto& first = requests[0];
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.header("user-agent"), userAgent);
    EXPECT_EQ(first.header("accept"), std::string(HTTPRequest::defaultAccept));
    EXPECT_EQ(first.headerCount("accept-encoding"), 0u);
    const auto& second = requests[1];
    EXPECT_EQ(second.header("accept"), "text/markdown, text/html;q=0.9, */*;q=0.8");
    EXPECT_EQ(second.header("accept-encoding"), "gzip, deflate");
    for (const auto& request : requests) {
        // Host is the protocol's; nothing else of libcurl's own.
        for (const auto& [name, value] : request.headers) {
            const std::string lower = Text::asciiLowercased(name);
            EXPECT_TRUE(lower == "host" || lower == "user-agent" || lower == "accept" ||
                        lower == "accept-encoding")
                << name << ": " << value;
        }
    }
}

TEST_F(CurlTransportTest, SendsThePathAsWritten) {
    transport.get(requestFor(server.url("/a/./b/../c?q=x%20y&r=[1]#fragment")), {});
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/a/./b/../c?q=x%20y&r=[1]");
}

TEST_F(CurlTransportTest, ReturnsRedirectsWithoutFollowing) {
    for (int status : {301, 302, 303, 307, 308}) {
        const std::string from = "/from" + std::to_string(status);
        server.route(from, Reply::redirect(status, "/target"));
        const HTTPResponse response = transport.get(requestFor(server.url(from)), {});
        EXPECT_EQ(response.statusCode, status);
        EXPECT_TRUE(response.isRedirect());
        EXPECT_EQ(response.header("location"), "/target");
        EXPECT_EQ(response.url.absoluteString(), server.url(from));
    }
    EXPECT_EQ(server.requestCount("/target"), 0u);
}

TEST_F(CurlTransportTest, CapsKeptBodies) {
    const std::string body = repeated(10'000);
    server.route("/page", Reply::html(body));
    server.route("/chunked", [&](const testing::ServedRequest&) {
        Reply reply = Reply::html(body);
        reply.framing = Reply::Framing::chunked;
        reply.pieceBytes = 777;
        return reply;
    });
    for (const char* path : {"/page", "/chunked"}) {
        SCOPED_TRACE(path);
        HTTPRequest request = requestFor(server.url(path));
        request.maxBodyBytes = 10'000;
        HTTPResponse exact = transport.get(request, {});
        EXPECT_EQ(exact.body, body);
        EXPECT_FALSE(exact.bodyTruncated);

        request.maxBodyBytes = 9'999;
        HTTPResponse cut = transport.get(request, {});
        EXPECT_EQ(cut.body, body.substr(0, 9'999));
        EXPECT_TRUE(cut.bodyTruncated);

        request.maxBodyBytes = 0;
        HTTPResponse none = transport.get(request, {});
        EXPECT_EQ(none.body, "");
        EXPECT_TRUE(none.bodyTruncated);
    }
}

TEST_F(CurlTransportTest, LeavesUnwantedBodiesUndownloaded) {
    const std::string image(200'000, 'x');
    server.route("/image.png", Reply::text(image, "image/png"));
    server.route("/problem", Reply::text(R"({"title":"bad"})", "application/problem+json", 400));

    const HTTPResponse response = transport.get(requestFor(server.url("/image.png")), {});
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.header("content-type"), "image/png");
    EXPECT_EQ(response.body, "");
    EXPECT_FALSE(response.bodyTruncated);
    EXPECT_EQ(response.countedBodyBytes, std::nullopt);

    EXPECT_EQ(transport.get(requestFor(server.url("/problem")), {}).body, "");
    HTTPRequest json = requestFor(server.url("/problem"));
    json.readsJSONBody = true;
    EXPECT_EQ(transport.get(json, {}).body, R"({"title":"bad"})");
    HTTPRequest any = requestFor(server.url("/image.png"));
    any.readsAnyBody = true;
    EXPECT_EQ(transport.get(any, {}).body, image);
}

TEST_F(CurlTransportTest, CountsResourceBodies) {
    const std::string image(50'000, 'i');
    server.route("/image.png", Reply::text(image, "image/png"));
    server.route("/style.css", Reply::text(repeated(20'000), "text/css").gzipBody());
    server.route("/missing.png", Reply::text("nothing here", "text/html", 404));
    server.route("/dropped.png", [&](const testing::ServedRequest&) {
        Reply reply = Reply::text(image, "image/png");
        reply.closeAfterBodyBytes = 1'000;
        return reply;
    });

    HTTPRequest counted = requestFor(server.url("/image.png"));
    counted.resourceBody = ResourceBodyPolicy::countIdentity;
    counted.accept = "image/avif,image/webp,image/*;q=0.9,*/*;q=0.8";
    counted.acceptEncoding = "identity";
    HTTPResponse whole = transport.get(counted, {});
    EXPECT_EQ(whole.countedBodyBytes, 50'000);
    EXPECT_EQ(whole.body, "");
    EXPECT_FALSE(whole.bodyTruncated);
    EXPECT_FALSE(whole.bodyTransferFailed);

    counted.maxBodyBytes = 10'000;
    HTTPResponse capped = transport.get(counted, {});
    EXPECT_EQ(capped.countedBodyBytes, 10'000);
    EXPECT_TRUE(capped.bodyTruncated);
    counted.maxBodyBytes = 1 << 20;

    for (const char* path : {"/style.css", "/missing.png"}) {
        SCOPED_TRACE(path);
        HTTPRequest stopped = counted;
        stopped.url = *URL::parse(server.url(path));
        HTTPResponse response = transport.get(stopped, {});
        EXPECT_EQ(response.countedBodyBytes, std::nullopt);
        EXPECT_EQ(response.body, "");
        EXPECT_FALSE(response.bodyTransferFailed);
    }

    HTTPRequest headOnly = requestFor(server.url("/image.png"));
    headOnly.resourceBody = ResourceBodyPolicy::headersOnly;
    HTTPResponse head = transport.get(headOnly, {});
    EXPECT_EQ(head.statusCode, 200);
    EXPECT_EQ(head.countedBodyBytes, std::nullopt);
    EXPECT_EQ(head.header("content-length"), "50000");

    // A drop after the head: a counted resource reports what it counted, a
    // page is an error.
    HTTPRequest dropped = counted;
    dropped.url = *URL::parse(server.url("/dropped.png"));
    HTTPResponse partial = transport.get(dropped, {});
    EXPECT_EQ(partial.countedBodyBytes, 1'000);
    EXPECT_TRUE(partial.bodyTransferFailed);
    HTTPRequest page = requestFor(server.url("/dropped.png"));
    page.readsAnyBody = true;
    const TransportError lost = failureOf(transport, page);
    EXPECT_EQ(lost.kind(), TransportFailure::connectionLost);
    EXPECT_EQ(lost.description(), "Connection lost.");
}

TEST_F(CurlTransportTest, DecodesGzipAndDeflateBodies) {
    const std::string page = repeated(100'000);
    server.route("/gzip", Reply::html(page).gzipBody());
    server.route("/deflate", Reply::html(page).deflateBody());
    server.route("/raw-deflate",
                 Reply::html(testing::rawDeflate(page)).header("Content-Encoding", "deflate"));
    server.route("/two-members",
                 Reply::html(testing::gzipCompress("first ") + testing::gzipCompress("second"))
                     .header("Content-Encoding", "gzip"));
    server.route("/trickled", [&](const testing::ServedRequest&) {
        Reply reply = Reply::html(page).gzipBody();
        reply.framing = Reply::Framing::chunked;
        reply.pieceBytes = 1;
        return reply;
    });
    server.route("/robots.txt",
                 Reply::text("User-agent: *\nDisallow: /private\n", "text/plain").gzipBody());
    server.route("/brotli", Reply::html("\x0b\x02\x80opaque").header("Content-Encoding", "br"));
    server.route("/corrupt",
                 Reply::html("this is not gzip at all").header("Content-Encoding", "gzip"));

    HTTPRequest request = requestFor(server.url("/gzip"));
    request.acceptEncoding = "gzip, deflate";
    for (const char* path : {"/gzip", "/deflate", "/raw-deflate"}) {
        SCOPED_TRACE(path);
        request.url = *URL::parse(server.url(path));
        const HTTPResponse response = transport.get(request, {});
        EXPECT_EQ(response.body, page);
        EXPECT_FALSE(response.bodyTruncated);
        EXPECT_EQ(response.requestAcceptEncoding, "gzip, deflate");
    }
    request.url = *URL::parse(server.url("/two-members"));
    EXPECT_EQ(transport.get(request, {}).body, "first second");

    // The cap counts decoded bytes; one byte at a time still decodes.
    request.url = *URL::parse(server.url("/gzip"));
    request.maxBodyBytes = 1'000;
    const HTTPResponse capped = transport.get(request, {});
    EXPECT_EQ(capped.body, page.substr(0, 1'000));
    EXPECT_TRUE(capped.bodyTruncated);
    request.maxBodyBytes = 1 << 20;
    request.url = *URL::parse(server.url("/trickled"));
    EXPECT_EQ(transport.get(request, {}).body, page);

    // A compressed answer to a request that accepted no coding is decoded too.
    const HTTPResponse robots = transport.get(requestFor(server.url("/robots.txt")), {});
    EXPECT_EQ(robots.body, "User-agent: *\nDisallow: /private\n");
    EXPECT_EQ(robots.requestAcceptEncoding, std::nullopt);
    EXPECT_EQ(robots.header("content-encoding"), "gzip");

    // A coding the transport does not know passes through as received.
    const HTTPResponse brotli = transport.get(requestFor(server.url("/brotli")), {});
    EXPECT_EQ(brotli.statusCode, 200);
    EXPECT_EQ(brotli.body, "\x0b\x02\x80opaque");

    const TransportError corrupt = failureOf(transport, requestFor(server.url("/corrupt")));
    EXPECT_EQ(corrupt.description(), CurlTransport::undecodableText);
    EXPECT_EQ(corrupt.kind(), std::nullopt);
}

TEST_F(CurlTransportTest, CompressedBodiesThatEndEarlyAreNotReturnedAsWhole) {
    const std::string page = repeated(20'000);
    const std::string gzip = testing::gzipCompress(page);
    const std::string zlib = testing::zlibCompress(page);
    const std::string raw = testing::rawDeflate(page);
    struct Case {
        const char* name;
        std::string body;
        const char* coding;
        std::optional<std::string> expected; // nullopt: the body could not be decoded
    };
    const std::vector<Case> cases{
        {"gzip cut in its data", gzip.substr(0, gzip.size() / 2), "gzip", std::nullopt},
        {"gzip cut in its trailer", gzip.substr(0, gzip.size() - 3), "gzip", std::nullopt},
        {"gzip header only", gzip.substr(0, 10), "gzip", std::nullopt},
        {"second member cut", gzip + gzip.substr(0, 20), "gzip", std::nullopt},
        {"zlib deflate cut", zlib.substr(0, zlib.size() / 2), "deflate", std::nullopt},
        {"bare deflate cut", raw.substr(0, raw.size() / 2), "deflate", std::nullopt},
        {"one deflate byte", zlib.substr(0, 1), "deflate", std::nullopt},
        // Whole streams, with or without bytes after them, stay whole.
        {"whole gzip", gzip, "gzip", page},
        {"gzip and a stray byte", gzip + "\x1f", "gzip", page},
        {"gzip and trailing zeros", gzip + std::string(8, '\0'), "gzip", page},
        {"empty gzip body", "", "gzip", ""},
        {"whole deflate", zlib, "deflate", page},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/cut-" + std::to_string(&c - cases.data());
        server.route(path, Reply::html(c.body).header("Content-Encoding", c.coding));
        HTTPRequest request = requestFor(server.url(path));
        request.acceptEncoding = "gzip, deflate";
        if (c.expected) {
            const HTTPResponse response = transport.get(request, {});
            EXPECT_EQ(response.body, *c.expected);
            EXPECT_FALSE(response.bodyTruncated);
        } else {
            const TransportError error = failureOf(transport, request);
            EXPECT_EQ(error.description(), CurlTransport::undecodableText);
            EXPECT_EQ(error.kind(), std::nullopt);
        }
    }

    // A redirect that announces a coding but carries no body is still a response.
    server.route("/moved", Reply::redirect(301, "/elsewhere").header("Content-Encoding", "gzip"));
    EXPECT_EQ(transport.get(requestFor(server.url("/moved")), {}).statusCode, 301);
}

TEST_F(CurlTransportTest, EachTimeLimitHasItsOwnText) {
    // Nothing arrives within the request's time-out.
    server.route("/silent", [](const testing::ServedRequest&) {
        Reply reply = Reply::html("late");
        reply.delayBeforeHead = 60s;
        return reply;
    });
    // Data keeps trickling in, but the whole exchange takes too long.
    server.route("/trickle", [](const testing::ServedRequest&) {
        Reply reply = Reply::html(std::string(60, 'x'));
        reply.pieceBytes = 1;
        reply.pieceInterval = 50ms;
        return reply;
    });

    HTTPRequest idle = requestFor(server.url("/silent"));
    idle.timeout = 0.3;
    const auto idleStart = std::chrono::steady_clock::now();
    const TransportError idleError = failureOf(transport, idle);
    EXPECT_EQ(idleError.description(), "Timed out.");
    EXPECT_EQ(idleError.kind(), TransportFailure::timeout);
    // Far sooner than the answer would have come, with room for a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - idleStart, 20s);

    HTTPRequest slow = requestFor(server.url("/trickle"));
    slow.timeout = 1;
    slow.deadline = 0.6;
    const TransportError deadlineError = failureOf(transport, slow);
    EXPECT_EQ(deadlineError.description(),
              "Timed out (no complete response within the time limit).");
    EXPECT_EQ(deadlineError.kind(), TransportFailure::timeout);

    // The transport's own outer bound on any transfer.
    CurlTransport bounded(0.6);
    HTTPRequest outer = requestFor(server.url("/trickle"));
    const TransportError outerError = failureOf(bounded, outer);
    EXPECT_EQ(outerError.description(), "Timed out.");

    // A deadline of zero has passed before anything starts.
    HTTPRequest expired = requestFor(server.url("/trickle"));
    expired.deadline = 0;
    EXPECT_EQ(failureOf(transport, expired), TransportError::deadlineExpired());
}

TEST_F(CurlTransportTest, CountedTransferAtTheDeadlineKeepsItsCount) {
    server.route("/slow.png", [](const testing::ServedRequest&) {
        Reply reply = Reply::text(std::string(100, 'x'), "image/png");
        reply.pieceBytes = 10;
        reply.pieceInterval = 200ms;
        return reply;
    });
    HTTPRequest request = requestFor(server.url("/slow.png"));
    request.resourceBody = ResourceBodyPolicy::countIdentity;
    request.deadline = 0.5;
    const HTTPResponse response = transport.get(request, {});
    EXPECT_TRUE(response.bodyTransferFailed);
    ASSERT_TRUE(response.countedBodyBytes);
    EXPECT_GT(*response.countedBodyBytes, 0);
    EXPECT_LT(*response.countedBodyBytes, 100);
}

TEST_F(CurlTransportTest, CancellationEndsTheRequest) {
    server.route("/endless", [](const testing::ServedRequest&) {
        Reply reply = Reply::html(std::string(6'000, 'x'));
        reply.pieceBytes = 10;
        reply.pieceInterval = 100ms;
        return reply;
    });
    std::stop_source stop;
    auto pending = std::async(std::launch::async, [&] {
        return transport.get(endlessRequest(server.url("/endless")), stop.get_token());
    });
    ASSERT_TRUE(server.waitForRequests(1, 5s));
    std::this_thread::sleep_for(150ms);
    const auto cancelledAt = std::chrono::steady_clock::now();
    stop.request_stop();
    EXPECT_THROW(pending.get(), Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, 10s);

    // Already cancelled: nothing is sent.
    EXPECT_THROW(transport.get(requestFor(server.url("/endless?again")), stop.get_token()),
                 Cancelled);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(CurlTransportTest, DestructionCancelsWhatIsStillRunning) {
    server.route("/hang", [](const testing::ServedRequest&) {
        Reply reply;
        reply.neverAnswer = true;
        return reply;
    });
    auto doomed = std::make_unique<CurlTransport>(120);
    auto pending = std::async(std::launch::async,
                              [&] { return doomed->get(requestFor(server.url("/hang")), {}); });
    ASSERT_TRUE(server.waitForRequests(1, 5s));
    doomed.reset();
    EXPECT_THROW(pending.get(), Cancelled);
}

TEST_F(CurlTransportTest, ReportsConnectionFailures) {
    // A port nobody listens on.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    const int freePort = ntohs(address.sin_port);
    close(probe);

    const TransportError refused =
        failureOf(transport, requestFor("http://127.0.0.1:" + std::to_string(freePort) + "/"));
    EXPECT_EQ(refused.kind(), TransportFailure::connectionRefused);
    EXPECT_EQ(refused.description(), "Connection refused.");

    const TransportError dns = failureOf(transport, requestFor("http://nothing-here.invalid/"));
    EXPECT_EQ(dns.kind(), TransportFailure::dns);
    EXPECT_EQ(dns.description(), "Host not found (DNS).");

    server.route("/hangup", [](const testing::ServedRequest&) {
        Reply reply;
        reply.closeWithoutAnswer = true;
        return reply;
    });
    EXPECT_EQ(failureOf(transport, requestFor(server.url("/hangup"))).kind(),
              TransportFailure::connectionLost);
}

TEST_F(CurlTransportTest, NeverSendsCredentials) {
    server.route(
        "/private",
        Reply::html("who are you?", 401).header("WWW-Authenticate", "Basic realm=\"site\""));
    const auto withCredentials =
        "http://user:secret@127.0.0.1:" + std::to_string(server.port()) + "/private";
    const auto resourceTransport = CurlTransport::rejectingCredentials(120);
    for (HTTPTransport* each : {static_cast<HTTPTransport*>(&transport),
                                static_cast<HTTPTransport*>(resourceTransport.get())}) {
        const HTTPResponse response = each->get(requestFor(withCredentials), {});
        EXPECT_EQ(response.statusCode, 401);
        EXPECT_EQ(response.url.absoluteString(), server.url("/private"));
    }
    for (const auto& request : server.requests())
        EXPECT_EQ(request.headerCount("authorization"), 0u);
    EXPECT_EQ(server.requestCount("/private"), 2u);
}

TEST_F(CurlTransportTest, FetchesOnlyHTTPAndHTTPS) {
    for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://127.0.0.1/"}) {
        SCOPED_TRACE(address);
        const TransportError error = failureOf(transport, requestFor(address));
        EXPECT_EQ(error.description(), CurlTransport::unsupportedSchemeText);
        EXPECT_EQ(error.kind(), std::nullopt);
    }
}

TEST_F(CurlTransportTest, ServesManyCallersAtOnce) {
    server.route("/item", [](const testing::ServedRequest& request) {
        Reply reply = Reply::html(request.target);
        reply.delayBeforeHead = 20ms;
        return reply;
    });
    for (const std::size_t workers : {1u, 4u}) {
        SCOPED_TRACE(workers);
        CurlTransport shared(
            CurlTransport::Options{.resourceTimeout = 120, .workerThreads = workers});
        std::vector<std::future<HTTPResponse>> pending;
        for (int i = 0; i < 32; ++i) {
            pending.push_back(std::async(std::launch::async, [&, i] {
                return shared.get(requestFor(server.url("/item?n=" + std::to_string(i))), {});
            }));
        }
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(pending[i].get().body, "/item?n=" + std::to_string(i));
    }
}

// Transfers are spread over the workers: a cancellation must reach the one
// that drives its transfer, and the others keep going.
TEST_F(CurlTransportTest, CancellationReachesTheWorkerOfItsTransfer) {
    server.route("/slow", [](const testing::ServedRequest&) {
        Reply reply = Reply::html(std::string(20, 'x'));
        reply.pieceBytes = 10;
        reply.pieceInterval = 300ms;
        return reply;
    });
    server.route("/endless", [](const testing::ServedRequest&) {
        Reply reply = Reply::html(std::string(6'000, 'x'));
        reply.pieceBytes = 10;
        reply.pieceInterval = 100ms;
        return reply;
    });
    CurlTransport spread(CurlTransport::Options{.resourceTimeout = 120, .workerThreads = 3});
    // One transfer kept running on each worker, then one to cancel per worker.
    std::vector<std::future<HTTPResponse>> kept;
    for (int i = 0; i < 3; ++i) {
        kept.push_back(std::async(std::launch::async, [&, i] {
            return spread.get(requestFor(server.url("/slow?n=" + std::to_string(i))), {});
        }));
        ASSERT_TRUE(server.waitForRequests(static_cast<std::size_t>(i) + 1, 5s));
    }
    std::vector<std::stop_source> stops(3);
    std::vector<std::future<HTTPResponse>> cancelled;
    for (int i = 0; i < 3; ++i) {
        cancelled.push_back(std::async(std::launch::async, [&, i] {
            return spread.get(endlessRequest(server.url("/endless?n=" + std::to_string(i))),
                              stops[static_cast<std::size_t>(i)].get_token());
        }));
        ASSERT_TRUE(server.waitForRequests(static_cast<std::size_t>(i) + 4, 5s));
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto cancelledAt = std::chrono::steady_clock::now();
        stops[static_cast<std::size_t>(i)].request_stop();
        EXPECT_THROW(cancelled[static_cast<std::size_t>(i)].get(), Cancelled);
        EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, 10s);
    }
    for (auto& each : kept)
        EXPECT_EQ(each.get().body, std::string(20, 'x'));
}

} // namespace
} // namespace vantorel
