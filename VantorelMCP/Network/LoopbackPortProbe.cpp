/*
 * Tests a loopback port by binding a throwaway socket to it, and searches upward for a port that
 * passes a caller's test. The search opens no sockets itself. A true result reserves nothing: the
 * descriptor is closed before returning, so a later bind can still fail.
 */
#include <VantorelMCP/Network/LoopbackPortProbe.h>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantorel::LoopbackPortProbe {

bool canBind(std::uint16_t port, bool reuseAddress) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Must precede bind to count: on Linux, connections left in TIME_WAIT then no longer block the
    // port, while a listening socket still does.
    if (reuseAddress) {
        const int one = 1;
        if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0) {
            ::close(fd);
            return false;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

std::vector<std::uint16_t> candidatePorts(std::uint16_t port, std::int64_t count) {
    std::vector<std::uint16_t> ports;
    // 1023 passes because its first candidate is 1024.
    if (count <= 0 || port < 1023 || port == 65535)
        return ports;
    // In wider integers, so 65530 + 8 cannot wrap.
    const std::int64_t last = std::min<std::int64_t>(std::int64_t{port} + count, 65535);
    // The counter is wide too: with last at 65535, a 16-bit one would wrap to 0 and loop forever.
    for (std::int64_t candidate = std::int64_t{port} + 1; candidate <= last; ++candidate)
        ports.push_back(static_cast<std::uint16_t>(candidate));
    return ports;
}

std::optional<std::uint16_t> firstFreePort(std::uint16_t port,
                                           const std::function<bool(std::uint16_t)>& isFree) {
    for (const auto candidate : candidatePorts(port, 8)) {
        if (isFree(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace vantorel::LoopbackPortProbe
