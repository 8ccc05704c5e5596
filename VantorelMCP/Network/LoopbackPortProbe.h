#pragma once

// Whether a TCP port can be bound on 127.0.0.1 right now, and which port
// just above a taken one is free. Plain POSIX sockets, never listening;
// every failure counts as a port that is not available. No state: any
// thread may call.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vantorel::LoopbackPortProbe {

bool canBind(std::uint16_t port, bool reuseAddress);

// port + 1 to port + count, cut off at 65535; empty for a count below 1,
// a port below 1023 or the port 65535.
std::vector<std::uint16_t> candidatePorts(std::uint16_t port, std::int64_t count);

// The first of the eight candidates after `port` that passes `isFree`.
std::optional<std::uint16_t> firstFreePort(std::uint16_t port,
                                           const std::function<bool(std::uint16_t)>& isFree);

} // namespace vantorel::LoopbackPortProbe
