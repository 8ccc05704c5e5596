#include <VantorelCore/Display/DisplayPath.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/URL/PercentEncoding.h>
#include <VantorelCore/URL/URLParser.h>

namespace vantorel {

namespace {

// Decoding that gives no text (nothing, or bytes that are not UTF-8) keeps
// the encoded form, which at least shows what the URL holds.
std::string decodedOrEncoded(const std::string& encoded) {
    std::string decoded = percentDecodedBytes(encoded);
    if (decoded.empty() || !Text::isValidUTF8(decoded))
        return encoded;
    return decoded;
}

} // namespace

std::string displayPath(std::string_view url) {
    const auto components = URLParser::parse(url);
    if (!components)
        return std::string(url);
    std::string result = components->percentEncodedPath.empty()
                             ? std::string("/")
                             : decodedOrEncoded(components->percentEncodedPath);
    if (components->percentEncodedQuery) {
        result += '?';
        if (!components->percentEncodedQuery->empty())
            result += decodedOrEncoded(*components->percentEncodedQuery);
    }
    return result;
}

} // namespace vantorel
