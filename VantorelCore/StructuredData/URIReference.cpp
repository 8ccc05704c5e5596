#include <VantorelCore/StructuredData/URIReference.h>

#include <cctype>

namespace vantorel {

namespace {

bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool isUnreserved(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_' ||
           c == '~';
}

bool isSubDelimiter(char c) {
    return c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' ||
           c == '+' || c == ',' || c == ';' || c == '=';
}

// Every character is unreserved, a sub-delimiter, one of `extra`, or part of
// a percent escape.
bool isWellFormed(std::string_view text, std::string_view extra) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
                return false;
            i += 2;
            continue;
        }
        if (!isUnreserved(c) && !isSubDelimiter(c) && extra.find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

bool isWellFormedScheme(std::string_view scheme) {
    if (scheme.empty() || std::isalpha(static_cast<unsigned char>(scheme.front())) == 0)
        return false;
    for (char c : scheme) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

std::string_view hostAndPort(std::string_view authority) {
    const std::size_t at = authority.rfind('@');
    return at == std::string_view::npos ? authority : authority.substr(at + 1);
}

bool isWellFormedAuthority(std::string_view authority) {
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos && !isWellFormed(authority.substr(0, at), ":"))
        return false;
    std::string_view rest = hostAndPort(authority);
    std::string_view port;
    if (rest.starts_with('[')) {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos)
            return false;
        const std::string_view literal = rest.substr(1, close - 1);
        if (literal.empty() || !isWellFormed(literal, ":"))
            return false;
        rest.remove_prefix(close + 1);
        if (!rest.empty() && !rest.starts_with(':'))
            return false;
        port = rest.empty() ? rest : rest.substr(1);
    } else {
        const std::size_t colon = rest.rfind(':');
        if (colon != std::string_view::npos) {
            port = rest.substr(colon + 1);
            rest = rest.substr(0, colon);
        }
        if (!isWellFormed(rest, ""))
            return false;
    }
    for (char c : port) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0)
            return false;
    }
    return true;
}

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string_view input) {
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            const std::size_t slash = output.rfind('/');
            output.erase(slash == std::string::npos ? 0 : slash);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            const std::size_t next = input.find('/', input.starts_with('/') ? 1 : 0);
            const std::size_t length = next == std::string_view::npos ? input.size() : next;
            output.append(input.substr(0, length));
            input.remove_prefix(length);
        }
    }
    return output;
}

// RFC 3986 section 5.2.3.
std::string mergePaths(const URIReference& base, std::string_view referencePath) {
    if (base.authority && base.path.empty())
        return "/" + std::string(referencePath);
    const std::size_t slash = base.path.rfind('/');
    if (slash == std::string::npos)
        return std::string(referencePath);
    return base.path.substr(0, slash + 1) + std::string(referencePath);
}

} // namespace

std::optional<URIReference> URIReference::parse(std::string_view text) {
    URIReference reference;
    // RFC 3986 appendix B, component by component.
    if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) {
        reference.fragment = std::string(text.substr(hash + 1));
        text = text.substr(0, hash);
    }
    if (const std::size_t question = text.find('?'); question != std::string_view::npos) {
        reference.query = std::string(text.substr(question + 1));
        text = text.substr(0, question);
    }
    if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        const std::size_t slash = text.find('/');
        if (slash == std::string_view::npos || colon < slash) {
            if (!isWellFormedScheme(text.substr(0, colon)))
                return std::nullopt;
            reference.scheme = std::string(text.substr(0, colon));
            text.remove_prefix(colon + 1);
        }
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        const std::size_t slash = text.find('/');
        const std::string_view authority = text.substr(0, slash);
        if (!isWellFormedAuthority(authority))
            return std::nullopt;
        reference.authority = std::string(authority);
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
    }
    // A relative path must not look like a scheme.
    if (!reference.scheme && !reference.authority) {
        const std::size_t colon = text.find(':');
        if (colon != std::string_view::npos && colon < text.find('/'))
            return std::nullopt;
    }
    if (!isWellFormed(text, ":@/"))
        return std::nullopt;
    reference.path = std::string(text);
    if (reference.query && !isWellFormed(*reference.query, ":@/?"))
        return std::nullopt;
    if (reference.fragment && !isWellFormed(*reference.fragment, ":@/?"))
        return std::nullopt;
    return reference;
}

URIReference URIReference::resolving(const URIReference& reference) const {
    URIReference target;
    if (reference.scheme) {
        target = reference;
        target.path = removeDotSegments(reference.path);
        return target;
    }
    target.scheme = scheme;
    if (reference.authority) {
        target.authority = reference.authority;
        target.path = removeDotSegments(reference.path);
        target.query = reference.query;
    } else {
        target.authority = authority;
        if (reference.path.empty()) {
            target.path = path;
            target.query = reference.query ? reference.query : query;
        } else {
            const std::string merged = reference.path.starts_with('/')
                                           ? reference.path
                                           : mergePaths(*this, reference.path);
            target.path = removeDotSegments(merged);
            target.query = reference.query;
        }
    }
    target.fragment = reference.fragment;
    return target;
}

std::optional<std::string> URIReference::host() const {
    if (!authority)
        return std::nullopt;
    std::string_view rest = hostAndPort(*authority);
    if (rest.starts_with('[')) {
        const std::size_t close = rest.find(']');
        return std::string(rest.substr(1, close - 1));
    }
    return std::string(rest.substr(0, rest.rfind(':')));
}

std::string URIReference::text() const {
    std::string result;
    if (scheme)
        result += *scheme + ":";
    if (authority)
        result += "//" + *authority;
    result += path;
    if (query)
        result += "?" + *query;
    if (fragment)
        result += "#" + *fragment;
    return result;
}

} // namespace vantorel
