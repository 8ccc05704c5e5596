#pragma once

// A scripted HTTP/1.1 server on 127.0.0.1 with an ephemeral port, for tests
// of everything that fetches: routes answer with a status, headers and a
// body, optionally chunked, compressed, delayed, trickled, cut off or never
// answered; every request is logged with its headers. Plain HTTP, or HTTPS
// with a certificate made at test time. Connections are kept alive as
// HTTP/1.1 allows, each on its own thread.

#include <Tests/Support/TestCertificates.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorel::testing {

struct ServedRequest {
    std::string method;
    // As sent: path and query.
    std::string target;
    // The target without its query.
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;

    // The first value under the name, compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
    std::size_t headerCount(std::string_view name) const;
};

struct Reply {
    enum class Framing {
        contentLength, // Content-Length from the body, unless the headers give one
        chunked,
        untilClose, // no length: the body ends when the connection closes
    };

    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    Framing framing = Framing::contentLength;

    // Misbehaviour, for time limits and broken transfers.
    std::chrono::milliseconds delayBeforeHead{0};
    std::chrono::milliseconds delayBeforeBody{0};
    // Send the body in pieces of this many bytes, this far apart.
    std::size_t pieceBytes = 0;
    std::chrono::milliseconds pieceInterval{0};
    // Close the connection once this many body bytes are out.
    std::optional<std::size_t> closeAfterBodyBytes;
    // Read the request, then close without a word.
    bool closeWithoutAnswer = false;
    // Read the request and answer nothing while the client stays.
    bool neverAnswer = false;

    static Reply html(std::string body, int status = 200);
    static Reply text(std::string body, std::string contentType, int status = 200);
    static Reply redirect(int status, std::string location);

    Reply& header(std::string name, std::string value);
    // Compresses the body with zlib and announces it.
    Reply& gzipBody();
    Reply& deflateBody();
};

class LocalHTTPServer {
public:
    using Handler = std::function<Reply(const ServedRequest&)>;

    // Plain HTTP.
    LocalHTTPServer();
    // HTTPS with this certificate.
    explicit LocalHTTPServer(const TestCertificate& certificate);
    ~LocalHTTPServer();
    LocalHTTPServer(const LocalHTTPServer&) = delete;
    LocalHTTPServer& operator=(const LocalHTTPServer&) = delete;

    std::uint16_t port() const;
    // "http://127.0.0.1:PORT" (https for a TLS server).
    std::string origin() const;
    std::string url(std::string_view pathAndQuery = "/") const;

    // Answers requests for `target` (an exact path and query, or a path, which
    // then matches with any query). Unrouted targets get 404 "Not found".
    void route(std::string target, Reply reply);
    void route(std::string target, Handler handler);

    std::vector<ServedRequest> requests() const;
    std::size_t requestCount(std::string_view path) const;
    // Accepted TCP connections, whether or not a request followed.
    std::size_t connectionCount() const;
    // Waits until at least `count` requests have arrived.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vantorel::testing
