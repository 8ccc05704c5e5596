#include <VantorelCore/PageFacts/ScriptNavigation.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCrawler/HTML/HTMLExtractor.h>
#include <VantorelCrawler/HTML/NavigationTargets.h>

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

std::optional<ScriptNavigationTarget> scriptNavigation(const TagAttributes& attributes,
                                                       bool skipDataAttributes, const URL& base) {
    using Attribute = AttributeName;
    // Most elements carry neither an onclick nor a data- attribute: the
    // one look at their names settled that.
    if (!attributes.has(Attribute::onclick) &&
        (skipDataAttributes || !attributes.hasDataAttribute()))
        return std::nullopt;
    if (const auto onclick = attributes.value(Attribute::onclick)) {
        if (const auto written = ScriptNavigation::targets(*onclick)) {
            if (auto url = navigationURL(*written, base, true))
                return ScriptNavigationTarget{"onclick", std::string(*onclick), std::move(*url)};
        }
    }
    if (skipDataAttributes)
        return std::nullopt;
    static constexpr auto dataTargets = attributeNames(ScriptNavigation::dataTargetAttributes);
    for (const Attribute attribute : dataTargets) {
        const auto value = attributes.value(attribute);
        if (!value || !ScriptNavigation::looksLikePageTarget(*value))
            continue;
        const auto resolved = SiteURL::resolve(*value, base);
        if (!resolved)
            continue;
        auto normalized = SiteURL::normalizedString(*resolved);
        if (!normalized || ScriptNavigation::isAssetURL(*resolved, false) ||
            normalized->size() > maxURLBytes)
            continue;
        return ScriptNavigationTarget{std::string(rawValue(attribute)), std::string(*value),
                                      std::move(*normalized)};
    }
    return std::nullopt;
}

} // namespace vantorel::HTMLExtractor
