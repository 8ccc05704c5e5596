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
#include <vector>

namespace vantorel {

class MCPConnection : public std::enable_shared_from_this<MCPConnection> {
public:
    struct Settings {
        HTTP1RequestParser::Limits parser;
        std::chrono::steady_clock::duration idleTimeout = std::chrono::seconds(60);
        // Called for each complete request; the answer comes back through
        // send() on the I/O thread.
        std::function<void(const std::shared_ptr<MCPConnection>&, MCPHTTPRequest, bool keepAlive)>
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

    bool isClosed() const { return m_closed; }

private:
    struct Outgoing {
        Bytes bytes;
        // A response (with its keep-alive flag) rather than an interim answer.
        std::optional<bool> responseKeepAlive;
    };

    void armIdleTimer();
    void cancelIdleTimer();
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
    std::vector<char> m_readBuffer;
    std::deque<Outgoing> m_outgoing;
    bool m_reading = false;
    // A write is in flight; the next one starts from its completion.
    bool m_writing = false;
    bool m_busy = false;
    bool m_closed = false;
    bool m_lingering = false;
};

} // namespace vantorel
