#pragma once

// The names and addresses under which other devices on the local network
// can reach this computer, for the MCP set-up screen: the host name with
// ".local", then the IPv4 address of every real network interface that is
// up. The texts go into shell commands and configuration files the user
// copies, so a host name is used only when it is a plain DNS label.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::LocalNetworkHosts {

// One address of one interface, as the system lists it.
struct InterfaceAddress {
    std::string name;
    bool isUp = false;
    bool isLoopback = false;
    bool isIPv4 = false;
    // The numeric address text; absent when it could not be converted.
    std::optional<std::string> numericHost;
    bool operator==(const InterfaceAddress&) const = default;
};

// 1 to 63 ASCII letters, digits and hyphens.
bool isPlainHostLabel(std::string_view label);

// Wired and wireless network cards ("en…", "eth…", "wl…"), not bridges,
// containers or tunnels.
bool isNetworkInterfaceName(std::string_view name);

// The host name's first label with ".local" (when it is a plain label),
// then each address of an interface that is up, not loopback, IPv4 and a
// network card, once, in the system's order.
std::vector<std::string> hosts(const std::optional<std::string>& hostName,
                               const std::vector<InterfaceAddress>& interfaces);

// The same for this computer now (gethostname, getifaddrs).
std::vector<std::string> current();

} // namespace vantorel::LocalNetworkHosts
