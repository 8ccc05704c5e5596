#pragma once

// An HTTPTransport with canned answers, for tests that need exact control:
// a thrown error of one kind, a cancellation at one point, a 429 followed by
// a 200. It keeps the transport contract the real one keeps (the body cap,
// bodies not downloaded, counted resource bodies, lower-cased headers), so
// callers see what they would see on the wire, and it records every request.
// Tests that can use the local HTTP server and the real transport should.

#include <VantorelCrawler/Transport/HTTPTransport.h>
#include <VantorelCrawler/Transport/TransportError.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vantorel::testing {

struct ScriptedResponse {
    std::int64_t statusCode = 200;
    HeaderFields headers;
    // As the transport hands it over: a gzip or deflate body is already
    // decoded there, so script the decoded bytes.
    Bytes body;
    // The transfer breaks off after the head: a counted resource returns
    // what it counted with bodyTransferFailed, anything else fails with
    // "Connection lost." (as the real transport does).
    bool breaksAfterHead = false;

    static ScriptedResponse html(std::string body, std::int64_t status = 200);
    static ScriptedResponse text(std::string body, std::string contentType,
                                 std::int64_t status = 200);
    static ScriptedResponse redirect(std::int64_t status, std::string location);
    // A status with no headers and no body.
    static ScriptedResponse withStatus(std::int64_t status);
    ScriptedResponse& header(std::string name, std::string value);
};

// Waits until the caller's stop token is triggered, then throws Cancelled.
struct HangUntilCancelled {};
// Throws Cancelled at once, as a transport does for a stopped caller.
struct ThrowCancelled {};

using ScriptedAnswer =
    std::variant<ScriptedResponse, TransportError, HangUntilCancelled, ThrowCancelled>;

class ScriptedTransport final : public HTTPTransport {
public:
    using Handler = std::function<ScriptedAnswer(const HTTPRequest&)>;
    using StoppableHandler = std::function<ScriptedAnswer(const HTTPRequest&, std::stop_token)>;

    // Every request to `url` (its absolute string) gets `answer`.
    void answer(const std::string& url, ScriptedAnswer answer);
    // Requests to `url` get these answers in turn; the last one repeats.
    void answerInTurn(const std::string& url, std::vector<ScriptedAnswer> answers);
    // Every request to `url` gets what the handler computes; it sees the
    // caller's stop token, for tests that stop a crawl mid-request.
    void answerWith(const std::string& url, StoppableHandler handler);
    // Computes answers for requests no URL was scripted for.
    void answerOthers(Handler handler);
    // Without a handler, unscripted URLs get a 404 text/html page.

    HTTPResponse get(const HTTPRequest& request, std::stop_token stop) override;

    std::vector<HTTPRequest> requests() const;
    std::size_t requestCount(const std::string& url) const;
    std::vector<std::string> requestedURLs() const;
    // Waits until at least `count` requests arrived (for tests that cancel
    // a request in flight).
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

    // What the transport makes of a scripted response for a request.
    static HTTPResponse responseFor(const HTTPRequest& request, const ScriptedResponse& scripted);

private:
    ScriptedAnswer answerFor(const HTTPRequest& request, std::stop_token stop);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::map<std::string, std::deque<ScriptedAnswer>> m_answers;
    std::map<std::string, StoppableHandler> m_handlers;
    Handler m_others;
    std::vector<HTTPRequest> m_requests;
};

} // namespace vantorel::testing
