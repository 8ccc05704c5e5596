#include <VantorelMCP/Network/LoopbackPortProbe.h>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantorel {
namespace {

// A socket listening on 127.0.0.1 at an ephemeral port.
class HeldPort {
public:
    HeldPort() {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zero initialization leaves sin_port at 0, which asks the system to pick a free port;
        // getsockname below reads back which one it chose.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(m_fd, 4), 0);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    // Closing the listener releases the port, which the last test relies on when its inner block
    // ends.
    ~HeldPort() { ::close(m_fd); }
    std::uint16_t port() const { return m_port; }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

TEST(LoopbackPortProbe, CandidatesAfterAPort) {
    using Ports = std::vector<std::uint16_t>;
    EXPECT_EQ(LoopbackPortProbe::candidatePorts(18472, 8),
              (Ports{18473, 18474, 18475, 18476, 18477, 18478, 18479, 18480}));
    // The list stops at 65535 instead of wrapping round to 0, so only five of the eight ports
    // remain.
    EXPECT_EQ(LoopbackPortProbe::candidatePorts(65530, 8),
              (Ports{65531, 65532, 65533, 65534, 65535}));
    EXPECT_EQ(LoopbackPortProbe::candidatePorts(65535, 8), Ports{});
    // Ports 1001 to 1008 all lie below 1024 and are left out, without the search moving up to 1024
    // to make up the count.
    EXPECT_EQ(LoopbackPortProbe::candidatePorts(1000, 8), Ports{});
    EXPECT_EQ(LoopbackPortProbe::candidatePorts(1023, 1), Ports{1024});
    EXPECT_EQ(LoopbackPortProbe::candidatePorts(2000, 0), Ports{});
    EXPECT_EQ(LoopbackPortProbe::candidatePorts(2000, -3), Ports{});
}

TEST(LoopbackPortProbe, FirstFreeTriesEightInOrder) {
    std::vector<std::uint16_t> tried;
    const auto none = LoopbackPortProbe::firstFreePort(18472, [&](std::uint16_t port) {
        tried.push_back(port);
        return false;
    });
    EXPECT_EQ(none, std::nullopt);
    EXPECT_EQ(tried.size(), 8u);
    EXPECT_EQ(tried.front(), 18473);
    // Both 18476 and 18478 are acceptable, and the lower one wins because candidates are tried in
    // ascending order.
    EXPECT_EQ(LoopbackPortProbe::firstFreePort(
                  18472, [](std::uint16_t port) { return port == 18476 || port == 18478; }),
              18476);
}

TEST(LoopbackPortProbe, HeldPortIsTakenAndAFreeOneStaysFree) {
    std::uint16_t freePort = 0;
    {
        const HeldPort held;
        EXPECT_FALSE(LoopbackPortProbe::canBind(held.port(), false));
        EXPECT_FALSE(LoopbackPortProbe::canBind(held.port(), true));
        freePort = held.port();
    }
    // Closed now: bindable, and probing leaves it bindable.
    EXPECT_TRUE(LoopbackPortProbe::canBind(freePort, true));
    // The second probe would fail if the first had left its own socket bound.
    EXPECT_TRUE(LoopbackPortProbe::canBind(freePort, true));
}

} // namespace
} // namespace vantorel
