#pragma once

// A blocking TCP client for the listener tests, able to send anything
// (malformed heads, pieces, half-closes) and read responses back one at a
// time. Every wait has a timeout, so a test never hangs on a socket.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel::testing {

struct RawResponse {
    std::int64_t status = 0;
    std::map<std::string, std::string> headers; // lower-case names
    std::string body;
    std::string head; // the status line and headers as received
};

class RawHTTPClient {
public:
    // What a refused connection means to the test.
    enum class IfRefused { fail, allow };

    // Connects to 127.0.0.1 (or ::1) at the port; fails the test if it
    // cannot, unless a refusal is allowed (then not isConnected()).
    explicit RawHTTPClient(std::uint16_t port, bool ipv6 = false,
                           IfRefused ifRefused = IfRefused::fail);
    ~RawHTTPClient();
    RawHTTPClient(const RawHTTPClient&) = delete;
    RawHTTPClient& operator=(const RawHTTPClient&) = delete;

    bool isConnected() const { return m_fd >= 0; }
    void send(std::string_view bytes);
    void shutdownWrite();
    // Closes at once with a reset, as a client that is killed may.
    void abort();

    // The next response (head and Content-Length body); nothing when the
    // connection closed or the time ran out first.
    std::optional<RawResponse>
    readResponse(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Exactly `count` bytes, or what came before the close or the timeout.
    std::string readBytes(std::size_t count,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // True when the peer closed (end of file or reset) within the timeout
    // and sent nothing more before.
    bool closedByPeer(std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    // Reads more into m_buffer; false on close, error or timeout.
    bool fill(std::chrono::steady_clock::time_point deadline);

    int m_fd = -1;
    std::string m_buffer;
    bool m_peerClosed = false;
};

// A whole HTTP/1.1 POST to /mcp with a loopback Host and JSON headers.
std::string rawPost(std::uint16_t port, std::string_view body, std::string_view extraHeaders = {});

// A JSON-RPC request with the id 1.
std::string rpcMessage(std::string_view method, std::string_view params = "{}");
// The POST of such a request in a session.
std::string sessionPost(std::uint16_t port, std::string_view session, std::string_view method,
                        std::string_view params = "{}", std::string_view extraHeaders = {});

} // namespace vantorel::testing
