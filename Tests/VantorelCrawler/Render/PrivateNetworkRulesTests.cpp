#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCrawler/Render/PrivateNetworkRules.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(PrivateNetworkRules, RuleListDocument) {
    EXPECT_EQ(PrivateNetworkRules::identifier, "vantorel-private-network-v1");
    const std::string document = PrivateNetworkRules::ruleListJSON();
    EXPECT_EQ(document.find_first_of(" \n\t"), std::string::npos);
    EXPECT_TRUE(document.starts_with(
        R"([{"trigger":{"url-filter":"^[a-z]+://localhost[:/]"},"action":{"type":"block"}},)"
        R"({"trigger":{"url-filter":"^[a-z]+://[^/]*\\.localhost[:/]"},"action":{"type":"block"}},)"));
    EXPECT_TRUE(document.ends_with(
        R"({"trigger":{"url-filter":"^[a-z]+://\\["},"action":{"type":"block"}}])"));

    // It reads back as 16 rules carrying the patterns unchanged.
    const auto parsed = parseUntrustedJSON(document);
    ASSERT_TRUE(parsed && parsed->is_array());
    ASSERT_EQ(parsed->size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        const Json& rule = (*parsed)[i];
        EXPECT_EQ(rule.size(), 2u);
        EXPECT_EQ(rule["trigger"]["url-filter"].get<std::string>(),
                  PrivateNetworkRules::patterns()[i]);
        EXPECT_EQ(rule["action"], Json({{"type", "block"}}));
    }
    EXPECT_TRUE(PrivateNetworkRules::available());
}

TEST(PrivateNetworkRules, ThePatternsThemselves) {
    for (const char* url : {
             "http://localhost:3000/",
             "http://localhost/app",
             "https://api.localhost/",
             "http://printer.local/",
             "http://printer.local./",
             "http://127.0.0.1/",
             "http://10.0.0.5/",
             "http://172.16.4.4/",
             "http://172.31.0.1/",
             "http://192.168.1.1/",
             "http://169.254.169.254/latest",
             "http://100.64.0.1/",
             "http://100.127.255.254/",
             "http://0.0.0.0/",
             "http://[::1]/",
             "http://[2001:db8::1]/",
             "WS://LOCALHOST:80/",
         })
        EXPECT_TRUE(PrivateNetworkRules::patternsMatch(url)) << url;
    for (const char* url : {
             "http://172.32.0.1/",
             "http://100.128.0.1/",
             "http://100.63.0.1/",
             "http://localhost.example.com/",
             "http://router.localdomain/",
             "http://nas.lan/",
             "http://metadata.internal/",
             "https://example.org/",
             "http://1.2.3.4/",
         })
        EXPECT_FALSE(PrivateNetworkRules::patternsMatch(url)) << url;
}

TEST(PrivateNetworkRules, JudgeTheParsedHost) {
    const std::vector<std::pair<const char*, bool>> cases{
        // The patterns.
        {"http://127.0.0.1:8080/a", true},
        {"https://192.168.0.10/", true},
        {"http://[::1]:9000/", true},
        {"http://[2606:4700::1111]/", true},
        // What the patterns miss but the host test knows.
        {"http://router.lan/", true},
        {"http://metadata.internal/", true},
        {"http://nas.home.arpa/", true},
        {"http://box.localdomain/", true},
        {"http://localhost./", true},
        {"http://[0:0:0:0:0:0:0:1]/", true},
        {"http://2130706433/", true},
        {"http://0x7f.1/", true},
        {"http://site.test/", true},
        // User information cannot hide the host.
        {"http://x@127.0.0.1/", true},
        {"http://a:b@localhost/", true},
        {"http://user@10.1.2.3:81/", true},
        // Public hosts, and addresses without a host.
        {"https://example.org/", false},
        {"http://172.32.0.1/", false},
        {"http://100.128.0.1/", false},
        {"https://localhost.example.com/", false},
        {"https://cdn.example.net/app.js", false},
        {"data:image/png;base64,AAAA", false},
        {"blob:https://example.org/5a2e", false},
        // A text that is no URL cannot be judged, so it stays in.
        {"http://exa mple.org:99999/", true},
    };
    for (const auto& [url, blocked] : cases)
        EXPECT_EQ(PrivateNetworkRules::blocks(std::string_view(url)), blocked) << url;
}

TEST(PrivateNetworkRules, JudgeHostsAsAProxySeesThem) {
    EXPECT_TRUE(PrivateNetworkRules::blocksHost("127.0.0.1", 80));
    EXPECT_TRUE(PrivateNetworkRules::blocksHost("::1", 443));
    EXPECT_TRUE(PrivateNetworkRules::blocksHost("2001:db8::1", 443));
    EXPECT_TRUE(PrivateNetworkRules::blocksHost("LOCALHOST", 8080));
    EXPECT_TRUE(PrivateNetworkRules::blocksHost("printer.local", std::nullopt));
    EXPECT_TRUE(PrivateNetworkRules::blocksHost("", 80));
    EXPECT_FALSE(PrivateNetworkRules::blocksHost("chat.example.org", 443));
    EXPECT_FALSE(PrivateNetworkRules::blocksHost("8.8.8.8", 443));
}

} // namespace
} // namespace vantorel
