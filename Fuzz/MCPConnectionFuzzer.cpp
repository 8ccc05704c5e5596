// libFuzzer target for one MCP connection as the listener runs it, over a
// socket pair: the input's bytes arrive in pieces of varying size, keep-alive
// and pipelined requests among them, and each request's answer comes back a
// varying number of event-loop turns later, now and then with the
// connection to be closed after it (as when the server itself fails). What
// the connection writes must read as whole responses: every answer given
// while it was open, once and in order; an interim "100 Continue" never
// twice without a response between; nothing after a response that closes.
// The connection must close once the peer is done, and leave nothing behind.
//
// The first two bytes seed the choices of piece sizes and answer times; the
// rest is what the peer sends.

#include <VantorelMCP/HTTP/HTTP1Response.h>
#include <VantorelMCP/Network/MCPConnection.h>

#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using vantorel::MCPConnection;

void check(bool condition) {
    if (!condition)
        std::abort();
}

// More turns than any connection needs to settle; beyond them it is stuck.
constexpr int maxIdleRounds = 10000;

class Harness {
public:
    explicit Harness(std::uint16_t seed)
        : m_random(seed + 1u) {
        int ends[2];
        check(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) == 0);
        m_peer = ends[1];
        asio::ip::tcp::socket socket(m_io);
        asio::error_code error;
        socket.assign(asio::ip::tcp::v4(), ends[0], error);
        check(!error);

        MCPConnection::Settings settings;
        // Small, so the fuzzer reaches the size refusals with short inputs.
        settings.parser = {512, 2048};
        settings.dispatch = [this](const std::shared_ptr<MCPConnection>& connection,
                                   vantorel::MCPHTTPRequest, bool keepAlive, std::stop_token) {
            // One request out at a time.
            check(!m_pending);
            m_pending = Pending{connection, keepAlive};
        };
        settings.onClose = [this](MCPConnection&) {
            check(!m_closed);
            m_closed = true;
            m_connection.reset();
        };
        m_connection = std::make_shared<MCPConnection>(std::move(socket), std::move(settings));
        m_connection->start();
    }

    ~Harness() {
        if (m_peer >= 0)
            ::close(m_peer);
    }

    void run(std::string_view input) {
        std::size_t offset = 0;
        int idleRounds = 0;
        while (offset < input.size() && !m_closed) {
            const std::size_t piece = nextPieceSize();
            const auto sent = ::send(m_peer, input.data() + offset,
                                     std::min(piece, input.size() - offset), MSG_NOSIGNAL);
            if (sent > 0) {
                offset += static_cast<std::size_t>(sent);
                idleRounds = 0;
            } else {
                check(errno == EAGAIN || errno == EWOULDBLOCK || errno == EPIPE ||
                      errno == ECONNRESET);
                if (errno == EPIPE || errno == ECONNRESET)
                    break;
                check(++idleRounds < maxIdleRounds);
                // Full: whatever holds the connection up must move.
                answer();
            }
            for (auto turns = m_random() % 4; turns > 0; --turns) {
                if (m_random() % 2 == 0)
                    answer();
                settle();
            }
        }
        // The peer is done sending; the connection must finish and close.
        ::shutdown(m_peer, SHUT_WR);
        for (int round = 0; !m_closed; ++round) {
            check(round < maxIdleRounds);
            answer();
            settle();
        }
        drainUntilEnd();
        // Everything still queued runs out: aborted reads and writes, answers
        // that find the connection gone.
        m_io.restart();
        m_io.run();
        checkWritten();
    }

private:
    struct Pending {
        std::weak_ptr<MCPConnection> connection;
        bool keepAlive = true;
    };

    std::size_t nextPieceSize() {
        const auto roll = m_random();
        if (roll % 8 == 0)
            return 1 + roll % 4096;
        return 1 + roll % 64;
    }

    // The answer to the request out, as the listener's worker hands it back
    // to the I/O thread: later, through the queue.
    void answer() {
        if (!m_pending)
            return;
        const Pending pending = *m_pending;
        m_pending.reset();
        const bool keepAlive = pending.keepAlive && m_random() % 8 != 0;
        const std::string body = std::to_string(m_nextAnswer++);
        asio::post(m_io, [this, pending, keepAlive, body] {
            const auto connection = pending.connection.lock();
            if (!connection || connection->isClosed())
                return;
            m_expectedAnswers.push_back(body);
            connection->send({200, {}, body}, keepAlive);
        });
    }

    // Runs whatever is ready, then takes what the connection wrote.
    void settle() {
        m_io.restart();
        while (m_io.poll() > 0) {
        }
        drain();
    }

    // False once the connection's end is closed.
    bool drain() {
        char buffer[65536];
        while (true) {
            const auto count = ::recv(m_peer, buffer, sizeof buffer, 0);
            if (count > 0) {
                m_written.append(buffer, static_cast<std::size_t>(count));
                continue;
            }
            if (count == 0)
                return false;
            check(errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNRESET);
            return errno != ECONNRESET;
        }
    }

    void drainUntilEnd() {
        for (int round = 0; drain(); ++round) {
            check(round < maxIdleRounds);
            m_io.restart();
            m_io.poll();
        }
    }

    static std::int64_t number(std::string_view text) {
        std::int64_t value = -1;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        check(error == std::errc() && end == text.data() + text.size());
        return value;
    }

    // The value of a header the response writer always sets.
    static std::string_view header(std::string_view head, std::string_view name) {
        const auto start = head.find("\r\n" + std::string(name) + ": ");
        check(start != std::string_view::npos);
        const auto value = start + name.size() + 4;
        return head.substr(value, head.find("\r\n", value) - value);
    }

    void checkWritten() const {
        const std::string_view written = m_written;
        const auto interim = vantorel::HTTP1Response::continueBytes();
        std::vector<std::string> answers;
        bool closed = false;
        bool afterInterim = false;
        std::size_t at = 0;
        while (at < written.size()) {
            check(!closed);
            if (written.substr(at, interim.size()) == interim) {
                check(!afterInterim);
                afterInterim = true;
                at += interim.size();
                continue;
            }
            afterInterim = false;
            const auto headEnd = written.find("\r\n\r\n", at);
            check(headEnd != std::string_view::npos);
            const auto head = written.substr(at, headEnd + 2 - at);
            check(head.substr(0, 9) == "HTTP/1.1 ");
            const auto status = number(head.substr(9, 3));
            const auto length = static_cast<std::size_t>(number(header(head, "Content-Length")));
            const auto connection = header(head, "Connection");
            check(connection == "keep-alive" || connection == "close");
            closed = connection == "close";
            const auto bodyStart = headEnd + 4;
            check(bodyStart + length <= written.size());
            const auto body = written.substr(bodyStart, length);
            if (status == 200)
                answers.emplace_back(body);
            else
                check(closed && status >= 400); // the parser's refusals close
            at = bodyStart + length;
        }
        check(answers == m_expectedAnswers);
    }

    asio::io_context m_io{1};
    std::minstd_rand m_random;
    int m_peer = -1;
    std::shared_ptr<MCPConnection> m_connection;
    std::optional<Pending> m_pending;
    bool m_closed = false;
    std::int64_t m_nextAnswer = 0;
    std::vector<std::string> m_expectedAnswers;
    std::string m_written;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    Harness harness(static_cast<std::uint16_t>(data[0] << 8 | data[1]));
    harness.run(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
    return 0;
}
