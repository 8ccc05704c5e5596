#include <Tests/VantorelMCP/Support/ListenerFixture.h>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vantorel::testing {

MCPListener::PhaseHandler PhaseRecorder::handler() {
    return [this](const MCPServerPhase& phase) {
        std::lock_guard lock(m_mutex);
        m_phases.push_back(phase);
        m_changed.notify_all();
    };
}

std::vector<MCPServerPhase> PhaseRecorder::phases() const {
    std::lock_guard lock(m_mutex);
    return m_phases;
}

std::uint16_t unusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

ListenerSetup ListenerSetup::serving(std::shared_ptr<MCPToolHandler> tools) {
    ListenerSetup setup;
    setup.listenPort = unusedPort();
    setup.access = MCPAccessPolicy{setup.listenPort, false, false};
    setup.tools = std::move(tools);
    return setup;
}

RunningListener::RunningListener(ListenerSetup setup)
    : m_setup(std::move(setup)) {
    MCPServerConfiguration configuration;
    configuration.access = m_setup.access;
    m_server = std::make_shared<MCPServer>(configuration, m_setup.token,
                                           m_setup.tools ? m_setup.tools : m_tools);
    m_listener =
        MCPListener::create(m_server, m_setup.listenPort, m_setup.access.bindScope(),
                            m_setup.limits, m_phases.handler(), m_setup.peerOwner, m_setup.workers);
    m_listener->start();
    if (const auto listening = m_phases.waitFor<MCPServerPhase::Listening>())
        m_port = listening->port;
    EXPECT_NE(m_port, 0) << "the listener did not come up";
}

RunningListener::~RunningListener() {
    // Held tool calls must end, or the worker threads stay busy.
    m_tools->release();
    // A request still being answered holds the listener on a worker thread.
    // The listener must end here: ended there, it would tear down while the
    // phases recorded above are gone, or while the test's process exits
    // and destroys the statics its sockets use.
    m_listener->stop(nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (m_listener.use_count() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(m_listener.use_count(), 1) << "a request worker still holds the listener";
    m_listener.reset();
}

} // namespace vantorel::testing
