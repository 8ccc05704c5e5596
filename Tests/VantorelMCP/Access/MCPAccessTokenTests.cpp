/*
 * Checks the life of an access token: generated, read back from stored text, compared with a
 * presented one and printed. A generated token must pass the same form check as a stored one, and
 * neither streams nor test messages may show its text.
 */
#include <VantorelMCP/Access/MCPAccessToken.h>

#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace vantorel {
namespace {

// The shortest body accepted: with the seven characters of the prefix it gives the 50 of a
// generated token.
const std::string body43(43, 'A');

TEST(MCPAccessToken, GeneratedTokensHaveTheirForm) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const auto token = MCPAccessToken::generate();
        const auto& text = token.rawValue();
        EXPECT_EQ(text.size(), 50u);
        EXPECT_TRUE(text.starts_with("vt_mcp_"));
        // These three belong to the standard base64 alphabet and its padding; a token has none of
        // them.
        EXPECT_EQ(text.find_first_of("+/="), std::string::npos);
        EXPECT_TRUE(MCPAccessToken::fromRawValue(text));
        seen.insert(text);
    }
    // The set drops duplicates, so 50 entries mean that no two tokens were equal.
    EXPECT_EQ(seen.size(), 50u);
}

// The prefix is case-sensitive and the body needs at least 43 characters: 42 fail, 60 pass. One
// character outside the alphabet refuses the whole text, even after a complete body, so quotes and
// spaces cannot get through.
TEST(MCPAccessToken, StoredTextsAreAcceptedOnlyInTheirAlphabet) {
    const std::pair<std::string, bool> cases[] = {
        {"vt_mcp_" + body43, true},
        {"vt_mcp_" + std::string(60, '-'), true},
        {"vt_mcp_" + std::string(42, 'A'), false},
        {"xx_mcp_" + body43, false},
        {"VT_MCP_" + body43, false},
        {"vt_mcp_" + std::string(42, 'A') + "\"", false},
        {"vt_mcp_" + body43 + "\"; rm -rf ~; \"", false},
        {"vt_mcp_" + body43 + " ", false},
        {"vt_mcp_" + body43 + "=", false},
        {"", false},
    };
    for (const auto& [text, accepted] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MCPAccessToken::fromRawValue(text).has_value(), accepted);
    }
}

TEST(MCPAccessToken, ConstantTimeComparison) {
    const auto expected = "vt_mcp_" + body43;
    // Equal up to the last byte, so a comparison that ended one byte early would take it for a
    // match.
    auto lastDiffers = expected;
    lastDiffers.back() = 'B';
    EXPECT_TRUE(MCPAccessToken::constantTimeEquals(expected, expected));
    EXPECT_FALSE(MCPAccessToken::constantTimeEquals("", expected));
    EXPECT_FALSE(MCPAccessToken::constantTimeEquals(expected + "A", expected));
    EXPECT_FALSE(MCPAccessToken::constantTimeEquals(expected.substr(1), expected));
    EXPECT_FALSE(MCPAccessToken::constantTimeEquals(lastDiffers, expected));
    // Lengths differing by 256 leave the same low byte.
    EXPECT_FALSE(MCPAccessToken::constantTimeEquals(expected + std::string(256, 'A'), expected));
    // With an empty expected text there are no bytes to compare, so the length alone must refuse
    // "x".
    EXPECT_FALSE(MCPAccessToken::constantTimeEquals("x", ""));
    EXPECT_TRUE(MCPAccessToken::constantTimeEquals("", ""));
}

TEST(MCPAccessToken, PrintsRedacted) {
    const auto token = MCPAccessToken::generate();
    std::ostringstream out;
    out << token;
    EXPECT_EQ(out.str(), "MCPAccessToken(redacted)");
    // GoogleTest prints values this way in failure messages, also inside an optional, so a failed
    // check does not put the token in a log.
    EXPECT_EQ(::testing::PrintToString(token), "MCPAccessToken(redacted)");
    EXPECT_EQ(::testing::PrintToString(std::optional(token)), "(MCPAccessToken(redacted))");
}

} // namespace
} // namespace vantorel
