#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCrawler/Render/PrivateNetworkRules.h>
#include <VantorelCrawler/Render/WebSocketGate.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vantorel {

namespace {

constexpr int handshakeTimeoutMs = 5000;
constexpr int connectTimeoutMs = 5000;
constexpr std::size_t maxTunnels = 64;

// SOCKS5 reply codes (RFC 1928).
constexpr unsigned char replySucceeded = 0x00;
constexpr unsigned char replyNotAllowed = 0x02;
constexpr unsigned char replyHostUnreachable = 0x04;
constexpr unsigned char replyCommandNotSupported = 0x07;
constexpr unsigned char replyAddressTypeNotSupported = 0x08;

bool readExactly(int fd, unsigned char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, handshakeTimeoutMs) <= 0)
            return false;
        const ssize_t received = recv(fd, buffer + done, size - done, 0);
        if (received <= 0)
            return false;
        done += static_cast<std::size_t>(received);
    }
    return true;
}

bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

void sendReply(int fd, unsigned char code) {
    const unsigned char reply[10] = {0x05, code, 0x00, 0x01, 0, 0, 0, 0, 0, 0};
    writeAll(fd, reply, sizeof reply);
}

} // namespace

class WebSocketGate::Impl {
public:
    explicit Impl(Connector connector)
        : m_connector(std::move(connector)) {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A constructor that throws runs no destructor, so the socket is
        // closed here.
        const auto unavailable = [this] {
            if (m_listener >= 0)
                close(m_listener);
            return Unavailable();
        };
        if (m_listener < 0 ||
            bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 64) != 0)
            throw unavailable();
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        if (pipe2(m_wake, O_CLOEXEC) != 0)
            throw unavailable();
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~Impl() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            for (int fd : m_open)
                shutdown(fd, SHUT_RDWR);
        }
        [[maybe_unused]] auto ignored = write(m_wake[1], "x", 1);
        m_acceptor.join();
        std::vector<std::thread> tunnels;
        {
            std::lock_guard lock(m_mutex);
            tunnels.swap(m_tunnels);
        }
        for (auto& tunnel : tunnels)
            tunnel.join();
        close(m_listener);
        close(m_wake[0]);
        close(m_wake[1]);
    }

    std::uint16_t port() const { return m_port; }

private:
    void acceptLoop() {
        for (;;) {
            pollfd entries[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            if (poll(entries, 2, -1) < 0 && errno != EINTR)
                return;
            if (entries[1].revents)
                return;
            if (!(entries[0].revents & POLLIN))
                continue;
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            std::lock_guard lock(m_mutex);
            reapFinished();
            if (m_stopping || m_active >= maxTunnels) {
                close(client);
                continue;
            }
            ++m_active;
            m_open.insert(client);
            m_tunnels.emplace_back([this, client] { serve(client); });
        }
    }

    // Threads whose tunnels ended are joined as new ones come; the rest at
    // destruction.
    void reapFinished() {
        for (auto it = m_tunnels.begin(); it != m_tunnels.end();) {
            if (m_finished.count(it->get_id())) {
                m_finished.erase(it->get_id());
                it->join();
                it = m_tunnels.erase(it);
            } else {
                ++it;
            }
        }
    }

    void track(int fd, bool add) {
        std::lock_guard lock(m_mutex);
        if (add) {
            if (m_stopping)
                shutdown(fd, SHUT_RDWR);
            m_open.insert(fd);
        } else {
            m_open.erase(fd);
        }
    }

    void serve(int client) {
        const int target = handshake(client);
        if (target >= 0) {
            relay(client, target);
            track(target, false);
            close(target);
        }
        track(client, false);
        close(client);
        std::lock_guard lock(m_mutex);
        --m_active;
        m_finished.insert(std::this_thread::get_id());
    }

    // The SOCKS5 greeting and request. The connected target, or -1.
    int handshake(int client) {
        unsigned char greeting[2];
        if (!readExactly(client, greeting, 2) || greeting[0] != 0x05)
            return -1;
        unsigned char methods[255];
        if (!readExactly(client, methods, greeting[1]))
            return -1;
        bool noAuthentication = false;
        for (int i = 0; i < greeting[1]; ++i)
            noAuthentication = noAuthentication || methods[i] == 0x00;
        const unsigned char choice[2] = {
            0x05, static_cast<unsigned char>(noAuthentication ? 0x00 : 0xFF)};
        if (!writeAll(client, choice, 2) || !noAuthentication)
            return -1;

        unsigned char request[4];
        if (!readExactly(client, request, 4) || request[0] != 0x05)
            return -1;
        if (request[1] != 0x01) { // CONNECT only
            sendReply(client, replyCommandNotSupported);
            return -1;
        }
        std::string host;
        switch (request[3]) {
        case 0x01: {
            unsigned char address[4];
            if (!readExactly(client, address, 4))
                return -1;
            char text[INET_ADDRSTRLEN];
            inet_ntop(AF_INET, address, text, sizeof text);
            host = text;
            break;
        }
        case 0x03: {
            unsigned char length = 0;
            unsigned char name[255];
            if (!readExactly(client, &length, 1) || !readExactly(client, name, length))
                return -1;
            host.assign(reinterpret_cast<const char*>(name), length);
            break;
        }
        case 0x04: {
            unsigned char address[16];
            if (!readExactly(client, address, 16))
                return -1;
            char text[INET6_ADDRSTRLEN];
            inet_ntop(AF_INET6, address, text, sizeof text);
            host = text;
            break;
        }
        default:
            sendReply(client, replyAddressTypeNotSupported);
            return -1;
        }
        unsigned char portBytes[2];
        if (!readExactly(client, portBytes, 2))
            return -1;
        const auto port = static_cast<std::uint16_t>((portBytes[0] << 8) | portBytes[1]);

        if (PrivateNetworkRules::blocksHost(host, port)) {
            sendReply(client, replyNotAllowed);
            return -1;
        }
        const int target = m_connector(host, port);
        if (target < 0) {
            sendReply(client, replyHostUnreachable);
            return -1;
        }
        track(target, true);
        sendReply(client, replySucceeded);
        return target;
    }

    void relay(int client, int target) {
        char buffer[16384];
        for (;;) {
            pollfd entries[2] = {{client, POLLIN, 0}, {target, POLLIN, 0}};
            if (poll(entries, 2, 500) < 0 && errno != EINTR)
                return;
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping)
                    return;
            }
            for (int side = 0; side < 2; ++side) {
                if (!entries[side].revents)
                    continue;
                const int from = entries[side].fd;
                const int to = side == 0 ? target : client;
                const ssize_t received = recv(from, buffer, sizeof buffer, 0);
                if (received <= 0 || !writeAll(to, reinterpret_cast<unsigned char*>(buffer),
                                               static_cast<std::size_t>(received)))
                    return;
            }
        }
    }

    Connector m_connector;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::uint16_t m_port = 0;
    std::thread m_acceptor;

    std::mutex m_mutex;
    bool m_stopping = false;
    std::size_t m_active = 0;
    std::set<int> m_open;
    std::vector<std::thread> m_tunnels;
    std::set<std::thread::id> m_finished;
};

WebSocketGate::WebSocketGate()
    : WebSocketGate(&WebSocketGate::connectToPublicAddress) {}

WebSocketGate::WebSocketGate(Connector connector)
    : m_impl(std::make_unique<Impl>(std::move(connector))) {}

WebSocketGate::~WebSocketGate() = default;

std::uint16_t WebSocketGate::port() const {
    return m_impl->port();
}

std::string WebSocketGate::proxyRules() const {
    // WebSockets fall back to the "socks" entry; http and https have their
    // own entries, which say: no proxy.
    return "http=direct://;https=direct://;socks=socks5://127.0.0.1:" + std::to_string(port());
}

int WebSocketGate::connectToPublicAddress(const std::string& host, std::uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* results = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &results) != 0)
        return -1;
    int connected = -1;
    for (addrinfo* each = results; each && connected < 0; each = each->ai_next) {
        char numeric[NI_MAXHOST];
        if (getnameinfo(each->ai_addr, each->ai_addrlen, numeric, sizeof numeric, nullptr, 0,
                        NI_NUMERICHOST) != 0)
            continue;
        // A public name that resolves into the local network stays out too.
        if (SiteURL::isPrivateOrLocalHost(numeric))
            continue;
        const int fd = socket(each->ai_family, each->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                              each->ai_protocol);
        if (fd < 0)
            continue;
        if (connect(fd, each->ai_addr, each->ai_addrlen) != 0 && errno != EINPROGRESS) {
            close(fd);
            continue;
        }
        pollfd entry{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        if (poll(&entry, 1, connectTimeoutMs) == 1 &&
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            connected = fd;
        } else {
            close(fd);
        }
    }
    freeaddrinfo(results);
    return connected;
}

} // namespace vantorel
