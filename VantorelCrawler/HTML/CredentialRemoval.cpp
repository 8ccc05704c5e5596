#include <VantorelCore/Text/Regex.h>
#include <VantorelCrawler/HTML/CredentialRemoval.h>

#include <optional>

namespace vantorel::HTMLExtractor {

namespace {

constexpr std::string_view userInfoAfterScheme = R"((?i)^(\s*https?:[/\\]*)[^/?#\\]*@)";
constexpr std::string_view userInfoAfterSlashes = R"(([/\\]{2})[^/?#\\]*@)";

std::optional<std::string> removedWithPatterns(std::string_view cleaned) {
    static const std::optional<Regex> afterScheme = Regex::compile(userInfoAfterScheme);
    static const std::optional<Regex> afterSlashes = Regex::compile(userInfoAfterSlashes);
    if (!afterScheme || !afterSlashes)
        return std::nullopt;
    auto result = afterScheme->tryReplaceAll(cleaned, "$1");
    if (result)
        result = afterSlashes->tryReplaceAll(*result, "$1");
    return result;
}

} // namespace

std::string removingCredentials(std::string_view href) {
    if (href.find('@') == std::string_view::npos)
        return std::string(href);
    std::string cleaned;
    cleaned.reserve(href.size());
    for (char c : href) {
        if (c != '\t' && c != '\r' && c != '\n')
            cleaned += c;
    }
    const auto removed = removedWithPatterns(cleaned);
    if (!removed) {
        // Both patterns end at an "@": nothing before the last one is kept.
        return cleaned.substr(cleaned.rfind('@') + 1);
    }
    if (*removed != cleaned)
        return *removed;
    return std::string(href);
}

} // namespace vantorel::HTMLExtractor
