#include <VantorelCore/SiteModel/HreflangValue.h>
#include <VantorelCrawler/HTML/CredentialRemoval.h>

namespace vantorel::HTMLExtractor {

std::string removingCredentials(std::string_view href) {
    if (auto removed = HreflangValue::removingCredentials(href))
        return std::move(*removed);
    // The removal gave up. Both of its patterns end at an "@", so nothing
    // before the last one is kept: the value survives without its credentials.
    std::string cleaned;
    cleaned.reserve(href.size());
    for (char c : href) {
        if (c != '\t' && c != '\r' && c != '\n')
            cleaned += c;
    }
    return cleaned.substr(cleaned.rfind('@') + 1);
}

} // namespace vantorel::HTMLExtractor
