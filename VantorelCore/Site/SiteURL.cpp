#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/SplitText.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/PercentEncoding.h>
#include <VantorelCore/URL/URLParser.h>
#include <VantorelCore/URL/URLResolver.h>

#include <arpa/inet.h>
#include <array>
#include <limits>
#include <vector>

namespace vantorel::SiteURL {

namespace {

constexpr std::size_t npos = std::string_view::npos;

std::string describe(ParseError::Case errorCase, const std::string& scheme) {
    switch (errorCase) {
    case ParseError::Case::unsupportedScheme:
        return "unsupportedScheme(\"" + scheme + "\")";
    case ParseError::Case::empty:
        return "empty";
    case ParseError::Case::missingHost:
        return "missingHost";
    case ParseError::Case::containsCredentials:
        return "containsCredentials";
    case ParseError::Case::malformed:
        return "malformed";
    }
    return "malformed";
}

std::string_view trimBrackets(std::string_view host) {
    while (!host.empty() && (host.front() == '[' || host.front() == ']'))
        host.remove_prefix(1);
    while (!host.empty() && (host.back() == '[' || host.back() == ']'))
        host.remove_suffix(1);
    return host;
}

// "localhost:3000" and "example.com/a?t=10:30" have a port-like colon;
// "example.com:" and "mailto:someone" do not.
bool colonIsPortSeparator(std::string_view text) {
    const auto colon = text.find(':');
    const std::string_view afterColon = text.substr(colon + 1);
    const std::string_view digits = afterColon.substr(0, afterColon.find_first_of("/?#"));
    if (digits.empty())
        return false;
    std::size_t offset = 0;
    while (const auto codePoint = Text::nextCodePoint(digits, offset)) {
        if (!Text::isNumberCharacter(*codePoint))
            return false;
    }
    return true;
}

// The host of an address typed without a scheme.
std::string_view typedHost(std::string_view text) {
    const std::string_view hostPart = text.substr(0, text.find_first_of("/?#"));
    if (hostPart.starts_with('[')) {
        const std::string_view inside = hostPart.substr(1);
        return inside.substr(0, inside.find(']'));
    }
    return hostPart.substr(0, hostPart.find(':'));
}

} // namespace

ParseError::ParseError(Case errorCase, std::string scheme)
    : Error(describe(errorCase, scheme))
    , m_case(errorCase)
    , m_scheme(std::move(scheme)) {}

ParseError ParseError::unsupportedScheme(std::string scheme) {
    return ParseError(Case::unsupportedScheme, std::move(scheme));
}

URL parse(std::string_view address) {
    const std::string_view trimmed = Text::trimWhitespaceAndNewlines(address);
    if (trimmed.empty())
        throw ParseError::empty();

    std::string text;
    if (const auto separator = trimmed.find("://"); separator != npos) {
        std::string scheme = Text::lowercased(trimmed.substr(0, separator));
        if (!isHTTPScheme(scheme))
            throw ParseError::unsupportedScheme(std::move(scheme));
        text = trimmed;
    } else if (trimmed.find(':') != npos && !trimmed.starts_with('[') &&
               !colonIsPortSeparator(trimmed)) {
        // A bracketed IPv6 literal ("[::1]:8080") has colons of its own and
        // goes on to get a scheme like any other host.
        throw ParseError::unsupportedScheme(Text::lowercased(trimmed.substr(0, trimmed.find(':'))));
    } else {
        text = isLocalHost(typedHost(trimmed)) ? "http://" : "https://";
        text += trimmed;
    }

    // Read like an href: a non-ASCII name goes to A-labels and unsafe
    // characters of the path and query are percent-encoded.
    const auto components = URLParser::parseLenient(text);
    if (!components)
        throw ParseError::malformed();
    if (components->user || components->password)
        throw ParseError::containsCredentials();
    if (!components->host || components->host->empty())
        throw ParseError::missingHost();
    auto normalized = normalize(*components);
    if (!normalized)
        throw ParseError::malformed();
    return std::move(*normalized);
}

bool isHTTPScheme(std::string_view scheme) {
    return Text::equalsIgnoringASCIICase(scheme, "http") ||
           Text::equalsIgnoringASCIICase(scheme, "https");
}

bool isLocalHost(std::string_view host) {
    const std::string lowered = Text::lowercased(host);
    const std::string_view h = trimBrackets(lowered);
    return h == "localhost" || h.ends_with(".localhost") || h == "127.0.0.1" || h == "::1" ||
           h.ends_with(".test") || h.ends_with(".local");
}

std::optional<URL> normalize(URLComponents components) {
    if (!components.scheme || !components.host)
        return std::nullopt;
    // Lower-cased in place: the components are this function's own copy.
    const auto lowercase = [](std::string& text) {
        for (char& c : text) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c | 0x20);
        }
    };
    lowercase(*components.scheme);
    if (!isHTTPScheme(*components.scheme))
        return std::nullopt;
    lowercase(*components.host);
    if (components.host->empty())
        return std::nullopt;
    if ((*components.scheme == "http" && components.port == 80) ||
        (*components.scheme == "https" && components.port == 443))
        components.port.reset();
    components.fragment.reset();
    if (components.percentEncodedPath.empty())
        components.percentEncodedPath = "/";
    if (components.percentEncodedQuery && components.percentEncodedQuery->empty())
        components.percentEncodedQuery.reset();
    return URL::fromComponents(std::move(components));
}

std::optional<std::string> normalizedString(const URL& url) {
    URLComponents components = url.components();
    components.user.reset();
    components.password.reset();
    auto normalized = normalize(std::move(components));
    if (!normalized)
        return std::nullopt;
    return normalized->absoluteString();
}

std::optional<URL> resolve(std::string_view href, const URL& base) {
    const std::string_view scheme = base.scheme();
    const std::string read = URLParser::browserReference(
        Text::trimWhitespaceAndNewlines(href), Text::equalsIgnoringASCIICase(scheme, "http") ||
                                                   Text::equalsIgnoringASCIICase(scheme, "https"));
    if (read.empty() || read.front() == '#')
        return std::nullopt;
    const auto reference = URLParser::parseLenient(read);
    if (!reference)
        return std::nullopt;
    URLComponents target = URLResolver::resolve(*reference, base.components());
    // Credentials are dropped, not reported.
    target.user.reset();
    target.password.reset();
    return normalize(std::move(target));
}

std::optional<std::string> rootString(std::string_view urlText) {
    const auto url = URL::parse(urlText);
    if (!url)
        return std::nullopt;
    URLComponents components = url->components();
    components.percentEncodedPath = "/";
    components.percentEncodedQuery.reset();
    components.user.reset();
    components.password.reset();
    auto normalized = normalize(std::move(components));
    if (!normalized)
        return std::nullopt;
    return normalized->absoluteString();
}

std::optional<std::uint16_t> effectivePort(const URL& url) {
    if (!url.port())
        return std::nullopt;
    const std::uint16_t defaultPort = Text::asciiLowercased(url.scheme()) == "http" ? 80 : 443;
    if (*url.port() == defaultPort)
        return std::nullopt;
    return url.port();
}

std::string directoryPrefix(std::string_view path) {
    if (path.empty() || path == "/")
        return "/";
    if (path.back() == '/')
        return std::string(path);
    const auto lastSlash = path.rfind('/');
    if (lastSlash == npos)
        return "/";
    if (lastSlash != 0)
        return std::string(path.substr(0, lastSlash + 1));
    // The only "/" is the leading one: "/index.html" names a file, "/docs" a
    // directory.
    if (path.substr(1).find('.') != npos)
        return "/";
    return std::string(path) + "/";
}

// --- Private and local hosts -------------------------------------------------

namespace {

constexpr std::array<std::string_view, 6> internalNameSuffixes{
    ".internal", ".lan", ".home.arpa", ".localdomain", ".intranet", ".corp"};

struct IPv4Range {
    std::uint32_t first;
    std::uint32_t last;
};

constexpr std::array<IPv4Range, 10> privateIPv4Ranges{{
    {0x00000000, 0x00FFFFFF}, // 0.0.0.0/8
    {0x0A000000, 0x0AFFFFFF}, // 10.0.0.0/8
    {0x64400000, 0x647FFFFF}, // 100.64.0.0/10
    {0x7F000000, 0x7FFFFFFF}, // 127.0.0.0/8
    {0xA9FE0000, 0xA9FEFFFF}, // 169.254.0.0/16
    {0xAC100000, 0xAC1FFFFF}, // 172.16.0.0/12
    {0xC0000000, 0xC00000FF}, // 192.0.0.0/24
    {0xC0A80000, 0xC0A8FFFF}, // 192.168.0.0/16
    {0xC6120000, 0xC613FFFF}, // 198.18.0.0/15
    {0xE0000000, 0xFFFFFFFF}, // 224.0.0.0/3: multicast, reserved and broadcast
}};

int digitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// Digits of the radix with an optional "+" (or "-" for zero); nothing when
// the value does not fit in 64 bits.
std::optional<std::uint64_t> readNumber(std::string_view text, int radix) {
    bool negative = false;
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    } else if (text.starts_with('-')) {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    const auto base = static_cast<std::uint64_t>(radix);
    for (char c : text) {
        const int digit = digitValue(c);
        if (digit >= radix)
            return std::nullopt;
        const auto d = static_cast<std::uint64_t>(digit);
        if (value > (std::numeric_limits<std::uint64_t>::max() - d) / base)
            return std::nullopt;
        value = value * base + d;
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> readIPv4Part(std::string_view part) {
    if (part.empty())
        return std::nullopt;
    if (part.starts_with("0x") || part.starts_with("0X")) {
        if (part.size() == 2)
            return 0;
        return readNumber(part.substr(2), 16);
    }
    if (part.size() >= 2 && part.front() == '0')
        return readNumber(part.substr(1), 8);
    return readNumber(part, 10);
}

// The textual IPv6 rules, for spellings inet_pton refuses and for the
// "::ffff:" forms they treat as private.
bool isPrivateIPv6Text(std::string_view host) {
    if (host == "::" || host == "::1")
        return true;
    if (host.starts_with("::ffff:")) {
        const std::string_view rest = host.substr(7);
        if (const auto address = ipv4Address(rest))
            return isPrivateIPv4(*address);
        const std::vector<std::string_view> groups = splitDroppingEmpty(rest, ':');
        if (groups.size() == 2) {
            const auto high = readNumber(groups[0], 16);
            const auto low = readNumber(groups[1], 16);
            if (high && low && *high <= 0xFFFF && *low <= 0xFFFF)
                return isPrivateIPv4(static_cast<std::uint32_t>(*high * 65536 + *low));
        }
        return true;
    }
    std::string_view firstGroup = host.substr(0, host.find(':'));
    if (firstGroup.empty())
        firstGroup = "0";
    const auto value = readNumber(firstGroup, 16);
    if (!value || *value > 0xFFFF)
        return false;
    return (*value & 0xFFC0) == 0xFE80 || (*value & 0xFE00) == 0xFC00 || *value >= 0xFF00;
}

// The same rules on the 128-bit value, so every spelling of an address counts.
bool isPrivateIPv6Value(const std::array<unsigned char, 16>& bytes) {
    bool leadingZeros = true;
    for (std::size_t i = 0; i < 15; ++i)
        leadingZeros = leadingZeros && bytes[i] == 0;
    if (leadingZeros && (bytes[15] == 0 || bytes[15] == 1))
        return true; // :: and ::1
    bool mappedPrefix = bytes[10] == 0xFF && bytes[11] == 0xFF;
    for (std::size_t i = 0; i < 10; ++i)
        mappedPrefix = mappedPrefix && bytes[i] == 0;
    if (mappedPrefix) {
        return isPrivateIPv4((std::uint32_t{bytes[12]} << 24) | (std::uint32_t{bytes[13]} << 16) |
                             (std::uint32_t{bytes[14]} << 8) | std::uint32_t{bytes[15]});
    }
    const unsigned first = (unsigned{bytes[0]} << 8) | unsigned{bytes[1]};
    return (first & 0xFFC0) == 0xFE80 || (first & 0xFE00) == 0xFC00 || first >= 0xFF00;
}

} // namespace

std::optional<std::uint32_t> ipv4Address(std::string_view text) {
    std::array<std::uint64_t, 4> parts{};
    std::size_t count = 0;
    for (std::size_t start = 0;;) {
        const auto dot = text.find('.', start);
        const std::string_view part = text.substr(start, dot == npos ? npos : dot - start);
        if (count == parts.size())
            return std::nullopt; // more than four parts
        const auto value = readIPv4Part(part);
        if (!value)
            return std::nullopt;
        parts[count++] = *value;
        if (dot == npos)
            break;
        start = dot + 1;
    }
    std::uint32_t address = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (parts[i] > 255)
            return std::nullopt;
        address |= static_cast<std::uint32_t>(parts[i]) << (24 - 8 * i);
    }
    const std::uint64_t last = parts[count - 1];
    const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - count));
    if (last >= limit)
        return std::nullopt;
    return address | static_cast<std::uint32_t>(last);
}

bool isPrivateIPv4(std::uint32_t address) {
    for (const IPv4Range& range : privateIPv4Ranges) {
        if (address >= range.first && address <= range.last)
            return true;
    }
    return false;
}

bool isPrivateIPv6(std::string_view host) {
    if (isPrivateIPv6Text(host))
        return true;
    std::array<unsigned char, 16> bytes{};
    const std::string text(host);
    return inet_pton(AF_INET6, text.c_str(), bytes.data()) == 1 && isPrivateIPv6Value(bytes);
}

namespace {

bool isPrivateOrLocalHostText(std::string_view host) {
    const std::string lowered = Text::lowercased(host);
    std::string_view h = trimBrackets(lowered);
    // Resolvers read "localhost." as "localhost"; only this test ignores the dot.
    if (h.ends_with('.'))
        h.remove_suffix(1);
    if (h.empty())
        return false;
    if (isLocalHost(h))
        return true;
    for (std::string_view suffix : internalNameSuffixes) {
        if (h.ends_with(suffix))
            return true;
    }
    if (const auto address = ipv4Address(h))
        return isPrivateIPv4(*address);
    if (h.find(':') != npos)
        return isPrivateIPv6(h);
    return false;
}

} // namespace

bool isPrivateOrLocalHost(std::string_view host) {
    if (isPrivateOrLocalHostText(host))
        return true;
    // HTTP clients and browsers percent-decode a host before they connect:
    // "%31%32%37.0.0.1" reaches 127.0.0.1.
    if (host.find('%') == npos)
        return false;
    const std::string decoded = percentDecoded(host);
    return decoded != host && isPrivateOrLocalHostText(decoded);
}

} // namespace vantorel::SiteURL
