#include <VantorelCore/URL/URL.h>
#include <VantorelCore/URL/URLParser.h>
#include <VantorelCore/URL/URLResolver.h>

namespace vantorel {

std::optional<URL> URL::fromComponents(URLComponents components) {
    if (!components.scheme)
        return std::nullopt;
    auto text = components.string();
    if (!text)
        return std::nullopt;
    return URL(std::move(components), std::move(*text));
}

URL URL::withoutCredentials() const {
    if (!user() && !password())
        return *this;
    URLComponents rest = m_components;
    rest.user.reset();
    rest.password.reset();
    if (auto built = fromComponents(rest))
        return *built;
    // User information always comes with a host, so this is not reached;
    // should it be, the credentials still go and the origin stays.
    URLComponents origin{.scheme = rest.scheme,
                         .host = rest.host,
                         .hostIsIPv6Literal = rest.hostIsIPv6Literal,
                         .port = rest.port,
                         .percentEncodedPath = "/"};
    if (auto built = fromComponents(std::move(origin)))
        return *built;
    return *fromComponents(URLComponents{.scheme = rest.scheme});
}

std::optional<URL> URL::parse(std::string_view text) {
    auto components = URLParser::parse(text);
    if (!components)
        return std::nullopt;
    return fromComponents(std::move(*components));
}

std::optional<URL> URL::parse(std::string_view reference, const URL& base) {
    const auto components = URLParser::parse(reference);
    if (!components)
        return std::nullopt;
    return fromComponents(URLResolver::resolve(*components, base.m_components));
}

std::optional<URL> URL::parseLenient(std::string_view text) {
    auto components = URLParser::parseLenient(text);
    if (!components)
        return std::nullopt;
    return fromComponents(std::move(*components));
}

std::optional<URL> URL::parseLenient(std::string_view reference, const URL& base) {
    const auto components = URLParser::parseLenient(reference);
    if (!components)
        return std::nullopt;
    return fromComponents(URLResolver::resolve(*components, base.m_components));
}

} // namespace vantorel
