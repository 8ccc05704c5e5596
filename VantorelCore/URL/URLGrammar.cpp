#include <VantorelCore/URL/PercentEncoding.h>
#include <VantorelCore/URL/URLGrammar.h>

#include <arpa/inet.h>
#include <string>

namespace vantorel::URLGrammar {

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelim(char c) {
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

bool isPathCharacter(char c) {
    return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '/' || c == '[' ||
           c == ']';
}

// Every character passes `allowed` or is "%"; the escapes are well formed.
template <typename Predicate>
bool consistsOf(std::string_view text, Predicate allowed) {
    for (char c : text) {
        if (c != '%' && !allowed(c))
            return false;
    }
    return hasWellFormedEscapes(text);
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
    return consistsOf(text, [allowColon](char c) {
        return isUnreserved(c) || isSubDelim(c) || (allowColon && c == ':');
    });
}

bool isValidRegisteredName(std::string_view host) {
    return consistsOf(host, [](char c) { return isUnreserved(c) || isSubDelim(c); });
}

bool isValidIPv6Address(std::string_view address) {
    if (address.empty() || address.size() > 45)
        return false;
    const std::string text(address);
    unsigned char value[16];
    return inet_pton(AF_INET6, text.c_str(), value) == 1;
}

bool isValidPath(std::string_view path) {
    return consistsOf(path, isPathCharacter);
}

bool isValidQuery(std::string_view query) {
    return consistsOf(query, [](char c) { return isPathCharacter(c) || c == '?'; });
}

bool isValidFragment(std::string_view fragment) {
    return consistsOf(fragment, [](char c) { return isPathCharacter(c) || c == '?' || c == '#'; });
}

} // namespace vantorel::URLGrammar
