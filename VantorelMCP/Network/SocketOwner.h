#pragma once

// Which local user owns a TCP socket of this machine, read from the
// kernel's socket diagnostics (NETLINK_SOCK_DIAG), which answer for any
// user's sockets without privileges. The listener asks it about the peer of
// a loopback connection, so that another user's programs cannot reach a
// server that does not ask for a token.

#include <optional>
#include <sys/socket.h>
#include <sys/types.h>

namespace vantorel {

// The owner of the TCP socket whose own address is `local` and whose peer
// is `remote` (both IPv4 or both IPv6). Nothing when the kernel knows no
// such socket or cannot be asked. Blocks only for the kernel's immediate
// answer; safe on any thread.
std::optional<uid_t> tcpSocketOwner(const sockaddr_storage& local, const sockaddr_storage& remote);

} // namespace vantorel
