#pragma once

// Turns the bytes of one connection into requests, one at a time. It does no
// input or output: the connection appends what it receives and asks for
// events until it needs more data. The dialect is small and strict: HTTP/1.1
// or HTTP/1.0, no header folding, a body only through Content-Length (never
// chunked), an optional "Expect: 100-continue", and requests may follow one
// another on a connection. A plain value, used by one thread at a time.

#include <VantorelMCP/HTTP/HTTP1Rejection.h>
#include <VantorelMCP/HTTP/MCPHTTPRequest.h>
#include <VantorelMCP/HTTP/MCPHTTPResponse.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace vantorel {

class HTTP1RequestParser {
public:
    struct Limits {
        // The largest head, up to but not including the empty line that ends it.
        std::int64_t maxHeaderBytes = 16384;
        // The largest Content-Length accepted.
        std::int64_t maxBodyBytes = 1048576;
        bool operator==(const Limits&) const = default;
    };

    struct Head {
        std::string method; // as received
        std::string path;
        MCPHTTPRequest::Headers headers;
        std::int64_t contentLength = 0;
        bool keepAlive = false;
        bool operator==(const Head&) const = default;
    };

    // A complete request; `keepAlive` says whether the connection may carry
    // another one after the response.
    struct Request {
        MCPHTTPRequest request;
        bool keepAlive = false;
        bool operator==(const Request&) const = default;
    };
    // Send the response and close the connection.
    struct Reject {
        MCPHTTPResponse response;
        bool operator==(const Reject&) const = default;
    };
    struct NeedMoreData {
        bool operator==(const NeedMoreData&) const = default;
    };
    // Send HTTP1Response::continueBytes(), then ask again.
    struct SendContinue {
        bool operator==(const SendContinue&) const = default;
    };
    using Event = std::variant<Request, Reject, NeedMoreData, SendContinue>;

    explicit HTTP1RequestParser(Limits limits);

    // Bytes received; ignored once the parser has rejected.
    void append(std::string_view bytes);

    // Consumes what it can and gives one event. Called after every append,
    // again after SendContinue, and after a Request has been answered on a
    // connection that stays open. Once it has rejected, always NeedMoreData.
    Event nextEvent();

    std::size_t bufferedByteCount() const { return m_buffer.size() - m_consumed; }
    // Bytes of a head have come and the empty line that ends it has not.
    bool isReadingHead() const { return !m_failed && !m_head && bufferedByteCount() > 0; }

    // The parser's own steps.
    static std::variant<Head, HTTP1Rejection> parseHead(std::string_view head,
                                                        std::int64_t maxBodyBytes);
    static std::optional<std::string> requestPath(std::string_view target);

    // Names that may occur only once in a head.
    static const std::set<std::string, std::less<>>& singleValueHeaders();

private:
    Event reject(const HTTP1Rejection& rejection);
    void consume(std::size_t count);

    Limits m_limits;
    std::string m_buffer;
    // Bytes at the front of m_buffer already taken; dropped in bulk, so a
    // chunk of many small pipelined requests is not moved once per request.
    std::size_t m_consumed = 0;
    // Where the search for the end of the head goes on, past bytes already
    // searched, so input that trickles in a byte at a time stays linear.
    std::size_t m_searchFrom = 0;
    std::optional<Head> m_head;
    bool m_failed = false;
};

} // namespace vantorel
