/*
 * Feeds bytes to the HTTP/1 request parser and checks the events it gives back. Bytes go in
 * through append, and nextEvent is then called until it asks for more data or rejects; between
 * those it may yield requests or a signal to send 100 Continue. The helpers at the top run that
 * loop and pick the request or the rejection out of the events. The tests go from single malformed
 * heads through limits and split input to the state after a rejection, as the parser keeps unread
 * bytes from one call to the next.
 */
#include <VantorelMCP/HTTP/HTTP1RequestParser.h>

#include <gtest/gtest.h>
#include <vector>

namespace vantorel {
namespace {

using Parser = HTTP1RequestParser;
using Limits = Parser::Limits;

// The head limit comes first, then the body limit, both in bytes. The refusals below are built
// around these: a header of 20000 bytes and a length of 1048577.
const Limits defaultLimits{16384, 1048576};

// Every event until the parser needs more data or has rejected.
std::vector<Parser::Event> eventsFor(Parser& parser) {
    std::vector<Parser::Event> events;
    while (true) {
        auto event = parser.nextEvent();
        // Reject must end the loop too: a failed parser answers NeedMoreData from then on, and
        // that would hide the rejection from rejectionOf, which looks at the last event. The test
        // is made before the event is moved away.
        const bool stop = std::holds_alternative<Parser::NeedMoreData>(event) ||
                          std::holds_alternative<Parser::Reject>(event);
        events.push_back(std::move(event));
        if (stop)
            return events;
    }
}

// Gives all bytes in one append to a fresh parser, so the events depend on nothing earlier.
std::vector<Parser::Event> eventsFor(std::string_view bytes, Limits limits = defaultLimits) {
    Parser parser(limits);
    parser.append(bytes);
    return eventsFor(parser);
}

struct Rejected {
    std::int64_t status;
    std::string text;
};

// Empty if the events ended in a wait for data. Reading back() needs at least one event, which
// eventsFor guarantees, as it stores one before it can return.
std::optional<Rejected> rejectionOf(const std::vector<Parser::Event>& events) {
    if (const auto* reject = std::get_if<Parser::Reject>(&events.back())) {
        const auto& body = reject->response.body;
        EXPECT_EQ(reject->response.headers,
                  (MCPHTTPResponse::Headers{{"Content-Type", "text/plain; charset=utf-8"}}));
        EXPECT_TRUE(body.ends_with("\n"));
        // The final newline is cut off so that the tables can list the plain text.
        return Rejected{reject->response.status, body.substr(0, body.size() - 1)};
    }
    return std::nullopt;
}

// The pointer leads into the vector passed in. A caller that reads the request must keep the
// events in a variable; with a temporary it may only compare the result with null in the same
// expression.
const Parser::Request* firstRequest(const std::vector<Parser::Event>& events) {
    for (const auto& event : events) {
        if (const auto* request = std::get_if<Parser::Request>(&event))
            return request;
    }
    return nullptr;
}

// Each head has a single status and text, so where two things are wrong the table also fixes which
// check comes first. "M-SEARCH /mcp HTTP/2.0" is refused for its method, not its version, and a
// doubled Transfer-Encoding gives 400 as a duplicate before 501 as unsupported.
TEST(HTTP1RequestParser, RefusesMalformedHeadsWithTheirStatusAndText) {
    const std::string big(20000, 'a');
    // Content-Length takes plain digits only, at most twelve. Thirteen digits are malformed (400)
    // even when they spell 1, while 999999999999 is well formed but too large (413). The limit is
    // 1048576, so 1048577 is the first length refused. The head with a NUL is built with an
    // explicit length, because a string made from the bare literal would end at that byte.
    const struct {
        std::string head;
        std::int64_t status;
        std::string text;
    } cases[] = {
        {"GET /mcp HTTP/1.1\r\nX: \xFF\r\n\r\n", 400, "Request head is not valid UTF-8"},
        {"GET /mcp HTTP/1.1\nHost: a\r\n\r\n", 400, "Bare CR, LF or NUL in request head"},
        {"GET /mcp HTTP/1.1\r\nHost: a\rb\r\n\r\n", 400, "Bare CR, LF or NUL in request head"},
        {std::string("GET /mcp HTTP/1.1\r\nHost: a\0b\r\n\r\n", 33), 400,
         "Bare CR, LF or NUL in request head"},
        {"GET  /mcp HTTP/1.1\r\n\r\n", 400, "Malformed request line"},
        {"GET /mcp\r\n\r\n", 400, "Malformed request line"},
        {"GET /mcp HTTP/1.1 \r\n\r\n", 400, "Malformed request line"},
        {"M-SEARCH /mcp HTTP/1.1\r\n\r\n", 400, "Malformed request method"},
        {" /mcp HTTP/1.1\r\n\r\n", 400, "Malformed request method"},
        {"M-SEARCH /mcp HTTP/2.0\r\n\r\n", 400, "Malformed request method"},
        {"GET /mcp HTTP/2.0\r\n\r\n", 505, "HTTP version not supported"},
        {"GET /mcp http/1.1\r\n\r\n", 505, "HTTP version not supported"},
        {"GET * HTTP/1.1\r\n\r\n", 400, "Malformed request target"},
        {"GET example.com:80 HTTP/1.1\r\n\r\n", 400, "Malformed request target"},
        {"GET /mcp#x HTTP/1.1\r\n\r\n", 400, "Malformed request target"},
        {"GET /m\tcp HTTP/1.1\r\n\r\n", 400, "Malformed request target"},
        {"GET /m\xC2\xA0p HTTP/1.1\r\n\r\n", 400, "Malformed request target"},
        {"GET /mcp HTTP/1.1\r\nHost: a\r\n folded\r\n\r\n", 400,
         "Obsolete header line folding is not supported"},
        {"GET /mcp HTTP/1.1\r\n\tX: y\r\n\r\n", 400,
         "Obsolete header line folding is not supported"},
        {"GET /mcp HTTP/1.1\r\nNoColon\r\n\r\n", 400, "Malformed header line"},
        {"GET /mcp HTTP/1.1\r\nHost : a\r\n\r\n", 400, "Malformed header name"},
        {"GET /mcp HTTP/1.1\r\n: a\r\n\r\n", 400, "Malformed header name"},
        {"GET /mcp HTTP/1.1\r\nX(y): a\r\n\r\n", 400, "Malformed header name"},
        // The Kelvin sign folds to "k" in Unicode; it never becomes a name.
        {"GET /mcp HTTP/1.1\r\n\xE2\x84\xAA"
         "eep: a\r\n\r\n",
         400, "Malformed header name"},
        {"GET /mcp HTTP/1.1\r\nHost: a\r\nhost: b\r\n\r\n", 400, "Duplicate host header"},
        {"GET /mcp HTTP/1.1\r\nAuthorization: a\r\nAUTHORIZATION: b\r\n\r\n", 400,
         "Duplicate authorization header"},
        {"GET /mcp HTTP/1.1\r\nOrigin: a\r\nOrigin: a\r\n\r\n", 400, "Duplicate origin header"},
        {"GET /mcp HTTP/1.1\r\nContent-Type: a\r\nContent-type: b\r\n\r\n", 400,
         "Duplicate content-type header"},
        // Smuggling: two lengths, whether they agree or not.
        {"POST /mcp HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n", 400,
         "Duplicate content-length header"},
        {"POST /mcp HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", 400,
         "Duplicate content-length header"},
        {"POST /mcp HTTP/1.1\r\nContent-Length: 5, 6\r\n\r\n", 400, "Invalid Content-Length"},
        {"POST /mcp HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 501,
         "Transfer-Encoding is not supported; send Content-Length"},
        {"POST /mcp HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n", 501,
         "Transfer-Encoding is not supported; send Content-Length"},
        {"POST /mcp HTTP/1.1\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: x\r\n\r\n", 400,
         "Duplicate transfer-encoding header"},
        {"POST /mcp HTTP/1.1\r\nContent-Length:\r\n\r\n", 400, "Invalid Content-Length"},
        {"POST /mcp HTTP/1.1\r\nContent-Length: 0000000000001\r\n\r\n", 400,
         "Invalid Content-Length"},
        {"POST /mcp HTTP/1.1\r\nContent-Length: +5\r\n\r\n", 400, "Invalid Content-Length"},
        {"POST /mcp HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400, "Invalid Content-Length"},
        {"POST /mcp HTTP/1.1\r\nContent-Length: 1 2\r\n\r\n", 400, "Invalid Content-Length"},
        {"POST /mcp HTTP/1.1\r\nContent-Length: 0x10\r\n\r\n", 400, "Invalid Content-Length"},
        {"POST /mcp HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n", 413, "Request body too large"},
        {"POST /mcp HTTP/1.1\r\nContent-Length: 999999999999\r\n\r\n", 413,
         "Request body too large"},
        {"GET /mcp HTTP/1.1\r\nX: " + big + "\r\n\r\n", 431, "Request header fields too large"},
    };
    for (const auto& c : cases) {
        // Cut short, or the oversized head would fill the message with its 20000 letters.
        SCOPED_TRACE(c.head.substr(0, 80));
        const auto rejection = rejectionOf(eventsFor(c.head));
        // Must be fatal, as the next lines read through the optional.
        ASSERT_TRUE(rejection);
        EXPECT_EQ(rejection->status, c.status);
        EXPECT_EQ(rejection->text, c.text);
    }
}

// Shows what is normalised: the method becomes upper case, the query is dropped from the path,
// header names match in any case and blanks around values go. Two Accept lines are joined with a
// comma, unlike Host or Content-Length, where a second line is refused.
TEST(HTTP1RequestParser, ReadsAWellFormedRequest) {
    Parser parser(defaultLimits);
    // The length has twelve digits, the most allowed, and means 4. Five bytes of body follow, so
    // the request takes the first four and the closing brace stays in the buffer.
    parser.append("post /mcp?x=1 HTTP/1.1\r\nHOST: 127.0.0.1:18472\r\nAccept: application/json\r\n"
                  "accept:  text/event-stream \t\r\nContent-Length: 000000000004  \r\n\r\n{\"a\"}");
    // std::get throws if the first event is anything else, which fails the test.
    const auto request = std::get<Parser::Request>(parser.nextEvent());
    EXPECT_EQ(request.request.method, "POST");
    EXPECT_EQ(request.request.path, "/mcp");
    EXPECT_EQ(request.request.header("Host"), "127.0.0.1:18472");
    EXPECT_EQ(request.request.header("accept"), "application/json, text/event-stream");
    EXPECT_EQ(request.request.body, "{\"a\"");
    EXPECT_TRUE(request.keepAlive);
    // The fifth byte belongs to the next request.
    EXPECT_EQ(parser.bufferedByteCount(), 1u);
}

// The path ends at the first question mark and percent escapes stay as written, so "%2F" never
// turns into a slash. A full http or https address is accepted in any case and gives "/" if it has
// no path. Other schemes, fragments, characters outside ASCII and broken hosts give nothing.
TEST(HTTP1RequestParser, TargetsGivePaths) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"/mcp", "/mcp"},
        {"/mcp?query=1?x", "/mcp"},
        {"/a%20b/%7E", "/a%20b/%7E"},
        {"http://127.0.0.1:18472/mcp?x", "/mcp"},
        {"HTTPS://Example.com", "/"},
        {"http://example.com/a%2Fb", "/a%2Fb"},
        {"", std::nullopt},
        {"*", std::nullopt},
        {"example.com:443", std::nullopt},
        {"ftp://example.com/mcp", std::nullopt},
        {"/a#b", std::nullopt},
        {"/a\xE2\x80\xA8", std::nullopt},
        {"http://exa mple.com/", std::nullopt},
        {"http://[::1/", std::nullopt},
    };
    for (const auto& [target, path] : cases) {
        SCOPED_TRACE(target);
        EXPECT_EQ(Parser::requestPath(target), path);
    }
}

TEST(HTTP1RequestParser, KeepAliveFollowsVersionAndConnection) {
    // HTTP/1.1 stays open unless the list contains "close"; HTTP/1.0 closes unless it contains
    // "keep-alive", and there a "close" beside it changes nothing. Elements are compared whole and
    // in any case, so "closed" does not count. Empty elements are skipped and even an em space
    // around a word is trimmed.
    const struct {
        const char* version;
        const char* connection; // nullptr: no header
        bool keepAlive;
    } cases[] = {
        {"HTTP/1.1", nullptr, true},
        {"HTTP/1.1", "keep-alive", true},
        {"HTTP/1.1", "close", false},
        {"HTTP/1.1", "Upgrade, CLOSE ", false},
        {"HTTP/1.1",
         ",,te, \xE2\x80\x83"
         "close\xE2\x80\x83",
         false},
        {"HTTP/1.1", "closed", true},
        {"HTTP/1.0", nullptr, false},
        {"HTTP/1.0", "Keep-Alive", true},
        {"HTTP/1.0", "keep-alive, close", true},
        {"HTTP/1.0", "keepalive", false},
    };
    for (const auto& c : cases) {
        std::string head = std::string("GET /mcp ") + c.version + "\r\n";
        if (c.connection)
            head += std::string("Connection: ") + c.connection + "\r\n";
        head += "\r\n";
        SCOPED_TRACE(head);
        // Kept in a variable because request points into it.
        const auto events = eventsFor(head);
        const auto* request = firstRequest(events);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->keepAlive, c.keepAlive);
    }
}

TEST(HTTP1RequestParser, HeadLimitCountsUpToTheEmptyLine) {
    const Limits limits{64, 100};
    // The start of the head is 22 bytes long, so 64 adds 42 letters. A length below 22 would wrap
    // around in the unsigned subtraction.
    const auto headOfLength = [](std::size_t length) {
        std::string head = "GET /mcp HTTP/1.1\r\nX: ";
        head += std::string(length - head.size(), 'a');
        return head;
    };
    // Exactly the limit, then its end.
    const auto exact = headOfLength(64) + "\r\n\r\n";
    EXPECT_NE(firstRequest(eventsFor(exact, limits)), nullptr);
    // One byte more.
    EXPECT_EQ(rejectionOf(eventsFor(headOfLength(65) + "\r\n\r\n", limits))->status, 431);
    // A head of exactly the limit may wait for its end.
    Parser waiting(limits);
    // The 64 bytes reach the limit without passing it, so the parser waits. The four bytes that
    // end the head are not counted, and the request comes out although 68 bytes were buffered.
    waiting.append(headOfLength(64));
    EXPECT_TRUE(std::holds_alternative<Parser::NeedMoreData>(waiting.nextEvent()));
    waiting.append("\r\n\r\n");
    EXPECT_TRUE(std::holds_alternative<Parser::Request>(waiting.nextEvent()));
    // More than the limit buffered without an end is refused at once, even
    // if the end would arrive with the next read.
    EXPECT_EQ(rejectionOf(eventsFor(headOfLength(64) + "\r\n\r", limits))->status, 431);
}

TEST(HTTP1RequestParser, SlowHeadsByteByByteGiveTheSameRequest) {
    const std::string bytes =
        "POST /mcp HTTP/1.1\r\nHost: localhost:1\r\nContent-Length: 2\r\n\r\n{}";
    Parser parser(defaultLimits);
    std::optional<Parser::Request> request;
    // One event per byte is enough: the head has no Expect, so each byte before the last gives
    // NeedMoreData and the last body byte completes the request.
    for (const char c : bytes) {
        parser.append(std::string_view(&c, 1));
        auto event = parser.nextEvent();
        if (auto* got = std::get_if<Parser::Request>(&event))
            request = std::move(*got);
        else
            ASSERT_TRUE(std::holds_alternative<Parser::NeedMoreData>(event));
    }
    ASSERT_TRUE(request);
    EXPECT_EQ(request->request.body, "{}");
    // A slow head that never ends is still refused at the limit.
    Parser slow(Limits{100, 100});
    std::string trickle(101, 'x');
    bool rejected = false;
    for (std::size_t i = 0; i < trickle.size() && !rejected; ++i) {
        slow.append(trickle.substr(i, 1));
        rejected = std::holds_alternative<Parser::Reject>(slow.nextEvent());
        // The first 100 bytes only wait; the rejection must come with the 101st, at index 100,
        // neither earlier nor later.
        EXPECT_EQ(rejected, i == 100);
    }
    EXPECT_TRUE(rejected);
}

TEST(HTTP1RequestParser, PipelinedRequestsComeOutInOrderAtEverySplit) {
    const std::string first = "POST /mcp HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc";
    const std::string second = "GET /other HTTP/1.0\r\nConnection: keep-alive\r\n\r\n";
    const std::string third = "DELETE /mcp HTTP/1.1\r\nConnection: close\r\n\r\n";
    const std::string all = first + second + third;
    // Includes both ends, where one piece is empty and appending it must do no harm. The first
    // request has a head of 41 bytes, so a split at 42, for example, cuts its body after "a".
    for (std::size_t split = 0; split <= all.size(); ++split) {
        SCOPED_TRACE(split);
        Parser parser(defaultLimits);
        std::vector<Parser::Request> requests;
        for (const auto piece :
             {std::string_view(all).substr(0, split), std::string_view(all).substr(split)}) {
            parser.append(piece);
            // One append can complete several requests, up to all three when the split is 0, so
            // the parser is emptied before the next piece goes in.
            while (true) {
                auto event = parser.nextEvent();
                if (auto* request = std::get_if<Parser::Request>(&event)) {
                    requests.push_back(std::move(*request));
                    continue;
                }
                // A rejection at any split would end the test here, with the split named in the
                // trace.
                ASSERT_TRUE(std::holds_alternative<Parser::NeedMoreData>(event));
                break;
            }
        }
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[0].request.method, "POST");
        EXPECT_EQ(requests[0].request.body, "abc");
        EXPECT_EQ(requests[1].request.path, "/other");
        EXPECT_TRUE(requests[1].keepAlive);
        EXPECT_EQ(requests[2].request.method, "DELETE");
        EXPECT_FALSE(requests[2].keepAlive);
        // Each request took exactly its own bytes: none was left over or borrowed from the next.
        EXPECT_EQ(parser.bufferedByteCount(), 0u);
    }
}

// The signal comes once, after the head and before the request. The second call already waits for
// the body instead of repeating it. The header's value matches in any case.
TEST(HTTP1RequestParser, ContinueComesBeforeTheBody) {
    Parser parser(defaultLimits);
    parser.append("POST /mcp HTTP/1.1\r\nExpect: 100-Continue\r\nContent-Length: 2\r\n\r\n");
    EXPECT_TRUE(std::holds_alternative<Parser::SendContinue>(parser.nextEvent()));
    EXPECT_TRUE(std::holds_alternative<Parser::NeedMoreData>(parser.nextEvent()));
    parser.append("{}");
    EXPECT_EQ(std::get<Parser::Request>(parser.nextEvent()).request.body, "{}");
    // Also when the body came along with the head.
    Parser eager(defaultLimits);
    eager.append("POST /mcp HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n{}");
    EXPECT_TRUE(std::holds_alternative<Parser::SendContinue>(eager.nextEvent()));
    EXPECT_TRUE(std::holds_alternative<Parser::Request>(eager.nextEvent()));
    // Nothing to wait for without a body.
    const auto events = eventsFor("POST /mcp HTTP/1.1\r\nExpect: 100-continue\r\n\r\n");
    // The first event is the request itself, so no signal came before it.
    EXPECT_TRUE(std::holds_alternative<Parser::Request>(events.front()));
}

TEST(HTTP1RequestParser, StaysFailedAfterARejection) {
    Parser parser(defaultLimits);
    // The version is refused although a good request follows in the same bytes. That request must
    // not be served, as after a bad head it is uncertain where the next one begins.
    parser.append("GET /mcp HTTP/3\r\n\r\nGET /mcp HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(std::holds_alternative<Parser::Reject>(parser.nextEvent()));
    // The rejection empties the buffer, and bytes appended later are dropped as well, so a failed
    // connection does not gather memory.
    EXPECT_EQ(parser.bufferedByteCount(), 0u);
    parser.append("GET /mcp HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(std::holds_alternative<Parser::NeedMoreData>(parser.nextEvent()));
    EXPECT_EQ(parser.bufferedByteCount(), 0u);
}

TEST(HTTP1RequestParser, ABodyTooLargeIsRefusedBeforeAnyOfItArrives) {
    // A limit of 10 refuses a declared length of 11 from the head alone. The same limit lets a
    // body of exactly ten bytes through, as the last check shows.
    const auto events = eventsFor("POST /mcp HTTP/1.1\r\nContent-Length: 11\r\n\r\n", {100, 10});
    EXPECT_EQ(rejectionOf(events)->status, 413);
    EXPECT_NE(firstRequest(eventsFor("POST /mcp HTTP/1.1\r\nContent-Length: 10\r\n\r\n0123456789",
                                     {100, 10})),
              nullptr);
}

} // namespace
} // namespace vantorel
