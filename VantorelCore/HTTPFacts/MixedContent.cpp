#include <VantorelCore/HTTPFacts/MixedContent.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/URL.h>

#include <algorithm>
#include <unordered_set>

namespace vantorel::MixedContent {

namespace {

std::string_view trimmingCharacters(std::string_view text, std::string_view characters) {
    const auto begin = text.find_first_not_of(characters);
    if (begin == std::string_view::npos)
        return {};
    const auto end = text.find_last_not_of(characters);
    return text.substr(begin, end - begin + 1);
}

} // namespace

Classification classify(const ResourceReference& reference,
                        std::optional<UpgradeInsecureRequests> upgradeInsecureRequests) {
    if (upgradeInsecureRequests == UpgradeInsecureRequests::httpHeader ||
        (upgradeInsecureRequests == UpgradeInsecureRequests::meta &&
         reference.afterMetaPolicy.value_or(false)))
        return {Handling::policyUpgrade, Reason::upgradeInsecureRequests};
    if (reference.kind != ResourceReference::Kind::image)
        return {Handling::blocked, Reason::blockableType};
    if (reference.imageSet.value_or(false))
        return {Handling::blocked, Reason::imageSet};
    if (const auto url = URL::parse(reference.url);
        url && url->host() && isIPAddressHost(*url->host()))
        return {Handling::blocked, Reason::ipAddressHost};
    if (reference.crossOrigin.value_or(false))
        return {Handling::specUnclear, Reason::crossOrigin};
    return {Handling::autoupgrade, Reason::upgradeableImage};
}

bool isMixed(std::string_view referenceURL, std::string_view pageURL) {
    const auto page = URL::parse(pageURL);
    if (!page || Text::asciiLowercased(page->scheme()) != "https")
        return false;
    const auto reference = URL::parse(referenceURL);
    if (!reference || Text::asciiLowercased(reference->scheme()) != "http")
        return false;
    const auto& host = reference->host();
    return host && !host->empty() && !isLoopbackHost(*host);
}

bool isLoopbackHost(std::string_view host) {
    const auto lowered = Text::lowercased(host);
    std::string_view name = trimmingCharacters(lowered, "[]");
    if (name.ends_with('.'))
        name.remove_suffix(1);
    if (name == "localhost" || name.ends_with(".localhost"))
        return true;
    if (const auto address = SiteURL::ipv4Address(name))
        return (*address >> 24) == 127;
    return name == "::1" || name == "0:0:0:0:0:0:0:1";
}

bool isIPAddressHost(std::string_view host) {
    const auto lowered = Text::lowercased(host);
    const auto name = trimmingCharacters(lowered, "[].");
    if (name.find(':') != std::string_view::npos)
        return true;
    return SiteURL::ipv4Address(name).has_value();
}

} // namespace vantorel::MixedContent

namespace vantorel {

std::vector<ResourceReference>
insecureResourceReferences(const std::optional<std::vector<ResourceReference>>& references,
                           std::string_view finalURL) {
    std::vector<ResourceReference> insecure;
    if (!references)
        return insecure;
    for (const auto& reference : *references) {
        if (MixedContent::isMixed(reference.url, finalURL))
            insecure.push_back(reference);
    }
    return insecure;
}

std::optional<std::string>
mixedContentSummary(const std::optional<std::vector<ResourceReference>>& references,
                    std::string_view finalURL,
                    const std::optional<std::vector<Truncation>>& truncated) {
    if (!references)
        return std::nullopt;
    std::string summary;
    for (const auto kind : allCases<ResourceReference::Kind>()) {
        std::unordered_set<std::string_view> urls;
        for (const auto& reference : *references) {
            if (reference.kind == kind)
                urls.insert(reference.url);
        }
        if (!summary.empty())
            summary += ", ";
        summary += std::to_string(urls.size()) + " " + std::string(rawValue(kind));
        if (urls.size() != 1)
            summary += 's';
    }
    std::unordered_set<std::string_view> insecureURLs;
    for (const auto& reference : *references) {
        if (MixedContent::isMixed(reference.url, finalURL))
            insecureURLs.insert(reference.url);
    }
    if (!insecureURLs.empty())
        summary += "; " + std::to_string(insecureURLs.size()) +
                   " over http:// on this https page (mixed content)";
    if (truncated && std::ranges::find(*truncated, Truncation::resources) != truncated->end())
        summary += "; list capped";
    return summary;
}

} // namespace vantorel
