#include <VantorelCore/URL/PercentEncoding.h>
#include <VantorelCore/URL/URLComponents.h>
#include <VantorelCore/URL/URLGrammar.h>

#include <charconv>

namespace vantorel {

namespace {

bool hostIsValid(const URLComponents& components) {
    const std::string& host = *components.host;
    if (components.hostIsIPv6Literal)
        return URLGrammar::isValidIPv6Address(host);
    return URLGrammar::isValidRegisteredName(host);
}

bool pathFitsReference(const URLComponents& components) {
    const std::string& path = components.percentEncodedPath;
    if (components.host) {
        // After an authority the path is empty or absolute.
        return path.empty() || path.front() == '/';
    }
    // Without one, "//" would read back as an authority.
    if (path.starts_with("//"))
        return false;
    // In a relative reference a ":" in the first segment would read back as
    // a scheme.
    if (!components.scheme) {
        const auto segmentEnd = path.find('/');
        if (path.substr(0, segmentEnd).find(':') != std::string::npos)
            return false;
    }
    return true;
}

} // namespace

bool URLComponents::isValid() const {
    const URLComponents& components = *this;
    if (components.scheme && !URLGrammar::isValidScheme(*components.scheme))
        return false;
    if (!components.host && (components.user || components.password || components.port))
        return false;
    if (components.host && !hostIsValid(components))
        return false;
    if (components.hostIsIPv6Literal && !components.host)
        return false;
    if (components.user && !URLGrammar::isValidUserInfoPart(*components.user, false))
        return false;
    if (components.password && !URLGrammar::isValidUserInfoPart(*components.password, true))
        return false;
    if (!URLGrammar::isValidPath(components.percentEncodedPath) || !pathFitsReference(components))
        return false;
    if (components.percentEncodedQuery &&
        !URLGrammar::isValidQuery(*components.percentEncodedQuery))
        return false;
    if (components.fragment && !URLGrammar::isValidFragment(*components.fragment))
        return false;
    return true;
}

std::optional<std::string> URLComponents::string() const {
    if (!isValid())
        return std::nullopt;
    std::string out;
    out.reserve(percentEncodedPath.size() + 32);
    if (scheme) {
        out += *scheme;
        out += ':';
    }
    if (host) {
        out += "//";
        if (user || password) {
            out += user.value_or("");
            if (password) {
                out += ':';
                out += *password;
            }
            out += '@';
        }
        if (hostIsIPv6Literal) {
            out += '[';
            out += *host;
            out += ']';
        } else {
            out += *host;
        }
        if (port) {
            char digits[8];
            const auto result = std::to_chars(digits, digits + sizeof digits, *port);
            out += ':';
            out.append(digits, result.ptr);
        }
    }
    out += percentEncodedPath;
    if (percentEncodedQuery) {
        out += '?';
        out += *percentEncodedQuery;
    }
    if (fragment) {
        out += '#';
        out += *fragment;
    }
    return out;
}

std::optional<std::string> URLComponents::decodedHost() const {
    if (!host)
        return std::nullopt;
    return percentDecoded(*host);
}

std::string URLComponents::decodedPath() const {
    return percentDecoded(percentEncodedPath);
}

} // namespace vantorel
