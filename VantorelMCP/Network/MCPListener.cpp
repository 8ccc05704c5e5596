#include <VantorelCore/Support/BuildInfo.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelMCP/Network/LoopbackPortProbe.h>
#include <VantorelMCP/Network/MCPConnection.h>
#include <VantorelMCP/Network/MCPListener.h>
#include <VantorelMCP/Network/SocketOwner.h>

#include <asio/ip/v6_only.hpp>
#include <asio/post.hpp>
#include <cerrno>
#include <cstring>
#include <future>
#include <netinet/in.h>
#include <pthread.h>
#include <unistd.h>

namespace vantorel {

namespace {

MCPHTTPResponse quittingResponse() {
    return MCPServer::errorResponse(503, MCPListener::quittingText);
}

constexpr auto acceptPauseTime = std::chrono::milliseconds(100);

std::string threadName() {
    // The kernel takes at most 15 bytes.
    return (std::string(BuildInfo::applicationIdentifier) + ".mcp-listener").substr(0, 15);
}

asio::ip::tcp protocolOf(int family) {
    return family == AF_INET6 ? asio::ip::tcp::v6() : asio::ip::tcp::v4();
}

asio::ip::address addressOf(const sockaddr_storage& storage) {
    if (storage.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(storage);
        asio::ip::address_v6::bytes_type bytes;
        std::memcpy(bytes.data(), &v6.sin6_addr, bytes.size());
        return asio::ip::address_v6(bytes, v6.sin6_scope_id);
    }
    if (storage.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(storage);
        return asio::ip::address_v4(ntohl(v4.sin_addr.s_addr));
    }
    return {};
}

} // namespace

std::shared_ptr<MCPListener>
MCPListener::create(std::shared_ptr<MCPServer> server, std::uint16_t port,
                    MCPAccessPolicy::BindScope scope, Limits limits, PhaseHandler onStateChange,
                    PeerOwnerLookup peerOwner, std::shared_ptr<MCPRequestWorkers> workers) {
    if (!workers)
        workers = std::make_shared<MCPRequestWorkers>();
    auto listener = std::make_shared<MCPListener>(Private{}, std::move(server), port, scope, limits,
                                                  std::move(onStateChange), std::move(peerOwner),
                                                  std::move(workers));
    listener->m_thread = std::thread([raw = listener.get()] {
        pthread_setname_np(pthread_self(), threadName().c_str());
        raw->m_io.run();
    });
    return listener;
}

MCPListener::MCPListener(Private, std::shared_ptr<MCPServer> server, std::uint16_t port,
                         MCPAccessPolicy::BindScope scope, Limits limits,
                         PhaseHandler onStateChange, PeerOwnerLookup peerOwner,
                         std::shared_ptr<MCPRequestWorkers> workers)
    : m_io(1)
    , m_work(asio::make_work_guard(m_io))
    , m_server(std::move(server))
    , m_port(port)
    , m_scope(scope)
    , m_limits(limits)
    , m_onStateChange(std::move(onStateChange))
    , m_peerOwner(std::move(peerOwner))
    , m_workers(std::move(workers))
    , m_acceptor(m_io)
    , m_acceptPause(m_io)
    , m_endGrace(m_io) {}

MCPListener::~MCPListener() {
    // Never on the I/O thread: its handlers hold the listener only by raw
    // pointer, and the workers that hold it strongly are other threads.
    asio::post(m_io, [this] { tearDown(false); });
    m_work.reset();
    if (m_thread.joinable())
        m_thread.join();
}

void MCPListener::start() {
    asio::post(m_io, [this] { startOnQueue(); });
}

void MCPListener::stop() {
    asio::post(m_io, [this] { tearDown(true); });
}

void MCPListener::stop(std::function<void()> completion) {
    // Closing a socket lets go of its port at once, so the completion
    // follows the teardown directly.
    asio::post(m_io, [this, completion = std::move(completion)] {
        tearDown(false);
        if (completion)
            completion();
    });
}

void MCPListener::end() {
    if (m_ending.exchange(true) || !m_thread.joinable())
        return;
    // Once this has run, no connection hands out a request any more.
    std::promise<void> begun;
    asio::post(m_io, [this, &begun] {
        beginEnding();
        begun.set_value();
    });
    begun.get_future().wait();
    {
        std::unique_lock lock(m_requestsMutex);
        m_requestsDone.wait(lock, [this] { return m_requestsOut == 0; });
    }
    // Behind every answer the workers handed back.
    asio::post(m_io, [this] { finishEnding(); });
    m_work.reset();
    m_thread.join();
}

void MCPListener::closePort() {
    asio::error_code ignored;
    m_acceptPause.cancel();
    if (m_acceptor.is_open())
        m_acceptor.close(ignored);
}

void MCPListener::beginEnding() {
    closePort();
    const auto connections = m_connections;
    for (const auto& [key, connection] : connections)
        connection->end();
}

void MCPListener::finishEnding() {
    m_finishing = true;
    if (m_connections.empty()) {
        tearDown(false);
        return;
    }
    // Closed by their peers once they have read their answers, or at the end of the grace.
    m_endGrace.expires_after(endGrace);
    m_endGrace.async_wait([this](const asio::error_code&) { tearDown(false); });
}

void MCPListener::requestDone() {
    {
        std::lock_guard lock(m_requestsMutex);
        --m_requestsOut;
    }
    m_requestsDone.notify_all();
}

void MCPListener::report(const MCPServerPhase& phase) {
    if (m_onStateChange)
        m_onStateChange(phase);
}

bool MCPListener::isLoopbackPeer(const asio::ip::address& address) {
    if (address.is_v4())
        return address.to_v4().is_loopback();
    if (address.is_v6()) {
        const auto v6 = address.to_v6();
        if (v6.is_v4_mapped())
            return asio::ip::make_address_v4(asio::ip::v4_mapped, v6).is_loopback();
        return v6.is_loopback();
    }
    return false;
}

std::string MCPListener::failureMessage(const std::error_code& error) {
    if (error.value() == EACCES || error.value() == EPERM)
        return "The system did not allow Vantorel to accept local connections.";
    return "The MCP server could not start (" + error.message() + ", errno " +
           Text::integerText(error.value()) + ").";
}

void MCPListener::startOnQueue() {
    // A second start while listening changes nothing.
    if (m_acceptor.is_open())
        return;
    // No port check: every 16-bit port is valid, and 0 binds an ephemeral one.
    report(MCPServerPhase{MCPServerPhase::Starting{}});
    // On all interfaces the loopback address must be free as well, or local
    // agents' requests would reach the program that holds it.
    if (m_scope == MCPAccessPolicy::BindScope::network &&
        !LoopbackPortProbe::canBind(m_port, true)) {
        report(MCPServerPhase{MCPServerPhase::PortInUse{m_port}});
        return;
    }
    // Bind and listen; a taken port is reported as such, anything else as a
    // failure with the system's reason.
    asio::error_code error;
    openAcceptor(error);
    if (error) {
        asio::error_code ignored;
        m_acceptor.close(ignored);
        if (error == asio::error::address_in_use)
            report(MCPServerPhase{MCPServerPhase::PortInUse{m_port}});
        else
            report(MCPServerPhase{MCPServerPhase::Failed{failureMessage(error)}});
        return;
    }
    asio::error_code portError;
    const auto bound = m_acceptor.local_endpoint(portError);
    report(MCPServerPhase{MCPServerPhase::Listening{portError ? m_port : bound.port()}});
    awaitConnection();
}

void MCPListener::openAcceptor(asio::error_code& error) {
    const bool loopback = m_scope == MCPAccessPolicy::BindScope::loopback;
    // The socket is made here rather than by asio, so it is close-on-exec
    // from the start.
    int family = loopback ? AF_INET : AF_INET6;
    int descriptor = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0 && !loopback && errno == EAFNOSUPPORT) {
        family = AF_INET;
        descriptor = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    }
    if (descriptor < 0) {
        error = asio::error_code(errno, asio::system_category());
        return;
    }
    m_acceptor.assign(protocolOf(family), descriptor, error);
    if (error) {
        ::close(descriptor);
        return;
    }
    // Address reuse only, never port sharing.
    m_acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (error)
        return;
    asio::ip::address address;
    if (loopback) {
        address = asio::ip::address_v4::loopback();
    } else if (family == AF_INET6) {
        m_acceptor.set_option(asio::ip::v6_only(false), error);
        if (error)
            return;
        address = asio::ip::address_v6::any();
    } else {
        address = asio::ip::address_v4::any();
    }
    m_acceptor.bind(asio::ip::tcp::endpoint(address, m_port), error);
    if (error)
        return;
    m_acceptor.listen(asio::socket_base::max_listen_connections, error);
}

void MCPListener::awaitConnection() {
    m_acceptor.async_wait(asio::ip::tcp::acceptor::wait_read,
                          [this](const asio::error_code& error) {
                              if (error == asio::error::operation_aborted || !m_acceptor.is_open())
                                  return;
                              if (error)
                                  pauseAccepting();
                              else
                                  acceptPending();
                          });
}

void MCPListener::pauseAccepting() {
    // A failing accept (no descriptors left) would otherwise spin.
    m_acceptPause.expires_after(acceptPauseTime);
    m_acceptPause.async_wait([this](const asio::error_code& error) {
        if (!error && m_acceptor.is_open())
            awaitConnection();
    });
}

void MCPListener::acceptPending() {
    while (m_acceptor.is_open()) {
        sockaddr_storage peer{};
        socklen_t peerLength = sizeof peer;
        const int descriptor =
            ::accept4(m_acceptor.native_handle(), reinterpret_cast<sockaddr*>(&peer), &peerLength,
                      SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor >= 0) {
            accept(descriptor, peer, peerLength);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            awaitConnection();
        else
            pauseAccepting();
        return;
    }
}

bool MCPListener::isRefusedPeer(int descriptor, const sockaddr_storage& peer) {
    if (m_scope != MCPAccessPolicy::BindScope::loopback)
        return false;
    if (!isLoopbackPeer(addressOf(peer)))
        return true;
    if (m_server->configuration().access.requiresToken())
        return false;
    // No token: only this user's own programs may connect.
    sockaddr_storage local{};
    socklen_t localLength = sizeof local;
    if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &localLength) != 0)
        return true;
    const auto owner = m_peerOwner ? m_peerOwner(peer, local) : tcpSocketOwner(peer, local);
    return !owner || *owner != ::geteuid();
}

bool MCPListener::makeRoom() {
    // An idle connection first; else one that has had its final answer and
    // only waits for its peer to leave. Never one with a request out.
    for (const bool idle : {true, false}) {
        MCPConnection* oldest = nullptr;
        for (const auto& [key, connection] : m_connections) {
            const bool candidate = idle ? connection->isIdle() : connection->isLingering();
            if (candidate && (!oldest || connection->idleSince() < oldest->idleSince()))
                oldest = connection.get();
        }
        if (oldest) {
            // Its close takes it out of the table.
            oldest->close();
            return true;
        }
    }
    return false;
}

void MCPListener::accept(int descriptor, const sockaddr_storage& peer, socklen_t) {
    // From a peer the scope allows, and within the connection limit, made
    // by closing idle connections; a refused connection is closed without a
    // word.
    if (isRefusedPeer(descriptor, peer)) {
        ::close(descriptor);
        return;
    }
    while (static_cast<std::int64_t>(m_connections.size()) >= m_limits.maxConnections) {
        if (!makeRoom()) {
            ::close(descriptor);
            return;
        }
    }
    asio::ip::tcp::socket socket(m_io);
    asio::error_code error;
    socket.assign(protocolOf(peer.ss_family), descriptor, error);
    if (error) {
        ::close(descriptor);
        return;
    }
    // Each socket gets a connection of its own, with its own parser and idle
    // timer.
    MCPConnection::Settings settings;
    settings.parser = m_limits.parser;
    settings.idleTimeout =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(m_limits.idleTimeout);
    settings.headTimeout =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(m_limits.headTimeout);
    settings.dispatch = [this](const std::shared_ptr<MCPConnection>& connection,
                               MCPHTTPRequest request, bool keepAlive, std::stop_token stop) {
        dispatch(connection, std::move(request), keepAlive, std::move(stop));
    };
    settings.onClose = [this](MCPConnection& connection) {
        m_connections.erase(&connection);
        if (m_finishing && m_connections.empty())
            m_endGrace.cancel();
    };
    auto connection = std::make_shared<MCPConnection>(std::move(socket), std::move(settings));
    m_connections.emplace(connection.get(), connection);
    connection->start();
}

void MCPListener::dispatch(const std::shared_ptr<MCPConnection>& connection, MCPHTTPRequest request,
                           bool keepAlive, std::stop_token stop) {
    auto self = weak_from_this().lock();
    if (!self)
        return; // being destroyed
    if (m_ending) {
        connection->send(quittingResponse(), false);
        return;
    }
    {
        std::lock_guard lock(m_requestsMutex);
        ++m_requestsOut;
    }
    std::weak_ptr<MCPConnection> target = connection;
    const bool handedOver = m_workers->post(
        [self, target, request = std::move(request), keepAlive, stop = std::move(stop)]() mutable {
            MCPHTTPResponse response;
            if (self->m_ending) {
                // Waited while the end began: the server is not reached.
                response = quittingResponse();
                keepAlive = false;
            } else {
                try {
                    response = self->m_server->handle(request, stop);
                } catch (...) {
                    // The server answers everything itself; a tool handler that
                    // broke its promise not to throw still gets an answer.
                    response = MCPHTTPResponse{500, {}, {}};
                    keepAlive = false;
                }
            }
            // Back on the I/O thread; a connection closed meanwhile drops it.
            asio::post(self->m_io, [target, response = std::move(response), keepAlive] {
                if (const auto open = target.lock())
                    open->send(response, keepAlive);
            });
            self->requestDone();
        });
    if (!handedOver) {
        requestDone();
        connection->send(quittingResponse(), false);
    }
}

void MCPListener::tearDown(bool notify) {
    closePort();
    const auto connections = m_connections;
    for (const auto& [key, connection] : connections)
        connection->close();
    m_connections.clear();
    if (notify)
        report(MCPServerPhase{MCPServerPhase::Stopped{}});
}

} // namespace vantorel
