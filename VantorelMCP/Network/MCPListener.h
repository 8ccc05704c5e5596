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
// and every phase report run there. Requests are answered on its
// MCPRequestWorkers (the application's listeners share one, which its end
// joins), which block in MCPServer::handle and hand the response back to
// the I/O thread. start() and both stop() forms only schedule their work
// and return at once; the phase callback runs on the I/O thread.
// Destroying the listener tears everything down quietly and joins its I/O
// thread; a request still being answered keeps the listener alive until
// its worker is done, and the response is dropped.
//
// end() is the application's end, and waits: from its call no request
// reaches the server any more, the calls in flight are cancelled and their
// answers still go out, so an agent hears either its answer, a refusal
// (503, or a refused connection) or a closed connection.
//
// When the server listens on loopback without asking for a token, a
// connection from a socket of another local user is refused: loopback is
// shared by every user of the machine.

#include <VantorelMCP/Access/MCPAccessPolicy.h>
#include <VantorelMCP/HTTP/HTTP1RequestParser.h>
#include <VantorelMCP/Network/MCPRequestWorkers.h>
#include <VantorelMCP/Server/MCPServer.h>
#include <VantorelMCP/Setup/MCPServerPhase.h>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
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
    // Without workers, the listener answers on workers of its own.
    static std::shared_ptr<MCPListener> create(std::shared_ptr<MCPServer> server,
                                               std::uint16_t port, MCPAccessPolicy::BindScope scope,
                                               Limits limits, PhaseHandler onStateChange,
                                               PeerOwnerLookup peerOwner = {},
                                               std::shared_ptr<MCPRequestWorkers> workers = {});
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
    // The application's end, from a thread of neither the listener nor its
    // workers: the port closes; a connection without a request out closes;
    // the requests out are cancelled through their stop tokens, and each
    // answer still goes out as its connection's last; a request still
    // waiting for a worker is answered 503 (quittingText) without reaching
    // the server. Returns once every request handed to a worker is done
    // and the I/O thread has ended: after the last answer has been written
    // and its peer has left, or endGrace later. Nothing is reported; the
    // listener does nothing more.
    void end();

    static constexpr const char* quittingText = "Vantorel is quitting and takes no more requests.";
    static constexpr auto endGrace = std::chrono::seconds(2);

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
                PeerOwnerLookup peerOwner, std::shared_ptr<MCPRequestWorkers> workers);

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
    // New connections are refused from now on.
    void closePort();
    void tearDown(bool notify);
    // On the I/O thread, the two steps of end().
    void beginEnding();
    void finishEnding();
    // A request handed to a worker is done with the listener.
    void requestDone();

    // The I/O context comes first, so the objects that use it go before it.
    asio::io_context m_io;
    asio::executor_work_guard<asio::io_context::executor_type> m_work;
    const std::shared_ptr<MCPServer> m_server;
    const std::uint16_t m_port;
    const MCPAccessPolicy::BindScope m_scope;
    const Limits m_limits;
    const PhaseHandler m_onStateChange;
    const PeerOwnerLookup m_peerOwner;
    const std::shared_ptr<MCPRequestWorkers> m_workers;
    asio::ip::tcp::acceptor m_acceptor;
    asio::steady_timer m_acceptPause;
    asio::steady_timer m_endGrace;
    std::map<MCPConnection*, std::shared_ptr<MCPConnection>> m_connections;
    // Set by end(); read by the workers as well.
    std::atomic<bool> m_ending{false};
    // On the I/O thread: the answers are out, the last connections going.
    bool m_finishing = false;
    // Requests handed to a worker and not yet done with the listener.
    std::mutex m_requestsMutex;
    std::condition_variable m_requestsDone;
    std::int64_t m_requestsOut = 0;
    std::thread m_thread;
};

} // namespace vantorel
