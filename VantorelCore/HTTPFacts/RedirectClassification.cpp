#include <VantorelCore/HTTPFacts/RedirectClassification.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/URLParser.h>

namespace vantorel::RedirectClassification {

std::optional<std::string> webScheme(std::string_view urlText) {
    const auto components = URLParser::parse(urlText);
    if (!components || !components->scheme)
        return std::nullopt;
    if (!SiteURL::isHTTPScheme(*components->scheme))
        return std::nullopt;
    auto scheme = Text::lowercased(*components->scheme);
    if (!components->host || components->host->empty())
        return std::nullopt;
    return scheme;
}

std::optional<std::string> targetScheme(const std::optional<std::string>& target,
                                        std::optional<std::int64_t> targetLength) {
    if (!target)
        return std::nullopt;
    if (auto scheme = webScheme(*target))
        return scheme;
    if (!targetLength)
        return std::nullopt;
    const std::string_view text = *target;
    const auto separator = text.find("://");
    if (separator == std::string_view::npos)
        return std::nullopt;
    const auto authorityStart = separator + 3;
    const auto authorityEnd = text.find_first_of("/?#", authorityStart);
    const auto authority = text.substr(authorityStart, authorityEnd == std::string_view::npos
                                                           ? std::string_view::npos
                                                           : authorityEnd - authorityStart);
    return webScheme(std::string(text.substr(0, authorityStart)) + std::string(authority));
}

std::string abbreviated(std::string_view text) {
    const auto count = Text::graphemeCount(text);
    if (count <= abbreviationLength)
        return std::string(text);
    return Text::graphemePrefix(text, abbreviationLength) + "\u2026 (" + std::to_string(count) +
           " characters)";
}

} // namespace vantorel::RedirectClassification
