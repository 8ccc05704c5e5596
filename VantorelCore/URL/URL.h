#pragma once

// An absolute URL: components with a scheme, and their text. Immutable, so it
// is shared freely across threads. Two URLs are equal when their texts are.

#include <VantorelCore/URL/URLComponents.h>

#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

class URL {
public:
    // Strict (see URLParser.h); nothing unless the text is an absolute URL.
    static std::optional<URL> parse(std::string_view text);
    // `reference` resolved against `base` (RFC 3986 section 5.2), dot
    // segments removed; nothing when the reference does not parse.
    static std::optional<URL> parse(std::string_view reference, const URL& base);

    // The same, after the lenient repair of hrefs, Location headers and
    // sitemap locations (URLParser::parseLenient).
    static std::optional<URL> parseLenient(std::string_view text);
    static std::optional<URL> parseLenient(std::string_view reference, const URL& base);

    // Nothing when the components cannot form a URL or have no scheme.
    static std::optional<URL> fromComponents(URLComponents components);

    // The same URL without user name and password (the URL itself when it
    // has neither), for what is sent, stored or shown.
    URL withoutCredentials() const;

    const URLComponents& components() const { return m_components; }
    const std::string& absoluteString() const { return m_absoluteString; }

    const std::string& scheme() const { return *m_components.scheme; }
    const std::optional<std::string>& user() const { return m_components.user; }
    const std::optional<std::string>& password() const { return m_components.password; }
    // Without brackets for an IPv6 literal (see hostIsIPv6Literal).
    const std::optional<std::string>& host() const { return m_components.host; }
    bool hostIsIPv6Literal() const { return m_components.hostIsIPv6Literal; }
    std::optional<std::uint16_t> port() const { return m_components.port; }
    const std::string& percentEncodedPath() const { return m_components.percentEncodedPath; }
    const std::optional<std::string>& percentEncodedQuery() const {
        return m_components.percentEncodedQuery;
    }
    const std::optional<std::string>& fragment() const { return m_components.fragment; }

    std::optional<std::string> decodedHost() const { return m_components.decodedHost(); }
    std::string decodedPath() const { return m_components.decodedPath(); }

    bool operator==(const URL& other) const { return m_absoluteString == other.m_absoluteString; }

private:
    URL(URLComponents components, std::string absoluteString)
        : m_components(std::move(components))
        , m_absoluteString(std::move(absoluteString)) {}

    URLComponents m_components;
    std::string m_absoluteString;
};

} // namespace vantorel
