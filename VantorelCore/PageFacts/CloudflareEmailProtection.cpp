#include <VantorelCore/PageFacts/CloudflareEmailProtection.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/URLParser.h>

namespace vantorel {

bool CloudflareEmailProtection::isProtectedLinkPath(std::string_view decodedPath) {
    return decodedPath == protectedLinkPath ||
           (decodedPath.size() == protectedLinkPath.size() + 1 &&
            decodedPath.starts_with(protectedLinkPath) && decodedPath.back() == '/');
}

bool CloudflareEmailProtection::isProtectedLinkURL(const URL& url) {
    return isProtectedLinkPath(url.decodedPath());
}

bool CloudflareEmailProtection::isProtectedLink(std::string_view url) {
    const auto components = URLParser::parseLenient(url);
    return components && isProtectedLinkPath(components->decodedPath());
}

bool CloudflareEmailProtection::isDecodeScript(std::string_view source) {
    const auto components = URLParser::parseLenient(source);
    const std::string path = Text::lowercased(components ? components->decodedPath() : source);
    return path.find("/cdn-cgi/scripts/") != std::string::npos &&
           path.ends_with("/email-decode.min.js");
}

} // namespace vantorel
