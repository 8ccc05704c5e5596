/*
 * Asks the kernel over netlink which user owns one TCP socket, named by the addresses of its two
 * ends. Both ends are packed into one exact-match request, sent on a socket opened for this call
 * alone, and the reply is walked message by message until one carries the owner. A mismatched
 * family, a failed system call and an error reply all come back as nothing, so a caller can't tell
 * them apart.
 */
#include <VantorelMCP/Network/SocketOwner.h>

#include <array>
#include <cstring>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <unistd.h>

namespace vantorel {

namespace {

// Fills the address and port of one end of the socket id; false for a
// family other than IPv4 and IPv6.
bool fillEnd(const sockaddr_storage& address, __be16& port, __be32 (&words)[4], int& family) {
    // Port and address are copied as they are, since both sides use network byte order. IPv4 fills
    // only the first of the four words; the others keep the caller's zeros.
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        port = v4.sin_port;
        std::memcpy(words, &v4.sin_addr, sizeof v4.sin_addr);
        family = AF_INET;
        return true;
    }
    if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        port = v6.sin6_port;
        std::memcpy(words, &v6.sin6_addr, sizeof v6.sin6_addr);
        family = AF_INET6;
        return true;
    }
    return false;
}

class NetlinkSocket {
public:
    NetlinkSocket()
        : m_fd(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG)) {}
    ~NetlinkSocket() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::optional<uid_t> tcpSocketOwner(const sockaddr_storage& local, const sockaddr_storage& remote) {
    // The request sits directly behind the header, where netlink expects the payload. Zeroing it
    // all matters: fields not set below go to the kernel too.
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    int localFamily = 0;
    int remoteFamily = 0;
    auto& id = message.request.id;
    if (!fillEnd(local, id.idiag_sport, id.idiag_src, localFamily) ||
        !fillEnd(remote, id.idiag_dport, id.idiag_dst, remoteFamily) || localFamily != remoteFamily)
        return std::nullopt;
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    // No dump: the kernel looks up exactly this socket.
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.header.nlmsg_seq = 1;
    message.request.sdiag_family = static_cast<__u8>(localFamily);
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = ~0U;
    id.idiag_if = 0;
    // The caller has no cookie for the socket, so the lookup must go by addresses and ports alone.
    id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

    NetlinkSocket socket;
    if (socket.fd() < 0)
        return std::nullopt;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(socket.fd(), &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel),
                 sizeof kernel) != static_cast<ssize_t>(sizeof message))
        return std::nullopt;
    // The kernel answers while handling the request, so the reply is
    // already queued; never wait for one that does not come.
    alignas(nlmsghdr) std::array<char, 8192> reply{};
    const auto received = ::recv(socket.fd(), reply.data(), reply.size(), MSG_DONTWAIT);
    if (received < 0)
        return std::nullopt;
    // NLMSG_NEXT subtracts each message from this count, so it must be a variable, and NLMSG_OK
    // ends the walk when too little is left.
    auto length = static_cast<unsigned int>(received);
    for (auto* header = reinterpret_cast<nlmsghdr*>(reply.data()); NLMSG_OK(header, length);
         header = NLMSG_NEXT(header, length)) {
        if (header->nlmsg_seq != message.header.nlmsg_seq)
            continue;
        // A socket the kernel doesn't find is reported as an error message, not as an empty reply.
        if (header->nlmsg_type == NLMSG_ERROR || header->nlmsg_type == NLMSG_DONE)
            return std::nullopt;
        // The length is checked first, so the owner is never read past the end of a short message.
        if (header->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
            header->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
            const auto* answer = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
            return static_cast<uid_t>(answer->idiag_uid);
        }
    }
    return std::nullopt;
}

} // namespace vantorel
