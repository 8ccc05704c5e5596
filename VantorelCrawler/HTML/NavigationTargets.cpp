#include <VantorelCore/PageFacts/ScriptNavigation.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCrawler/HTML/HTMLExtractor.h>
#include <VantorelCrawler/HTML/NavigationTargets.h>

#include <algorithm>

namespace vantorel::HTMLExtractor {

std::optional<std::string> navigationURL(std::string_view target, const URL& base,
                                         std::optional<bool> excludingAssets) {
    const auto resolved = SiteURL::resolve(target, base);
    if (!resolved)
        return std::nullopt;
    auto normalized = SiteURL::normalizedString(*resolved);
    if (!normalized)
        return std::nullopt;
    if (excludingAssets && ScriptNavigation::isAssetURL(*resolved, *excludingAssets))
        return std::nullopt;
    if (normalized->size() > maxURLBytes)
        return std::nullopt;
    return normalized;
}

std::optional<ScriptNavigationTarget>
scriptNavigation(std::span<const HTMLTokenizer::AttributeView> attributes, bool skipDataAttributes,
                 const URL& base) {
    // Most elements carry neither an onclick nor a data- attribute: one look
    // at each name settles them before the lookups below.
    static_assert(
        std::ranges::all_of(ScriptNavigation::dataTargetAttributes,
                            [](std::string_view name) { return name.starts_with("data-"); }));
    const bool mayNavigate = std::ranges::any_of(attributes, [&](const auto& attribute) {
        return attribute.name == "onclick" ||
               (!skipDataAttributes && attribute.name.starts_with("data-"));
    });
    if (!mayNavigate)
        return std::nullopt;
    if (const auto onclick = HTMLTokenizer::attributeValue("onclick", attributes)) {
        if (const auto written = ScriptNavigation::targets(*onclick)) {
            if (auto url = navigationURL(*written, base, true))
                return ScriptNavigationTarget{"onclick", std::string(*onclick), std::move(*url)};
        }
    }
    if (skipDataAttributes)
        return std::nullopt;
    for (const std::string_view attribute : ScriptNavigation::dataTargetAttributes) {
        const auto value = HTMLTokenizer::attributeValue(attribute, attributes);
        if (!value || !ScriptNavigation::looksLikePageTarget(*value))
            continue;
        const auto resolved = SiteURL::resolve(*value, base);
        if (!resolved)
            continue;
        auto normalized = SiteURL::normalizedString(*resolved);
        if (!normalized || ScriptNavigation::isAssetURL(*resolved, false) ||
            normalized->size() > maxURLBytes)
            continue;
        return ScriptNavigationTarget{std::string(attribute), std::string(*value),
                                      std::move(*normalized)};
    }
    return std::nullopt;
}

} // namespace vantorel::HTMLExtractor
