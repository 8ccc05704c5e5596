/*
 * Pins the texts a user copies to connect an MCP client: the configuration snippets, their masked
 * form for display, the hints and the test prompt. configuration() writes a snippet with or
 * without a token, and displayConfiguration() must give the same snippet with the mask in the
 * token's place. Texts are compared in full, because a changed quote or line break could make a
 * pasted snippet invalid.
 */
#include <VantorelMCP/Setup/MCPClientSetup.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

const std::string url = "http://127.0.0.1:18472/mcp";
const std::string token = "vt_mcp_" + std::string(43, 'Q');

TEST(MCPClientSetup, SnippetsWithAndWithoutToken) {
    // In the rows below, token means the constant above, not the struct's member of that name. In
    // the JSON form the comma after the url appears only when a headers line follows it.
    const struct {
        MCPClient client;
        std::optional<std::string> token;
        std::string text;
    } cases[] = {
        {MCPClient::claudeCode, std::nullopt,
         "claude mcp add --transport http --scope user vantorel http://127.0.0.1:18472/mcp"},
        {MCPClient::claudeCode, token,
         "claude mcp add --transport http --scope user vantorel http://127.0.0.1:18472/mcp "
         "--header \"Authorization: Bearer " +
             token + "\""},
        {MCPClient::codex, std::nullopt,
         "[mcp_servers.vantorel]\nurl = \"http://127.0.0.1:18472/mcp\""},
        {MCPClient::codex, token,
         "[mcp_servers.vantorel]\nurl = \"http://127.0.0.1:18472/mcp\"\n"
         "http_headers = { Authorization = \"Bearer " +
             token + "\" }"},
        {MCPClient::json, std::nullopt,
         "{\n  \"mcpServers\": {\n    \"vantorel\": {\n      \"type\": \"http\",\n"
         "      \"url\": \"http://127.0.0.1:18472/mcp\"\n    }\n  }\n}"},
        {MCPClient::json, token,
         "{\n  \"mcpServers\": {\n    \"vantorel\": {\n      \"type\": \"http\",\n"
         "      \"url\": \"http://127.0.0.1:18472/mcp\",\n"
         "      \"headers\": { \"Authorization\": \"Bearer " +
             token + "\" }\n    }\n  }\n}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.client)) + (c.token ? " with token" : ""));
        EXPECT_EQ(MCPClientSetup::configuration(c.client, url, c.token), c.text);
    }
}

TEST(MCPClientSetup, DisplayedSnippetsMaskTheToken) {
    // The bullet U+2022 takes three bytes in UTF-8, so it can't be repeated with the string
    // constructor that takes a count and a char. The mask has twelve bullets whatever the token's
    // length, so it doesn't give that length away.
    const std::string masked = "vt_mcp_" + [] {
        std::string bullets;
        for (int i = 0; i < 12; ++i)
            bullets += "\u2022";
        return bullets;
    }();
    EXPECT_EQ(MCPClientSetup::maskedToken(), masked);
    for (const auto client : allCases<MCPClient>()) {
        SCOPED_TRACE(rawValue(client));
        // The last argument says only whether a token is set. The token itself is never passed in,
        // so the display text can't contain it.
        const auto shown = MCPClientSetup::displayConfiguration(client, url, true);
        EXPECT_EQ(shown, MCPClientSetup::configuration(client, url, masked));
        EXPECT_EQ(shown.find(token), std::string::npos);
        EXPECT_EQ(MCPClientSetup::displayConfiguration(client, url, false),
                  MCPClientSetup::configuration(client, url, std::nullopt));
    }
}

TEST(MCPClientSetup, InstructionsAndHints) {
    EXPECT_EQ(
        MCPClientSetup::instructions(MCPClient::claudeCode),
        "Run this once in a terminal. It adds Vantorel to Claude Code for all your projects.");
    EXPECT_EQ(MCPClientSetup::verificationHint(MCPClient::codex),
              "In Codex, /mcp lists vantorel and its tools.");
    EXPECT_EQ(MCPClientSetup::instructions(MCPClient::json),
              "For clients that read an mcpServers JSON file, such as a project's .mcp.json.");
    // The raw value is the label shown to users, so "Other (JSON)" is found, while the
    // enumerator's own spelling "codex" is not.
    EXPECT_EQ(fromRawValue<MCPClient>("Other (JSON)"), MCPClient::json);
    EXPECT_EQ(fromRawValue<MCPClient>("codex"), std::nullopt);
}

// A usable website gives the scan prompt with its address in normal form. Anything else falls back
// to the example prompt for a local page.
TEST(MCPClientSetup, TestPromptScansAGivenWebsite) {
    const std::string scan = "Use the vantorel MCP server. List the Vantorel tools you can call, "
                             "then scan https://example.com/ with scan_website, wait for the scan "
                             "to finish, summarize the critical issues, and open the first one "
                             "with inspect_page. Don't change any files yet.";
    const std::string example =
        "Use the vantorel MCP server. List the Vantorel tools you can call, "
        "then run inspect_page on http://localhost:3000/ and summarize "
        "what it found. If nothing is running there, say so. Don't change "
        "any files yet.";
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"  example.com \n", scan},
        {"HTTPS://Example.com", scan},
        {std::nullopt, example},
        {"", example},
        {" \t\n", example},
        {"ftp://example.com", example},
        {"https://user:pw@example.com", example},
    };
    for (const auto& [website, prompt] : cases) {
        SCOPED_TRACE(website.value_or("(none)"));
        EXPECT_EQ(MCPClientSetup::testPrompt(website), prompt);
    }
}

} // namespace
} // namespace vantorel
