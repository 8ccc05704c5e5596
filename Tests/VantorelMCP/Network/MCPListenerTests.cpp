#include <Tests/VantorelMCP/Support/ListenerFixture.h>
#include <Tests/VantorelMCP/Support/RawHTTPClient.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelMCP/Network/LoopbackPortProbe.h>
#include <VantorelMCP/Network/MCPListener.h>
#include <VantorelMCP/Network/MCPRequestWorkers.h>

#include <arpa/inet.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vantorel {
namespace {

using namespace std::chrono_literals;
using testing::ListenerSetup;
using testing::RawHTTPClient;
using testing::rawPost;
using testing::rpcMessage;
using testing::RunningListener;

// The Host every test request names: the policy's port, not the one bound.
constexpr std::uint16_t policyPort = 18472;

constexpr std::string_view listScans = "{\"name\":\"list_scans\"}";

std::string initializeRequest(std::string_view extra = {}) {
    return rawPost(policyPort, rpcMessage("initialize"), extra);
}

std::string sessionRequest(const std::string& session, std::string_view method,
                           std::string_view params = "{}", std::string_view extra = {}) {
    return testing::sessionPost(policyPort, session, method, params, extra);
}

// Initializes on the connection, which is idle again afterwards.
std::string openSession(RawHTTPClient& client) {
    client.send(initializeRequest());
    const auto initialized = client.readResponse();
    EXPECT_TRUE(initialized);
    return initialized ? initialized->headers.at("mcp-session-id") : std::string();
}

MCPListener::Limits timedLimits(double idleSeconds, double headSeconds) {
    MCPListener::Limits limits;
    limits.idleTimeout = std::chrono::duration<double>(idleSeconds);
    limits.headTimeout = std::chrono::duration<double>(headSeconds);
    return limits;
}

// Tool calls from as many connections of their own, all in the session.
std::vector<std::unique_ptr<RawHTTPClient>> startToolCalls(RunningListener& running,
                                                           const std::string& session, int count) {
    std::vector<std::unique_ptr<RawHTTPClient>> callers;
    for (int i = 0; i < count; ++i) {
        callers.push_back(std::make_unique<RawHTTPClient>(running.port()));
        callers.back()->send(sessionRequest(session, "tools/call", listScans));
    }
    return callers;
}

void expectAnswered(std::vector<std::unique_ptr<RawHTTPClient>>& callers) {
    for (auto& caller : callers) {
        const auto response = caller->readResponse();
        ASSERT_TRUE(response);
        EXPECT_NE(response->body.find("\"isError\":false"), std::string::npos);
    }
}

TEST(MCPListener, ServesASessionOverOneKeepAliveConnection) {
    RunningListener running;
    const auto& phases = running.phases().phases();
    ASSERT_GE(phases.size(), 2u);
    EXPECT_EQ(phases[0], MCPServerPhase{MCPServerPhase::Starting{}});
    RawHTTPClient client(running.port());
    client.send(initializeRequest());
    auto initialized = client.readResponse();
    ASSERT_TRUE(initialized);
    EXPECT_EQ(initialized->status, 200);
    EXPECT_EQ(initialized->headers["connection"], "keep-alive");
    EXPECT_EQ(initialized->headers["cache-control"], "no-store");
    const auto session = initialized->headers["mcp-session-id"];
    ASSERT_EQ(session.size(), 32u);

    client.send(sessionRequest(session, "tools/list"));
    const auto listed = client.readResponse();
    ASSERT_TRUE(listed);
    EXPECT_NE(listed->body.find("\"name\":\"compare_scans\""), std::string::npos);

    client.send(sessionRequest(session, "tools/call",
                               "{\"name\":\"list_scans\",\"arguments\":{\"limit\":3}}"));
    const auto called = client.readResponse();
    ASSERT_TRUE(called);
    EXPECT_NE(called->body.find("\"structuredContent\":{\"arguments\":{\"limit\":3}"),
              std::string::npos);
    ASSERT_EQ(running.tools().calls().size(), 1u);
    EXPECT_EQ(running.tools().calls()[0].name, "list_scans");
}

TEST(MCPListener, PipelinedRequestsAreAnsweredInOrder) {
    RunningListener running;
    RawHTTPClient client(running.port());
    // Two requests in one write; the second waits behind the first.
    client.send(
        rawPost(policyPort, "{\"jsonrpc\":\"2.0\",\"id\":\"first\",\"method\":\"initialize\"}") +
        rawPost(policyPort, "{\"jsonrpc\":\"2.0\",\"id\":\"second\",\"method\":\"initialize\"}"));
    const auto first = client.readResponse();
    const auto second = client.readResponse();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->body.find("\"id\":\"first\""), std::string::npos);
    EXPECT_NE(second->body.find("\"id\":\"second\""), std::string::npos);
}

TEST(MCPListener, ClosesAfterAResponseWithoutKeepAlive) {
    RunningListener running;
    for (const auto* extra : {"Connection: close\r\n", ""}) {
        SCOPED_TRACE(extra);
        RawHTTPClient client(running.port());
        std::string request = initializeRequest(extra);
        if (std::string_view(extra).empty())
            request.replace(request.find("HTTP/1.1"), 8, "HTTP/1.0");
        client.send(request);
        auto response = client.readResponse();
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 200);
        EXPECT_EQ(response->headers["connection"], "close");
        EXPECT_TRUE(client.closedByPeer());
    }
}

TEST(MCPListener, ARejectionIsSentAndTheConnectionClosed) {
    RunningListener running;
    RawHTTPClient client(running.port());
    client.send("POST /mcp HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                "5\r\nhello\r\n0\r\n\r\n" +
                initializeRequest());
    auto response = client.readResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 501);
    EXPECT_EQ(response->head.substr(0, 28), "HTTP/1.1 501 Not Implemented");
    EXPECT_EQ(response->headers["connection"], "close");
    EXPECT_EQ(response->body, "Transfer-Encoding is not supported; send Content-Length\n");
    EXPECT_TRUE(client.closedByPeer());

    // A head beyond the limit, still being sent, gets its 431 as well.
    RawHTTPClient large(running.port());
    large.send("GET /mcp HTTP/1.1\r\nX: " + std::string(40000, 'a'));
    const auto tooLarge = large.readResponse();
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->status, 431);
    EXPECT_TRUE(large.closedByPeer());
}

TEST(MCPListener, ExpectContinueBeforeTheBody) {
    RunningListener running;
    RawHTTPClient client(running.port());
    const std::string body = rpcMessage("initialize");
    client.send("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:18472\r\nContent-Type: application/json\r\n"
                "Expect: 100-continue\r\nContent-Length: " +
                Text::integerText(static_cast<std::int64_t>(body.size())) + "\r\n\r\n");
    EXPECT_EQ(client.readBytes(25), "HTTP/1.1 100 Continue\r\n\r\n");
    client.send(body);
    auto response = client.readResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
}

// The answer to a keep-alive request, then whatever the same write carried
// behind it, sent in two pieces split at every byte: each answer comes once,
// and the listener keeps serving. (Writing the second answer twice crashed the
// whole process.)
TEST(MCPListener, WhatFollowsAKeepAliveAnswerInTheSameWriteIsAnsweredOnce) {
    RunningListener running;
    const std::string first = initializeRequest();
    const struct {
        std::string behind;
        std::int64_t status;
    } rejections[] = {
        {"GARBAGE\r\n\r\n", 400},
        {"GET /x HTTP/1.1\r\nX: \xFF\r\n\r\n", 400},
        {"GET /x HTTP/1.1\nHost: a\r\n\r\n", 400},
        {"GET  /x HTTP/1.1\r\n\r\n", 400},
        {"M-SEARCH /x HTTP/1.1\r\n\r\n", 400},
        {"GET /x HTTP/2.0\r\n\r\n", 505},
        {"GET * HTTP/1.1\r\n\r\n", 400},
        {"GET /x HTTP/1.1\r\nHost: a\r\n folded\r\n\r\n", 400},
        {"GET /x HTTP/1.1\r\nNoColon\r\n\r\n", 400},
        {"GET /x HTTP/1.1\r\nHost : a\r\n\r\n", 400},
        {"GET /x HTTP/1.1\r\nHost: a\r\nhost: b\r\n\r\n", 400},
        {"POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 501},
        {"POST /x HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"POST /x HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n", 413},
        {"GET /x HTTP/1.1\r\nX: " + std::string(20000, 'a') + "\r\n\r\n", 431},
    };
    for (const auto& c : rejections) {
        SCOPED_TRACE(c.behind.substr(0, 40));
        const std::string bytes = first + c.behind + initializeRequest();
        const std::size_t step = c.behind.size() > 1000 ? 997 : 1;
        for (std::size_t split = 0; split <= first.size() + c.behind.size(); split += step) {
            SCOPED_TRACE(split);
            RawHTTPClient client(running.port());
            client.send(std::string_view(bytes).substr(0, split));
            client.send(std::string_view(bytes).substr(split));
            const auto answered = client.readResponse();
            ASSERT_TRUE(answered);
            EXPECT_EQ(answered->status, 200);
            const auto rejected = client.readResponse();
            ASSERT_TRUE(rejected);
            EXPECT_EQ(rejected->status, c.status);
            EXPECT_EQ(rejected->headers.at("connection"), "close");
            // Nothing more, however many bytes followed the rejected ones.
            ASSERT_TRUE(client.closedByPeer());
        }
    }

    const std::string body = rpcMessage("initialize");
    const std::string expecting =
        "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:18472\r\nContent-Type: application/json\r\n"
        "Accept: application/json, text/event-stream\r\nExpect: 100-continue\r\n"
        "Content-Length: " +
        Text::integerText(static_cast<std::int64_t>(body.size())) + "\r\n\r\n";
    const std::string bytes = first + expecting + body;
    for (std::size_t split = 0; split <= bytes.size(); ++split) {
        SCOPED_TRACE(split);
        RawHTTPClient client(running.port());
        client.send(std::string_view(bytes).substr(0, split));
        client.send(std::string_view(bytes).substr(split));
        const auto answered = client.readResponse();
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->status, 200);
        // The interim answer comes once, even when the body came with the head.
        ASSERT_EQ(client.readBytes(25), "HTTP/1.1 100 Continue\r\n\r\n");
        const auto continued = client.readResponse();
        ASSERT_TRUE(continued);
        EXPECT_EQ(continued->status, 200);
        // The connection is still served, with nothing repeated in between.
        client.send(first);
        const auto again = client.readResponse();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, 200);
    }

    RawHTTPClient fresh(running.port());
    fresh.send(first);
    const auto still = fresh.readResponse();
    ASSERT_TRUE(still);
    EXPECT_EQ(still->status, 200);
}

// A peer that half-closes after its request still gets the answer, once,
// and the connection closes after it. A tool call it waits for is stopped
// all the same: a half-closed peer cannot be told from one that has gone.
TEST(MCPListener, AHalfClosedPeerStillGetsItsResponse) {
    RunningListener running;
    RawHTTPClient client(running.port());
    client.send(initializeRequest());
    client.shutdownWrite();
    auto response = client.readResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_TRUE(client.closedByPeer());

    RawHTTPClient opener(running.port());
    const auto session = openSession(opener);
    running.tools().hold();
    RawHTTPClient waiting(running.port());
    waiting.send(sessionRequest(session, "tools/call", listScans));
    ASSERT_TRUE(running.tools().waitForHeldCalls(1));
    waiting.shutdownWrite();
    ASSERT_TRUE(running.tools().waitForStoppedCalls(1));
    const auto stopped = waiting.readResponse();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->status, 200);
    EXPECT_NE(stopped->body.find("\"isError\":true"), std::string::npos);
    EXPECT_TRUE(waiting.closedByPeer());
}

// Clients that leave while their tool calls run give their places back:
// those that close right after sending, and those that close or reset while
// the call is held. The calls are stopped, and four others get in.
TEST(MCPListener, ToolCallsOfClientsThatLeftAreStoppedAndGiveTheirPlacesBack) {
    RunningListener running;
    RawHTTPClient opener(running.port());
    const auto session = openSession(opener);
    running.tools().hold();
    // Closed as soon as sent: the clients go with the statement.
    startToolCalls(running, session, 2);
    ASSERT_TRUE(running.tools().waitForStoppedCalls(2));
    auto leaving = startToolCalls(running, session, 2);
    ASSERT_TRUE(running.tools().waitForHeldCalls(2));
    leaving[0]->abort();
    leaving[1].reset();
    ASSERT_TRUE(running.tools().waitForStoppedCalls(4));
    // A stopped call gives its place back as it returns.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (running.server().activeToolCalls() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(running.server().activeToolCalls(), 0);

    auto callers = startToolCalls(running, session, 4);
    ASSERT_TRUE(running.tools().waitForHeldCalls(4));
    running.tools().release();
    expectAnswered(callers);
}

// A connection that sends nothing, and one whose request trickles in, close
// after one idle period, however recently bytes arrived; one that keeps
// asking stays, since each response starts a new period. The period is long
// enough that asking again at once is never late, however loaded the
// machine; the head time stays out of the way.
TEST(MCPListener, IdleConnectionsClose) {
    RunningListener running({.limits = timedLimits(1.5, 60)});
    RawHTTPClient kept(running.port());
    kept.send(initializeRequest());
    ASSERT_TRUE(kept.readResponse());
    // Asks again and again until the other connection has been closed.
    const auto keepAsking = [&](RawHTTPClient& other, const std::function<void()>& meanwhile) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!other.closedByPeer(50ms)) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "an idle one stays open";
            kept.send(initializeRequest());
            ASSERT_TRUE(kept.readResponse());
            meanwhile();
        }
    };
    RawHTTPClient silent(running.port());
    keepAsking(silent, [] {});
    // The kept one's first period ended about when the silent one's did; the
    // trickling one's begins only now.
    RawHTTPClient trickle(running.port());
    const auto request = initializeRequest();
    std::size_t sent = 0;
    keepAsking(trickle, [&] {
        if (sent + 1 < request.size())
            trickle.send(request.substr(sent++, 1));
    });
    EXPECT_LT(sent + 1, request.size()) << "closed only once its bytes stopped";
    // Left alone, the kept one closes too.
    EXPECT_TRUE(kept.closedByPeer());
}

TEST(MCPListener, NoIdleCloseWhileARequestIsAnswered) {
    RunningListener running({.limits = timedLimits(0.3, 60)});
    RawHTTPClient client(running.port());
    const auto session = openSession(client);
    running.tools().hold();
    client.send(sessionRequest(session, "tools/call", listScans));
    ASSERT_TRUE(running.tools().waitForHeldCalls(1));
    // Accepted after the call went out, so its idle period ends after any the
    // answering connection could have had.
    RawHTTPClient later(running.port());
    EXPECT_TRUE(later.closedByPeer());
    running.tools().release();
    auto response = client.readResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
}

// A head must end within the head time of its first byte, however the bytes
// trickle in. A body still to come, a connection that has sent nothing yet
// and one between requests are not timed by it: each began before the
// trickling head, so a deadline of theirs would have run out first.
TEST(MCPListener, AHeadThatDoesNotEndInTimeIsClosed) {
    RunningListener running({.limits = timedLimits(60, 0.3)});
    const std::string body = rpcMessage("initialize");
    RawHTTPClient expecting(running.port());
    expecting.send(
        "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:18472\r\nContent-Type: application/json\r\n"
        "Expect: 100-continue\r\nContent-Length: " +
        Text::integerText(static_cast<std::int64_t>(body.size())) + "\r\n\r\n");
    ASSERT_EQ(expecting.readBytes(25), "HTTP/1.1 100 Continue\r\n\r\n");
    RawHTTPClient silent(running.port());
    RawHTTPClient kept(running.port());
    kept.send(initializeRequest());
    ASSERT_TRUE(kept.readResponse());

    RawHTTPClient trickling(running.port());
    const std::string head = initializeRequest();
    std::size_t sent = 0;
    while (sent + 1 < head.size() && !trickling.closedByPeer(50ms))
        trickling.send(head.substr(sent++, 1));
    EXPECT_TRUE(trickling.closedByPeer());

    expecting.send(body);
    auto continued = expecting.readResponse();
    ASSERT_TRUE(continued);
    EXPECT_EQ(continued->status, 200);
    for (RawHTTPClient* waited : {&silent, &kept}) {
        waited->send(initializeRequest());
        auto response = waited->readResponse();
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 200);
    }
}

// Connections that only hold a place, sending nothing or half a head, give
// it up to newcomers, the one idle longest first; those with a request out
// keep theirs and still count.
TEST(MCPListener, ANewcomerAtTheLimitTakesThePlaceOfTheConnectionIdleLongest) {
    RunningListener running({.limits = timedLimits(60, 60)});
    RawHTTPClient opener(running.port());
    const auto session = openSession(opener);
    running.tools().hold();
    auto callers = startToolCalls(running, session, 4);
    ASSERT_TRUE(running.tools().waitForHeldCalls(4));
    std::vector<std::unique_ptr<RawHTTPClient>> holders;
    for (int i = 0; i < 40; ++i) {
        holders.push_back(std::make_unique<RawHTTPClient>(running.port()));
        if (i % 2 == 1)
            holders.back()->send("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:18472\r\n");
    }
    RawHTTPClient client(running.port());
    client.send(sessionRequest(session, "tools/list"));
    const auto listed = client.readResponse();
    ASSERT_TRUE(listed);
    EXPECT_NE(listed->body.find("\"name\":\"compare_scans\""), std::string::npos);

    // 46 came for 32 places: the opener and the first 13 holders made room,
    // before the client was answered.
    EXPECT_TRUE(opener.closedByPeer());
    for (std::size_t i = 0; i < holders.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(holders[i]->closedByPeer(i < 13 ? 10s : 1ms), i < 13);
    }
    running.tools().release();
    expectAnswered(callers);
}

// With every place taken by a connection that has a request out, a newcomer
// is closed unanswered. Connections that have had their final answer and
// only linger make room too.
TEST(MCPListener, AtTheLimitANewcomerFindsRoomOnlyBesideRequestsOut) {
    MCPListener::Limits limits;
    limits.maxConnections = 4;
    RunningListener running({.limits = limits});
    std::string session;
    {
        RawHTTPClient opener(running.port());
        session = openSession(opener);
    }
    running.tools().hold();
    auto callers = startToolCalls(running, session, 4);
    ASSERT_TRUE(running.tools().waitForHeldCalls(4));
    RawHTTPClient extra(running.port());
    EXPECT_TRUE(extra.closedByPeer());
    running.tools().release();
    expectAnswered(callers);
    RawHTTPClient next(running.port());
    next.send(initializeRequest());
    EXPECT_TRUE(next.readResponse());

    limits.maxConnections = 2;
    RunningListener small({.limits = limits});
    std::vector<std::unique_ptr<RawHTTPClient>> rejected;
    for (int i = 0; i < 2; ++i) {
        rejected.push_back(std::make_unique<RawHTTPClient>(small.port()));
        rejected.back()->send("GARBAGE\r\n\r\n");
        const auto refused = rejected.back()->readResponse();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 400);
    }
    RawHTTPClient newcomer(small.port());
    newcomer.send(initializeRequest());
    EXPECT_TRUE(newcomer.readResponse());
}

TEST(MCPListener, FiveSlowToolCallsGiveOneBusyAnswer) {
    RunningListener running;
    RawHTTPClient opener(running.port());
    const auto session = openSession(opener);
    running.tools().hold();
    auto callers = startToolCalls(running, session, 4);
    ASSERT_TRUE(running.tools().waitForHeldCalls(4));
    RawHTTPClient fifth(running.port());
    fifth.send(sessionRequest(session, "tools/call", listScans));
    const auto busy = fifth.readResponse();
    ASSERT_TRUE(busy);
    EXPECT_NE(busy->body.find("Vantorel is busy with other requests. Retry in a few seconds."),
              std::string::npos);
    EXPECT_NE(busy->body.find("\"isError\":true"), std::string::npos);
    running.tools().release();
    expectAnswered(callers);
}

TEST(MCPListener, StopClosesEverythingAndDropsPendingResponses) {
    RunningListener running;
    RawHTTPClient idle(running.port());
    RawHTTPClient waiting(running.port());
    waiting.send(initializeRequest());
    const auto session = waiting.readResponse()->headers["mcp-session-id"];
    running.tools().hold();
    waiting.send(sessionRequest(session, "tools/call", "{\"name\":\"list_scans\"}"));
    ASSERT_TRUE(running.tools().waitForHeldCalls(1));
    running.listener().stop();
    ASSERT_TRUE(running.phases().waitFor<MCPServerPhase::Stopped>());
    EXPECT_TRUE(idle.closedByPeer());
    running.tools().release();
    EXPECT_TRUE(waiting.closedByPeer());
    // Nothing listens any more (closed connections may linger in TIME_WAIT).
    EXPECT_TRUE(LoopbackPortProbe::canBind(running.port(), true));
}

// The application's end: the call out is cancelled and still answered, as
// its connection's last; a request that waited for a worker never reaches
// the server; connections without a request out close; the port refuses
// newcomers. end() returns once nothing of the listener is left working.
TEST(MCPListener, EndingAnswersTheCallOutAndServesNothingMore) {
    ListenerSetup setup;
    // One worker, so that a second request waits behind the call out.
    setup.workers = std::make_shared<MCPRequestWorkers>(1);
    RunningListener running(setup);
    RawHTTPClient idle(running.port());
    const auto session = openSession(idle);
    running.tools().hold();
    RawHTTPClient calling(running.port());
    calling.send(sessionRequest(session, "tools/call", listScans));
    ASSERT_TRUE(running.tools().waitForHeldCalls(1));
    RawHTTPClient waiting(running.port());
    waiting.send(sessionRequest(session, "tools/call", listScans));
    // Time for the listener to read it and hand it to the busy worker.
    std::this_thread::sleep_for(200ms);

    running.listener().end();
    EXPECT_EQ(running.server().activeToolCalls(), 0);
    EXPECT_EQ(running.tools().calls().size(), 1u);
    const auto answer = calling.readResponse();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_NE(answer->body.find("stopped"), std::string::npos) << answer->body;
    EXPECT_EQ(answer->headers.at("connection"), "close");
    EXPECT_TRUE(calling.closedByPeer());
    const auto refused = waiting.readResponse();
    ASSERT_TRUE(refused) << "the waiting request was closed without an answer";
    EXPECT_EQ(refused->status, 503);
    EXPECT_NE(refused->body.find(MCPListener::quittingText), std::string::npos) << refused->body;
    EXPECT_TRUE(idle.closedByPeer());
    EXPECT_TRUE(LoopbackPortProbe::canBind(running.port(), true));
    // Ended, it ends no more and starts nothing.
    running.listener().end();
    running.listener().start();
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(LoopbackPortProbe::canBind(running.port(), true));
}

TEST(MCPListener, QuietStopRunsItsCompletionAndReportsNothing) {
    RunningListener running;
    std::promise<bool> done;
    running.listener().stop(
        [&] { done.set_value(LoopbackPortProbe::canBind(running.port(), true)); });
    auto result = done.get_future();
    ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(result.get());
    // Without a port held, the completion runs as well.
    std::promise<void> again;
    running.listener().stop([&] { again.set_value(); });
    ASSERT_EQ(again.get_future().wait_for(10s), std::future_status::ready);
    // The listener's thread is past the first stop: it reported nothing.
    for (const auto& phase : running.phases().phases())
        EXPECT_FALSE(std::holds_alternative<MCPServerPhase::Stopped>(phase.value));
}

TEST(MCPListener, StartingTwiceChangesNothing) {
    RunningListener running;
    const auto before = running.phases().phases().size();
    running.listener().start();
    RawHTTPClient client(running.port());
    client.send(initializeRequest());
    EXPECT_TRUE(client.readResponse());
    EXPECT_EQ(running.phases().phases().size(), before);
}

TEST(MCPListener, AHeldPortIsReportedInUse) {
    RunningListener first;
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network ? "network" : "loopback");
        ListenerSetup setup;
        setup.access = {first.port(), false, network};
        setup.listenPort = first.port();
        testing::PhaseRecorder phases;
        auto server = std::make_shared<MCPServer>(MCPServerConfiguration{}, std::nullopt,
                                                  std::make_shared<testing::ScriptedToolHandler>());
        auto second = MCPListener::create(server, first.port(), setup.access.bindScope(), {},
                                          phases.handler());
        second->start();
        EXPECT_EQ(phases.waitFor<MCPServerPhase::PortInUse>(),
                  MCPServerPhase::PortInUse{first.port()});
    }
}

TEST(MCPListener, TheNetworkScopeListensOnBothFamilies) {
    const auto token = MCPAccessToken::generate();
    RunningListener running({.access = {policyPort, false, true}, .token = token});
    const std::string authorization = "Authorization: Bearer " + token.rawValue() + "\r\n";
    for (const bool ipv6 : {false, true}) {
        SCOPED_TRACE(ipv6 ? "::1" : "127.0.0.1");
        RawHTTPClient client(running.port(), ipv6);
        client.send(initializeRequest(authorization));
        auto response = client.readResponse();
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 200);
        client.send(initializeRequest());
        EXPECT_EQ(client.readResponse()->status, 401);
    }
}

TEST(MCPListener, AThrowingHandlerStillGetsAnAnswer) {
    struct Throwing : MCPToolHandler {
        MCPToolResult callTool(const std::string&, const JSONValue::Object&,
                               std::stop_token) override {
            throw std::runtime_error("broken promise");
        }
    };
    testing::PhaseRecorder phases;
    MCPServerConfiguration configuration;
    configuration.access = {policyPort, false, false};
    auto server =
        std::make_shared<MCPServer>(configuration, std::nullopt, std::make_shared<Throwing>());
    auto listener =
        MCPListener::create(server, 0, MCPAccessPolicy::BindScope::loopback, {}, phases.handler());
    listener->start();
    const auto listening = phases.waitFor<MCPServerPhase::Listening>();
    ASSERT_TRUE(listening);
    RawHTTPClient client(listening->port);
    client.send(initializeRequest());
    const auto session = client.readResponse()->headers["mcp-session-id"];
    client.send(sessionRequest(session, "tools/call", "{\"name\":\"list_scans\"}"));
    auto response = client.readResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 500);
    EXPECT_TRUE(client.closedByPeer());
    EXPECT_EQ(server->activeToolCalls(), 0);
}

TEST(MCPListener, LoopbackPeersAndFailureTexts) {
    const std::pair<const char*, bool> cases[] = {
        {"127.0.0.1", true},        {"127.255.0.9", true}, {"::1", true},
        {"::ffff:127.0.0.1", true}, {"10.0.0.1", false},   {"::ffff:10.0.0.1", false},
        {"fe80::1", false},         {"0.0.0.0", false},    {"::", false},
    };
    for (const auto& [text, loopback] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MCPListener::isLoopbackPeer(asio::ip::make_address(text)), loopback);
    }
    EXPECT_EQ(MCPListener::failureMessage(std::error_code(EACCES, std::system_category())),
              "The system did not allow Vantorel to accept local connections.");
    EXPECT_EQ(MCPListener::failureMessage(std::error_code(EADDRNOTAVAIL, std::system_category())),
              "The MCP server could not start (Cannot assign requested address, errno 99).");
}

// Connects as another user (a forked child that drops to "nobody") and
// tells whether any response came back.
bool anotherUserGetsAnAnswer(std::uint16_t port, const std::string& request) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        char answered = 'n';
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            RawHTTPClient client(port);
            client.send(request);
            answered = client.readResponse(5s) ? 'y' : 'n';
        } else {
            answered = 'e';
        }
        [[maybe_unused]] const auto written = ::write(ready[1], &answered, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    char answered = 'x';
    [[maybe_unused]] const auto got = ::read(ready[0], &answered, 1);
    ::close(ready[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_NE(answered, 'e') << "acting as another user needs root";
    return answered == 'y';
}

TEST(MCPListener, AnotherLocalUserIsRefusedWhenNoTokenIsAsked) {
    RunningListener open;
    EXPECT_FALSE(anotherUserGetsAnAnswer(open.port(), initializeRequest()));
    // This user's own connections are served.
    RawHTTPClient own(open.port());
    own.send(initializeRequest());
    EXPECT_TRUE(own.readResponse());
    // With a token required the token decides, for every user.
    RunningListener guarded(
        {.access = {policyPort, true, false}, .token = MCPAccessToken::generate()});
    EXPECT_TRUE(anotherUserGetsAnAnswer(guarded.port(), initializeRequest()));
    // A peer whose owner cannot be told is refused too.
    RunningListener unknown({.peerOwner = [](const sockaddr_storage&, const sockaddr_storage&) {
        return std::optional<uid_t>();
    }});
    RawHTTPClient refused(unknown.port());
    refused.send(initializeRequest());
    EXPECT_TRUE(refused.closedByPeer());
}

} // namespace
} // namespace vantorel
