#pragma once

// The MCP bearer token: "vt_mcp_" and the unpadded base64url form of 32
// random bytes. Compared in constant time; never printed: every textual
// form of a token is "MCPAccessToken(redacted)".

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

class MCPAccessToken {
public:
    static constexpr std::string_view prefix = "vt_mcp_";
    // The base64url characters that follow the prefix in a generated token.
    static constexpr std::size_t generatedBodyLength = 43;

    // A new token from the kernel's secure generator. Throws
    // SecureRandomError when it gives no bytes.
    static MCPAccessToken generate();

    // A stored text read as a token: the prefix and at least 43 characters
    // of the base64url alphabet after it. Nothing for any other text, so a
    // tampered keyring item can never carry quotes or shell characters into
    // the set-up snippets; the caller replaces it with a new token.
    static std::optional<MCPAccessToken> fromRawValue(std::string_view text);

    // The whole token text, for the keyring and the copied set-up snippet.
    const std::string& rawValue() const { return m_rawValue; }

    // True only when both texts have the same bytes; the work depends only
    // on the expected text's length, never on where the texts differ.
    static bool constantTimeEquals(std::string_view presented, std::string_view expected);

    static constexpr std::string_view description = "MCPAccessToken(redacted)";

    bool operator==(const MCPAccessToken&) const = default;

private:
    explicit MCPAccessToken(std::string rawValue)
        : m_rawValue(std::move(rawValue)) {}

    std::string m_rawValue;
};

// Both print the redacted description, so logging a token or a structure
// that holds one (test failure output included) never shows its value.
std::ostream& operator<<(std::ostream& out, const MCPAccessToken& token);
void PrintTo(const MCPAccessToken& token, std::ostream* out);

} // namespace vantorel
