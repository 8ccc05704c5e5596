#include <VantorelCore/HTTPFacts/RedirectNormalization.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/URLParser.h>

#include <string>

namespace vantorel {

namespace {

std::string pathOrSlash(const URLComponents& components) {
    return components.percentEncodedPath.empty() ? std::string("/") : components.percentEncodedPath;
}

} // namespace

std::optional<std::set<RedirectNormalization>> redirectNormalizations(std::string_view from,
                                                                      std::string_view to) {
    const auto source = URLParser::parse(from);
    const auto target = URLParser::parse(to);
    if (!source || !target)
        return std::nullopt;
    // Unlike the web-scheme test, an empty host counts as present here.
    if (!source->scheme || !source->host || !target->scheme || !target->host)
        return std::nullopt;

    std::set<RedirectNormalization> normalizations;
    const auto sourceScheme = Text::lowercased(*source->scheme);
    const auto targetScheme = Text::lowercased(*target->scheme);
    if (sourceScheme != targetScheme) {
        if (sourceScheme != "http" || targetScheme != "https")
            return std::nullopt;
        normalizations.insert(RedirectNormalization::httpToHTTPS);
    }

    if (source->port != target->port)
        return std::nullopt;

    const auto sourceHost = Text::lowercased(*source->host);
    const auto targetHost = Text::lowercased(*target->host);
    if (sourceHost != targetHost) {
        if ("www." + sourceHost != targetHost && "www." + targetHost != sourceHost)
            return std::nullopt;
        normalizations.insert(RedirectNormalization::www);
    }

    const auto sourcePath = pathOrSlash(*source);
    const auto targetPath = pathOrSlash(*target);
    if (sourcePath != targetPath) {
        if (sourcePath + "/" != targetPath && targetPath + "/" != sourcePath)
            return std::nullopt;
        normalizations.insert(RedirectNormalization::trailingSlash);
    }

    if (source->percentEncodedQuery != target->percentEncodedQuery)
        return std::nullopt;

    if (normalizations.empty())
        return std::nullopt;
    return normalizations;
}

} // namespace vantorel
