/*
 * Checks that tcpSocketOwner names the user behind one end of a loopback TCP connection. The test
 * process opens both ends itself, so the expected owner is its own effective user. connectPair
 * fills a Pair with the sockets and the two addresses the lookup takes, and the Pair closes the
 * sockets when it goes out of scope. Each address family gets a hit, then a miss with one port
 * altered.
 */
#include <VantorelMCP/Network/SocketOwner.h>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <unistd.h>

namespace vantorel {
namespace {

struct Pair {
    int listening = -1;
    int client = -1;
    int accepted = -1;
    sockaddr_storage clientAddress{};
    sockaddr_storage serverAddress{};
    ~Pair() {
        for (const int fd : {listening, client, accepted})
            if (fd >= 0)
                ::close(fd);
    }
};

// The port stays zero, so bind picks a free one and getsockname reads it back for connect. One
// thread can do all this because a backlogged connection completes before accept is called.
void connectPair(Pair& pair, int family) {
    pair.listening = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage address{};
    socklen_t length = 0;
    if (family == AF_INET) {
        auto& v4 = reinterpret_cast<sockaddr_in&>(address);
        v4.sin_family = AF_INET;
        v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof v4;
    } else {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
        v6.sin6_family = AF_INET6;
        v6.sin6_addr = in6addr_loopback;
        length = sizeof v6;
    }
    ASSERT_EQ(::bind(pair.listening, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(pair.listening, 1), 0);
    socklen_t bound = sizeof pair.serverAddress;
    ::getsockname(pair.listening, reinterpret_cast<sockaddr*>(&pair.serverAddress), &bound);
    pair.client = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(pair.client, reinterpret_cast<sockaddr*>(&pair.serverAddress), bound), 0);
    socklen_t clientLength = sizeof pair.clientAddress;
    pair.accepted =
        ::accept(pair.listening, reinterpret_cast<sockaddr*>(&pair.clientAddress), &clientLength);
    ASSERT_GE(pair.accepted, 0);
}

TEST(SocketOwner, TellsTheOwnerOfALoopbackPeer) {
    for (const int family : {AF_INET, AF_INET6}) {
        SCOPED_TRACE(family == AF_INET ? "IPv4" : "IPv6");
        Pair pair;
        connectPair(pair, family);
        // The client's socket: its own address is what the server sees as the peer.
        EXPECT_EQ(tcpSocketOwner(pair.clientAddress, pair.serverAddress), ::geteuid());
        // A socket nobody has.
        auto elsewhere = pair.clientAddress;
        auto& port = family == AF_INET ? reinterpret_cast<sockaddr_in&>(elsewhere).sin_port
                                       : reinterpret_cast<sockaddr_in6&>(elsewhere).sin6_port;
        // Port 1 stands in unless the client already has it, then 2, so the looked-up address
        // differs from the real one.
        port = htons(static_cast<std::uint16_t>(ntohs(port) == 1 ? 2 : 1));
        EXPECT_EQ(tcpSocketOwner(elsewhere, pair.serverAddress), std::nullopt);
    }
    sockaddr_storage unix{};
    unix.ss_family = AF_UNIX;
    EXPECT_EQ(tcpSocketOwner(unix, unix), std::nullopt);
}

} // namespace
} // namespace vantorel
