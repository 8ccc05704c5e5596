#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/IDNA.h>
#include <VantorelCore/URL/PercentEncoding.h>
#include <VantorelCore/URL/URLGrammar.h>
#include <VantorelCore/URL/URLParser.h>

#include <algorithm>

namespace vantorel::URLParser {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// string_view::find_first_of asks memchr once per byte of the text; URLs
// are read by the thousand, so the few delimiters are compared here.
template <std::size_t N>
std::size_t findFirstOf(std::string_view text, const char (&delimiters)[N]) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        for (std::size_t k = 0; k + 1 < N; ++k) {
            if (text[i] == delimiters[k])
                return i;
        }
    }
    return npos;
}

bool hasNonASCII(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The offset of the scheme's ":" when the text begins with a valid scheme.
std::size_t schemeEnd(std::string_view text) {
    const auto delimiter = findFirstOf(text, ":/?#");
    if (delimiter == npos || text[delimiter] != ':')
        return npos;
    return URLGrammar::isValidScheme(text.substr(0, delimiter)) ? delimiter : npos;
}

std::optional<std::uint16_t> parsePort(std::string_view digits) {
    std::uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        if (value > 65535)
            return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

// Splits "user:password@host:port" into the components; false when it does
// not parse. Character rules are checked later, by URLComponents::isValid.
bool parseAuthority(std::string_view authority, URLComponents& components) {
    if (const auto at = authority.rfind('@'); at != npos) {
        const std::string_view userInfo = authority.substr(0, at);
        const auto colon = userInfo.find(':');
        components.user = std::string(userInfo.substr(0, colon));
        if (colon != npos)
            components.password = std::string(userInfo.substr(colon + 1));
        authority = authority.substr(at + 1);
    }

    std::string_view host;
    std::optional<std::string_view> portText;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == npos)
            return false;
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return false;
            portText = after.substr(1);
        }
        components.hostIsIPv6Literal = true;
        components.host = std::string(host);
    } else {
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != npos)
            portText = authority.substr(colon + 1);
        if (hasNonASCII(host)) {
            auto ascii = IDNA::toASCII(host);
            if (!ascii)
                return false;
            components.host = std::move(*ascii);
        } else {
            components.host = std::string(host);
        }
    }

    // "host:" has an empty port, which RFC 3986 allows and which means none.
    if (portText && !portText->empty()) {
        components.port = parsePort(*portText);
        if (!components.port)
            return false;
    }
    return true;
}

// The host part of an authority, for the lenient repair: after the last "@",
// before the port.
struct AuthoritySplit {
    std::string_view userInfoAndAt;
    std::string_view host;
    std::string_view portAndColon;
};

AuthoritySplit splitAuthority(std::string_view authority) {
    AuthoritySplit split;
    if (const auto at = authority.rfind('@'); at != npos) {
        split.userInfoAndAt = authority.substr(0, at + 1);
        authority = authority.substr(at + 1);
    }
    if (authority.starts_with('[')) {
        split.host = authority;
        return split;
    }
    const auto colon = authority.find(':');
    split.host = authority.substr(0, colon);
    if (colon != npos)
        split.portAndColon = authority.substr(colon);
    return split;
}

} // namespace

std::optional<URLComponents> parse(std::string_view text) {
    URLComponents components;
    std::string_view rest = text;

    const auto delimiter = findFirstOf(text, ":/?#");
    if (delimiter != npos && text[delimiter] == ':') {
        // A ":" before any "/", "?" or "#" must end a scheme: a relative
        // reference cannot have one in its first segment.
        const std::string_view scheme = text.substr(0, delimiter);
        if (!URLGrammar::isValidScheme(scheme))
            return std::nullopt;
        components.scheme = std::string(scheme);
        rest = text.substr(delimiter + 1);
    }

    if (const auto hash = rest.find('#'); hash != npos) {
        components.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const auto question = rest.find('?'); question != npos) {
        components.percentEncodedQuery = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        const std::string_view authorityAndPath = rest.substr(2);
        const auto slash = authorityAndPath.find('/');
        if (!parseAuthority(authorityAndPath.substr(0, slash), components))
            return std::nullopt;
        rest = slash == npos ? std::string_view() : authorityAndPath.substr(slash);
    }
    components.percentEncodedPath = std::string(rest);

    if (!components.isValid())
        return std::nullopt;
    return components;
}

std::optional<std::string> lenientText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    std::string_view rest = text;

    if (const auto end = schemeEnd(text); end != npos) {
        out.append(text.substr(0, end + 1));
        rest = text.substr(end + 1);
    }

    if (rest.starts_with("//")) {
        const std::string_view afterSlashes = rest.substr(2);
        const auto authorityEnd = findFirstOf(afterSlashes, "/?#");
        const AuthoritySplit split = splitAuthority(afterSlashes.substr(0, authorityEnd));
        rest = authorityEnd == npos ? std::string_view() : afterSlashes.substr(authorityEnd);

        out += "//";
        out.append(split.userInfoAndAt);
        if (hasNonASCII(split.host)) {
            const auto ascii = IDNA::toASCII(split.host);
            if (!ascii)
                return std::nullopt;
            out += *ascii;
        } else {
            out.append(split.host);
        }
        out.append(split.portAndColon);
    }

    // A "%" that starts no escape ("/50%off") is a literal percent sign, as
    // browsers read it; escaping it keeps the link instead of dropping it.
    std::size_t start = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%' || hasWellFormedEscapes(rest.substr(i, 3)))
            continue;
        appendEncodingUnsafeBytes(out, rest.substr(start, i - start));
        out += "%25";
        start = i + 1;
    }
    appendEncodingUnsafeBytes(out, rest.substr(start));
    return out;
}

std::string browserReference(std::string_view text, bool baseIsHTTP) {
    std::string out;
    if (findFirstOf(text, "\t\n\r") == npos) {
        out = text;
    } else {
        out.reserve(text.size());
        for (const char c : text) {
            if (c != '\t' && c != '\n' && c != '\r')
                out += c;
        }
    }
    bool isHTTP = baseIsHTTP;
    if (const auto end = schemeEnd(out); end != npos) {
        const std::string_view scheme = std::string_view(out).substr(0, end);
        isHTTP = Text::equalsIgnoringASCIICase(scheme, "http") ||
                 Text::equalsIgnoringASCIICase(scheme, "https");
    }
    if (isHTTP) {
        const std::size_t queryOrFragment = findFirstOf(out, "?#");
        std::replace(out.begin(),
                     queryOrFragment == npos
                         ? out.end()
                         : out.begin() + static_cast<std::ptrdiff_t>(queryOrFragment),
                     '\\', '/');
    }
    return out;
}

std::optional<URLComponents> parseLenient(std::string_view text) {
    const auto repaired = lenientText(text);
    if (!repaired)
        return std::nullopt;
    return parse(*repaired);
}

} // namespace vantorel::URLParser
