/*
 * Converts between bytes and Base64 text through one alphabet string, from which the decoder's
 * lookup table is built at compile time, so both directions agree. The encoder packs three bytes
 * into 24 bits and emits four characters; the decoder shifts in six bits per character and takes a
 * byte out whenever eight are ready. The URL-safe form reworks the standard encoder's output.
 */
#include <VantorelCore/Text/Base64.h>

#include <array>
#include <cstdint>

namespace vantorel::Text {

namespace {

constexpr std::string_view standardAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each standard character; -1 for every other byte.
constexpr std::array<int, 256> standardValues = [] {
    std::array<int, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < standardAlphabet.size(); ++i)
        values[static_cast<unsigned char>(standardAlphabet[i])] = static_cast<int>(i);
    return values;
}();

} // namespace

std::string base64Encoded(std::string_view bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes reserve 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (static_cast<unsigned char>(bytes[i]) << 16) |
                                    (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                                    static_cast<unsigned char>(bytes[i + 2]);
        text += standardAlphabet[(group >> 18) & 0x3F];
        text += standardAlphabet[(group >> 12) & 0x3F];
        text += standardAlphabet[(group >> 6) & 0x3F];
        text += standardAlphabet[group & 0x3F];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The absent bytes count as zero bits: the single byte "M" (77) gives the values 19 and
        // 16, hence "TQ==".
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        text += standardAlphabet[(group >> 18) & 0x3F];
        text += standardAlphabet[(group >> 12) & 0x3F];
        text += rest == 2 ? standardAlphabet[(group >> 6) & 0x3F] : '=';
        text += '=';
    }
    return text;
}

std::optional<Bytes> base64Decoded(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    // At most two "=" are set aside here; in "A===" a third stays among the data, where its table
    // value of -1 rejects the text.
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    Bytes bytes;
    bytes.reserve(text.size() / 4 * 3);
    const std::size_t dataLength = text.size() - padding;
    std::uint32_t group = 0;
    int bits = 0;
    for (std::size_t i = 0; i < dataLength; ++i) {
        const int value = standardValues[static_cast<unsigned char>(text[i])];
        if (value < 0)
            return std::nullopt;
        group = (group << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        // For "TQ==", 19 and 16 make 1232 with 12 bits held; shifting right by 4 yields 77, "M",
        // and the 4 spare bits never reach the output. Bits already written stay in the group,
        // hence the mask.
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((group >> bits) & 0xFF);
        }
    }
    return bytes;
}

std::string base64URLEncoded(std::string_view bytes) {
    std::string text = base64Encoded(bytes);
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    for (char& c : text) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    return text;
}

bool isBase64URLCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

} // namespace vantorel::Text
