#pragma once

// One accepted TCP connection of the MCP listener: it reads, feeds its
// request parser, hands each complete request on and writes the response,
// keeping the connection for the next request or closing it. At most one
// request is out at a time (busy), so responses leave in request order and
// nothing more is read while one is answered.
//
// Everything here runs on the listener's I/O thread; nothing needs a lock.
// The listener's table is the only lasting owner; the asynchronous reads
// and writes keep the object alive until they complete, and the idle timer
// holds it weakly.
//
// While a request is answered the socket is watched without being read:
// once the peer has stopped sending or is gone, the request's stop token is
// signalled, so the work for a client that left ends early. A peer that only
// half-closed still gets the answer.

#include <VantorelMCP/HTTP/HTTP1RequestParser.h>
#include <VantorelMCP/HTTP/MCPHTTPRequest.h>
#include <VantorelMCP/HTTP/MCPHTTPResponse.h>

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

namespace vantorel {

class MCPConnection : public std::enable_shared_from_this<MCPConnection> {
public:
    struct Settings {
        HTTP1RequestParser::Limits parser;
        std::chrono::steady_clock::duration idleTimeout = std::chrono::seconds(60);
        // From the first byte of a request head to its end.
        std::chrono::steady_clock::duration headTimeout = std::chrono::seconds(5);
        // Called for each complete request; the answer comes back through
        // send() on the I/O thread. The token is signalled once nobody can
        // receive the answer any more.
        std::function<void(const std::shared_ptr<MCPConnection>&, MCPHTTPRequest, bool keepAlive,
                           std::stop_token stop)>
            dispatch;
        // Called once, when the connection has closed.
        std::function<void(MCPConnection&)> onClose;
    };

    MCPConnection(asio::ip::tcp::socket socket, Settings settings);

    // Arms the idle timer and reads.
    void start();
    // The answer to the request handed out last; dropped once closed.
    void send(const MCPHTTPResponse& response, bool keepAlive);
    // At once: pending reads and writes end, the response in work is dropped.
    void close();
    // The listener's end: a request out is cancelled (its stop token is
    // signalled) and its answer, still sent, is the last, the connection
    // closing after it; a connection with no request out closes at once,
    // and one lingering after its final answer lingers on.
    void end();

    bool isClosed() const { return m_closed; }
    // Open, with nothing being answered or written: a request may be on its
    // way in, but none is out.
    bool isIdle() const { return !m_closed && !m_busy && !m_writing && !m_lingering; }
    // Answered finally; only waiting a moment for the peer to leave.
    bool isLingering() const { return !m_closed && m_lingering; }
    // When the current idle period began: at the start or at the last response.
    std::chrono::steady_clock::time_point idleSince() const { return m_idleSince; }

private:
    struct Outgoing {
        Bytes bytes;
        // A response (with its keep-alive flag) rather than an interim answer.
        std::optional<bool> responseKeepAlive;
    };

    void armIdleTimer();
    void cancelIdleTimer();
    // Arms the head deadline when a head has begun, and drops it otherwise.
    void updateHeadDeadline();
    // While a request is answered: looks whether the peer has stopped
    // sending or reset, else waits for the socket to stir and looks again.
    void watchPeer();
    void receive();
    void handleReceive(const asio::error_code& error, std::size_t count);
    void processParserEvents();
    void write(Outgoing outgoing);
    void writeNext();
    void afterSend(bool keepAlive, const asio::error_code& error);
    // After a final response: send FIN, read and discard what the peer still
    // sends for a moment, then close, so the peer reads the response before
    // an unread request behind it would turn the close into a reset.
    void closeAfterResponse();

    asio::ip::tcp::socket m_socket;
    Settings m_settings;
    HTTP1RequestParser m_parser;
    asio::steady_timer m_idleTimer;
    // Tells a stale timer expiry from the current one.
    std::uint64_t m_idleGeneration = 0;
    std::chrono::steady_clock::time_point m_idleSince;
    asio::steady_timer m_headTimer;
    std::uint64_t m_headGeneration = 0;
    bool m_headDeadlineArmed = false;
    // The stop of the request out now (or of the last one).
    std::stop_source m_requestStop;
    bool m_watching = false;
    std::vector<char> m_readBuffer;
    std::deque<Outgoing> m_outgoing;
    bool m_reading = false;
    // A write is in flight; the next one starts from its completion.
    bool m_writing = false;
    bool m_busy = false;
    bool m_closed = false;
    bool m_lingering = false;
    // Ending: the answer out now is the last.
    bool m_lastAnswer = false;
};

} // namespace vantorel
