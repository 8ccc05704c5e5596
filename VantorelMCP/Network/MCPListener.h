#pragma once

// Hosts an MCP server on a TCP port: on 127.0.0.1 only (loopback scope) or
// on every interface (network scope, dual-stack). It holds at most
// maxConnections connections, gives each an MCPConnection and reports what
// happens to it as MCPServerPhase values. At the limit a newcomer takes the
// place of the connection idle longest, so clients that only hold
// connections open cannot lock a working one out; a connection with a
// request out is never the one closed, and a request head must arrive
// within headTimeout of its first byte.
//
// Each listener owns one I/O thread, started on creation: the listener's
// serial queue. Accepting, reading, writing, the idle timers, start, stop
// and every phase report run there. Requests are answered on a small pool
// of worker threads shared by all listeners, which block in
// MCPServer::handle and hand the response back to the I/O thread. start()
// and both stop() forms only schedule their work and return at once; the
// phase callback runs on the I/O thread. Destroying the listener tears
// everything down quietly and joins its I/O thread; a request still being
// answered keeps the listener alive until its worker is done, and the
// response is dropped.
//
// When the server listens on loopback without asking for a token, a
// connection from a socket of another local user is refused: loopback is
// shared by every user of the machine.

#include <VantorelMCP/Access/MCPAccessPolicy.h>
#include <VantorelMCP/HTTP/HTTP1RequestParser.h>
#include <VantorelMCP/Server/MCPServer.h>
#include <VantorelMCP/Setup/MCPServerPhase.h>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>
#include <thread>

namespace vantorel {

class MCPConnection;

class MCPListener : public std::enable_shared_from_this<MCPListener> {
public:
    struct Limits {
        std::int64_t maxConnections = 32;
        std::chrono::duration<double> idleTimeout{60.0};
        // Ample for any client that means to send a request.
        std::chrono::duration<double> headTimeout{5.0};
        HTTP1RequestParser::Limits parser;
    };

    using PhaseHandler = std::function<void(const MCPServerPhase&)>;
    // Who owns the peer's socket of a loopback connection; the kernel's
    // socket diagnostics by default.
    using PeerOwnerLookup = std::function<std::optional<uid_t>(const sockaddr_storage& peer,
                                                               const sockaddr_storage& local)>;

    // Port 0 binds an ephemeral port; `listening` reports the port bound.
    static std::shared_ptr<MCPListener> create(std::shared_ptr<MCPServer> server,
                                               std::uint16_t port, MCPAccessPolicy::BindScope scope,
                                               Limits limits, PhaseHandler onStateChange,
                                               PeerOwnerLookup peerOwner = {});
    ~MCPListener();
    MCPListener(const MCPListener&) = delete;
    MCPListener& operator=(const MCPListener&) = delete;

    // Reports starting, then listening, portInUse or failed. Does nothing
    // while the listener already listens.
    void start();
    // Closes the port and every connection, then reports stopped.
    void stop();
    // The same without the stopped report; `completion` runs on the I/O
    // thread once the port has been let go of.
    void stop(std::function<void()> completion);

    // A loopback address: 127.0.0.0/8, ::1, or 127.0.0.0/8 mapped into IPv6.
    static bool isLoopbackPeer(const asio::ip::address& address);

    // "The system did not allow …" for a permission error, else the
    // system's own text and number.
    static std::string failureMessage(const std::error_code& error);

private:
    struct Private {
        explicit Private() = default;
    };

public:
    // Through create() only.
    MCPListener(Private, std::shared_ptr<MCPServer> server, std::uint16_t port,
                MCPAccessPolicy::BindScope scope, Limits limits, PhaseHandler onStateChange,
                PeerOwnerLookup peerOwner);

private:
    void report(const MCPServerPhase& phase);
    void startOnQueue();
    void openAcceptor(asio::error_code& error);
    void awaitConnection();
    void acceptPending();
    void pauseAccepting();
    void accept(int descriptor, const sockaddr_storage& peer, socklen_t peerLength);
    bool isRefusedPeer(int descriptor, const sockaddr_storage& peer);
    // Closes the connection idle longest (else one lingering after its
    // final answer) to make room; false when every one has a request out.
    bool makeRoom();
    void dispatch(const std::shared_ptr<MCPConnection>& connection, MCPHTTPRequest request,
                  bool keepAlive, std::stop_token stop);
    void tearDown(bool notify);

    // The I/O context comes first, so the objects that use it go before it.
    asio::io_context m_io;
    asio::executor_work_guard<asio::io_context::executor_type> m_work;
    const std::shared_ptr<MCPServer> m_server;
    const std::uint16_t m_port;
    const MCPAccessPolicy::BindScope m_scope;
    const Limits m_limits;
    const PhaseHandler m_onStateChange;
    const PeerOwnerLookup m_peerOwner;
    asio::ip::tcp::acceptor m_acceptor;
    asio::steady_timer m_acceptPause;
    std::map<MCPConnection*, std::shared_ptr<MCPConnection>> m_connections;
    std::thread m_thread;
};

} // namespace vantorel
