#include <VantorelCore/PageFacts/CanonicalTargets.h>
#include <VantorelCore/PageFacts/CloudflareEmailProtection.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>
#include <set>

namespace vantorel {

namespace {

std::optional<std::string> resolvedTarget(std::string_view href, const URL& base) {
    const auto resolved = SiteURL::resolve(href, base);
    if (!resolved)
        return std::nullopt;
    return SiteURL::normalizedString(*resolved).value_or(resolved->absoluteString());
}

std::vector<std::string> resolvedUnique(std::string_view finalURL,
                                        const std::vector<std::string>& hrefs) {
    const auto base = URL::parseLenient(finalURL);
    if (!base)
        return {};
    std::vector<std::string> targets;
    std::set<std::string, std::less<>> seen;
    for (const auto& href : hrefs) {
        auto target = resolvedTarget(href, *base);
        if (target && seen.insert(*target).second)
            targets.push_back(std::move(*target));
    }
    return targets;
}

} // namespace

std::vector<std::string>
CanonicalTargets::declaredHrefs(const std::vector<CanonicalLink>& elements,
                                const std::vector<std::string>& headerTargets) {
    std::vector<std::string> declared = CanonicalLink::honoredHrefs(elements);
    for (const auto& target : headerTargets) {
        const auto trimmed = Text::trimWhitespaceAndNewlines(target);
        if (!trimmed.empty())
            declared.emplace_back(trimmed);
    }
    return declared;
}

std::optional<std::string> CanonicalTargets::absoluteURL(std::string_view href,
                                                         std::string_view finalURL) {
    const auto base = URL::parseLenient(finalURL);
    if (!base)
        return std::nullopt;
    return resolvedTarget(href, *base);
}

std::vector<std::string> CanonicalTargets::targets(std::string_view finalURL,
                                                   const std::vector<std::string>& declared) {
    return resolvedUnique(finalURL, declared);
}

std::vector<std::string>
CanonicalTargets::allTargets(std::string_view finalURL, const std::vector<std::string>& declared,
                             const std::vector<std::string>& servedElementHrefs) {
    std::vector<std::string> hrefs = declared;
    hrefs.insert(hrefs.end(), servedElementHrefs.begin(), servedElementHrefs.end());
    std::vector<std::string> targets;
    for (auto& target : resolvedUnique(finalURL, hrefs)) {
        const auto url = URL::parse(target);
        if (url && !CloudflareEmailProtection::isProtectedLinkURL(*url))
            targets.push_back(std::move(target));
    }
    return targets;
}

std::optional<CanonicalTargets::HTTPSCanonical>
CanonicalTargets::httpsCanonicalTarget(std::string_view finalURL,
                                       const std::vector<std::string>& declared) {
    const auto page = URL::parseLenient(finalURL);
    if (!page || Text::asciiLowercased(page->scheme()) != "http")
        return std::nullopt;
    const auto pageKey = SiteURL::normalizedString(*page);
    if (!pageKey || declared.empty())
        return std::nullopt;
    if (!std::all_of(declared.begin(), declared.end(), [&](const std::string& href) {
            return SiteURL::resolve(href, *page).has_value();
        }))
        return std::nullopt;
    const auto resolved = targets(finalURL, declared);
    if (resolved.size() != 1)
        return std::nullopt;
    const std::string& target = resolved.front();
    if (!target.starts_with("https://") || "http://" + target.substr(8) != *pageKey)
        return std::nullopt;
    HTTPSCanonical answer{.target = target};
    for (const auto& href : declared) {
        if (std::find(answer.hrefs.begin(), answer.hrefs.end(), href) != answer.hrefs.end())
            continue;
        if (absoluteURL(href, finalURL) == target)
            answer.hrefs.push_back(href);
    }
    return answer;
}

} // namespace vantorel
