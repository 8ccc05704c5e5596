/*
 * Makes, reads back and compares the MCP bearer token, and prints it only in redacted form. The
 * constructor is private, so a new token comes from generate or fromRawValue, and both ensure the
 * prefix and a base64url body.
 */
#include <VantorelCore/Support/SecureRandom.h>
#include <VantorelCore/Text/Base64.h>
#include <VantorelMCP/Access/MCPAccessToken.h>

#include <algorithm>
#include <cstdint>
#include <ostream>

namespace vantorel {

MCPAccessToken MCPAccessToken::generate() {
    // 32 bytes are 256 bits; at 6 bits a character that takes 43 characters without padding, the
    // least that fromRawValue accepts.
    return MCPAccessToken(std::string(prefix) + Text::base64URLEncoded(secureRandomBytes(32)));
}

std::optional<MCPAccessToken> MCPAccessToken::fromRawValue(std::string_view text) {
    if (!text.starts_with(prefix))
        return std::nullopt;
    const auto body = text.substr(prefix.size());
    if (body.size() < generatedBodyLength ||
        !std::all_of(body.begin(), body.end(), Text::isBase64URLCharacter))
        return std::nullopt;
    return MCPAccessToken(std::string(text));
}

bool MCPAccessToken::constantTimeEquals(std::string_view presented, std::string_view expected) {
    // The accumulator is volatile so the compiler cannot end the loop at the
    // first difference.
    volatile std::uint8_t difference =
        static_cast<std::uint8_t>((presented.size() ^ expected.size()) & 0xFF);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto presentedByte =
            i < presented.size() ? static_cast<std::uint8_t>(presented[i]) : std::uint8_t{0};
        difference = static_cast<std::uint8_t>(
            difference | (presentedByte ^ static_cast<std::uint8_t>(expected[i])));
    }
    // The size test is needed beside the accumulator, which starts from only the low 8 bits of the
    // size difference: sizes 50 and 306 would start it at 0, and the loop never reads presented
    // bytes past the expected length.
    return presented.size() == expected.size() && difference == 0;
}

std::ostream& operator<<(std::ostream& out, const MCPAccessToken&) {
    return out << MCPAccessToken::description;
}

void PrintTo(const MCPAccessToken& token, std::ostream* out) {
    *out << token;
}

} // namespace vantorel
