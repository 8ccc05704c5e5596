/*
 * Splits the work in two: current() asks the system for the host name and the interface list and
 * copies both into plain values, and hosts() turns such values into the final list without a
 * system call of its own. The two name checks below are the filters hosts() applies. A query that
 * fails leaves its part out, so the list can come back shorter or empty, with no error reported.
 */
#include <VantorelModel/MCP/LocalNetworkHosts.h>

#include <algorithm>
#include <array>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantorel::LocalNetworkHosts {

bool isPlainHostLabel(std::string_view label) {
    return !label.empty() && label.size() <= 63 &&
           std::all_of(label.begin(), label.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-';
           });
}

bool isNetworkInterfaceName(std::string_view name) {
    return name.starts_with("en") || name.starts_with("eth") || name.starts_with("wl");
}

std::vector<std::string> hosts(const std::optional<std::string>& hostName,
                               const std::vector<InterfaceAddress>& interfaces) {
    std::vector<std::string> result;
    if (hostName) {
        // Without a dot find gives npos and substr keeps the whole name, so "desk.lan" and "desk"
        // both become "desk.local".
        const std::string_view label = std::string_view(*hostName).substr(0, hostName->find('.'));
        if (isPlainHostLabel(label))
            result.push_back(std::string(label) + ".local");
    }
    for (const InterfaceAddress& entry : interfaces) {
        if (!entry.isUp || entry.isLoopback || !entry.isIPv4 ||
            !isNetworkInterfaceName(entry.name) || !entry.numericHost)
            continue;
        if (std::find(result.begin(), result.end(), *entry.numericHost) == result.end())
            result.push_back(*entry.numericHost);
    }
    return result;
}

std::vector<std::string> current() {
    std::optional<std::string> hostName;
    std::array<char, 256> name{};
    // The buffer's last byte is not offered and stays zero, so the text ends there even when a
    // long name is cut off without a terminator.
    if (gethostname(name.data(), name.size() - 1) == 0 && name[0] != '\0')
        hostName = std::string(name.data());

    std::vector<InterfaceAddress> interfaces;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
        for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
            // The system may list an interface without an address, and the family is read through
            // that pointer below.
            if (!entry->ifa_addr || !entry->ifa_name)
                continue;
            InterfaceAddress address{entry->ifa_name, (entry->ifa_flags & IFF_UP) != 0,
                                     (entry->ifa_flags & IFF_LOOPBACK) != 0,
                                     entry->ifa_addr->sa_family == AF_INET, std::nullopt};
            if (address.isIPv4) {
                std::array<char, NI_MAXHOST> text{};
                // The length fits because the family was checked to be AF_INET. NI_NUMERICHOST
                // gives the digits without a name lookup.
                if (getnameinfo(entry->ifa_addr, sizeof(sockaddr_in), text.data(), text.size(),
                                nullptr, 0, NI_NUMERICHOST) == 0)
                    address.numericHost = std::string(text.data());
            }
            interfaces.push_back(std::move(address));
        }
        freeifaddrs(list);
    }
    return hosts(hostName, interfaces);
}

} // namespace vantorel::LocalNetworkHosts
