#include <VantorelCore/URL/PercentEncoding.h>
#include <VantorelCore/URL/URLGrammar.h>

#include <arpa/inet.h>
#include <array>
#include <cstdint>
#include <string>

namespace vantorel::URLGrammar {

namespace {

constexpr bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

constexpr bool isSubDelim(char c) {
    switch (c) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
        return true;
    default:
        return false;
    }
}

constexpr bool isPathCharacter(char c) {
    return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '/' || c == '[' ||
           c == ']';
}

// The sets of the components as one table, since every URL the crawl reads
// is checked byte by byte, often twice.
enum CharacterSet : std::uint8_t {
    userInfoSet = 1u << 0, // unreserved and sub-delims
    pathSet = 1u << 1,
    querySet = 1u << 2,
    fragmentSet = 1u << 3,
};

constexpr auto characterSets = [] {
    std::array<std::uint8_t, 256> table{};
    for (int byte = 0; byte < 128; ++byte) {
        const char c = static_cast<char>(byte);
        std::uint8_t sets = 0;
        if (isUnreserved(c) || isSubDelim(c))
            sets |= userInfoSet;
        if (isPathCharacter(c))
            sets |= pathSet;
        if (isPathCharacter(c) || c == '?')
            sets |= querySet;
        if (isPathCharacter(c) || c == '?' || c == '#')
            sets |= fragmentSet;
        table[static_cast<std::size_t>(byte)] = sets;
    }
    return table;
}();

bool inSet(char c, CharacterSet set) {
    return (characterSets[static_cast<unsigned char>(c)] & set) != 0;
}

// Every character passes `allowed` or is "%"; the escapes are well formed.
template <typename Predicate>
bool consistsOf(std::string_view text, Predicate allowed) {
    bool hasPercent = false;
    for (char c : text) {
        if (c == '%')
            hasPercent = true;
        else if (!allowed(c))
            return false;
    }
    return !hasPercent || hasWellFormedEscapes(text);
}

} // namespace

bool isValidScheme(std::string_view scheme) {
    if (scheme.empty() || !isAlpha(scheme.front()))
        return false;
    for (char c : scheme) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

bool isValidUserInfoPart(std::string_view text, bool allowColon) {
    return consistsOf(
        text, [allowColon](char c) { return inSet(c, userInfoSet) || (allowColon && c == ':'); });
}

bool isValidRegisteredName(std::string_view host) {
    return consistsOf(host, [](char c) { return inSet(c, userInfoSet); });
}

bool isValidIPv6Address(std::string_view address) {
    if (address.empty() || address.size() > 45)
        return false;
    const std::string text(address);
    unsigned char value[16];
    return inet_pton(AF_INET6, text.c_str(), value) == 1;
}

bool isValidPath(std::string_view path) {
    return consistsOf(path, [](char c) { return inSet(c, pathSet); });
}

bool isValidQuery(std::string_view query) {
    return consistsOf(query, [](char c) { return inSet(c, querySet); });
}

bool isValidFragment(std::string_view fragment) {
    return consistsOf(fragment, [](char c) { return inSet(c, fragmentSet); });
}

} // namespace vantorel::URLGrammar
