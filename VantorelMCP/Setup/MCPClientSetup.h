#pragma once

// The texts through which the user connects a coding agent: one
// configuration snippet per client (with the real token for copying, or a
// masked one for display), an instruction and a verification hint, and the
// test prompt to paste into the agent. Pure.

#include <VantorelMCP/Setup/MCPClient.h>

#include <optional>
#include <string>
#include <string_view>

namespace vantorel::MCPClientSetup {

// The name the server is registered under in every client.
inline constexpr std::string_view serverName = "vantorel";
inline constexpr std::string_view exampleSite = "http://localhost:3000/";

// The token prefix and twelve bullets (U+2022), shown in the token's place.
const std::string& maskedToken();

// Lines joined by one line feed, none after the last. The URL and the token
// are inserted as they are: the caller passes an endpoint built from a
// checked host and a token in its own alphabet.
std::string configuration(MCPClient client, std::string_view url,
                          const std::optional<std::string>& token);

// The snippet for the screen: the masked token when one is required,
// otherwise none.
std::string displayConfiguration(MCPClient client, std::string_view url, bool requiresToken);

std::string_view instructions(MCPClient client);
std::string_view verificationHint(MCPClient client);

// A prompt that scans the given website, or, without a website that parses,
// inspects the example site.
std::string testPrompt(const std::optional<std::string>& website);

} // namespace vantorel::MCPClientSetup
