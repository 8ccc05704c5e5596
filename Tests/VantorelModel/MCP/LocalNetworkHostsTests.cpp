// The hosts shown to other devices: a plain host name first, then each
// real network card's IPv4 address once.

#include <VantorelModel/MCP/LocalNetworkHosts.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using LocalNetworkHosts::InterfaceAddress;

// An address that qualifies on every flag: up, not loopback, IPv4. The test below spoils one
// property at a time, so each reason for leaving an address out is checked on its own.
InterfaceAddress up(std::string name, std::string address) {
    return {std::move(name), true, false, true, std::move(address)};
}

TEST(LocalNetworkHosts, ListsThePlainHostNameThenEachCardsAddressOnce) {
    InterfaceAddress down = up("eth1", "10.0.0.9");
    down.isUp = false;
    InterfaceAddress loopback = up("lo", "127.0.0.1");
    loopback.isLoopback = true;
    InterfaceAddress ipv6 = up("enp3s0", "fe80::1");
    ipv6.isIPv4 = false;
    InterfaceAddress unconverted = up("eth2", "");
    unconverted.numericHost.reset();
    const std::vector<InterfaceAddress> interfaces = {
        loopback,
        up("enp3s0", "192.168.1.20"),
        ipv6,
        up("docker0", "172.17.0.1"),
        up("br-4f2a", "172.18.0.1"),
        up("veth12", "169.254.3.3"),
        up("tun0", "10.8.0.2"),
        down,
        unconverted,
        up("wlp2s0", "192.168.1.31"),
        up("eth0", "192.168.1.20"),
    };
    EXPECT_EQ(LocalNetworkHosts::hosts("studio.example.org", interfaces),
              (std::vector<std::string>{"studio.local", "192.168.1.20", "192.168.1.31"}));
    // With no host name and no interfaces the list is empty; no placeholder is put in.
    EXPECT_EQ(LocalNetworkHosts::hosts(std::nullopt, {}), std::vector<std::string>{});
}

TEST(LocalNetworkHosts, UsesAHostNameOnlyWhenItIsAPlainLabel) {
    struct Case {
        std::string hostName;
        std::vector<std::string> expected;
    };
    // The name is cut at its first dot and keeps its case, so Studio.lan gives Studio.local. A DNS
    // label holds at most 63 characters, hence the pair of rows with 63 and 64. An unusable name
    // is dropped whole, not repaired.
    const Case cases[] = {
        {"build-01", {"build-01.local"}},
        {"Studio.lan", {"Studio.local"}},
        // Names that would change what a pasted command or file does.
        {"x;rm", {}},
        {"a b", {}},
        {"host\"name", {}},
        {"", {}},
        {std::string(64, 'a'), {}},
        {std::string(63, 'a'), {std::string(63, 'a') + ".local"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.hostName);
        EXPECT_EQ(LocalNetworkHosts::hosts(row.hostName, {}), row.expected);
    }
}

} // namespace
} // namespace vantorel
