/*
 * Builds the texts a user copies to connect a coding agent and try the connection. Both snippets
 * come from configuration: displayConfiguration calls it with the masked token, so what is shown
 * and what is copied differ only in the token. The instruction and the hint are fixed per client,
 * and the test prompt is composed from the website, if one is usable. Nothing changes between
 * calls; the masked token is built once and reused.
 */
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelMCP/Access/MCPAccessToken.h>
#include <VantorelMCP/Setup/MCPClientSetup.h>

namespace vantorel::MCPClientSetup {

// The static is filled on the first call, so the returned reference stays valid for later use.
const std::string& maskedToken() {
    static const std::string masked = [] {
        std::string text(MCPAccessToken::prefix);
        // A bullet takes three bytes in UTF-8, so the twelve add 36 to size(), not 12.
        for (int i = 0; i < 12; ++i)
            text += "\u2022";
        return text;
    }();
    return masked;
}

std::string configuration(MCPClient client, std::string_view url,
                          const std::optional<std::string>& token) {
    const std::string name(serverName);
    const std::string endpoint(url);
    // There is no default label, so compilers that warn about unhandled enumerators point here
    // when a client is added.
    switch (client) {
    case MCPClient::claudeCode: {
        std::string line = "claude mcp add --transport http --scope user " + name + " " + endpoint;
        if (token)
            line += " --header \"Authorization: Bearer " + *token + "\"";
        return line;
    }
    case MCPClient::codex: {
        std::string text = "[mcp_servers." + name + "]\nurl = \"" + endpoint + "\"";
        if (token)
            text += "\nhttp_headers = { Authorization = \"Bearer " + *token + "\" }";
        return text;
    }
    case MCPClient::json: {
        std::string text = "{\n  \"mcpServers\": {\n    \"" + name + "\": {\n" +
                           "      \"type\": \"http\",\n      \"url\": \"" + endpoint + "\"";
        // The comma comes with the headers, not after the URL, so the JSON has no trailing comma
        // when there is no token.
        if (token)
            text += ",\n      \"headers\": { \"Authorization\": \"Bearer " + *token + "\" }";
        text += "\n    }\n  }\n}";
        return text;
    }
    }
    // Reached only by a value outside the enumerators, since each case returns.
    return {};
}

std::string displayConfiguration(MCPClient client, std::string_view url, bool requiresToken) {
    return configuration(client, url, requiresToken ? std::optional(maskedToken()) : std::nullopt);
}

std::string_view instructions(MCPClient client) {
    switch (client) {
    case MCPClient::claudeCode:
        return "Run this once in a terminal. It adds Vantorel to Claude Code for all your "
               "projects.";
    case MCPClient::codex:
        return "Add this to ~/.codex/config.toml, then start a new Codex session.";
    case MCPClient::json:
        return "For clients that read an mcpServers JSON file, such as a project's .mcp.json.";
    }
    return {};
}

// These texts spell the server's name out, so a change to serverName has to be repeated here.
std::string_view verificationHint(MCPClient client) {
    switch (client) {
    case MCPClient::claudeCode:
        return "In Claude Code, /mcp lists vantorel as connected.";
    case MCPClient::codex:
        return "In Codex, /mcp lists vantorel and its tools.";
    case MCPClient::json:
        return "Restart the client so it reads the new configuration.";
    }
    return {};
}

std::string testPrompt(const std::optional<std::string>& website) {
    // Ends in a comma and a space, because both endings below continue the sentence.
    const std::string opening = "Use the " + std::string(serverName) +
                                " MCP server. List the Vantorel tools you can call, ";
    if (website) {
        // A website of nothing but whitespace counts as none.
        const auto text = Text::trimWhitespaceAndNewlines(*website);
        if (!text.empty()) {
            try {
                // Two ways to fail: parse throws ParseError, which the empty handler swallows, or
                // there is no normalized form. Both fall through to the example site. Other
                // exceptions reach the caller.
                if (const auto normalized = SiteURL::normalizedString(SiteURL::parse(text)))
                    return opening + "then scan " + *normalized +
                           " with scan_website, wait for the scan to finish, summarize the "
                           "critical issues, and open the first one with inspect_page. Don't "
                           "change any files yet.";
            } catch (const SiteURL::ParseError&) {
            }
        }
    }
    return opening + "then run inspect_page on " + std::string(exampleSite) +
           " and summarize what it found. If nothing is running there, say so. Don't change any "
           "files yet.";
}

} // namespace vantorel::MCPClientSetup
