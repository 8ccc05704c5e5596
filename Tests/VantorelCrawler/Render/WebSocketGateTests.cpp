#include <Tests/Support/LocalHTTPServer.h>
#include <VantorelCrawler/Render/WebSocketGate.h>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantorel {
namespace {

using testing::LocalHTTPServer;
using testing::Reply;

int connectTo(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string readSome(int fd, std::size_t size) {
    std::string out(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        const ssize_t received = recv(fd, out.data() + done, size - done, 0);
        if (received <= 0)
            break;
        done += static_cast<std::size_t>(received);
    }
    out.resize(done);
    return out;
}

// A SOCKS5 CONNECT by domain name (or an address, by its type); the reply code.
int socksConnect(int fd, const std::string& host, std::uint16_t port,
                 unsigned char addressType = 3) {
    const unsigned char greeting[3] = {5, 1, 0};
    send(fd, greeting, 3, MSG_NOSIGNAL);
    if (readSome(fd, 2) != std::string("\x05\x00", 2))
        return -1;
    std::string request("\x05\x01\x00", 3);
    request += static_cast<char>(addressType);
    if (addressType == 3) {
        request += static_cast<char>(host.size());
        request += host;
    } else {
        unsigned char address[16];
        inet_pton(addressType == 1 ? AF_INET : AF_INET6, host.c_str(), address);
        request.append(reinterpret_cast<char*>(address), addressType == 1 ? 4 : 16);
    }
    request += static_cast<char>(port >> 8);
    request += static_cast<char>(port & 0xFF);
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    const std::string reply = readSome(fd, 10);
    return reply.size() == 10 ? static_cast<unsigned char>(reply[1]) : -1;
}

TEST(WebSocketGate, RefusesPrivateAndLocalTargetsBeforeConnecting) {
    LocalHTTPServer target;
    WebSocketGate gate;
    EXPECT_EQ(gate.proxyRules(), "http=direct://;https=direct://;socks=socks5://127.0.0.1:" +
                                     std::to_string(gate.port()));
    struct Case {
        std::string host;
        unsigned char type;
    };
    const std::vector<Case> cases{
        {"127.0.0.1", 1},  {"::1", 4},           {"127.0.0.1", 3},  {"localhost", 3},
        {"localhost.", 3}, {"printer.local", 3}, {"router.lan", 3}, {"10.1.2.3", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        const int client = connectTo(gate.port());
        ASSERT_GE(client, 0);
        EXPECT_EQ(socksConnect(client, c.host, target.port(), c.type), 0x02);
        close(client);
    }
    EXPECT_EQ(target.connectionCount(), 0u);
}

TEST(WebSocketGate, RelaysAllowedConnections) {
    LocalHTTPServer target;
    target.route("/socket", Reply::text("relayed", "text/plain"));
    std::string askedFor;
    WebSocketGate gate([&](const std::string& host, std::uint16_t) {
        askedFor = host;
        return connectTo(target.port());
    });
    const int client = connectTo(gate.port());
    ASSERT_GE(client, 0);
    ASSERT_EQ(socksConnect(client, "chat.example.org", 443), 0x00);
    EXPECT_EQ(askedFor, "chat.example.org");
    const std::string request =
        "GET /socket HTTP/1.1\r\nHost: chat.example.org\r\nConnection: close\r\n\r\n";
    send(client, request.data(), request.size(), MSG_NOSIGNAL);
    const std::string answer = readSome(client, 4096);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK")) << answer;
    EXPECT_TRUE(answer.ends_with("relayed"));
    close(client);
}

TEST(WebSocketGate, ResolvedPrivateAddressesStayOut) {
    // localhost resolves to loopback only.
    EXPECT_EQ(WebSocketGate::connectToPublicAddress("localhost", 80), -1);
}

} // namespace
} // namespace vantorel
