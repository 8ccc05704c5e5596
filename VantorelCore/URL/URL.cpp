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
