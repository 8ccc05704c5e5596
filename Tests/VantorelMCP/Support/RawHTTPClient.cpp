/*
 * Speaks HTTP/1.1 over a plain loopback socket with no HTTP library in between, so the bytes sent
 * are the bytes the test wrote. The reading methods share m_buffer: fill appends what arrives, and
 * readResponse and readBytes take their part from the front and leave the rest for the next call.
 * A descriptor of -1 means not connected, and m_peerClosed, once set, ends further reading while
 * buffered bytes stay readable. The free functions at the end build the request text that is
 * passed to send.
 */
#include <Tests/VantorelMCP/Support/RawHTTPClient.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Unicode.h>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantorel::testing {

RawHTTPClient::RawHTTPClient(std::uint16_t port, bool ipv6, IfRefused ifRefused) {
    const int family = ipv6 ? AF_INET6 : AF_INET;
    m_fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int result = -1;
    if (ipv6) {
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(port);
        address.sin6_addr = in6addr_loopback;
        result = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } else {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        result = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    if (ifRefused == IfRefused::fail) {
        EXPECT_EQ(result, 0) << "could not connect to port " << port;
    }
    // A failed socket() ends up here too, since connect on -1 fails. Setting the descriptor to -1
    // makes isConnected() false and turns send and fill into no-ops.
    if (result != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

RawHTTPClient::~RawHTTPClient() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void RawHTTPClient::send(std::string_view bytes) {
    // The kernel may take fewer bytes than offered, so the loop drops what was sent and offers the
    // rest.
    while (!bytes.empty() && m_fd >= 0) {
        // Without MSG_NOSIGNAL, writing after the peer has closed would raise SIGPIPE and end the
        // whole test process.
        const auto sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

// Closes the sending half: the peer reads an end of file, while its answer can still be read here.
void RawHTTPClient::shutdownWrite() {
    ::shutdown(m_fd, SHUT_WR);
}

void RawHTTPClient::abort() {
    if (m_fd < 0)
        return;
    // Lingering switched on with zero seconds makes close drop unsent data and send a reset
    // instead of the normal FIN.
    const linger immediately{1, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &immediately, sizeof immediately);
    ::close(m_fd);
    m_fd = -1;
}

// Waits once and receives at most one chunk, so callers loop until they have what they need. They
// pass a point in time, not a duration, so that many small chunks cannot stretch the timeout.
bool RawHTTPClient::fill(std::chrono::steady_clock::time_point deadline) {
    if (m_fd < 0 || m_peerClosed)
        return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Less than a millisecond left is rounded to 0 and counts as expired. A negative number must
    // not reach poll, which would take it as no timeout.
    if (left.count() <= 0)
        return false;
    pollfd waiting{m_fd, POLLIN, 0};
    if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
        return false;
    char chunk[65536];
    const auto received = ::recv(m_fd, chunk, sizeof chunk, 0);
    // Zero is the end of the stream and a negative result an error such as a reset; both count as
    // closed.
    if (received <= 0) {
        m_peerClosed = true;
        return false;
    }
    m_buffer.append(chunk, static_cast<std::size_t>(received));
    return true;
}

std::optional<RawResponse> RawHTTPClient::readResponse(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::size_t end;
    // The buffer is searched before anything is read, because an earlier read may have brought
    // this response along with the last one.
    while ((end = m_buffer.find("\r\n\r\n")) == std::string::npos) {
        if (!fill(deadline))
            return std::nullopt;
    }
    RawResponse response;
    response.head = m_buffer.substr(0, end);
    const auto statusEnd = response.head.find("\r\n");
    const auto statusLine = response.head.substr(0, statusEnd);
    // In "HTTP/1.1 200 OK" the first 9 characters are the version and a space, so the 3 from index
    // 9 are "200". A code that is no number gives 0.
    response.status = Text::parseInteger(statusLine.substr(9, 3)).value_or(0);
    // A head of just the status line has no line break; starting at its end skips the header loop.
    std::size_t position = statusEnd == std::string::npos ? response.head.size() : statusEnd + 2;
    while (position < response.head.size()) {
        auto lineEnd = response.head.find("\r\n", position);
        if (lineEnd == std::string::npos)
            lineEnd = response.head.size();
        const auto line = response.head.substr(position, lineEnd - position);
        const auto colon = line.find(": ");
        // A line without ": " is passed over, and a repeated header keeps its last value.
        if (colon != std::string::npos)
            response.headers[Text::asciiLowercased(line.substr(0, colon))] = line.substr(colon + 2);
        position = lineEnd + 2;
    }
    // The 4 are the blank line's "\r\n\r\n". From here the buffer begins with the body, so its
    // size can be compared with the length directly.
    m_buffer.erase(0, end + 4);
    // A length that is no number counts as 0: the body comes back empty and what follows the head
    // stays buffered for readBytes.
    const auto length = static_cast<std::size_t>(
        Text::parseInteger(response.headers["content-length"]).value_or(0));
    while (m_buffer.size() < length) {
        if (!fill(deadline))
            return std::nullopt;
    }
    response.body = m_buffer.substr(0, length);
    m_buffer.erase(0, length);
    return response;
}

std::string RawHTTPClient::readBytes(std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (m_buffer.size() < count && fill(deadline)) {
    }
    const auto bytes = m_buffer.substr(0, count);
    // Erases by the size obtained, which is below count when the wait ended early.
    m_buffer.erase(0, bytes.size());
    return bytes;
}

// Bytes that arrive during the wait stay buffered and make the answer false, so read every
// expected response first.
bool RawHTTPClient::closedByPeer(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!m_peerClosed) {
        if (!fill(deadline))
            break;
    }
    return m_peerClosed && m_buffer.empty();
}

// Extra headers must each end in "\r\n", because Content-Length follows them directly.
std::string rawPost(std::uint16_t port, std::string_view body, std::string_view extraHeaders) {
    return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + Text::integerText(port) +
           "\r\nContent-Type: application/json\r\nAccept: application/json, text/event-stream\r\n" +
           std::string(extraHeaders) +
           "Content-Length: " + Text::integerText(static_cast<std::int64_t>(body.size())) +
           "\r\n\r\n" + std::string(body);
}

// Both arguments are pasted in unescaped, so params must itself be JSON text for the message to
// parse.
std::string rpcMessage(std::string_view method, std::string_view params) {
    return "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"" + std::string(method) +
           "\",\"params\":" + std::string(params) + "}";
}

std::string sessionPost(std::uint16_t port, std::string_view session, std::string_view method,
                        std::string_view params, std::string_view extraHeaders) {
    return rawPost(port, rpcMessage(method, params),
                   "Mcp-Session-Id: " + std::string(session) + "\r\n" + std::string(extraHeaders));
}

} // namespace vantorel::testing
