#include <VantorelCore/Site/SiteURL.h>

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

constexpr std::uint32_t address(unsigned a, unsigned b, unsigned c, unsigned d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

TEST(PrivateHosts, NamesAndLiterals) {
    for (const char* host :
         {"LOCALHOST", "[::1]", "dev.localhost", "printer.local", "router.lan", "nas.home.arpa",
          "wiki.corp", "vault.internal", "db.localdomain", "hr.intranet", "shop.test", "10.1.2.3",
          "0x0a.1", "0300.0250.1.1", "3232235777", "[FE80::1]"})
        EXPECT_TRUE(SiteURL::isPrivateOrLocalHost(host)) << host;
    for (const char* host :
         {"internal", "lan", "corp", "corp.example.com", "example.com", "lan.example", "8.8.8.8",
          "[2001:4860::8888]", "", "[]", "[", "]", "example.com.", "8.8.8.8.", "..", "."})
        EXPECT_FALSE(SiteURL::isPrivateOrLocalHost(host)) << host;
}

TEST(PrivateHosts, OneTrailingDotIsIgnored) {
    for (const char* host :
         {"localhost.", "127.0.0.1.", "router.lan.", "10.0.0.1.", "printer.local.", "[::1]."})
        EXPECT_TRUE(SiteURL::isPrivateOrLocalHost(host)) << host;
    EXPECT_FALSE(SiteURL::isPrivateOrLocalHost("localhost.."));
    // Only the private test ignores it; the scheme choice does not.
    EXPECT_FALSE(SiteURL::isLocalHost("localhost."));
}

// HTTP clients decode the host before connecting, so the decoded form counts.
TEST(PrivateHosts, PercentEncodedHostsAreJudgedDecoded) {
    for (const char* host : {"%31%32%37.0.0.1", "%6C%6F%63%61%6C%68%6F%73%74", "%5B::1%5D",
                             "router%2Elan", "%30x7f.1"})
        EXPECT_TRUE(SiteURL::isPrivateOrLocalHost(host)) << host;
    for (const char* host : {"%38.8.8.8", "ex%61mple.com", "%zz.lan.example"})
        EXPECT_FALSE(SiteURL::isPrivateOrLocalHost(host)) << host;

    const auto redirected =
        SiteURL::resolve("http://%31%32%37.0.0.1:8080/admin", *URL::parse("https://example.com/"));
    ASSERT_TRUE(redirected);
    EXPECT_TRUE(SiteURL::isPrivateOrLocalHost(*redirected->host()));
}

TEST(PrivateHosts, IPv4Ranges) {
    for (std::uint32_t a :
         {address(10, 1, 2, 3), address(172, 31, 255, 255), address(100, 64, 0, 1),
          address(169, 254, 10, 10), address(192, 168, 0, 1), address(198, 19, 0, 1),
          address(192, 0, 0, 8), address(0, 0, 0, 0), address(224, 0, 0, 1),
          address(255, 255, 255, 255), address(127, 255, 255, 255), address(100, 127, 255, 255),
          address(172, 16, 0, 0), address(198, 18, 0, 0), address(0, 255, 255, 255)})
        EXPECT_TRUE(SiteURL::isPrivateIPv4(a)) << a;
    for (std::uint32_t a :
         {address(172, 32, 0, 1), address(100, 128, 0, 1), address(192, 0, 2, 1),
          address(198, 20, 0, 1), address(11, 0, 0, 1), address(223, 255, 255, 255),
          address(198, 51, 100, 1), address(203, 0, 113, 1), address(9, 255, 255, 255),
          address(100, 63, 255, 255), address(172, 15, 255, 255), address(192, 0, 1, 0),
          address(169, 253, 255, 255), address(169, 255, 0, 0), address(192, 167, 255, 255),
          address(198, 17, 255, 255), address(1, 0, 0, 0), address(128, 0, 0, 0)})
        EXPECT_FALSE(SiteURL::isPrivateIPv4(a)) << a;
}

TEST(PrivateHosts, IPv4Forms) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> expected;
    };
    for (const Case& c : {
             Case{"127.0.0.1", address(127, 0, 0, 1)},
             Case{"127.1", address(127, 0, 0, 1)},
             Case{"0x7f.1", address(127, 0, 0, 1)},
             Case{"2130706433", address(127, 0, 0, 1)},
             Case{"017700000001", address(127, 0, 0, 1)},
             Case{"10.0.0", address(10, 0, 0, 0)},
             Case{"1.2.65535", address(1, 2, 255, 255)},
             Case{"0X1F", 31},
             Case{"010", 8},
             Case{"00", 0},
             Case{"0", 0},
             Case{"0x", 0},
             Case{"+1", 1},
             Case{"-0", 0},
             Case{"0xFFFFFFFF", 0xFFFFFFFF},
             Case{"256.1.1.1", std::nullopt},
             Case{"1.2.3.256", std::nullopt},
             Case{"4294967296", std::nullopt},
             Case{"1.16777216", std::nullopt},
             Case{"1.2.3.4.5", std::nullopt},
             Case{"1..2", std::nullopt},
             Case{"1.2.3.", std::nullopt},
             Case{"", std::nullopt},
             Case{"08", std::nullopt},
             Case{"0xg", std::nullopt},
             Case{"-1", std::nullopt},
             Case{"+", std::nullopt},
             Case{"18446744073709551616", std::nullopt}, // beyond 64 bits
             Case{"example.com", std::nullopt},
         }) {
        EXPECT_EQ(SiteURL::ipv4Address(c.text), c.expected) << c.text;
    }
}

// glibc's inet_aton reads the same forms; where the two agree it is an
// independent check of the parser.
TEST(PrivateHosts, IPv4FormsAgreeWithInetAton) {
    for (const char* text : {"127.0.0.1",
                             "127.1",
                             "0x7f.1",
                             "2130706433",
                             "017700000001",
                             "10.0.0",
                             "1.2.65535",
                             "256.1.1.1",
                             "4294967296",
                             "1..2",
                             "1.2.3.256",
                             "0300.0250.1.1",
                             "3232235777",
                             "0x0a.1",
                             "example.com",
                             "1.2.3.4.5",
                             "08",
                             "0xFFFFFFFF",
                             "1.16777215",
                             "1.16777216",
                             "0.0.0.0",
                             "255.255.255.255",
                             "0377.0377.0377.0377",
                             "0x100.1",
                             "1.0x1000000",
                             "1.2.3.4."}) {
        in_addr parsed{};
        const bool accepted = inet_aton(text, &parsed) != 0;
        const auto ours = SiteURL::ipv4Address(text);
        ASSERT_EQ(ours.has_value(), accepted) << text;
        if (accepted) {
            EXPECT_EQ(*ours, ntohl(parsed.s_addr)) << text;
        }
    }
}

TEST(PrivateHosts, IPv6) {
    for (const char* host :
         {"::", "::1", "::ffff:127.0.0.1", "::ffff:7f00:1", "::ffff:zz", "::ffff:c0a8:101",
          "fe80::1", "febf::1", "fc00::1", "fdff::1", "ff02::1", "fe80::1%eth0"})
        EXPECT_TRUE(SiteURL::isPrivateIPv6(host)) << host;
    for (const char* host : {"::ffff:8.8.8.8", "::ffff:808:808", "fec0::1", "2001:4860::8888",
                             "::2", "g::1", "::127.0.0.1", "2001:db8::1", "64:ff9b::7f00:1"})
        EXPECT_FALSE(SiteURL::isPrivateIPv6(host)) << host;
}

// Any spelling of a blocked address is blocked, not only the short one.
TEST(PrivateHosts, FullFormIPv6) {
    for (const char* host :
         {"0:0:0:0:0:0:0:1", "0::1", "::0:1", "0000:0000::0001", "0:0:0:0:0:0:0:0",
          "0:0:0:0:0:ffff:7f00:1", "0:0:0:0:0:FFFF:c0a8:0101", "::0:ffff:10.0.0.1",
          "0:0::ffff:a9fe:a9fe", "FE80:0:0:0:0:0:0:1", "::ffff:0:7f00:1"})
        EXPECT_TRUE(SiteURL::isPrivateOrLocalHost(host)) << host;
    for (const char* host : {"0:0:0:0:0:0:0:2", "0:0:0:0:0:ffff:808:808", "[2001:db8:0:0::1]"})
        EXPECT_FALSE(SiteURL::isPrivateOrLocalHost(host)) << host;
}

} // namespace
} // namespace vantorel
